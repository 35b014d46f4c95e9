; Small helpers: random numbers and table look-ups.

; Returns a pseudo-random byte in A (16-bit Galois shift register). X, Y kept.
Random:
    lda rng
    asl a
    rol rng+1
    bcc @no_tap
    eor #$2D
@no_tap:
    sta rng
    eor rng+1
    rts

; A = A mod 10, X = A / 10 (A below 256).
DivMod10:
    ldx #0
@loop:
    cmp #10
    bcc @done
    sbc #10                     ; carry is set here
    inx
    bne @loop
@done:
    rts
