; Screens: the queue of name-table writes that the NMI carries out, and the
; builders that redraw whole screens while the NMI is off.

VRAM_BUF_SIZE   = 96

.segment "BSS"
vram_buf:       .res VRAM_BUF_SIZE + 1
vram_len:       .res 1

.segment "CODE"

; NMI side: runs the queued writes. Each entry is address high, address low,
; count, then count bytes; a high byte of 0 ends the queue.
.proc Vram_Flush            ; NMI side: runs the queued name-table writes. Clobbers A X Y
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
.endproc

; Main-loop side: starts an entry of Y bytes at address A (high), X (low).
; Returns with X at the first data byte, or carry set if there is no room.
.proc Vram_Begin            ; takes A/X = address high/low, Y = count; returns X at the entry's first byte, carry set if full. Clobbers A tmp4 tmp5
    addr_hi = tmp4
    addr_lo = tmp5
    sta addr_hi
    stx addr_lo
    tya
    clc
    adc vram_len
    adc #3
    cmp #VRAM_BUF_SIZE
    bcs @full
    ldx vram_len
    sta vram_len
    lda addr_hi
    sta vram_buf,x
    lda addr_lo
    sta vram_buf+1,x
    tya
    sta vram_buf+2,x
    inx
    inx
    inx
    clc
@full:
    rts
.endproc

; Ends the queue after the last entry.
.proc Vram_End              ; ends the queue after the last entry. Clobbers A X
    ldx vram_len
    lda #0
    sta vram_buf,x
    rts
.endproc

; ---------------------------------------------------------------------------
; Whole-screen builders (NMI off).

; Sets the video address to row tmp0, column tmp1 of name table 0.
.proc Screen_SetRowCol      ; takes tmp0 = row, tmp1 = column: sets the video address in table 0. Clobbers A
    row = tmp0
    column = tmp1
    lda row
    lsr a
    lsr a
    lsr a
    ora #>NT0
    sta PPU_ADDR
    lda row
    asl a
    asl a
    asl a
    asl a
    asl a
    ora column
    sta PPU_ADDR
    rts
.endproc

; Fills the name table whose address high byte is in A with blanks, and its
; attributes with palette 0.
.proc Screen_ClearTable     ; takes A = table address high: blanks, palette 0. Clobbers A X Y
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
.endproc

; Scatters the stars over name table A (high byte), from row X down.
.proc Screen_Stars          ; takes A = table address high, X = first row: scatters the stars. Clobbers A Y tmp0 tmp2
    row = tmp0
    table_hi = tmp2
    sta table_hi
    stx row
@row:
    lda row
    asl a
    asl a
    tay                         ; 4 bytes a row: column, tile, column, tile
    jsr @star
    iny
    iny
    jsr @star
    inc row
    lda row
    cmp #30
    bne @row
    rts
@star:
    lda StarRows+1,y
    beq @none
    lda row
    lsr a
    lsr a
    lsr a
    ora table_hi
    sta PPU_ADDR
    lda row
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
.endproc

; Writes text records from ptr0: row, column, characters, 0; a row of $FF ends.
.proc Screen_Text           ; takes ptr0 = text records (row, column, text, 0; row $FF ends). Clobbers A Y tmp0 tmp1
    row = tmp0
    column = tmp1
    ldy #0
@record:
    lda (ptr0),y
    cmp #$FF
    beq @done
    sta row
    iny
    lda (ptr0),y
    sta column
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
.endproc

; Loads the 32 palette entries.
.proc Screen_Palette        ; loads the 32 palette entries. Clobbers A X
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
    stx art_set                 ; not an art set: the next frame in play loads its own
    rts
.endproc

; The play screen: HUD labels over stars on table 0, stars on table 2.
.proc Screen_DrawPlay       ; the play screen (NMI off meanwhile). Clobbers A X Y tmp0-2 ptr0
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
    lda demo
    beq @no_demo
    lda #<DemoLabel
    sta ptr0
    lda #>DemoLabel
    sta ptr0+1
    jsr Screen_Text
@no_demo:
    ; the split marker's row in the name table, in palette 3 (all black), so
    ; the sprite's row behind it is never seen but meets opaque pixels for
    ; the hit
    lda #>SPLIT_MARK_ADDR
    sta PPU_ADDR
    lda #<SPLIT_MARK_ADDR
    sta PPU_ADDR
    lda #TILE_MARK
    sta PPU_DATA
    lda #>SPLIT_MARK_ATTR
    sta PPU_ADDR
    lda #<SPLIT_MARK_ATTR
    sta PPU_ADDR
    lda #%11000000              ; columns 30-31, rows 2-3
    sta PPU_DATA
    lda #1
    sta split_on
    sta hud_dirty
    jmp Screen_On
.endproc

; The title screen on table 0, unscrolled.
.proc Screen_DrawTitle      ; the title screen (NMI off meanwhile). Clobbers A X Y tmp0-2 ptr0
    lda #<TitleText
    sta ptr0
    lda #>TitleText
    sta ptr0+1
    jsr Screen_Page
    lda #1
    sta hud_dirty               ; the high score's digits
    jmp Screen_On
