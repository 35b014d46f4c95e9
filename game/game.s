; A game: its phases (wave intro, play, wave cleared, game over), the banner
; in the middle of the field, and the demo's time limit.

.segment "BSS"
banner_timer:   .res 1          ; frames each line still shows (banner.s)
banner2_timer:  .res 1
banner3_timer:  .res 1
banner_text:    .res BANNER_W + 1 ; each line zero-ended
banner2_text:   .res BANNER_W + 1
banner3_text:   .res BANNER_W + 1
start_lock:     .res 1          ; frames before Start may begin a new game
start_rest:     .res 1          ; frames Start has been at rest (at most START_REST)
start_armed:    .res 1          ; 1: a Start press may begin a new game
start_idle:     .res 1          ; frames Start has been released (at most START_REST)

.segment "CODE"

; Is this frame's Start a press that begins a new game? Only once Start has
; kept one level for a few frames, and not in the first second of a game.
; Here Start reads as held at rest and F2 drops it for a frame or two (a held
; F2 keeps pulsing it); a console's own controller reads it released at rest
; and held for as long as the button is down. Returns carry set for a new
; game. Clobbers A.
.proc Start_Check           ; returns carry set when Start begins a new game. Clobbers A
    lda start_lock
    beq unlocked
    dec start_lock
unlocked:
    lda keys
    and #KEY_START
    bne held
    sta start_rest              ; A is 0
    lda start_idle
    cmp #START_REST
    bcs idle_arms
    inc start_idle              ; carry still clear
    bcc no
idle_arms:
    lda #1
    sta start_armed
    bne no
held:
    lda #0
    sta start_idle
    lda start_rest
    cmp #START_REST
    bcc count
    lda #1
    sta start_armed
    bne edge
count:
    inc start_rest
edge:
    lda keys_new
    and #KEY_START
    beq no
    lda start_armed
    beq no
    lda start_lock
    bne no
    lda #0
    sta start_armed
    sec
    rts
no:
    clc
    rts
.endproc

; Starts a game (a real one, or the demo when demo is 1). From a game in
; progress the play screen stays as it is: no blank frame.
.proc Game_New              ; starts a game (the demo when demo is 1). Clobbers A X Y tmp0-5 ptr0 ptr1
    lda #START_LOCK
    sta start_lock
    lda demo
    bne @keep_music             ; the demo flies to the title theme
    jsr Music_Stop
@keep_music:
    jsr Sprites_Clear
    lda mode
    cmp #MODE_GAME
    bne @draw
    lda phase
    cmp #PH_RECORD
    bne @drawn                  ; the record page is no play screen
@draw:
    lda #MODE_GAME
    sta mode
    jsr Screen_DrawPlay
@drawn:
    lda demo
    bne @label_kept
    ; a game from the demo's screen: its label goes
    lda #>DEMO_LABEL_ADDR
    ldx #<DEMO_LABEL_ADDR
    ldy #4
    jsr Vram_Begin
    bcs @label_kept
    lda #TILE_BLANK
    ldy #4
@blank:
    sta vram_buf,x
    inx
    dey
    bne @blank
    jsr Vram_End
@label_kept:
    lda #1
    sta hud_dirty
    jsr Score_Reset
    jsr Record_Reset
    lda #START_LIVES
    sta lives
    lda #0
    sta wave
    sta banner_timer
    sta banner2_timer
    sta banner3_timer
    sta mode_timer
    sta mode_timer+1
    lda bn_row
    bne @scroll_held            ; the last game's banner is still to be cleared
    lda #STAR_SCROLL_MAX
    sta scroll_y
@scroll_held:
    jsr Player_Reset
    jsr Shots_Reset
    jmp Wave_Next
.endproc

; One frame of play.
.proc Game_Step             ; one frame of a game. Clobbers A X Y tmp0-5 ptr0 ptr1
    lda phase
    cmp #PH_RECORD
    bne @field
    ; the record page: its time, then the initials or the title
    dec phase_timer
    bne @shown
    jmp HiScore_Check
@shown:
    rts
@field:
    ; the star field drifts down, but stands while a banner shows
    lda bn_row
    bne @demo
    lda scroll_y
    bne @scroll
    lda #STAR_SCROLL_MAX + 1
@scroll:
    sec
    sbc #1
    sta scroll_y
@demo:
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
    ; game over: wait, then the record, then the initials for a new high
    ; score, or the title
    dec phase_timer
    bne @run
    jmp Record_Show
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
    lda alive
    jsr Music_SetPace           ; the tune quickens as the wave empties
    jsr Player_Step
    jsr Enemies_Step
    jsr Shots_Step
    jsr Bombs_Step
    jsr Collide_Step
    jsr Popups_Step
    ldx #BANNER_LINES - 1
@banner:
    lda banner_timer,x
    beq @banner_next
    dec banner_timer,x
@banner_next:
    dex
    bpl @banner
    jsr Banner_Step
    jmp Sprites_Build
.endproc

; Called when the last ship is lost.
.proc Game_Over             ; the last ship is lost: GAME OVER. Clobbers A X Y ptr1
    lda #PH_OVER
    sta phase
    lda #OVER_FRAMES
    sta phase_timer
    ldx #TRACK_GAME_OVER
    jsr Music_Play
    lda #<TextGameOver
    ldx #>TextGameOver
    ldy #OVER_FRAMES
.endproc
    ; fall through

; Shows the zero-terminated text at A (low), X (high) for Y frames.
.proc Banner_Show           ; takes A/X = zero-ended text, Y = frames: banner line 0. Clobbers A X Y tmp0 ptr1
    sta ptr1
    stx ptr1+1
    ldx #0
    jmp Banner_Line
.endproc

.segment "RODATA"
TextGameOver:   .byte "GAME OVER", 0
TextGetReady:   .byte "GET READY", 0
TextBonusWave:  .byte "BONUS WAVE", 0
TextPerfect:    .byte "PERFECT 30000", 0
TextExtraShip:  .byte "EXTRA SHIP", 0
.segment "CODE"
