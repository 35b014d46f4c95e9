; Builds the sprite page from the game objects. A sprite's Y byte is one less
; than its top row.

OAM_Y           = OAM
OAM_TILE        = OAM + 1
OAM_ATTR        = OAM + 2
OAM_X           = OAM + 3
ATTR_BEHIND     = %00100000

; Hides every sprite.
Sprites_Clear:
    ldx #0
    lda #HIDDEN_Y
@sprite:
    sta OAM_Y,x
    inx
    inx
    inx
    inx
    bne @sprite
    rts

Sprites_Build:
    jsr Sprites_Clear
    ; sprite 0 marks the end of the HUD
    lda #SPLIT_MARK_Y
    sta OAM_Y
    lda #TILE_MARK
    sta OAM_TILE
    lda #ATTR_BEHIND
    sta OAM_ATTR
    lda #SPLIT_MARK_X
    sta OAM_X
    jsr Sprites_Ship
    jsr Sprites_Shots
    jsr Sprites_Enemies
    jsr Sprites_Banner
    jmp Sprites_Popups

Sprites_Ship:
    lda player_state
    beq @ship
    cmp #PL_BOOM
    bne @done
    ; the explosion: three frames, then nothing while the timer runs out
    lda #BOOM_FRAMES
    sec
    sbc player_timer
    ldx #0
@frame:
    cmp #BIG_BOOM_STEP
    bcc @got
    sbc #BIG_BOOM_STEP
    inx
    cpx #3
    bne @frame
@done:
    rts
@got:
    txa
    asl a
    asl a
    adc #TILE_BIG_BOOM
    ldy #PAL_FIRE
    bne @draw
@ship:
    lda #TILE_SHIP
    ldy #PAL_SHIP
@draw:
    sta tmp0
    sty tmp1
    ; 2 x 2 sprites: tile, tile+1 on top, tile+2, tile+3 below
    ldx #SPR_SHIP * 4
    ldy #0
@part:
    lda ShipPartDY,y
    clc
    adc #SHIP_Y - 1
    sta OAM_Y,x
    tya
    clc
    adc tmp0
    sta OAM_TILE,x
    lda tmp1
    sta OAM_ATTR,x
    lda ShipPartDX,y
    clc
    adc ship_x
    sta OAM_X,x
    inx
    inx
    inx
    inx
    iny
    cpy #4
    bne @part
    rts

BIG_BOOM_STEP   = 12

Sprites_Shots:
    ldx #SPR_SHOTS * 4
    ldy #0
@shot:
    lda shot_y,y
    beq @next_shot
    sec
    sbc #1
    sta OAM_Y,x
    lda #TILE_SHOT
    sta OAM_TILE,x
    lda #PAL_SHIP
    sta OAM_ATTR,x
    lda shot_x,y
    sta OAM_X,x
@next_shot:
    inx
    inx
    inx
    inx
    iny
    cpy #SHOT_COUNT
    bne @shot
    ; bombs, spinning
    lda frame
    lsr a
    lsr a
    and #1
    clc
    adc #TILE_BOMB
    sta tmp0
    ldy #0
@bomb:
    lda bomb_y,y
    beq @next_bomb
    sec
    sbc #1
    sta OAM_Y,x
    lda tmp0
    sta OAM_TILE,x
    lda #PAL_FIRE
    sta OAM_ATTR,x
    lda bomb_x,y
    sta OAM_X,x
@next_bomb:
    inx
    inx
    inx
    inx
    iny
    cpy #BOMB_COUNT
    bne @bomb
    rts

Sprites_Enemies:
    ; wing beat: formation enemies flap together, divers faster
    lda frame
    lsr a
    lsr a
    lsr a
    lsr a
    and #1
    sta tmp0
    lda frame
    lsr a
    lsr a
    lsr a
    and #1
    sta tmp1
    ldy #SPR_ENEMIES * 4
    ldx #0
