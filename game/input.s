; Input: the controller is read exactly eight times a frame (the port's read
; position is never reset, so every read of the game is a group of eight).

Input_Read:
    ldx #8
@read:
    lda JOYPAD1
    lsr a                       ; bit 0: pressed
    ror pad                     ; A ends in bit 0, Right in bit 7
    dex
    bne @read
    ; the keys the game acts on
    lda #0
    sta tmp0
    lda pad
    and #BTN_A | BTN_B
    beq @no_fire
    lda #KEY_FIRE
    sta tmp0
@no_fire:
    lda pad
    and #BTN_LEFT | BTN_RIGHT
    cmp #BTN_LEFT               ; Left only: move left
    bne @not_left
    lda tmp0
    ora #KEY_LEFT
    sta tmp0
    jmp @start
@not_left:
    cmp #BTN_RIGHT              ; Right only: move right
    bne @start
    lda tmp0
    ora #KEY_RIGHT
    sta tmp0
@start:
    lda pad
    and #BTN_START
    ora tmp0
    sta tmp0
    ; during the demo the pilot moves and fires; Start still counts
    lda demo
    beq @store
    lda tmp0
    and #KEY_START
    sta tmp0
    jsr Pilot_Keys              ; ORs its keys into tmp0
@store:
    lda keys
    sta keys_prev
    lda tmp0
    sta keys
    lda keys_prev
    eor #$FF
    and keys
    sta keys_new
    rts
