; Title screen and the attract mode that follows it.

Title_Enter:
    lda #MODE_TITLE
    sta mode
    lda #0
    sta demo
    sta mode_timer
    sta mode_timer+1
    jsr Sprites_Clear
    jsr Screen_DrawTitle
    ldx #TRACK_TITLE
    jmp Music_Play

Title_Step:
    ; the three enemy kinds beside their points, animated
    jsr Sprites_Clear
    ldx #0
@icon:
    txa
    asl a
    asl a                       ; sprite slot (x 4)
    tay
    lda TitleIconY,x
    sta OAM + SPR_ENEMIES * 4,y
    txa
    asl a
    sta tmp0
    lda frame
    lsr a
    lsr a
    lsr a
    lsr a
    and #1
    ora tmp0
    clc
    adc #TILE_DRONE
    sta OAM + SPR_ENEMIES * 4 + 1,y
    txa
    clc
    adc #PAL_DRONE
    sta OAM + SPR_ENEMIES * 4 + 2,y
    lda #TITLE_ICON_X
    sta OAM + SPR_ENEMIES * 4 + 3,y
    inx
    cpx #3
    bne @icon
    ; after a while the demo plays
    inc mode_timer
    bne @check
    inc mode_timer+1
@check:
    lda mode_timer+1
    cmp #>TITLE_FRAMES
    bne @stay
    lda mode_timer
    cmp #<TITLE_FRAMES
    bne @stay
    lda #1
    sta demo
    jmp Game_New
@stay:
    rts

TITLE_ICON_X    = 9 * 8

.segment "RODATA"
TitleIconY:
    .byte 17 * 8 - 1, 19 * 8 - 1, 21 * 8 - 1
.segment "CODE"
