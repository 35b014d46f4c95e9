; A placeholder program: waits for frames forever.
.segment "CODE"
reset:
    lda #$80
    sta $2000
loop:
    jmp loop
nmi:
    rti
irq:
    rti

.segment "VECTORS"
    .word nmi, reset, irq
