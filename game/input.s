; Input: the controller is read exactly eight times a frame (the port's read
; position is never reset, so every read of the game is a group of eight).
; The strobe before them changes nothing on this machine, but a console's
; own controller needs it to load its buttons.

.proc Input_Read            ; reads the controller: pad, keys, keys_new (the pilot's in the demo). Clobbers A X Y tmp0-2
    keys_out = tmp0
    lda #1
    sta JOYPAD1
    lda #0
    sta JOYPAD1
    ldx #8
@read:
    lda JOYPAD1
    lsr a                       ; bit 0: pressed
    ror pad                     ; A ends in bit 0, Right in bit 7
    dex
    bne @read
    ; the keys the game acts on
    lda #0
    sta keys_out
    lda pad
    and #BTN_A | BTN_B
    beq @no_fire
    lda #KEY_FIRE
    sta keys_out
@no_fire:
    lda pad
    and #BTN_LEFT | BTN_RIGHT
    cmp #BTN_LEFT               ; Left only: move left
    bne @not_left
    lda keys_out
    ora #KEY_LEFT
    sta keys_out
    jmp @start
@not_left:
    cmp #BTN_RIGHT              ; Right only: move right
    bne @start
    lda keys_out
    ora #KEY_RIGHT
    sta keys_out
@start:
    lda pad
    and #BTN_START
    ora keys_out
    sta keys_out
    ; during the demo the pilot moves and fires; Start still counts
    lda demo
    beq @store
    lda keys_out
    and #KEY_START
    sta keys_out
    jsr Pilot_Keys              ; ORs its keys into keys_out
@store:
    lda keys
    sta keys_prev
    lda keys_out
    sta keys
    lda keys_prev
    eor #$FF
    and keys
    sta keys_new
    rts
.endproc
