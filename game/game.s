; A game: its phases (wave intro, play, wave cleared, game over), the banner
; in the middle of the field, and the demo's time limit.

.segment "BSS"
banner_text:    .res BANNER_LEN
banner_timer:   .res 1

.segment "CODE"

; Starts a game (a real one, or the demo when demo is 1).
Game_New:
    lda #MODE_GAME
    sta mode
    lda demo
    bne @keep_music             ; the demo flies to the title theme
    jsr Music_Stop
@keep_music:
    jsr Sprites_Clear
    jsr Screen_DrawPlay
    jsr Score_Reset
    lda #START_LIVES
    sta lives
    lda #0
    sta wave
    sta banner_timer
    sta mode_timer
    sta mode_timer+1
    lda #STAR_SCROLL_MAX
    sta scroll_y
    jsr Player_Reset
    jsr Shots_Reset
    jmp Wave_Next

; One frame of play.
Game_Step:
    ; the star field drifts down
    lda scroll_y
    bne @scroll
    lda #STAR_SCROLL_MAX + 1
@scroll:
    sec
    sbc #1
    sta scroll_y
    ; the demo ends by itself
    lda demo
    beq @phase
    inc mode_timer
    bne @demo_check
    inc mode_timer+1
@demo_check:
    lda mode_timer+1
    cmp #>DEMO_FRAMES
    bne @phase
    lda mode_timer
    cmp #<DEMO_FRAMES
    bne @phase
    jmp Title_Enter
@phase:
    lda phase
    cmp #PH_INTRO
    beq @intro
    cmp #PH_PLAY
    beq @play
    cmp #PH_CLEAR
    beq @clear
    ; game over: wait, then the title
    dec phase_timer
    bne @run
    jmp Title_Enter
@intro:
    dec phase_timer
    bne @run
    lda #PH_PLAY
    sta phase
    bne @run
@play:
    lda alive
    bne @run
    jsr Wave_Cleared
    jmp @run
@clear:
    dec phase_timer
    bne @run
    jsr Wave_Next
@run:
    jsr Player_Step
    jsr Enemies_Step
    jsr Shots_Step
    jsr Bombs_Step
    jsr Collide_Step
    jsr Popups_Step
    lda banner_timer
    beq @build
    dec banner_timer
@build:
    jmp Sprites_Build

; Called when the last ship is lost.
Game_Over:
    lda #PH_OVER
    sta phase
    lda #OVER_FRAMES
    sta phase_timer
    ldx #TRACK_GAME_OVER
    jsr Music_Play
    lda #<TextGameOver
    ldx #>TextGameOver
    ldy #OVER_FRAMES
    ; fall through

; Shows the zero-terminated text at A (low), X (high) for Y frames.
Banner_Show:
    sta ptr1
    stx ptr1+1
    sty banner_timer
    ldy #0
@copy:
    lda (ptr1),y
    sta banner_text,y
    beq @pad
    iny
    cpy #BANNER_LEN
    bne @copy
    rts
@pad:
    lda #0
@fill:
    sta banner_text,y
    iny
    cpy #BANNER_LEN
    bne @fill
    rts

.segment "RODATA"
TextGameOver:   .byte "GAME OVER", 0
TextGetReady:   .byte "GET READY", 0
TextBonusWave:  .byte "BONUS WAVE", 0
TextPerfect:    .byte "PERFECT!", 0
TextExtraShip:  .byte "EXTRA SHIP", 0
.segment "CODE"
