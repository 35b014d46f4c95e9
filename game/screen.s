; Screens: the queue of name-table writes that the NMI carries out, and the
; builders that redraw whole screens while the NMI is off.

VRAM_BUF_SIZE   = 96

.segment "BSS"
vram_buf:       .res VRAM_BUF_SIZE + 1
vram_len:       .res 1

.segment "CODE"

; NMI side: runs the queued writes. Each entry is address high, address low,
; count, then count bytes; a high byte of 0 ends the queue.
Vram_Flush:
    ldx #0
@entry:
    lda vram_buf,x
    beq @done
    sta PPU_ADDR
    lda vram_buf+1,x
    sta PPU_ADDR
    ldy vram_buf+2,x
    inx
    inx
    inx
@byte:
    lda vram_buf,x
    sta PPU_DATA
    inx
    dey
    bne @byte
    beq @entry
@done:
    lda #0
    sta vram_len
    sta vram_buf
    rts

; Main-loop side: starts an entry of Y bytes at address A (high), X (low).
; Returns with X at the first data byte, or carry set if there is no room.
Vram_Begin:
    sta tmp4
    stx tmp5
    tya
    clc
    adc vram_len
    adc #3
    cmp #VRAM_BUF_SIZE
    bcs @full
    ldx vram_len
    sta vram_len
    lda tmp4
    sta vram_buf,x
    lda tmp5
    sta vram_buf+1,x
    tya
    sta vram_buf+2,x
    inx
    inx
    inx
    clc
@full:
    rts

; Ends the queue after the last entry.
Vram_End:
    ldx vram_len
    lda #0
    sta vram_buf,x
    rts

; ---------------------------------------------------------------------------
; Whole-screen builders (NMI off).

; Sets the video address to row tmp0, column tmp1 of name table 0.
Screen_SetRowCol:
    lda tmp0
    lsr a
    lsr a
    lsr a
    ora #>NT0
    sta PPU_ADDR
    lda tmp0
    asl a
    asl a
    asl a
    asl a
    asl a
    ora tmp1
    sta PPU_ADDR
    rts

; Fills the name table whose address high byte is in A with blanks, and its
; attributes with palette 0.
Screen_ClearTable:
    sta PPU_ADDR
    lda #0
    sta PPU_ADDR
    ldy #4
    ldx #0
    lda #TILE_BLANK
@fill:
    cpy #1                      ; last 256 bytes: 192 tiles, then attributes
    bne @put
    cpx #256 - 64
    bne @put
    lda #0
@put:
    sta PPU_DATA
    inx
    bne @fill
    dey
    bne @fill
    rts

; Scatters the stars over name table A (high byte), from row X down.
Screen_Stars:
    sta tmp2
    stx tmp0
@row:
    lda tmp0
    asl a
    asl a
    tay                         ; 4 bytes a row: column, tile, column, tile
    jsr @star
    iny
    iny
    jsr @star
    inc tmp0
    lda tmp0
    cmp #30
    bne @row
    rts
@star:
    lda StarRows+1,y
    beq @none
    lda tmp0
    lsr a
    lsr a
    lsr a
    ora tmp2
    sta PPU_ADDR
    lda tmp0
    asl a
    asl a
    asl a
    asl a
    asl a
    ora StarRows,y
    sta PPU_ADDR
    lda StarRows+1,y
    sta PPU_DATA
@none:
    rts

; Writes text records from ptr0: row, column, characters, 0; a row of $FF ends.
Screen_Text:
    ldy #0
@record:
    lda (ptr0),y
    cmp #$FF
    beq @done
    sta tmp0
    iny
    lda (ptr0),y
    sta tmp1
    iny
    jsr Screen_SetRowCol
@char:
    lda (ptr0),y
    iny
    cmp #0
    beq @record
    sta PPU_DATA
    bne @char
@done:
    rts

; Loads the 32 palette entries.
Screen_Palette:
    lda #>PALETTE
    sta PPU_ADDR
    lda #<PALETTE
    sta PPU_ADDR
    ldx #0
@loop:
    lda Palette,x
    sta PPU_DATA
    inx
    cpx #32
    bne @loop
    rts

