; QUORIX - an original fixed shooter.
;
; main.s holds the start-up, the main loop and the NMI handler, and pulls in
; the other modules. The frame is scheduled like this (see README.md):
;   NMI (end of scanline 240): copy the sprite page, run the queued name-table
;   writes, reset the scroll for the HUD; wait for the sprite-0 hit below the
;   HUD and set the play field's scroll; step the sound engine.
;   Main loop (rest of the frame): read the controller, run one game step,
;   build the sprite page and queue name-table writes, then mark the frame
;   ready and wait for the next NMI.

.include "hw.inc"
.include "config.inc"
.include "zp.inc"
.include "periods.inc"
.include "globals.inc"

.segment "CODE"

; ---------------------------------------------------------------------------
; Start-up
.proc reset                 ; power-on: clears RAM, sets up, then the main loop
    sei
    cld
    ldx #$FF
    txs
    lda #0
    sta PPU_CTRL                ; no NMI while we set up
    sta PPU_MASK
    ; clear RAM except the stack page
    tax
@clear:
    sta $0000,x
    sta $0200,x
    sta $0300,x
    sta $0400,x
    sta $0500,x
    sta $0600,x
    sta $0700,x
    inx
    bne @clear
    ; wait out two vertical blanks so the machine has settled
    jsr WaitVblank
    jsr WaitVblank
    lda #$A5
    sta rng
    lda #$3C
    sta rng+1
    lda #KEY_START              ; Start reads as held at rest: no edge at power-on
    sta keys
    jsr Sound_Init
    jsr Score_Init
    lda #1                      ; NMIs on, but only counting frames for now
    sta screen_off
    lda #CTRL_NMI | CTRL_TALL
    sta PPU_CTRL
    jsr Sprites_Clear
    jsr Title_Enter
.endproc
    ; fall into the main loop

; ---------------------------------------------------------------------------
; Main loop: one game step a frame.
.proc MainLoop              ; one game step a frame, for ever
    jsr WaitFrame
    inc frame
    jsr Input_Read
    jsr Start_Check
    bcc @no_start
    ; Start pressed: a new game, from any state; but a score that makes the
    ; table is first given its initials (Start there takes them as they are)
    lda mode
    cmp #MODE_GAME
    bne @new
    lda demo
    bne @new
    jsr HiScore_Enter
    bcs @done
@new:
    lda #0
    sta demo
    jsr Game_New
    jmp MainLoop
@no_start:
    lda mode
    bne @game
    jsr Title_Step
    jmp @done
@game:
    cmp #MODE_ENTRY
    bne @play
    jsr Entry_Step
    jmp @done
@play:
    jsr Game_Step
@done:
    jsr Music_Dynamics
    jsr Hud_Queue
    lda #1
    sta frame_ready
    jmp MainLoop
.endproc

; Waits for the next NMI.
.proc WaitFrame             ; waits for the next NMI. Clobbers A
    lda nmi_count
@wait:
    cmp nmi_count
    beq @wait
    rts
.endproc

; Waits for a vertical blank by polling, for use while NMIs are off.
.proc WaitVblank            ; waits for a vertical blank by polling (NMI off). Clobbers nothing but flags
    bit PPU_STATUS
@wait:
    bit PPU_STATUS
    bpl @wait
    rts
.endproc

; Turns the NMI off so the main loop can rewrite whole screens.
.proc Screen_Off            ; the NMI leaves the picture alone; picture off. Clobbers A
    jsr WaitFrame               ; start right after an NMI
    lda #1
    sta screen_off
    lda #0
    sta PPU_CTRL
    sta PPU_MASK
    sta bn_drawn                ; a whole screen comes: no banner on it
    sta bn_row
    lda #FIELD_TOP
    sta field_top
    rts
.endproc

; Turns the picture back on; the next NMI sets the scroll and sprites.
.proc Screen_On             ; picture and NMI back on. Clobbers A
    lda #0
    sta screen_off
    sta frame_ready
    lda #CTRL_NMI | CTRL_TALL | CTRL_BASE_NT0
    sta PPU_CTRL
    rts
.endproc

; ---------------------------------------------------------------------------
; NMI: starts at the end of scanline 240.
.proc nmi                   ; the frame's picture work and the sound step. Keeps every register
    pha
    txa
    pha
    tya
    pha
    lda screen_off
    beq @on
    jmp @out
@on:
    lda frame_ready
    beq @scroll
    lda #>OAM
    sta OAM_DMA
    jsr Vram_Flush
    lda #0
    sta frame_ready
@scroll:
    ; HUD: name table 0 unscrolled
    lda #CTRL_NMI | CTRL_TALL | CTRL_BASE_NT0
    sta PPU_CTRL
    bit PPU_STATUS              ; reset the write toggle
    lda #0
    sta PPU_SCROLL
    sta PPU_SCROLL
    lda #MASK_SHOW
    sta PPU_MASK
    lda split_on
    bne @split
    jmp @sound
@split:
    ; where the field's first line (24) lies in the strip of tables 0 and 2,
    ; as a video address: a console takes the vertical scroll only from an
    ; address written mid-frame, this machine from the last $2005 pair
    lda scroll_y
    clc
    adc #FIELD_TOP
    bcs @lower
    cmp #240
    bcc @upper
@lower:
    sbc #240                    ; carry is set here
    sta split_line
    lsr a
    lsr a
    lsr a
    lsr a
    lsr a
    lsr a
    ora #$08                    ; table 2
    bne @high
@upper:
    sta split_line
    lsr a
    lsr a
    lsr a
    lsr a
    lsr a
    lsr a
@high:
    sta split_hi
    ; a console clears the last frame's hit only as the vertical blank ends
    ; (this machine as it begins): wait for that first
    ldy #2
    ldx #0
@stale:
    bit PPU_STATUS
    bvc @fresh
    dex
    bne @stale
    dey
    bne @stale
@fresh:
    ; wait for sprite 0, whose last row is the HUD's last row
    ldy #SPLIT_TIMEOUT
    ldx #0
@poll:
    bit PPU_STATUS
    bvs @hit
    dex
    bne @poll
    dey
    bne @poll
    beq @sound
@hit:
    lda split_hi
    sta PPU_ADDR
    lda split_line
    sta PPU_SCROLL
    asl a
    asl a
    and #$E0
    tax
    lda #0
    sta PPU_SCROLL
    stx PPU_ADDR                ; a console scrolls from here
    sta PPU_SCROLL
    lda scroll_y
    sta PPU_SCROLL              ; this machine from here; a console's next frame only
@sound:
    jsr Sound_Step
@out:
    inc nmi_count
    pla
    tay
    pla
    tax
    pla
    rti
.endproc

.proc irq                   ; not used
    rti
.endproc

.include "util.s"
.include "input.s"
.include "screen.s"
.include "hud.s"
.include "title.s"
.include "game.s"
.include "waves.s"
.include "player.s"
.include "enemies.s"
.include "paths.s"
.include "collide.s"
.include "score.s"
.include "hiscore.s"
.include "record.s"
.include "sprites.s"
.include "pilot.s"
.include "sound.s"
.include "music.s"
.include "banner.s"

.segment "VECTORS"
    .word nmi, reset, irq

.segment "CHARS"
    .incbin "patterns.bin"
