; Collisions: shots against enemies, bombs and diving enemies against the ship.

SHOT_HIT_DX     = 4             ; shot x - enemy x in -4..3
SHOT_HIT_DY     = 6             ; shot y - enemy y in -6..7
SHIP_BOX_X      = 2             ; the ship's sensitive box inside its 16 x 16
SHIP_BOX_Y      = 3
SHIP_BOX_W      = 12
SHIP_BOX_H      = 12

Collide_Step:
    jsr Collide_Shots
    lda player_state
    bne @done
    jsr Collide_Bombs
    jmp Collide_Divers
@done:
    rts

Collide_Shots:
    ldy #SHOT_COUNT - 1
@shot:
    lda shot_y,y
    beq @next_shot
    ldx #ENEMY_COUNT - 1
@enemy:
    lda en_state,x
    cmp #EN_ENTER
    bcc @next_enemy             ; none or waiting
    cmp #EN_BOOM
    bcs @next_enemy
    lda shot_x,y
    sec
    sbc en_x,x
    clc
    adc #SHOT_HIT_DX
    cmp #SHOT_HIT_DX * 2
    bcs @next_enemy
    lda shot_y,y
    sec
    sbc en_y,x
    clc
    adc #SHOT_HIT_DY
    cmp #SHOT_HIT_DY * 2 + 2
    bcs @next_enemy
    lda en_y,x
    cmp #FIELD_TOP
    bcc @next_enemy             ; hidden under the HUD
    lda #0
    sta shot_y,y
    sty tmp3
    jsr Enemy_Destroy
    ldy tmp3
    jmp @next_shot
@next_enemy:
    dex
    bpl @enemy
@next_shot:
    dey
    bpl @shot
    rts

Collide_Bombs:
    ldx #BOMB_COUNT - 1
@bomb:
    lda bomb_y,x
    beq @next
    lda bomb_x,x
    clc
    adc #4 - SHIP_BOX_X
    sec
    sbc ship_x
    cmp #SHIP_BOX_W
    bcs @next
    lda bomb_y,x
    clc
    adc #4 - SHIP_BOX_Y
    sec
    sbc #SHIP_Y
    cmp #SHIP_BOX_H
    bcs @next
    lda #0
    sta bomb_y,x
    jmp Player_Kill
@next:
    dex
    bpl @bomb
    rts

; A diving enemy that flies into the ship takes it along.
Collide_Divers:
    ldx #ENEMY_COUNT - 1
@enemy:
    lda en_state,x
    cmp #EN_DIVE
    bne @next
    lda en_x,x
    clc
    adc #4 - SHIP_BOX_X + 2
    sec
    sbc ship_x
    cmp #SHIP_BOX_W + 4
    bcs @next
    lda en_y,x
    clc
    adc #4 - SHIP_BOX_Y + 2
    sec
    sbc #SHIP_Y
    cmp #SHIP_BOX_H + 4
    bcs @next
    jsr Enemy_Destroy
    jmp Player_Kill
@next:
    dex
    bpl @enemy
    rts

; Enemy X is shot down: points, explosion, sound.
Enemy_Destroy:
    ldy en_kind,x
    lda en_state,x
    cmp #EN_BONUS
    beq @bonus
    cmp #EN_DIVE
    beq @diving
    lda FormPoints,y
    jmp @score
@bonus:
    inc bonus_hits
    lda #BONUS_FLYER_POINTS
    jmp @score
@diving:
    cpy #KIND_LEADER
    beq @leader
    ; an escort that falls with its leader raises the leader's worth
    lda en_group,x
    bmi @plain
    tay
    lda en_state,y
    cmp #EN_DIVE
    bne @plain_kind
    lda en_gkills,y
    clc
    adc #1
    sta en_gkills,y
@plain_kind:
    ldy en_kind,x
@plain:
    lda DivePoints,y
    jmp @popup
@leader:
    lda #LEADER_DIVE_POINTS
    ldy en_gkills,x
    beq @popup
@double:
    asl a
    dey
    bne @double
@popup:
    pha
    jsr Popup_Start
    pla
@score:
    stx tmp2
    ldx #SCORE_TENS
    jsr Score_Add
    ldx tmp2
    lda #EN_BOOM
    sta en_state,x
    lda #ENEMY_BOOM_FRAMES
    sta en_timer,x
    lda #$FF
    sta en_group,x
    ldx #SFX_ENEMY_BOOM
    jsr Sfx_Play
    ldx tmp2
    rts

BONUS_FLYER_POINTS = 10
LEADER_DIVE_POINTS = 40

.segment "RODATA"
FormPoints:     .byte 5, 8, 15      ; x 10, by kind
DivePoints:     .byte 10, 16, 40
.segment "CODE"
