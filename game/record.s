; The game's record: shots fired, hits and the hit ratio, on a page of its
; own after GAME OVER and before the initials entry (or the title).

RECORD_FRAMES   = 4 * FRAMES_PER_SEC
RECORD_TITLE_ROW = 10
RECORD_ROW0     = 13            ; the three lines, every other row
RECORD_LABEL_COL = 5
RECORD_NUM_COL  = 21            ; five places, right-aligned

.segment "BSS"
shots_fired:    .res 2
shots_hit:      .res 2

.segment "CODE"

; A new game's record starts at nothing. Clobbers A.
.proc Record_Reset          ; shots fired and hits to 0. Clobbers A
    lda #0
    sta shots_fired
    sta shots_fired+1
    sta shots_hit
    sta shots_hit+1
    rts
.endproc

; One more shot fired (stops at 65,535). Clobbers A.
.proc Record_Shot           ; counts a shot fired. Clobbers nothing but A and flags
    inc shots_fired
    bne done
    inc shots_fired+1
    bne done
    lda #$FF                    ; held at the top
    sta shots_fired
    sta shots_fired+1
done:
    rts
.endproc

; One more hit (stops at 65,535). Clobbers A.
.proc Record_Hit            ; counts a shot that hit. Clobbers nothing but A and flags
    inc shots_hit
    bne done
    inc shots_hit+1
    bne done
    lda #$FF
    sta shots_hit
    sta shots_hit+1
done:
    rts
.endproc

; GAME OVER has run its time: the record page, then (Record_Step) the
; initials entry or the title. The demo goes straight on.
.proc Record_Show           ; draws the record page and enters its phase. Clobbers A X Y tmp0-5 ptr0
    row = tmp0
    column = tmp1
    lda demo
    beq show
    jmp HiScore_Check
show:
    jsr Sprites_Clear
    lda #<RecordText
    sta ptr0
    lda #>RecordText
    sta ptr0+1
    jsr Screen_Page
    ; the figures
    lda #RECORD_ROW0
    sta row
    lda #RECORD_NUM_COL
    sta column
    jsr Screen_SetRowCol
    lda shots_fired
    ldx shots_fired+1
    jsr Record_Number
    lda #RECORD_ROW0 + 2
    sta row
    jsr Screen_SetRowCol
    lda shots_hit
    ldx shots_hit+1
    jsr Record_Number
    lda #RECORD_ROW0 + 4
    sta row
    jsr Screen_SetRowCol
    jsr Record_Ratio
    lda #PH_RECORD
    sta phase
    lda #RECORD_FRAMES
    sta phase_timer
    jmp Screen_On
.endproc

; Writes the 16-bit number A (low) X (high) as five places, leading zeros
; blank, at the video address set. Clobbers A X Y tmp2-5.
.proc Record_Number         ; takes A/X = number: writes it in five places to PPU_DATA. Clobbers A X Y tmp2-5
    lo = tmp2
    hi = tmp3
    lead = tmp4                 ; 0 while only zeros have been written
    place = tmp5
    sta lo
    stx hi
    lda #0
    sta lead
    sta place
next_place:
    ldx place
    ldy #0                      ; the digit
try:
    lda lo
    sec
    sbc PowerLo,x
    pha
    lda hi
    sbc PowerHi,x
    bcc done_digit
    sta hi
    pla
    sta lo
    iny
    bne try
done_digit:
    pla
    tya
    ora lead
    sta lead
    tya
    ora #TILE_DIGIT0
    ldx lead
    bne write
    ldx place
    cpx #4
    beq write                   ; the last place always shows
    lda #TILE_BLANK
write:
    sta PPU_DATA
    inc place
    lda place
    cmp #5
    bne next_place
    rts
.endproc

; Writes the hits as a share of the shots, "nnn %" (0 with no shot fired).
; Clobbers A X Y tmp0-5.
.proc Record_Ratio          ; writes hits x 100 / shots as "nnn %" to PPU_DATA. Clobbers A X Y tmp0-5
    p0 = tmp2                   ; hits x 100, 24 bits
    p1 = tmp3
    p2 = tmp4
    percent = tmp5
    ; hits x 100, as a hundred additions (once a game)
    lda #0
    sta p0
    sta p1
    sta p2
    ldy #100
times100:
    lda p0
    clc
    adc shots_hit
    sta p0
    lda p1
    adc shots_hit+1
    sta p1
    bcc no_carry
    inc p2
no_carry:
    dey
    bne times100
    ; the quotient by the shots, by subtraction (hits never pass the shots:
    ; at most 100 of them)
    lda #0
    sta percent
    lda shots_fired
    ora shots_fired+1
    beq write
divide:
    lda p0
    sec
    sbc shots_fired
    tax
    lda p1
    sbc shots_fired+1
    tay
    lda p2
    sbc #0
    bcc write
    sta p2
    stx p0
    sty p1
    inc percent
    lda percent
    cmp #100
    bcc divide
write:
    ; three places, leading zeros blank
    lda percent
    jsr DivMod10
    sta tmp0                    ; ones
    txa
    jsr DivMod10                ; A tens, X hundreds
    sta tmp1
    txa
    beq no_hundreds
    ora #TILE_DIGIT0
    sta PPU_DATA
    lda tmp1
    ora #TILE_DIGIT0
    bne tens
no_hundreds:
    lda #TILE_BLANK
    sta PPU_DATA
    lda tmp1
    beq blank_tens
    ora #TILE_DIGIT0
    bne tens
blank_tens:
    lda #TILE_BLANK
tens:
    sta PPU_DATA
    lda tmp0
    ora #TILE_DIGIT0
    sta PPU_DATA
    lda #TILE_BLANK
    sta PPU_DATA
    lda #'%'
    sta PPU_DATA
    rts
.endproc

.segment "RODATA"
PowerLo:        .byte <10000, <1000, <100, <10, <1
PowerHi:        .byte >10000, >1000, >100, >10, >1
RecordText:
    .byte RECORD_TITLE_ROW, 10, "GAME RECORD", 0
    .byte RECORD_ROW0, RECORD_LABEL_COL, "SHOTS FIRED", 0
    .byte RECORD_ROW0 + 2, RECORD_LABEL_COL, "NUMBER OF HITS", 0
    .byte RECORD_ROW0 + 4, RECORD_LABEL_COL, "HIT RATIO", 0
    .byte RECORD_ROW0, RECORD_NUM_COL, "     ", 0         ; the figures' places
    .byte RECORD_ROW0 + 2, RECORD_NUM_COL, "     ", 0
    .byte RECORD_ROW0 + 4, RECORD_NUM_COL, "     ", 0
    .byte $FF
.segment "CODE"
