; Builds the sprite page from the game objects. A sprite's Y byte is one less
; than its top row.

OAM_Y           = OAM
OAM_TILE        = OAM + 1
OAM_ATTR        = OAM + 2
OAM_X           = OAM + 3
ATTR_BEHIND     = %00100000
SPR_ROTATED     = SPR_ENEMIES   ; from here to the last slot, a ring taken in turn
ROTATED_SLOTS   = 64 - SPR_ROTATED
ROTATE_STEP     = 7             ; slots the ring's start moves on a frame

.segment "BSS"
spr_next:       .res 1          ; sprite-page offset of the next slot of the ring
spr_free:       .res 1          ; slots of the ring not yet taken this frame
spr_rot:        .res 1          ; where this frame's ring starts, 0..ROTATED_SLOTS - 1
art_set:        .res 1          ; the enemies' art and palettes shown: 0-3 by wave, 4 the bonus wave

.segment "CODE"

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

.proc Sprites_Build         ; the sprite page from the objects. Clobbers A X Y tmp0-5 ptr1
    jsr Art_Update
    jsr Sprites_Clear
    ; sprite 0 marks the end of the HUD
    lda #SPLIT_MARK_Y
    sta OAM_Y
    lda #TILE_SPR_MARK
    sta OAM_TILE
    lda #ATTR_BEHIND
    sta OAM_ATTR
    lda #SPLIT_MARK_X
    sta OAM_X
    jsr Sprites_Ship
    jsr Sprites_Wing
    jsr Sprites_Shots
    ; The console shows 8 sprites on a line and drops those later in the
    ; page. Enemies, banners and popups take the slots of a ring whose start
    ; moves every frame, forwards one frame and backwards the next, so a
    ; crowded line flickers instead of always losing the same ones.
    lda spr_rot
    clc
    adc #ROTATE_STEP
    cmp #ROTATED_SLOTS
    bcc @rot
    sbc #ROTATED_SLOTS
@rot:
    sta spr_rot
    clc
    adc #SPR_ROTATED
    asl a
    asl a
    sta spr_next
    lda #ROTATED_SLOTS
    sta spr_free
    jsr Sprites_Enemies
    jmp Sprites_Popups
.endproc

.proc Sprites_Ship          ; the ship or its explosion. Clobbers A X Y tmp0-2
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
    asl a                       ; two sprites a frame
    adc #TILE_BIG_BOOM
    ldy #PAL_FIRE
    bne @draw
@ship:
    lda #TILE_SHIP
    ldy #PAL_SHIP
@draw:
    sta first_tile
    sty palette
    lda ship_x
    ldx #SPR_SHIP * 4
.endproc
    ; fall through

; A 16 x 16 hull at x A, on the ship's rows, from page offset X.
.proc Sprites_Hull          ; takes A = x, X = page offset, tmp0 = first tile, tmp1 = palette. Clobbers A X Y tmp2
    first_tile = tmp0
    palette = tmp1
    hull_x = tmp2
    sta hull_x
    ; two 8 x 16 sprites side by side
    ldy #0
@part:
    lda #SHIP_Y - 1
    sta OAM_Y,x
    tya
    asl a
    adc first_tile
    sta OAM_TILE,x
    lda palette
    sta OAM_ATTR,x
    lda ShipPartDX,y
    clc
    adc hull_x
    sta OAM_X,x
    inx
    inx
    inx
    inx
    iny
    cpy #2
    bne @part
    rts
.endproc

BIG_BOOM_STEP   = 12

.proc Sprites_Wing          ; the wing beside the ship, or its shattering. Clobbers A X Y tmp0-2
    first_tile = tmp0
    palette = tmp1
    lda #PAL_SHIP               ; the shards' crystal colours
    sta palette
    ldx #SPR_WING * 4
    lda wing
    beq shatter
    lda #TILE_WING
    sta first_tile
    jsr Wing_X
    jmp Sprites_Hull
shatter:
    lda wing_boom
    beq done
    lda #WING_BOOM_FRAMES
    sec
    sbc wing_boom
    lsr a
    lsr a
    lsr a
    and #$FE                    ; 0, 2, 4: the small explosion's frames, 2 tiles apart
    clc
    adc #TILE_SMALL_BOOM
    sta OAM_TILE,x
    lda palette
    sta OAM_ATTR,x
    lda #SHIP_Y - 1
    sta OAM_Y,x
    lda wing_boom_x
    clc
    adc #4
    sta OAM_X,x
