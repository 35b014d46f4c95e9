; Waves: eight rows of difficulty, a formation layout each, and every fourth
; wave a bonus wave. After wave 8 the last four rows repeat.

WAVE_ROWS       = 8

.segment "BSS"
sway_delay:     .res 1          ; frames per pixel of sway
dive_interval:  .res 1          ; frames between dive launches
bomb_interval:  .res 1          ; frames between formation bombs
bomb_speed:     .res 1
max_divers:     .res 1
entry_path:     .res 1          ; path number of the fly-in
wave_text:      .res 8

.segment "CODE"

Wave_Next:
    lda wave
    cmp #99
    bcs @same
    inc wave
@same:
    ; table row: waves 1-8 directly, then rows 5-8 over and over
    lda wave
    cmp #WAVE_ROWS + 1
    bcc @direct
    sec
    sbc #1
    and #3
    ora #4
    bne @row
@direct:
    sec
    sbc #1
@row:
    sta wave_row
    tax
    lda WaveSway,x
    sta sway_delay
    lda WaveDive,x
    sta dive_interval
    sta dive_timer
    lda WaveBomb,x
    sta bomb_interval
    sta bomb_timer
    lda WaveBombSpeed,x
    sta bomb_speed
    lda WaveDivers,x
    sta max_divers
    lda WaveEntry,x
    sta entry_path
    lda WaveLayout,x
    sta tmp0
    lda #0
    sta bonus_wave
    sta bonus_hits
    lda wave
    and #3
    bne @normal
    inc bonus_wave
@normal:
    lda tmp0
    jsr Enemies_Setup
    lda #1
    sta hud_dirty
    lda #PH_INTRO
    sta phase
    lda #INTRO_FRAMES
    sta phase_timer
    lda demo
    bne @no_jingle
    ldx #TRACK_WAVE
    jsr Music_Play
@no_jingle:
    lda bonus_wave
    beq @wave_banner
    lda #<TextBonusWave
    ldx #>TextBonusWave
    ldy #INTRO_FRAMES
    jmp Banner_Show
@wave_banner:
    ; "WAVE n"
    ldx #0
@copy:
    lda TextWave,x
    sta wave_text,x
    inx
    cpx #5
    bne @copy
    lda wave
    jsr DivMod10
    sta tmp0
    txa
    beq @ones
    ora #TILE_DIGIT0
    ldx #5
    sta wave_text,x
    inx
    bne @put_ones
@ones:
    ldx #5
@put_ones:
    lda tmp0
    ora #TILE_DIGIT0
    sta wave_text,x
    lda #0
    sta wave_text+1,x
    lda #<wave_text
    ldx #>wave_text
    ldy #INTRO_FRAMES
    jmp Banner_Show

; The last enemy of the wave is gone.
Wave_Cleared:
    lda #PH_CLEAR
    sta phase
    lda #CLEAR_FRAMES
    sta phase_timer
    lda bonus_wave
    beq @done
    lda bonus_hits
    cmp bonus_total
    bne @done
    lda #BONUS_PERFECT
    ldx #SCORE_THOUSANDS
    jsr Score_Add
    lda #<TextPerfect
    ldx #>TextPerfect
    ldy #CLEAR_FRAMES
    jsr Banner_Show
    ldx #TRACK_EXTRA
    jmp Music_Play
@done:
    rts

.segment "RODATA"
TextWave:       .byte "WAVE "

;                   1    2    3    4    5    6    7    8
WaveSway:       .byte 3,   3,   2,   2,   2,   2,   1,   1
WaveDive:       .byte 160, 140, 120, 200, 100, 90,  80,  200
WaveBomb:       .byte 100, 85,  75,  250, 65,  55,  48,  250
WaveBombSpeed:  .byte 2,   2,   2,   2,   3,   3,   3,   3
WaveDivers:     .byte 2,   2,   3,   0,   3,   4,   4,   0
WaveEntry:      .byte 0,   1,   0,   2,   1,   0,   1,   3
WaveLayout:     .byte 0,   1,   2,   6,   3,   4,   5,   6

; Formation layouts: a bit mask of occupied columns for each of the four rows
; (bit 0 = leftmost column), then the kind of enemy in each row.
LayoutMasks:
    .byte $3C, $7E, $FF, $FF
    .byte $66, $FF, $FF, $FF
    .byte $5A, $7E, $FF, $FF
    .byte $3C, $FF, $FF, $FF
    .byte $7E, $FF, $FF, $FF
    .byte $FF, $FF, $FF, $FF
    .byte $FF, $FF, $0F, $00    ; bonus wave: 20 flyers
LayoutKinds:
    .byte KIND_LEADER, KIND_ESCORT, KIND_DRONE, KIND_DRONE
    .byte KIND_LEADER, KIND_ESCORT, KIND_DRONE, KIND_DRONE
    .byte KIND_LEADER, KIND_ESCORT, KIND_ESCORT, KIND_DRONE
    .byte KIND_LEADER, KIND_ESCORT, KIND_ESCORT, KIND_DRONE
    .byte KIND_LEADER, KIND_ESCORT, KIND_DRONE, KIND_DRONE
    .byte KIND_LEADER, KIND_ESCORT, KIND_ESCORT, KIND_DRONE
    .byte KIND_ESCORT, KIND_DRONE, KIND_LEADER, KIND_DRONE
.segment "CODE"
