; Boot program: a palette, one line of text and a sprite that Left and Right
; move. It stands in for the game until the game is written.

PPUCTRL   = $2000
PPUMASK   = $2001
PPUSTATUS = $2002
PPUSCROLL = $2005
PPUADDR   = $2006
PPUDATA   = $2007
OAMDMA    = $4014
JOYPAD1   = $4016

SHIP_Y    = 150
TEXT_ADDR = $2000 + 12 * 32 + 10   ; row 12, column 10

.segment "ZEROPAGE"
ship_x:  .res 1
buttons: .res 1                    ; A B Select Start Up Down Left Right, bit 7 first

.segment "OAM"
oam:     .res 256

; Tile numbers of the font below.
.charmap ' ', 0
.charmap 'B', 1
.charmap 'I', 2
.charmap 'O', 3
.charmap 'Q', 4
.charmap 'R', 5
.charmap 'T', 6
.charmap 'U', 7
.charmap 'X', 8
SHIP_TILE = 9

.segment "CODE"
reset:
    sei
    cld
    ldx #$FF
    txs
    lda #0
    sta PPUCTRL
    sta PPUMASK
    jsr wait_vblank

    ; every sprite off screen
    lda #$FF
    ldx #0
:   sta oam,x
    inx
    bne :-

    jsr wait_vblank

    ; palette
    bit PPUSTATUS
    lda #$3F
    sta PPUADDR
    lda #$00
    sta PPUADDR
    ldx #0
:   lda palette,x
    sta PPUDATA
    inx
    cpx #32
    bne :-

    ; name table 0 and its attributes: blank, palette 0
    lda #$20
    sta PPUADDR
    lda #$00
    sta PPUADDR
    ldy #4
    ldx #0
:   sta PPUDATA
    inx
    bne :-
    dey
    bne :-

    ; the line of text
    lda #>TEXT_ADDR
    sta PPUADDR
    lda #<TEXT_ADDR
    sta PPUADDR
    ldx #0
:   lda message,x
    sta PPUDATA
    inx
    cpx #message_end - message
    bne :-

    ; the ship is sprite 0
    lda #124
    sta ship_x
    sta oam+3
    lda #SHIP_Y
    sta oam+0
    lda #SHIP_TILE
    sta oam+1
    lda #0
    sta oam+2

    lda #0
    sta PPUSCROLL
    sta PPUSCROLL
    jsr wait_vblank
    lda #%10000000                 ; NMI on; both pattern tables at $0000
    sta PPUCTRL
    lda #%00011110                 ; sprites, also in the leftmost 8 columns
    sta PPUMASK
forever:
    jmp forever

wait_vblank:
:   bit PPUSTATUS
    bpl :-
    rts

; Once a frame: read the pad, move the ship, copy the sprites.
nmi:
    pha
    txa
    pha

    ; eight reads, one button each, always all eight
    ldx #8
:   lda JOYPAD1
    lsr a
    rol buttons
    dex
    bne :-

    ; At rest the pad reports both Left and Right held: move only when one of
    ; them is let go.
    lda buttons
    and #%00000011                 ; Left, Right
    cmp #%00000010                 ; Left alone
    bne :+
    lda ship_x
    beq @moved
    dec ship_x
    jmp @moved
:   cmp #%00000001                 ; Right alone
    bne @moved
    lda ship_x
    cmp #240
    bcs @moved
    inc ship_x
@moved:
    lda ship_x
    sta oam+3

    lda #>oam
    sta OAMDMA
    lda #0
    sta PPUSCROLL
    sta PPUSCROLL

    pla
    tax
    pla
irq:
    rti

.segment "RODATA"
palette:
    .byte $0F, $30, $21, $11,  $0F, $30, $21, $11,  $0F, $30, $21, $11,  $0F, $30, $21, $11
    .byte $0F, $16, $27, $30,  $0F, $16, $27, $30,  $0F, $16, $27, $30,  $0F, $16, $27, $30
message:
    .byte "QUORIX BOOT"
message_end:

.segment "VECTORS"
    .word nmi, reset, irq

; Patterns: 16 bytes a tile, 8 rows of the low plane, then 8 of the high plane.
.macro glyph r0, r1, r2, r3, r4, r5, r6, r7
    .byte r0, r1, r2, r3, r4, r5, r6, r7
    .res 8, 0                      ; colour 1 only
.endmacro

.segment "CHARS"
    .res 16, 0                     ; blank
    glyph %01111000, %01000100, %01000100, %01111000, %01000100, %01000100, %01111000, 0   ; B
    glyph %00111000, %00010000, %00010000, %00010000, %00010000, %00010000, %00111000, 0   ; I
    glyph %00111000, %01000100, %01000100, %01000100, %01000100, %01000100, %00111000, 0   ; O
    glyph %00111000, %01000100, %01000100, %01000100, %01010100, %01001000, %00110100, 0   ; Q
    glyph %01111000, %01000100, %01000100, %01111000, %01010000, %01001000, %01000100, 0   ; R
    glyph %01111100, %00010000, %00010000, %00010000, %00010000, %00010000, %00010000, 0   ; T
    glyph %01000100, %01000100, %01000100, %01000100, %01000100, %01000100, %00111000, 0   ; U
    glyph %01000100, %01000100, %00101000, %00010000, %00101000, %01000100, %01000100, 0   ; X
    ; the ship: outline in colour 1, core in colour 3
    .byte %00011000, %00011000, %00111100, %01111110, %11111111, %11111111, %00100100, %00000000
    .byte %00000000, %00011000, %00011000, %00111100, %00111100, %00000000, %00000000, %00000000
