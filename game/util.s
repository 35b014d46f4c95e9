; Small helpers: random numbers and table look-ups.

; Returns a pseudo-random byte in A (16-bit Galois shift register). X, Y kept.
.proc Random                ; returns A = a pseudo-random byte (16-bit Galois shift register). X, Y kept
    lda rng
    asl a
    rol rng+1
    bcc @no_tap
    eor #$2D
@no_tap:
    sta rng
    eor rng+1
    rts
.endproc

; A = A mod 10, X = A / 10 (A below 256).
.proc DivMod10              ; takes A (below 256); returns A = A mod 10, X = A / 10
    ldx #0
@loop:
    cmp #10
    bcc @done
    sbc #10                     ; carry is set here
    inx
    bne @loop
@done:
    rts
.endproc
