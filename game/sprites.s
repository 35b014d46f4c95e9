; Builds the sprite page from the game objects. A sprite's Y byte is one less
; than its top row.

OAM_Y           = OAM
OAM_TILE        = OAM + 1
OAM_ATTR        = OAM + 2
OAM_X           = OAM + 3
ATTR_BEHIND     = %00100000

; Hides every sprite.
.proc Sprites_Clear         ; hides every sprite. Clobbers A X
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
.endproc

.proc Sprites_Build         ; the sprite page from the objects. Clobbers A X Y tmp0-3 ptr1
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
.endproc

.proc Sprites_Ship          ; the ship or its explosion. Clobbers A X Y tmp0 tmp1
    first_tile = tmp0
    palette = tmp1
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
    sta first_tile
    sty palette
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
    adc first_tile
    sta OAM_TILE,x
    lda palette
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
.endproc

BIG_BOOM_STEP   = 12

.proc Sprites_Shots         ; shots and bombs. Clobbers A X Y tmp0
    bomb_tile = tmp0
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
    sta bomb_tile
    ldy #0
@bomb:
    lda bomb_y,y
    beq @next_bomb
    sec
    sbc #1
    sta OAM_Y,x
    lda bomb_tile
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
.endproc

.proc Sprites_Enemies       ; enemies, their wing beat, explosions. Clobbers A X Y tmp0-3
    slow_beat = tmp0
    fast_beat = tmp1
    tile = tmp2
    sprite = tmp3
    ; wing beat: formation enemies flap together, divers faster
    lda frame
    lsr a
    lsr a
    lsr a
    lsr a
    and #1
    sta slow_beat
    lda frame
    lsr a
    lsr a
    lsr a
    and #1
    sta fast_beat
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
    sty sprite
    ldy en_kind,x
    lda KindTile,y
    sta tile
    lda KindPalette,y
    ldy sprite
    sta OAM_ATTR,y
    lda en_state,x
    cmp #EN_FORM
    beq @slow
    lda fast_beat
    jmp @tile
@slow:
    lda slow_beat
@tile:
    ora tile
    sta OAM_TILE,y
    jmp @next
@boom:
    lda #PAL_FIRE
    sta OAM_ATTR,y
    lda en_timer,x
    lsr a
    lsr a
    lsr a
    sta tile
    lda #TILE_SMALL_BOOM + 2    ; the timer counts down: last frame first
    sec
    sbc tile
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
.endproc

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
.proc Banner_Sprites        ; takes ptr1 = zero-ended text, A = row - 1, Y = sprite offset: centred letters. Clobbers A X Y tmp0-2
    letter_x = tmp0
    row_y = tmp1
    first_sprite = tmp2
    sta row_y
    sty first_sprite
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
    sta letter_x
    lda #128
    sec
    sbc letter_x
    sta letter_x                ; x of the first letter
    ldx first_sprite
    ldy #0
char:
    lda (ptr1),y
    beq done
    cmp #TILE_BLANK
    beq skip
    sta OAM_TILE,x
    lda row_y
    sta OAM_Y,x
    lda #PAL_SHIP
    sta OAM_ATTR,x
    lda letter_x
    sta OAM_X,x
skip:
    lda letter_x
    clc
    adc #8
    sta letter_x
    inx
    inx
    inx
    inx
    iny
    bne char
done:
    rts
.endproc

.proc Sprites_Popups        ; the score popups. Clobbers A X Y tmp0-2
    popup_left = tmp0
    popup = tmp1
    digit = tmp2
    ldy #SPR_POPUPS * 4
    ldx #0
@digit:
    txa
    lsr a
    lsr a
    sta popup                   ; popup number
    stx digit
    ldx popup
    lda popup_timer,x
    beq @skip
    lda popup_y,x
    cmp #FIELD_TOP
    bcc @skip
    sbc #1
    sta OAM_Y,y
    lda popup_x,x
    sta popup_left
    lda digit
    and #3
    asl a
    asl a
    asl a
    adc popup_left
    sta OAM_X,y
    lda #PAL_LEADER
    sta OAM_ATTR,y
    ldx digit
    lda popup_tiles,x
    bne @show
    lda #HIDDEN_Y
    sta OAM_Y,y
@show:
    sta OAM_TILE,y
@skip:
    ldx digit
    iny
    iny
    iny
    iny
    inx
    cpx #POPUP_COUNT * 4
    bne @digit
    rts
.endproc

.segment "RODATA"
ShipPartDX:     .byte 0, 8, 0, 8
ShipPartDY:     .byte 0, 0, 8, 8
; by enemy kind: drone, escort, leader, splitter, shard
KindTile:       .byte TILE_DRONE, TILE_DRONE + 2, TILE_DRONE + 4, TILE_SPLITTER, TILE_SHARD
KindPalette:    .byte PAL_DRONE, PAL_ESCORT, PAL_LEADER, PAL_SHIP, PAL_ESCORT
.segment "CODE"
