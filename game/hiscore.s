; High scores: the top five with their initials, kept while the machine runs
; (nothing is stored anywhere else); the table the attract mode shows; and the
; entry of initials after a game that made the table: the arrows pick a
; letter, Control takes it.

HS_COUNT        = 5
HS_ROW0         = 12            ; screen row of the first place, then every other row
HS_COL          = 8             ; a place: rank, two blanks, initials, three blanks, score
HS_NAME_COL     = HS_COL + 3
HS_LINE_LEN     = 15
ENTRY_SECONDS   = 30            ; the entry finishes by itself after this
ENTRY_DONE_FRAMES = 2 * FRAMES_PER_SEC  ; the finished table stays this long
ENTRY_TIME_ROW  = 22            ; "TIME LEFT nn"
ENTRY_TIME_COL  = 19
ENTRY_TIME_ADDR = NT0 + ENTRY_TIME_ROW * 32 + ENTRY_TIME_COL
REPEAT_DELAY    = 18            ; an arrow held: first repeat after this many frames
REPEAT_RATE     = 5             ; then one letter every this many frames

.segment "BSS"
hs_digits:      .res HS_COUNT * 6
hs_names:       .res HS_COUNT * 3
entry_rank:     .res 1
entry_pos:      .res 1          ; the letter being picked; 3 when done
entry_repeat:   .res 1          ; frames to the next repeat of a held arrow
entry_secs:     .res 1          ; seconds left to pick
entry_tick:     .res 1          ; frames left in this second, then to show the result

.segment "CODE"

; The table at power-on; the high score is its first place. Clobbers A X.
.proc HiScore_Init          ; the table at power-on; the high score is its first place. Clobbers A X
    ldx #HS_COUNT * 9 - 1
copy:
    lda HiScoreStart,x
    sta hs_digits,x             ; names follow the digits
    dex
    bpl copy
.endproc
    ; fall through

; The high score shown is always the table's first place.
.proc HiScore_Best          ; the high score becomes the table's first place. Clobbers A X
    ldx #5
high:
    lda hs_digits,x
    sta hi_score,x
    dex
    bpl high
    rts
.endproc

; After a game: the initials entry for a score that makes the table,
; otherwise the title. Clobbers A X Y tmp0-3 ptr0.
.proc HiScore_Check         ; after a game: the initials entry for a new place, else the title. Clobbers A X Y tmp0-3 ptr0
    jsr HiScore_Enter
    bcs entry
    jmp Title_Enter
entry:
    rts
.endproc

; A score above a place in the table takes it (the places below move down)
; and the initials entry begins. Never for the demo. Returns carry set when
; the entry began. Clobbers A X Y tmp0-3 ptr0.
.proc HiScore_Enter         ; a score that makes the table: its place, the entry; returns carry set then. Clobbers A X Y tmp0-3 ptr0
    rank = tmp1
    rank_x6 = tmp2
    rank_x3 = tmp3
    lda demo
    bne title
    lda #0
    sta rank                    ; rank
next_rank:
    lda rank
    asl a
    sta tmp0
    asl a
    adc tmp0
    sta rank_x6                 ; rank x 6
    tax
    ldy #0
digit:
    lda score,y
    cmp hs_digits,x
    bcc lower
    bne higher
    inx
    iny
    cpy #6
    bne digit
lower:
    inc rank
    lda rank
    cmp #HS_COUNT
    bcc next_rank
title:
    clc
    rts
higher:
    lda rank
    sta entry_rank
    ; the places below move down: digits, then names
    lda #(HS_COUNT - 1) * 6
    sec
    sbc rank_x6
    beq put_digits
    tay
    ldx #(HS_COUNT - 1) * 6 - 1
move_digits:
    lda hs_digits,x
    sta hs_digits+6,x
    dex
    dey
    bne move_digits
put_digits:
    ldx rank_x6
    ldy #0
score_digit:
    lda score,y
    sta hs_digits,x
    inx
    iny
    cpy #6
    bne score_digit
    lda rank
    sta rank_x3
    asl a
    adc rank_x3
    sta rank_x3                 ; rank x 3
    lda #(HS_COUNT - 1) * 3
    sec
    sbc rank_x3
    beq put_name
    tay
    ldx #(HS_COUNT - 1) * 3 - 1