@enemy:
    lda en_state,x
    cmp #EN_ENTER
    bcc @next
    lda en_y,x
    cmp #FIELD_TOP
    bcc @next                   ; under the HUD: not shown
    sbc #1
    sta OAM_Y,y
    lda en_x,x
    sta OAM_X,y
    lda en_state,x
    cmp #EN_BOOM
    beq @boom
    sty tmp3
    ldy en_kind,x
    lda KindTile,y
    sta tmp2
    lda KindPalette,y
    ldy tmp3
    sta OAM_ATTR,y
    lda en_state,x
    cmp #EN_FORM
    beq @slow
    lda tmp1
    jmp @tile
@slow:
    lda tmp0
@tile:
    ora tmp2
    sta OAM_TILE,y
    jmp @next
@boom:
    lda #PAL_FIRE
    sta OAM_ATTR,y
    lda en_timer,x
    lsr a
    lsr a
    lsr a
    sta tmp2
    lda #TILE_SMALL_BOOM + 2    ; the timer counts down: last frame first
    sec
    sbc tmp2
    sta OAM_TILE,y
@next:
    iny
    iny
    iny
    iny
    inx
    cpx #ENEMY_COUNT
    bne @enemy
    rts

.proc Sprites_Banner             ; the banner and its second line. Clobbers A X Y tmp0-2 ptr1
    lda banner_timer
    beq second
    lda #<banner_text
    sta ptr1
    lda #>banner_text
    sta ptr1+1
    lda #BANNER_Y - 1
    ldy #SPR_BANNER * 4
    jsr Banner_Sprites
second:
    lda banner2_timer
    beq done
    lda #<banner2_text
    sta ptr1
    lda #>banner2_text
    sta ptr1+1
    lda #BANNER2_Y - 1
    ldy #SPR_ENEMIES * 4        ; only shown when the enemies are gone
    jmp Banner_Sprites
done:
    rts
.endproc

; Draws the zero-ended text at ptr1 centred, one sprite a letter from the
; sprite page offset Y on, its top row at A + 1. Clobbers A X Y tmp0-2.
.proc Banner_Sprites
    sta tmp1
    sty tmp2
    ldy #0
len:
    lda (ptr1),y
    beq got_len
    iny
    bne len
got_len:
    tya
    asl a
    asl a
    sta tmp0
    lda #128
    sec
    sbc tmp0
    sta tmp0                    ; x of the first letter
    ldx tmp2
    ldy #0
char:
    lda (ptr1),y
    beq done
    cmp #TILE_BLANK
    beq skip
    sta OAM_TILE,x
    lda tmp1
    sta OAM_Y,x
    lda #PAL_SHIP
    sta OAM_ATTR,x
    lda tmp0
    sta OAM_X,x
skip:
    lda tmp0
    clc
    adc #8
    sta tmp0
    inx
    inx
    inx
    inx
    iny
    bne char
done:
    rts
.endproc

Sprites_Popups:
    ldy #SPR_POPUPS * 4
    ldx #0
@digit:
    txa
    lsr a
    lsr a
    sta tmp1                    ; popup number
    stx tmp2
    ldx tmp1
    lda popup_timer,x
    beq @skip
    lda popup_y,x
    cmp #FIELD_TOP
    bcc @skip
    sbc #1
    sta OAM_Y,y
    lda popup_x,x
    sta tmp0
    lda tmp2
    and #3
    asl a
    asl a
    asl a
    adc tmp0
    sta OAM_X,y
    lda #PAL_LEADER
    sta OAM_ATTR,y
    ldx tmp2
    lda popup_tiles,x
    bne @show
    lda #HIDDEN_Y
    sta OAM_Y,y
@show:
    sta OAM_TILE,y
@skip:
    ldx tmp2
    iny
    iny
    iny
    iny
    inx
    cpx #POPUP_COUNT * 4
    bne @digit
    rts

.segment "RODATA"
ShipPartDX:     .byte 0, 8, 0, 8
ShipPartDY:     .byte 0, 0, 8, 8
; by enemy kind: drone, escort, leader, splitter, shard
KindTile:       .byte TILE_DRONE, TILE_DRONE + 2, TILE_DRONE + 4, TILE_SPLITTER, TILE_SHARD
KindPalette:    .byte PAL_DRONE, PAL_ESCORT, PAL_LEADER, PAL_SHIP, PAL_ESCORT
.segment "CODE"