; The play screen: HUD labels over stars on table 0, stars on table 2.
Screen_DrawPlay:
    jsr Screen_Off
    jsr Screen_Palette
    lda #>NT0
    jsr Screen_ClearTable
    lda #>NT2
    jsr Screen_ClearTable
    lda #>NT0
    ldx #4                      ; rows 0-3 of table 0 belong to the HUD
    jsr Screen_Stars
    lda #>NT2
    ldx #0
    jsr Screen_Stars
    lda #<HudLabels
    sta ptr0
    lda #>HudLabels
    sta ptr0+1
    jsr Screen_Text
    lda #1
    sta split_on
    sta hud_dirty
    jmp Screen_On

; The title screen on table 0, unscrolled.
Screen_DrawTitle:
    jsr Screen_Off
    jsr Screen_Palette
    lda #>NT0
    jsr Screen_ClearTable
    lda #>NT0
    ldx #0
    jsr Screen_Stars
    jsr Screen_Logo
    lda #<TitleText
    sta ptr0
    lda #>TitleText
    sta ptr0+1
    jsr Screen_Text
    lda #0
    sta split_on
    sta scroll_y
    lda #1
    sta hud_dirty
    jmp Screen_On

; The logo: three rows of consecutive tiles. Clobbers A X tmp0-2.
.proc Screen_Logo
    lda #TILE_LOGO
    sta tmp2
    lda #TITLE_LOGO_ROW
    sta tmp0
@logo_row:
    lda #TITLE_LOGO_COL
    sta tmp1
    jsr Screen_SetRowCol
    ldx #LOGO_W
@logo_tile:
    lda tmp2
    sta PPU_DATA
    inc tmp2
    dex
    bne @logo_tile
    inc tmp0
    lda tmp0
    cmp #TITLE_LOGO_ROW + LOGO_H
    bne @logo_row
    rts
.endproc

TITLE_LOGO_ROW  = 5
TITLE_LOGO_COL  = 7
TITLE_HI_ROW    = 11
TITLE_HI_COL    = 16

.segment "RODATA"

Palette:
    .byte $0F, $30, $21, $27,  $0F, $30, $21, $27,  $0F, $30, $21, $27,  $0F, $30, $21, $27
    .byte $0F, $30, $21, $16,  $0F, $2A, $1A, $30,  $0F, $25, $14, $30,  $0F, $28, $16, $30

; Two stars a row (column, tile; tile 0 = none). Row 3 stays empty: it is
; where the HUD hands over to the scrolled field.
StarRows:
    .byte 6,2, 19,1, 2,3, 30,1, 6,1, 26,2, 0,0, 0,0, 1,2, 18,3
    .byte 2,1, 20,3, 1,3, 30,1, 4,3, 27,1, 10,2, 26,1, 4,3, 17,2
    .byte 5,1, 23,1, 10,3, 21,2, 2,3, 26,2, 6,3, 18,1, 10,3, 17,2
    .byte 8,3, 27,3, 13,2, 22,3, 6,1, 21,2, 12,1, 29,1, 10,3, 21,3
    .byte 6,2, 28,2, 10,1, 18,3, 3,2, 29,2, 8,1, 23,1, 13,3, 25,2
    .byte 6,2, 28,3, 10,2, 29,1, 14,2, 18,3, 12,1, 27,1, 12,2, 28,3

HudLabels:
    .byte 1, 2, "SCORE", 0
    .byte 1, 10, "HI SCORE", 0
    .byte 1, 19, "WAVE", 0
    .byte 1, 24, "SHIPS", 0
    .byte $FF

TitleText:
    .byte TITLE_HI_ROW, 7, "HI SCORE", 0
    .byte 13, 7, "PRESS F2 TO START", 0
    .byte 15, 12, "FORM DIVE", 0
    .byte 17, 12, "50   100", 0
    .byte 19, 12, "80   160", 0
    .byte 21, 12, "150  400+", 0
    .byte 23, 12, "100  200  PAIR 500", 0
    .byte 26, 5, "ARROWS MOVE  CTRL FIRE", 0
    .byte 28, 8, "ESC KEY TO QUIT", 0
    .byte $FF

.segment "CODE"