done:
    rts
.endproc

; The enemies' art set for this wave: one for each band of four waves, round
; again from wave 17, and the bonus wave's own. A new set's colours (sprite
; palettes 1 and 2) go through the NMI's queue; if it is full, the next
; frame tries again.
.proc Art_Update            ; the art set for the wave, its palettes queued when it changes. Clobbers A X Y tmp4 tmp5
    count = tmp4
    ldx #ART_BONUS
    lda bonus_wave
    bne got
    ldx wave
    dex
    txa
    lsr a
    lsr a
    and #3
    tax
got:
    cpx art_set
    beq done
    stx art_set
    lda #>ART_PALETTES
    ldx #<ART_PALETTES
    ldy #7
    jsr Vram_Begin
    bcs full
    lda art_set
    asl a
    asl a
    asl a
    tay
    lda #7
    sta count
copy:
    lda ArtPalettes,y
    sta vram_buf,x
    inx
    iny
    dec count
    bne copy
    jmp Vram_End
full:
    lda #$FF
    sta art_set
done:
    rts
.endproc

; The next slot of the ring. Returns Y = its sprite-page offset and carry
; clear, or carry set when the ring is used up. Clobbers A.
.proc Spr_Take              ; returns Y = a free slot's page offset (carry clear), carry set if none. Clobbers A
    lda spr_free
    beq none
    dec spr_free
    ldy spr_next
    lda frame
    lsr a
    bcs back                    ; odd frames take the ring backwards
    tya
    clc
    adc #4
    bne next                    ; past the last slot: round to the first
    lda #SPR_ROTATED * 4
    bne next
back:
    tya
    sec
    sbc #4
    cmp #SPR_ROTATED * 4
    bcs next
    lda #252                    ; before the first slot: round to the last
next:
    sta spr_next
    clc
    rts
none:
    sec
    rts
.endproc

; A character of the font as a sprite tile: pair 2 x (A - $20) of pattern
; table 1. Takes and returns A; clobbers nothing else.
.proc Spr_Letter            ; takes A = character: returns A = its sprite tile. Clobbers flags
    sec
    sbc #$20
    asl a
    ora #TILE_FONT_SPR
    rts
.endproc

.proc Sprites_Shots         ; shots and bombs. Clobbers A X Y tmp0
    bomb_tile = tmp0
    ldx #SPR_SHOTS * 4
    ldy #0
@shot:
    lda shot_y,y
    cmp field_top
    bcc @next_shot              ; none, or under a banner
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
    and #2
    clc
    adc #TILE_BOMB
    sta bomb_tile
    ldy #0
@bomb:
    lda bomb_y,y
    cmp field_top
    bcc @next_bomb              ; none, or under a banner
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
    set_tiles = tmp4            ; the set's first tile, from the set of drones
    ; wing beat: formation enemies flap together, divers faster (the
    ; second frame is the next pair, 2 on)
    lda frame
    lsr a
    lsr a
    lsr a
    and #2
    sta slow_beat
    lda frame
    lsr a
    lsr a
    and #2
    sta fast_beat
    lda art_set
    asl a
    asl a
    asl a
    asl a
    sta set_tiles
    ldx #0
@enemy:
    lda en_state,x
    cmp #EN_ENTER
    bcc @next
    lda en_y,x
    cmp field_top
    bcc @next                   ; under the HUD or a banner: not shown
    jsr Spr_Take
    bcs @done
    lda en_y,x
    sec
    sbc #ENEMY_TOP_DY + 1        ; the body's rows en_y - 1 .. en_y + 10
    sta OAM_Y,y
    lda en_x,x
    sta OAM_X,y
    lda en_state,x
    cmp #EN_BOOM
    beq @boom
    sty sprite
    ldy en_kind,x
    lda KindTile,y
    cpy #KIND_SHARD
    bcs @shard
    adc set_tiles
    sta tile
    lda en_state,x
    cmp #EN_FORM
    beq @slow
    lda fast_beat
    jmp @tile
@slow:
    lda slow_beat
    jmp @tile
@shard:
    sta tile
    lda frame                   ; a fragment turning: four frames
    lsr a
    and #6
@tile:
    ora tile
    ldy sprite
    sta OAM_TILE,y
    ldy en_kind,x
    lda KindPalette,y
    ldy sprite
    sta OAM_ATTR,y
    jmp @next