.endproc

; A page of the attract mode on table 0, unscrolled: stars, the logo and the
; text at ptr0. Leaves the NMI off for the caller to add to the page and
; then call Screen_On.
.proc Screen_Page           ; takes ptr0 = text records: stars, logo, text (NMI left off). Clobbers A X Y tmp0-2
    jsr Screen_Off
    jsr Screen_Palette
    lda #>NT0
    jsr Screen_ClearTable
    lda #>NT0
    ldx #0
    jsr Screen_Stars
    jsr Screen_Clearings
    jsr Screen_Logo
    jsr Screen_Text
    lda #0
    sta split_on
    sta scroll_y
    sta hud_dirty
    rts
.endproc

; No star on a page's text nor beside it: for each text record at ptr0 the
; cells of its row, one more each side, and the same cells of the rows above
; and below are blanked. ptr0 kept. Clobbers A X Y tmp0-2.
.proc Screen_Clearings      ; blanks the stars on and around the text records at ptr0. Clobbers A X Y tmp0-2
    row = tmp0
    column = tmp1
    width = tmp2
    ldy #0
@record:
    lda (ptr0),y
    cmp #$FF
    beq @done
    iny
    lda (ptr0),y                ; its column, one to the left (not past 0)
    iny
    sec
    sbc #1
    bcs @left
    lda #0
@left:
    sta column
    ldx #2                      ; its length, and one each side
@length:
    lda (ptr0),y
    iny
    cmp #0
    beq @counted
    inx
    bne @length
@counted:
    stx width
    tya
    pha
    ; rows: the record's (at the record's start) and its neighbours
    sec
    sbc width                   ; back to the record's first byte: Y - length - 3
    sbc #0
    tay
    dey
    lda (ptr0),y
    sta row
    dec row                     ; the row above first
    ldx #3
@row:
    lda row
    cmp #30
    bcs @next_row               ; above row 0 (255) or below the table
    txa
    pha
    jsr Screen_SetRowCol
    lda column
    clc
    adc width
    cmp #33
    ldx width
    bcc @blanks
    lda #32
    sec
    sbc column
    tax                         ; not past the right edge
@blanks:
    lda #TILE_BLANK
@blank:
    sta PPU_DATA
    dex
    bne @blank
    pla
    tax
@next_row:
    inc row
    dex
    bne @row
    pla
    tay
    jmp @record
@done:
    rts
.endproc

; The logo: three rows of consecutive tiles. Clobbers A X tmp0-2.
.proc Screen_Logo           ; draws the logo. Clobbers A X tmp0-2
    row = tmp0
    column = tmp1
    tile = tmp2
    lda #TILE_LOGO
    sta tile
    lda #TITLE_LOGO_ROW
    sta row
@logo_row:
    lda #TITLE_LOGO_COL
    sta column
    jsr Screen_SetRowCol
    ldx #LOGO_W
@logo_tile:
    lda tile
    sta PPU_DATA
    inc tile
    dex
    bne @logo_tile
    inc row
    lda row
    cmp #TITLE_LOGO_ROW + LOGO_H
    bne @logo_row
    rts
.endproc

SPLIT_MARK_ADDR = NT0 + (SPLIT_MARK_Y + 9) / 8 * 32 + SPLIT_MARK_X / 8  ; the sprite's lower half
SPLIT_MARK_ATTR = NT0 + ATTR_OFFSET + 7     ; columns 28-31, rows 0-3
TITLE_LOGO_ROW  = 4
TITLE_LOGO_COL  = 7
TITLE_HI_ROW    = 8
DEMO_LABEL_ROW  = 0             ; "DEMO" at the HUD's top right while the demo flies
DEMO_LABEL_COL  = 25
DEMO_LABEL_ADDR = NT0 + DEMO_LABEL_ROW * 32 + DEMO_LABEL_COL
TITLE_HI_COL    = 16

.segment "RODATA"

Palette:
    .byte $0F, $30, $21, $27,  $0F, $30, $21, $27,  $0F, $30, $21, $27,  $0F, $0F, $0F, $0F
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

DemoLabel:
    .byte DEMO_LABEL_ROW, DEMO_LABEL_COL, "DEMO", 0
    .byte $FF
HudLabels:
    .byte 0, 2, "SCORE", 0
    .byte 0, 12, "HI SCORE", 0
    .byte $FF

TitleText:
    .byte TITLE_HI_ROW, 7, "HI SCORE", 0
    .byte 10, 7, "PRESS F2 TO START", 0
    .byte 12, 12, "FORM DIVE", 0
    .byte 14, 12, "50   100", 0
    .byte 16, 12, "80   160", 0
    .byte 18, 12, "150  400+", 0
    .byte 20, 12, "100  200", 0
    .byte 22, 12, "100  100  PAIR 500", 0
    .byte 24, 12, "8 IN A ROW  1000", 0
    .byte 26, 5, "ARROWS MOVE  CTRL FIRE", 0
    .byte 28, 8, "ESC KEY TO QUIT", 0
    .byte $FF

.segment "CODE"
