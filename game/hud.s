; HUD: score, high score, wave and ships, written into name-table row 2
; through the NMI's queue whenever something in it changes.

HUD_ROW_ADDR    = NT0 + 2 * 32 + 2  ; row 2, columns 2-29
HUD_WIDTH       = 28
HUD_SCORE       = 0                 ; offsets within the row
HUD_HI          = 9
HUD_WAVE        = 18
HUD_SHIPS       = 22
TITLE_HI_ADDR   = NT0 + TITLE_HI_ROW * 32 + TITLE_HI_COL

.proc Hud_Queue             ; queues the HUD row (the title's high score) when it changed. Clobbers A X Y tmp0 tmp4 tmp5
    row_start = tmp0
    lda hud_dirty
    bne @dirty
    rts
@dirty:
    lda mode
    beq @title
    cmp #MODE_GAME
    beq @game
    rts                         ; the initials entry writes its own
@title:
    ; title: the high score only
    lda #>TITLE_HI_ADDR
    ldx #<TITLE_HI_ADDR
    ldy #6
    jsr Vram_Begin
    bcs @full
    ldy #0
@title_digit:
    lda hi_score,y
    ora #TILE_DIGIT0
    sta vram_buf,x
    inx
    iny
    cpy #6
    bne @title_digit
    jmp @end
@game:
    lda #>HUD_ROW_ADDR
    ldx #<HUD_ROW_ADDR
    ldy #HUD_WIDTH
    jsr Vram_Begin
    bcs @full
    stx row_start               ; start of the row's bytes
    ; blanks first
    ldy #HUD_WIDTH
    lda #TILE_BLANK
@blank:
    sta vram_buf,x
    inx
    dey
    bne @blank
    ; score and high score
    ldx row_start
    ldy #0
@digit:
    lda score,y
    ora #TILE_DIGIT0
    sta vram_buf+HUD_SCORE,x
    lda hi_score,y
    ora #TILE_DIGIT0
    sta vram_buf+HUD_HI,x
    inx
    iny
    cpy #6
    bne @digit
    ; wave, two digits
    lda wave
    jsr DivMod10
    ora #TILE_DIGIT0
    ldy row_start
    sta vram_buf+HUD_WAVE+1,y
    txa
    ora #TILE_DIGIT0
    sta vram_buf+HUD_WAVE,y
    ; one icon for each ship in reserve
    ldx lives
    beq @end
    dex
    beq @end
    cpx #MAX_LIVES + 1
    bcc @icons
    ldx #MAX_LIVES
@icons:
    lda #TILE_LIFE
    sta vram_buf+HUD_SHIPS,y
    iny
    dex
    bne @icons
@end:
    jsr Vram_End
    lda #0
    sta hud_dirty
@full:
    rts
.endproc