@boom:
    lda #PAL_FIRE
    sta OAM_ATTR,y
    lda en_timer,x
    lsr a
    lsr a
    and #$FE                    ; a frame each 8 of the timer, 2 tiles apart
    sta tile
    lda #TILE_SMALL_BOOM + 4    ; the timer counts down: last frame first
    sec
    sbc tile
    sta OAM_TILE,y
@next:
    inx
    cpx #ENEMY_COUNT
    beq @done
    jmp @enemy
@done:
    rts
.endproc

.proc Sprites_Popups        ; the score popups. Clobbers A X Y tmp0-3
    popup_left = tmp0
    popup = tmp1
    digit = tmp2
    covered = tmp3              ; 1: the popup would hide a threat this frame
    ldx #0
@digit:
    txa
    lsr a
    lsr a
    sta popup                   ; popup number
    stx digit
    txa
    and #3
    bne @known
    ldx popup
    lda popup_timer,x
    beq @skip                   ; none: nothing to look under
    jsr Popup_Covers
    sta covered
@known:
    lda covered
    bne @skip                   ; a diver, shard or bomb under it: not drawn
    ldx popup
    lda popup_timer,x
    beq @skip
    lda popup_y,x
    cmp field_top
    bcc @skip
    ldx digit
    lda popup_tiles,x
    beq @skip                   ; a blank place takes no sprite
    jsr Spr_Take
    bcs @done
    ldx popup
    lda popup_y,x
    sec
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
    jsr Spr_Letter
    sta OAM_TILE,y
@skip:
    ldx digit
    inx
    cpx #POPUP_COUNT * 4
    bne @digit
@done:
    rts
.endproc

; Would popup X cover a diver, a shard or a bomb this frame (its four places,
; 32 x 8, against an enemy's 8 x 12 body or a bomb's 8 x 8)? Returns A = 1 if so, else 0. X kept;
; clobbers A Y.
.proc Popup_Covers          ; takes X = popup: returns A = 1 when a diver, shard or bomb is under it. X kept; clobbers A Y
    ldy #ENEMY_COUNT - 1
enemy:
    lda en_state,y
    cmp #EN_DIVE
    beq threat
    cmp #EN_SHARD
    bne next_enemy
threat:
    lda en_x,y
    sec
    sbc popup_x,x
    clc
    adc #7
    cmp #32 + 7
    bcs next_enemy
    lda en_y,y
    sec
    sbc popup_y,x
    clc
    adc #ENEMY_BODY_H - ENEMY_TOP_DY - 1
    cmp #ENEMY_BODY_H + 7
    bcc covers
next_enemy:
    dey
    bpl enemy
    ldy #BOMB_COUNT - 1
bomb:
    lda bomb_y,y
    beq next_bomb
    sec
    sbc popup_y,x
    clc
    adc #7
    cmp #15
    bcs next_bomb
    lda bomb_x,y
    sec
    sbc popup_x,x
    clc
    adc #7
    cmp #32 + 7
    bcc covers
next_bomb:
    dey
    bpl bomb
    lda #0
    rts
covers:
    lda #1
    rts
.endproc

.segment "RODATA"
ShipPartDX:     .byte 0, 8
; Sprite palettes 1 and 2 (colours 1-3) of each art set; the fourth byte
; lands on palette 2's unused colour 0.
ART_PALETTES    = PALETTE + $15
ArtPalettes:
    .byte $2A, $1A, $30, $0F,  $25, $14, $30, 0     ; waves 1-4: green, pink
    .byte $2C, $1C, $30, $0F,  $27, $17, $38, 0     ; 5-8: cyan, orange
    .byte $24, $13, $3C, $0F,  $29, $19, $30, 0     ; 9-12: violet, lime
    .byte $16, $06, $36, $0F,  $22, $12, $31, 0     ; 13-16: red, steel blue
    .byte $38, $27, $30, $0F,  $31, $21, $30, 0     ; the bonus wave: gold, pale blue
; by enemy kind: drone, escort, leader, splitter (of the first set), shard
KindTile:       .byte TILE_ENEMIES, TILE_ENEMIES + 4, TILE_ENEMIES + 8, TILE_ENEMIES + 12, TILE_SHARD
KindPalette:    .byte PAL_DRONE, PAL_ESCORT, PAL_LEADER, PAL_SHIP, PAL_SHIP
.segment "CODE"
