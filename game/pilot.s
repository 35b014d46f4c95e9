; The demo's pilot: keeps firing, steps aside from falling bombs, and
; otherwise lines the ship up under a target enemy.

PILOT_DANGER_Y  = 60            ; bombs this far above the ship are watched
PILOT_DANGER_X  = 14            ; and this close to its centre sideways

.segment "BSS"
pilot_target:   .res 1

.segment "CODE"

; ORs the pilot's keys into tmp0.
Pilot_Keys:
    lda tmp0
    ora #KEY_FIRE
    sta tmp0
    ; bombs first
    ldx #BOMB_COUNT - 1
@bomb:
    lda bomb_y,x
    beq @next_bomb
    cmp #SHIP_Y - PILOT_DANGER_Y
    bcc @next_bomb              ; still far above
    lda bomb_y,x
    cmp #SHIP_Y + 8
    bcs @next_bomb              ; already past
    lda bomb_x,x
    sec
    sbc ship_x
    sec
    sbc #4                      ; bomb centre - ship centre
    clc
    adc #PILOT_DANGER_X
    cmp #PILOT_DANGER_X * 2
    bcs @next_bomb
    ; dodge away from it, unless a wall is in the way
    cmp #PILOT_DANGER_X
    bcs @dodge_left
    lda ship_x
    cmp #SHIP_MAX_X - 16
    bcs @go_left
    bcc @go_right
@dodge_left:
    lda ship_x
    cmp #SHIP_MIN_X + 16
    bcc @go_right
    bcs @go_left
@next_bomb:
    dex
    bpl @bomb
    ; keep the target while it can be shot
    ldx pilot_target
    lda en_state,x
    cmp #EN_FORM
    beq @aim
    cmp #EN_DIVE
    beq @aim
    ; a new one
    ldy #ENEMY_COUNT
@find:
    inx
    txa
    and #ENEMY_COUNT - 1
    tax
    lda en_state,x
    cmp #EN_FORM
    beq @take
    cmp #EN_DIVE
    beq @take
    dey
    bne @find
    rts
@take:
    stx pilot_target
@aim:
    lda en_x,x
    sec
    sbc #4
    sec
    sbc ship_x                  ; wanted x - ship x
    bcc @left_of
    cmp #2
    bcc @stay
@go_right:
    lda tmp0
    ora #KEY_RIGHT
    sta tmp0
    rts
@left_of:
    cmp #256 - 2
    bcs @stay
@go_left:
    lda tmp0
    ora #KEY_LEFT
    sta tmp0
@stay:
    rts
