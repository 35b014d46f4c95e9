; Score: six decimal digits (one byte each, most significant first), the high
; score kept while the machine runs, extra ships, and the score popups that
; show what a diving enemy was worth.

SCORE_DIGITS    = 6
SCORE_THOUSANDS = 2
SCORE_TENS      = 4
POPUP_W         = 32            ; a popup's four digit places
POPUP_H         = 8

.segment "BSS"
next_life:      .res 1          ; score in ten-thousands that earns a ship
popup_x:        .res POPUP_COUNT
popup_y:        .res POPUP_COUNT
popup_timer:    .res POPUP_COUNT
popup_tiles:    .res POPUP_COUNT * 4    ; tile per digit, 0 = none
pop_digit:      .res 4
pop_lead:       .res 1
pop_enemy:      .res 1
pop_x:          .res 1

.segment "CODE"

; The high score at power-on: the table's first place.
.proc Score_Init            ; the high score at power-on. Clobbers A X
    jmp HiScore_Init
.endproc

.proc Score_Reset           ; score 0, the first extra ship at 20,000. Clobbers A X
    ldx #SCORE_DIGITS - 1
    lda #0
@digit:
    sta score,x
    dex
    bpl @digit
    lda #EXTRA_LIFE_FIRST
    sta next_life
    lda #1
    sta hud_dirty
    rts
.endproc

; Adds A (0-255) to the digit at X (SCORE_TENS: tens). X and Y are lost.
.proc Score_Add             ; takes A = points, X = digit (SCORE_TENS: tens): adds them; extra ships, high score. Clobbers A X Y tmp0
    twice = tmp0
    clc
    adc score,x
    sta score,x
@carry:
    lda score,x
    cmp #10
    bcc @next_digit
    sbc #10
    sta score,x
    dex
    bmi @overflow
    inc score,x
    inx
    jmp @carry
@next_digit:
    dex
    bpl @carry
    bmi @check
@overflow:
    ; the counter tops out at 999999
    ldx #SCORE_DIGITS - 1
    lda #9
@nines:
    sta score,x
    dex
    bpl @nines
@check:
    lda #1
    sta hud_dirty
    ; an extra ship at 20,000 and then every 70,000
    lda score
    asl a
    sta twice
    asl a
    asl a
    clc
    adc twice
    adc score+1                 ; score in ten-thousands
    cmp next_life
    bcc @high
    lda next_life
    clc
    adc #EXTRA_LIFE_STEP
    sta next_life
    lda lives
    cmp #MAX_LIVES + 1
    bcs @high
    inc lives
    ldx #TRACK_EXTRA
    jsr Music_Play
    lda #<TextExtraShip
    ldx #>TextExtraShip
    ldy #INTRO_FRAMES
    jsr Banner_Show
@high:
    lda demo
    bne @done                   ; the demo's score is not a record
    ldx #0
@compare:
    lda score,x
    cmp hi_score,x
    bcc @done
    bne @new_high
    inx
    cpx #SCORE_DIGITS
    bne @compare
    rts
@new_high:
    ldx #SCORE_DIGITS - 1
@copy:
    lda score,x
    sta hi_score,x
    dex
    bpl @copy
@done:
    rts
.endproc

; Shows A x 10 points above enemy X. A live popup it would overlap gives
; way (gone at once); otherwise the older one does if both are busy. X kept.
.proc Popup_Start           ; takes A = points / 10, X = enemy: shows them above it. X kept; clobbers A Y
    stx pop_enemy
    jsr DivMod10
    sta pop_digit+2             ; tens
    txa
    jsr DivMod10
    sta pop_digit+1             ; hundreds
    stx pop_digit               ; thousands
    lda #0
    sta pop_digit+3             ; ones
    sta pop_lead
    ldx pop_enemy
    lda en_x,x
    sec
    sbc #8
    sta pop_x
    ; a live popup under the new one's four digits goes
    ldy #POPUP_COUNT - 1
@overlap:
    lda popup_timer,y
    beq @clear_of
    lda popup_x,y
    sec
    sbc pop_x
    clc
    adc #POPUP_W - 1
    cmp #POPUP_W * 2 - 1
    bcs @clear_of
    lda popup_y,y
    sec
    sbc en_y,x
    clc
    adc #POPUP_H - 1
    cmp #POPUP_H * 2 - 1
    bcs @clear_of
    lda #0
    sta popup_timer,y
@clear_of:
    dey
    bpl @overlap
    ldy #0
    lda popup_timer
    beq @slot
    lda popup_timer+1
    cmp popup_timer
    bcs @slot
    iny
@slot:
    lda pop_x
    sta popup_x,y
    lda en_y,x
    sta popup_y,y
    lda #POPUP_FRAMES
    sta popup_timer,y
    tya
    asl a
    asl a
    tay
    ldx #0
@digit:
    lda pop_digit,x
    ora pop_lead
    beq @store                  ; a leading zero: no sprite
    lda #1
    sta pop_lead
    lda pop_digit,x
    ora #TILE_DIGIT0
@store:
    sta popup_tiles,y
    iny
    inx
    cpx #4
    bne @digit
    ldx pop_enemy
    rts
.endproc

; Popups drift up and fade away. They rise on the same frames, so two that
; start clear of each other never drift into one another.
.proc Popups_Step           ; popups drift up and fade. Clobbers A X
    ldx #POPUP_COUNT - 1
@popup:
    lda popup_timer,x
    beq @next
    dec popup_timer,x
    lda nmi_count
    and #1
    beq @next
    dec popup_y,x
@next:
    dex
    bpl @popup
    rts
.endproc