move_names:
    lda hs_names,x
    sta hs_names+3,x
    dex
    dey
    bne move_names
put_name:
    ldx rank_x3
    lda #'A'
    sta hs_names,x
    sta hs_names+1,x
    sta hs_names+2,x
    ; the entry
    lda #MODE_ENTRY
    sta mode
    lda #0
    sta entry_pos
    sta entry_repeat
    lda #ENTRY_SECONDS
    sta entry_secs
    lda #FRAMES_PER_SEC
    sta entry_tick
    jsr Sprites_Clear
    lda #1
    jsr HiScore_Draw
    ldx #TRACK_HISCORE
    jsr Music_Play
    sec
    rts
.endproc

; Draws the table screen: A = 0 for the attract mode, 1 for the entry.
; Clobbers A X Y tmp0-3 ptr0.
.proc HiScore_Draw          ; takes A = 0 attract, 1 entry: draws the table screen. Clobbers A X Y tmp0-3 ptr0
    rank = tmp2
    place_digits = tmp3
    tay
    lda #<TableText
    ldx #>TableText
    cpy #0
    beq text
    lda #<EntryText
    ldx #>EntryText
text:
    sta ptr0
    stx ptr0+1
    jsr Screen_Page
    ; the five places
    lda #0
    sta rank                    ; rank
    sta place_digits            ; rank x 6
place:
    lda rank
    asl a
    adc #HS_ROW0
    sta tmp0
    lda #HS_COL
    sta tmp1
    jsr Screen_SetRowCol
    lda rank
    clc
    adc #'1'
    sta PPU_DATA
    lda #TILE_BLANK
    sta PPU_DATA
    sta PPU_DATA
    lda rank
    asl a
    adc rank
    tax
    ldy #3
name:
    lda hs_names,x
    sta PPU_DATA
    inx
    dey
    bne name
    lda #TILE_BLANK
    sta PPU_DATA
    sta PPU_DATA
    sta PPU_DATA
    ldx place_digits
    ldy #6
score_digit:
    lda hs_digits,x
    ora #TILE_DIGIT0
    sta PPU_DATA
    inx
    dey
    bne score_digit
    stx place_digits
    inc rank
    lda rank
    cmp #HS_COUNT
    bne place
    jmp Screen_On
.endproc

; One frame of the initials entry. Clobbers A X Y tmp0-5.
.proc Entry_Step            ; one frame of the initials entry. Clobbers A X Y tmp0-5
    jsr Sprites_Clear
    lda entry_pos
    cmp #3
    bcc picking
    ; done: the table stays a moment, then the title
    dec entry_tick
    bne out
    jmp Title_Enter
picking:
    dec entry_tick
    bne count
    lda #FRAMES_PER_SEC
    sta entry_tick
    dec entry_secs
    jsr Entry_ShowTime
    lda entry_secs
    beq finish                  ; out of time: the initials as they stand
count:
    lda keys_new
    and #KEY_FIRE
    beq arrows
    inc entry_pos
    ldx #SFX_OK
    jsr Sfx_Play
    lda entry_pos
    cmp #3
    bcc cursor
finish:
    lda #3
    sta entry_pos
    lda #ENTRY_DONE_FRAMES
    sta entry_tick
out:
    rts
arrows:
    lda keys
    and #KEY_LEFT | KEY_RIGHT
    bne held
    lda #0
    sta entry_repeat
    beq cursor
held:
    lda entry_repeat
    beq first
    dec entry_repeat
    bne cursor
    lda #REPEAT_RATE
    sta entry_repeat
    bne change
first:
    lda #REPEAT_DELAY
    sta entry_repeat
change:
    lda entry_rank
    sta tmp0
    asl a
    adc tmp0
    adc entry_pos
    tax
    lda keys
    and #KEY_RIGHT
    tay
    lda hs_names,x
    cpy #0
    bne forward
    ; back: A .. Z, then "." before A
    cmp #'A'
    bne not_a
    lda #'.'
    bne store
not_a:
    cmp #'.'
    bne back
    lda #'Z' + 1
back:
    sec
    sbc #1
    jmp store
forward:
    cmp #'Z'
    bne not_z
    lda #'.'
    bne store
not_z:
    cmp #'.'
    bne ahead
    lda #'A' - 1
