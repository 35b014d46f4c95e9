; The demo's pilot: fires as fast as its shots allow, steps aside from
; bombs, divers and shards coming down near the ship (or the wing), does not walk into a
; bomb's column, and otherwise lines the ship up under the enemy that is
; lowest and nearest.

PILOT_DANGER_Y  = 84            ; bombs this far above the ship are watched
PILOT_DANGER_X  = 13            ; and this close to its centre sideways
PILOT_LANE_X    = 22            ; a move toward a bomb this close is not taken
PILOT_DIVER_Y   = 120           ; divers and shards below this are watched
PILOT_DIVER_X   = 22

.segment "BSS"
pilot_target:   .res 1
pilot_best:     .res 1
pilot_block:    .res 1          ; KEY_LEFT / KEY_RIGHT: that way is a bomb

.segment "RODATA"
PilotOffsets:   .byte 0, 12, <-12, 24, <-24, 36, <-36, 48, <-48
PILOT_OFFSETS   = 9

.segment "CODE"

; ORs the pilot's keys into tmp0. Clobbers A X Y tmp1 tmp2.
.proc Pilot_Keys            ; ORs the demo pilot's keys into tmp0. Clobbers A X Y tmp1 tmp2
    keys_out = tmp0
    place = tmp1
    lead = tmp2
    lda #0
    sta pilot_block
    ; bombs: the nearest place (this one first) that no falling bomb
    ; will touch; a step toward it
    ldy #0
offset:
    lda ship_x
    clc
    adc PilotOffsets,y
    cmp #SHIP_MIN_X
    bcc unsafe
    cmp #SHIP_MAX_X + 1
    bcs unsafe
    sta place                   ; the place tried
    ldx #BOMB_COUNT - 1
bomb:
    lda bomb_y,x
    beq next_bomb
    cmp #SHIP_Y - PILOT_DANGER_Y
    bcc next_bomb               ; still far above
    cmp #SHIP_Y + 8
    bcs next_bomb               ; already past
    lda bomb_x,x
    sec
    sbc place
    sec
    sbc #4                      ; bomb centre - ship centre
    cpy #0
    bne no_lane
    jsr Pilot_Lane              ; where the ship is: note bombs beside it
no_lane:
    clc
    adc #PILOT_DANGER_X
    cmp #PILOT_DANGER_X * 2
    bcc unsafe
    pha
    lda wing
    beq no_wing
    pla
    sbc #WING_DX                ; the same for the wing beside it (carry set)
    cmp #PILOT_DANGER_X * 2
    bcc unsafe
    bcs next_bomb
no_wing:
    pla
next_bomb:
    dex
    bpl bomb
    ; safe here
    tya
    beq divers                  ; where it is: nothing to dodge
    lda PilotOffsets,y
    bmi left
    lda #KEY_RIGHT
    bne dodge
left:
    lda #KEY_LEFT
dodge:
    ora keys_out
    sta keys_out
    rts
unsafe:
    iny
    cpy #PILOT_OFFSETS
    bne offset
divers:
    ; divers and shards low on the screen
    ldx #ENEMY_COUNT - 1
diver:
    lda en_state,x
    cmp #EN_DIVE
    beq low
    cmp #EN_SHARD
    bne next_diver
low:
    lda en_y,x
    cmp #PILOT_DIVER_Y
    bcc next_diver
    cmp #SHIP_Y + 18
    bcs next_diver
    lda en_x,x
    sec
    sbc ship_x
    sec
    sbc #4
    clc
    adc #PILOT_DIVER_X
    cmp #PILOT_DIVER_X * 2
    bcs next_diver
    cmp #PILOT_DIVER_X          ; carry set: it is to the right
    lda #0
    bcc away
    lda #PILOT_DANGER_X
away:
    jmp Pilot_Dodge
next_diver:
    dex
    bpl diver
    ; the target: lowest and nearest (distance minus half the height)
    lda #$FF
    sta pilot_best
    ldx #ENEMY_COUNT - 1
find:
    lda en_state,x
    cmp #EN_FORM
    beq candidate
    cmp #EN_DIVE
    beq candidate
    cmp #EN_SHARD
    beq candidate
    cmp #EN_BONUS
    bne next_find
candidate:
    lda en_y,x
    cmp #SHIP_Y - 16
    bcs next_find
    lsr a
    lsr a
    sta place                   ; a quarter of the height
    lda en_x,x
    sec
    sbc #4
    sec
    sbc ship_x
    bcs right_of
    eor #$FF
    adc #1
right_of:
    lsr a                       ; half the distance
    sec
    sbc place
    bcs keep
    lda #0
keep:
    cmp pilot_best
    bcs next_find
    sta pilot_best
    stx pilot_target
next_find:
    dex
    bpl find
    lda pilot_best
    cmp #$FF
    beq stay
    ; aim ahead of the swaying formation: a shot takes about 24 frames
    ldx pilot_target
    lda #0
    sta lead
    lda en_state,x
    cmp #EN_FORM
    bne aim
    lda sway_speed
    lsr a
    clc
    adc sway_speed              ; x 1.5 sixteenths = pixels in 24 frames
    ldy form_dir
    beq ahead
    eor #$FF
    clc
    adc #1
ahead:
    sta lead
aim:
    lda en_x,x
    clc
    adc lead
    sec
    sbc #4
    sec
    sbc ship_x                  ; wanted x - ship x
    tay
    clc
    adc #4
    cmp #9
    bcs far
    lda frame                   ; lined up: fire, a press every other frame
    and #KEY_FIRE
    ora keys_out
    sta keys_out
far:
    tya
    bmi left_of
    cmp #2
    bcc stay
    lda #KEY_RIGHT
    bne go
left_of:
    cmp #256 - 2
    bcs stay
    lda #KEY_LEFT
go:
    bit pilot_block
    bne stay                    ; a bomb that way
    ora keys_out
    sta keys_out
stay:
    rts
.endproc

; A = a bomb's centre minus the ship's centre: a bomb close beside the ship
; blocks moves toward it. A kept; clobbers tmp2.
.proc Pilot_Lane            ; takes A = a bomb's centre - the ship's: notes a blocked side. A kept; clobbers tmp2
    distance = tmp2
    sta distance
    clc
    adc #PILOT_LANE_X
    cmp #PILOT_LANE_X * 2
    bcs done
    cmp #PILOT_LANE_X
    lda #KEY_LEFT
    bcc block
    lda #KEY_RIGHT
block:
    ora pilot_block
    sta pilot_block
done:
    lda distance
    rts
.endproc

; Steps away from a danger at (distance + PILOT_DANGER_X) in A, unless a
; wall is in the way. Clobbers A.
.proc Pilot_Dodge           ; takes A = danger distance + PILOT_DANGER_X: steps away from it. Clobbers A
    keys_out = tmp0
    cmp #PILOT_DANGER_X
    bcs dodge_left
    lda ship_x
    cmp #SHIP_MAX_X - 16
    bcs go_left
    bcc go_right
dodge_left:
    lda ship_x
    cmp #SHIP_MIN_X + 16
    bcc go_right
go_left:
    lda #KEY_LEFT
    bne go
go_right:
    lda #KEY_RIGHT
go:
    ora keys_out
    sta keys_out
    rts
.endproc
