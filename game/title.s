; Title screen and the attract mode that follows it: the title, then the
; high-score table, then the demo, then the title again.

.segment "BSS"
title_page:     .res 1          ; 0 the title, 1 the high-score table

.segment "CODE"

.proc Title_Enter               ; the title, its theme. Clobbers A X Y tmp0-2 ptr0
    lda #MODE_TITLE
    sta mode
    lda #0
    sta demo
    sta title_page
    sta mode_timer
    sta mode_timer+1
    jsr HiScore_Best
    jsr Sprites_Clear
    jsr Screen_DrawTitle
    ldx #TRACK_TITLE
    jmp Music_Play
.endproc

.proc Title_Step                ; one frame of the title or the table. Clobbers A X Y tmp0-3 ptr0
    jsr Sprites_Clear
    lda title_page
    bne table
    ; the five enemy kinds beside their points, animated
    ldx #0
icon:
    txa
    asl a
    asl a                       ; sprite slot (x 4)
    tay
    lda TitleIconY,x
    sta OAM + SPR_ENEMIES * 4,y
    lda frame
    lsr a
    lsr a
    lsr a
    and #2                      ; the second frame is the next pair
    ora KindTile,x
    sta OAM + SPR_ENEMIES * 4 + 1,y
    lda KindPalette,x
    sta OAM + SPR_ENEMIES * 4 + 2,y
    lda #TITLE_ICON_X
    sta OAM + SPR_ENEMIES * 4 + 3,y
    inx
    cpx #5
    bne icon
    ; the prism wing beside its run of hits
    lda #TILE_WING
    sta tmp0
    lda #PAL_SHIP
    sta tmp1
    lda #TITLE_ICON_X - 4
    ldx #(SPR_ENEMIES + 5) * 4
    jsr Sprites_Hull
    ldx #(SPR_ENEMIES + 5) * 4
wing_row:
    lda OAM_Y,x
    sec
    sbc #SHIP_Y - TITLE_WING_Y
    sta OAM_Y,x
    inx
    inx
    inx
    inx
    cpx #(SPR_ENEMIES + 7) * 4
    bne wing_row
    ; after a while the high-score table
    jsr Title_Count
    bne stay
    lda #<TITLE_FRAMES
    cmp mode_timer
    bne stay
    inc title_page
    lda #0
    sta mode_timer
    sta mode_timer+1
    jmp HiScore_Draw            ; A = 0: the attract table
table:
    jsr Title_Count
    bne stay
    lda #<TABLE_FRAMES
    cmp mode_timer
    bne stay
    lda #1
    sta demo
    jmp Game_New
stay:
    rts
.endproc

; Counts a frame of the page. Returns A = the timer's high byte minus the
; page length's (zero when the low byte decides). Clobbers A.
.proc Title_Count           ; counts a frame of the page; returns A, flags: timer high byte minus the page's. Clobbers A
    inc mode_timer
    bne same
    inc mode_timer+1
same:
    lda title_page
    bne table
    lda mode_timer+1
    cmp #>TITLE_FRAMES
    rts
table:
    lda mode_timer+1
    cmp #>TABLE_FRAMES
    rts
.endproc

TITLE_ICON_X    = 9 * 8
TITLE_WING_Y    = 24 * 8 - 4     ; the wing's top row, centred on its line

.segment "RODATA"
TitleIconY:
    .byte 14 * 8 - 1, 16 * 8 - 1, 18 * 8 - 1, 20 * 8 - 1, 22 * 8 - 1
.segment "CODE"
