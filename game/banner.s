; Banners: up to three lines of text written into the star field's name
; tables, in the band right under the HUD. While one shows, the field's
; scroll is held (so the text stands still) and the field's top edge
; (field_top) moves down under it: nothing is drawn, shot or hit above it,
; so no flyer, bomb or shot ever crosses a banner. When a line's time is up
; its cells get their stars back; with every line gone the scroll runs on.

.segment "BSS"
bn_drawn:       .res 1          ; bit n: line n is in the name table
bn_dirty:       .res 1          ; bit n: line n's text changed since it was drawn
bn_row:         .res 1          ; row of the strip (tables 0 and 2) holding line 0; 0: no banner

.segment "CODE"

; Shows the zero-ended text at ptr1 as banner line X (0-2) for Y frames
; (texts longer than BANNER_W are cut).
.proc Banner_Line           ; takes ptr1 = zero-ended text, X = line 0-2, Y = frames. Clobbers A X Y tmp0
    offset = tmp0
    tya
    sta banner_timer,x
    lda BannerBit,x
    ora bn_dirty
    sta bn_dirty
    lda BannerOffset,x
    sta offset
    tax
    ldy #0
@copy:
    lda (ptr1),y
    sta banner_text,x
    beq @ended
    inx
    iny
    cpy #BANNER_W
    bne @copy
    lda #0
    sta banner_text,x
@ended:
    rts
.endproc

; Once a frame in play, after the banner timers have moved: writes the lines
; that are new or changed, gives the stars back to lines whose time is up,
; holds the scroll while any line shows and sets field_top. Clobbers A X Y
; tmp0-5.
.proc Banner_Step           ; the banner lines on the background, the held scroll, field_top. Clobbers A X Y tmp0-5
    line = tmp0
    lines = tmp1                ; lines on screen or wanted, as bits
    ldx #0
    stx lines
@wanted:
    lda banner_timer,x
    beq @not_wanted
    lda BannerBit,x
    ora lines
    sta lines
@not_wanted:
    inx
    cpx #BANNER_LINES
    bne @wanted
    lda lines
    ora bn_drawn
    bne @shown
    sta bn_row                  ; nothing left: the scroll runs on
    lda #FIELD_TOP
    sta field_top
    rts
@shown:
    sta lines
    lda bn_row
    bne @placed
    ; the first row of the strip whose top is at BANNER_TOP or below
    lda scroll_y
    clc
    adc #BANNER_TOP + 7
    ror a
    lsr a
    lsr a
    sta bn_row
@placed:
    ldx #0
@line:
    stx line
    lda BannerBit,x
    and bn_drawn
    beq @draw_it
    lda banner_timer,x
    bne @drawn
    jsr Banner_Clear
    bcs @top                    ; the queue is full: next frame
    bcc @next
@drawn:
    lda BannerBit,x
    and bn_dirty
    beq @next
@draw_it:
    lda banner_timer,x
    beq @next
    jsr Banner_Draw
    bcs @top
@next:
    ldx line
    inx
    cpx #BANNER_LINES
    bne @line
@top:
    ; the field starts under the lowest line on screen or wanted
    ldx #BANNER_LINES - 1
@lowest:
    lda lines
    and BannerBit,x
    bne @found
    dex
    bne @lowest
@found:
    lda bn_row
    asl a
    asl a
    asl a
    sec
    sbc scroll_y                ; line 0's top on the screen (mod 256)
    clc
    adc BannerBelow,x
    sta field_top
    rts
.endproc

; Writes banner line tmp0 centred in its BANNER_W cells, blanks round it.
; Carry set when the queue is full. Clobbers A X Y tmp2-5.
.proc Banner_Draw           ; takes tmp0 = line: queues its text. Carry set if the queue is full. Clobbers A X Y tmp2-5
    line = tmp0
    start = tmp2                ; first cell of the text
    length = tmp3
    cell = tmp4
    jsr Banner_Place
    bcs @full
    ldy line
    lda BannerOffset,y
    tay
    lda #0
    sta length
@count:
    lda banner_text,y
    beq @counted
    iny
    inc length
    bne @count
@counted:
    lda #BANNER_W
    sec
    sbc length
    lsr a
    sta start
    clc
    adc length
    sta length                  ; the cell after the text
    ldy line
    lda BannerOffset,y
    sec
    sbc start
    tay                         ; text index = cell + offset - start
    lda #0
    sta cell
@cell:
    lda cell
    cmp start
    bcc @blank
    cmp length
    bcs @blank
    lda banner_text,y
    bne @put
@blank:
    lda #TILE_BLANK
@put:
    sta vram_buf,x
    inx
    iny
    inc cell
    lda cell
    cmp #BANNER_W
    bne @cell
    jsr Vram_End
    ldx line
    lda BannerBit,x
    ora bn_drawn
    sta bn_drawn
    lda BannerBit,x
    eor #$FF
    and bn_dirty
    sta bn_dirty
    clc
@full:
    rts
.endproc

; Gives banner line tmp0's cells their stars back. Carry set when the queue
; is full. Clobbers A X Y tmp2-5.
.proc Banner_Clear          ; takes tmp0 = line: queues its cells' stars. Carry set if the queue is full. Clobbers A X Y tmp2-5
    line = tmp0
    row = tmp2                  ; its row in the name table
    past = tmp3                 ; queue offset past the cells
    jsr Banner_Place
    bcs @full
    ldy #BANNER_W
    lda #TILE_BLANK
@blanks:
    sta vram_buf,x
    inx
    dey
    bne @blanks
    stx past
    lda row
    asl a
    asl a
    tay                         ; two stars a row: column, tile
    jsr @star
    iny
    iny
    jsr @star
    jsr Vram_End
    ldx line
    lda BannerBit,x
    eor #$FF
    and bn_drawn
    sta bn_drawn
    clc
@full:
    rts
@star:
    lda StarRows+1,y
    beq @no_star
    lda StarRows,y
    sec
    sbc #BANNER_COL
    cmp #BANNER_W
    bcs @no_star
    ; its cell from the entry's start
    clc
    adc past
    sec
    sbc #BANNER_W
    tax
    lda StarRows+1,y
    sta vram_buf,x
@no_star:
    rts
.endproc

; Starts a queue entry of BANNER_W cells for banner line X (tmp0). Returns
; X at the entry's first byte and tmp2 = the table row (carry clear), or
; carry set when the queue is full. Clobbers A Y tmp4 tmp5.
.proc Banner_Place          ; takes tmp0 = line: starts its queue entry; returns X, tmp2 = table row, carry set if full. Clobbers A Y tmp4 tmp5
    line = tmp0
    row = tmp2
    ldx line
    lda bn_row
    clc
    adc BannerRowStep,x
    ldy #>NT0
    cmp #30
    bcc @table
    sbc #30
    ldy #>NT2
@table:
    sta row
    lsr a
    lsr a
    lsr a
    sty tmp4
    ora tmp4
    pha
    lda row
    asl a
    asl a
    asl a
    asl a
    asl a
    ora #BANNER_COL
    tax
    pla
    ldy #BANNER_W
    jmp Vram_Begin
.endproc

.segment "RODATA"
BannerBit:      .byte 1, 2, 4
BannerOffset:   .byte 0, BANNER_W + 1, 2 * (BANNER_W + 1)
BannerRowStep:  .byte 0, 2, 4   ; a blank row between lines
BannerBelow:    .byte 9, 25, 41  ; from line 0's top to a row under line n (an enemy is drawn from en_y - 1)
.assert FORM_TOP >= BANNER_TOP + 7 + 9, error, "the formation's top row must stay clear of line 0"
.segment "CODE"
