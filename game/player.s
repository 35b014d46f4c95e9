; The player's ship and its shots.

PL_GONE         = 3             ; no ship: the game is over

.segment "BSS"
shot_x:         .res SHOT_COUNT
shot_y:         .res SHOT_COUNT ; 0 = free
wing_boom:      .res 1          ; frames left of the wing's shattering
wing_boom_x:    .res 1          ; where it shatters

.segment "CODE"

.proc Player_Reset          ; a ship at the start place, alive. Clobbers A
    lda #SHIP_START_X
    sta ship_x
    lda #PL_ALIVE
    sta player_state
    lda #0
    sta fire_timer
    sta wing
    sta wing_run
    sta wing_boom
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
    jsr Wing_Step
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
    jsr Wing_Step
    jsr Wing_Room
    ; steady movement within the field (the wing's room kept on the right)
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
@set_x:
    sta ship_x
    jsr Wing_Room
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
    ldx #1                      ; the ship's two shots
    lda #4
    jsr Shot_Launch
    lda wing
    beq @sound
    ldx #3                      ; the wing's two
    lda #WING_DX + 4
    jsr Shot_Launch
@sound:
    lda fire_timer
    cmp #SHOT_REPEAT
    bne @out                    ; nothing fired
    ldx #SFX_SHOT
    jmp Sfx_Play
.endproc

; Fires from slot X or X - 1, whichever is free, at the ship's x + A.
.proc Shot_Launch           ; takes X = the higher of two shot slots, A = x offset: fires if one is free. Clobbers A X
    offset = tmp0
    sta offset
    lda shot_y,x
    beq launch
    dex
    lda shot_y,x
    bne done
launch:
    lda #SHIP_Y - SHOT_START_DY
    sta shot_y,x
    lda ship_x
    clc
    adc offset
    sta shot_x,x
    lda #SHOT_REPEAT
    sta fire_timer
    jmp Record_Shot
done:
    rts
.endproc

; Keeps the ship within the field, leaving the wing its room: a ship past
; that is pulled back a step a frame (the wing that joins at the side comes
; in over it, never by a jump).
.proc Wing_Room             ; keeps ship_x within the field less the wing's room. Clobbers A X
    lda #SHIP_MAX_X
    ldx wing
    beq limit
    lda #SHIP_MAX_X - WING_DX
limit:
    cmp ship_x
    bcs done                    ; within it
    ldx wing
    beq clamp                   ; alone: the field's side holds
    lda ship_x
    sec
    sbc #SHIP_SPEED             ; with the wing: a step back
clamp:
    sta ship_x
done:
    rts
.endproc

; The wing's x: beside the ship, or over its side while it comes in.
.proc Wing_X                ; returns A = the wing's x. Clobbers A
    lda ship_x
    clc
    adc #WING_DX
    cmp #SHIP_MAX_X + 1
    bcc done
    lda #SHIP_MAX_X
done:
    rts
.endproc

; The wing's shattering runs out.
.proc Wing_Step             ; counts the wing's shattering down. Clobbers A
    lda wing_boom
    beq done
    dec wing_boom
done:
    rts
.endproc

; A hit: one more in the run; a full run scores and brings the wing.
.proc Wing_Count            ; counts a hit in the run. Clobbers A X Y tmp0
    inc wing_run
    lda wing_run
    cmp #WING_RUN
    bcc done
    lda #0
    sta wing_run
    lda #WING_POINTS
    ldx #SCORE_TENS
    jsr Score_Add
    lda player_state
    bne done                    ; no ship to join
    lda wing
    bne done
    inc wing
    ldx #SFX_WING
    jmp Sfx_Play
done:
    rts
.endproc

; The wing is hit: it shatters, the ship flies on.
.proc Wing_Lose             ; the wing shatters. X kept; clobbers A Y
    wing_saved_x = tmp2
    jsr Wing_X
    sta wing_boom_x
    lda #0
    sta wing
    sta wing_run
    lda #WING_BOOM_FRAMES
    sta wing_boom
    stx wing_saved_x
    ldx #SFX_WING_LOST
    jsr Sfx_Play
    ldx wing_saved_x
    rts
.endproc

; The ship is hit (a bomb or an enemy).
.proc Player_Kill           ; the ship is hit. Clobbers A X Y
    lda player_state
    cmp #PL_ALIVE
    bne @done
    lda #PL_BOOM
    sta player_state
    lda #0
    sta wing                    ; the wing goes down with the ship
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
    sta wing_run                ; a miss ends the run
@keep:
    sta shot_y,x
@next:
    dex
    bpl @shot
    rts
.endproc