ahead:
    clc
    adc #1
store:
    sta hs_names,x
    jsr Entry_ShowName
    ldx #SFX_TICK
    jsr Sfx_Play
cursor:
    ; a blinking bar under the letter being picked
    lda frame
    and #16
    beq out2
    lda entry_rank
    asl a
    asl a
    asl a
    asl a                       ; rank x 2 rows x 8
    adc #HS_ROW0 * 8 + 2 - 1
    sta OAM + SPR_BANNER * 4
    lda #TILE_FONT_SPR + 2 * (TILE_CURSOR - $20)
    sta OAM + SPR_BANNER * 4 + 1
    lda #PAL_LEADER
    sta OAM + SPR_BANNER * 4 + 2
    lda entry_pos
    asl a
    asl a
    asl a
    adc #HS_NAME_COL * 8
    sta OAM + SPR_BANNER * 4 + 3
out2:
    rts
.endproc

; Queues the seconds left to pick (entry_secs) for the screen.
; Clobbers A X Y tmp0 tmp4 tmp5.
.proc Entry_ShowTime        ; queues the seconds left, two digits. Clobbers A X Y tmp0 tmp4 tmp5
    at = tmp0
    lda #>ENTRY_TIME_ADDR
    ldx #<ENTRY_TIME_ADDR
    ldy #2
    jsr Vram_Begin
    bcs full
    stx at
    lda entry_secs
    jsr DivMod10
    ldy at
    ora #TILE_DIGIT0
    sta vram_buf+1,y
    txa
    ora #TILE_DIGIT0
    sta vram_buf,y
    jmp Vram_End
full:
    rts
.endproc

; Queues the entry's three initials for the screen. Clobbers A X Y tmp0-5.
.proc Entry_ShowName        ; queues the entry's three initials for the screen. Clobbers A X Y tmp0-5
    row = tmp0
    at = tmp1
    lda entry_rank
    asl a
    adc #HS_ROW0
    sta row                     ; screen row
    lsr a
    lsr a
    lsr a
    ora #>NT0
    sta at
    lda row
    asl a
    asl a
    asl a
    asl a
    asl a
    ora #HS_NAME_COL
    tax
    lda at
    ldy #3
    jsr Vram_Begin
    bcs full
    stx at
    lda entry_rank
    sta row
    asl a
    adc row
    tay
    ldx at
    lda hs_names,y
    sta vram_buf,x
    lda hs_names+1,y
    sta vram_buf+1,x
    lda hs_names+2,y
    sta vram_buf+2,x
    jmp Vram_End
full:
    rts
.endproc

.segment "RODATA"
HiScoreStart:                   ; digits of the five places, then their initials
    .byte 0, 1, 0, 0, 0, 0
    .byte 0, 0, 7, 5, 0, 0
    .byte 0, 0, 5, 0, 0, 0
    .byte 0, 0, 2, 5, 0, 0
    .byte 0, 0, 1, 0, 0, 0
    .byte "QRX", "ACE", "ZAP", "ION", "BLT"
TableText:
    .byte 10, 10, "BEST PILOTS", 0
    .byte 25, 8, "PRESS F2 TO START", 0
    .byte HS_ROW0 + 0, HS_COL, "               ", 0   ; a place, written after
    .byte HS_ROW0 + 2, HS_COL, "               ", 0
    .byte HS_ROW0 + 4, HS_COL, "               ", 0
    .byte HS_ROW0 + 6, HS_COL, "               ", 0
    .byte HS_ROW0 + 8, HS_COL, "               ", 0
    .byte $FF
EntryText:
    .byte 10, 9, "NEW HIGH SCORE", 0
    .byte ENTRY_TIME_ROW, ENTRY_TIME_COL - 10, "TIME LEFT 30", 0
    .byte 24, 4, "ARROWS PICK  CTRL ENTERS", 0
    .byte HS_ROW0 + 0, HS_COL, "               ", 0   ; a place, written after
    .byte HS_ROW0 + 2, HS_COL, "               ", 0
    .byte HS_ROW0 + 4, HS_COL, "               ", 0
    .byte HS_ROW0 + 6, HS_COL, "               ", 0
    .byte HS_ROW0 + 8, HS_COL, "               ", 0
    .byte $FF
.segment "CODE"
