; The player's ship and its shots.

PL_GONE         = 3             ; no ship: the game is over

.segment "BSS"
shot_x:         .res SHOT_COUNT
shot_y:         .res SHOT_COUNT ; 0 = free

.segment "CODE"

.proc Player_Reset          ; a ship at the start place, alive. Clobbers A
    lda #SHIP_START_X
    sta ship_x
    lda #PL_ALIVE
    sta player_state
    lda #0
    sta fire_timer
    rts
.endproc

.proc Player_Step           ; the ship's frame: moves, fires, explodes, GET READY. Clobbers A X Y ptr1
    lda player_state
    cmp #PL_ALIVE
    beq @alive
    cmp #PL_BOOM
    beq @boom
    cmp #PL_READY
    beq @ready
    rts
@boom:
    dec player_timer
    bne @out
    dec lives
    lda #1
    sta hud_dirty
    lda lives
    bne @next_ship
    lda #PL_GONE
    sta player_state
    jmp Game_Over
@next_ship:
    ldx #TRACK_READY            ; it leads back into the wave's tune
    jsr Music_Play
    lda #PL_READY
    sta player_state
    lda #READY_FRAMES
    sta player_timer
    lda #<TextGetReady
    ldx #>TextGetReady
    ldy #READY_FRAMES
    jmp Banner_Show
@ready:
    dec player_timer
    bne @out
    jmp Player_Reset
@out:
    rts

@alive:
    ; steady movement within the field
    lda keys
    and #KEY_LEFT
    beq @not_left
    lda ship_x
    sec
    sbc #SHIP_SPEED
    cmp #SHIP_MIN_X
    bcs @set_x
    lda #SHIP_MIN_X
    bne @set_x
@not_left:
    lda keys
    and #KEY_RIGHT
    beq @fire
    lda ship_x
    clc
    adc #SHIP_SPEED
    cmp #SHIP_MAX_X + 1
    bcc @set_x
    lda #SHIP_MAX_X
@set_x:
    sta ship_x
@fire:
    lda fire_timer
    beq @timer_done
    dec fire_timer
@timer_done:
    lda keys_new
    and #KEY_FIRE
    bne @try                    ; every press fires
    lda keys
    and #KEY_FIRE
    beq @out
    lda fire_timer
    bne @out                    ; held: repeat when the timer runs out
@try:
    ldx #SHOT_COUNT - 1
@slot:
    lda shot_y,x
    beq @launch
    dex
    bpl @slot
    rts
@launch:
    lda #SHIP_Y - SHOT_START_DY
    sta shot_y,x
    lda ship_x
    clc
    adc #4
    sta shot_x,x
    lda #SHOT_REPEAT
    sta fire_timer
    jsr Record_Shot
    ldx #SFX_SHOT
    jmp Sfx_Play
.endproc

; The ship is hit (a bomb or an enemy).
.proc Player_Kill           ; the ship is hit. Clobbers A X Y
    lda player_state
    cmp #PL_ALIVE
    bne @done
    lda #PL_BOOM
    sta player_state
    lda #BOOM_FRAMES
    sta player_timer
    ldx #SFX_PLAYER_BOOM
    jmp Sfx_Play
@done:
    rts
.endproc

.proc Shots_Reset           ; no shots, bombs or popups. Clobbers A X
    ldx #SHOT_COUNT - 1
    lda #0
@shot:
    sta shot_y,x
    dex
    bpl @shot
    ldx #BOMB_COUNT - 1
@bomb:
    sta bomb_y,x
    dex
    bpl @bomb
    ldx #POPUP_COUNT - 1
@popup:
    sta popup_timer,x
    dex
    bpl @popup
    rts
.endproc

.proc Shots_Step            ; shots fly up. Clobbers A X
    ldx #SHOT_COUNT - 1
@shot:
    lda shot_y,x
    beq @next
    sec
    sbc #SHOT_SPEED
    cmp field_top
    bcs @keep
    lda #0
@keep:
    sta shot_y,x
@next:
    dex
    bpl @shot
    rts
.endproc
