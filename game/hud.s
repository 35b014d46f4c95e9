; HUD: score, high score and ships in name-table row 1 under their labels,
; the wave as stage badges in row 2, written through the NMI's queue whenever
; something in them changes.

HUD_ROW_ADDR    = NT0 + 1 * 32 + 2  ; row 1, columns 2-29
HUD_WIDTH       = 28
HUD_SCORE       = 0                 ; offsets within the row
HUD_HI          = 11
HUD_SHIPS       = 22
HUD_BADGE_ADDR  = NT0 + 2 * 32 + 18 ; row 2, columns 18-29: the badges, flush right
HUD_BADGES      = 12
TITLE_HI_ADDR   = NT0 + TITLE_HI_ROW * 32 + TITLE_HI_COL

.proc Hud_Queue             ; queues the HUD rows (the title's high score) when they changed. Clobbers A X Y tmp0-5
    row_start = tmp0
    last_badge = tmp1
    counts = tmp2               ; tmp2-5: badges for 1, 5, 10, 50 still to place
    lda hud_dirty
    bne @dirty
    rts
@dirty:
    lda mode
    beq @title
    cmp #MODE_GAME
    beq @game
@full:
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
    jmp @title_end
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
    ; one icon for each ship in reserve
    ldy row_start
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
    ; the wave as badges: the 1s rightmost, then a 5, the 10s, a 50
    lda #>HUD_BADGE_ADDR
    ldx #<HUD_BADGE_ADDR
    ldy #HUD_BADGES
    jsr Vram_Begin
    bcs @again                  ; no room: both rows again next frame
    ldy #HUD_BADGES
    lda #TILE_BLANK
@badge_blank:
    sta vram_buf,x
    inx
    dey
    bne @badge_blank
    dex
    stx last_badge
    lda wave
    jsr DivMod10                ; A = ones, X = tens
    ldy #0
    cmp #5
    bcc @ones
    sbc #5
    iny
@ones:
    sta counts
    sty counts+1
    txa
    ldy #0
    cmp #5
    bcc @tens
    sbc #5
    iny
@tens:
    sta counts+2
    sty counts+3
    ldy last_badge
    ldx #0
@badge:
    lda counts,x
    beq @next_kind
    dec counts,x
    txa
    clc
    adc #TILE_BADGE1
    sta vram_buf,y
    dey
    bne @badge                  ; (never 0: the row's entry starts before it)
@next_kind:
    inx
    cpx #4
    bne @badge
@title_end:
    jsr Vram_End
    lda #0
    sta hud_dirty
    rts
@again:
    jmp Vram_End
.endproc
