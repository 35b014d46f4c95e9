; Waves: a row of settings for each of waves 1-24 (every fourth a bonus
; wave), harder with every pass; from wave 25 on the last pass's layouts come
; round again, and every ordinary wave takes wave 23's dives and bombs a step
; tighter than the wave before it (dives and bombs closer together, divers
; faster, more of them), down to the hard limits below. Each row names a
; formation layout and where splitters sit.

WAVE_ROWS       = 24
LATE_DIVE_STEP  = 4             ; each ordinary wave after 24: frames fewer between dives
LATE_DIVE_MIN   = 2             ; but never fewer than this (plus 0-31 at random)
LATE_BOMB_STEP  = 1             ; frames fewer between formation bombs
LATE_BOMB_MIN   = 6
LATE_DIVERS_MAX = 12            ; divers at once (one more every other wave)
LATE_DIVE_BOMBS = 8             ; bombs a diver may drop (half a bomb more a wave)
LATE_BOOST_STEP = 32            ; divers' speed: 256ths of a second path step a frame
LATE_BOOST_MAX  = 240
BONUS_CLEAR_FRAMES = 160        ; the bonus result stays this long

.segment "BSS"
sway_speed:     .res 1          ; sixteenths of a pixel a frame
sway_acc:       .res 1
dive_interval:  .res 1          ; frames between dive launches, plus
dive_spread:    .res 1          ; 0..31 at random
dive_boost:     .res 1          ; divers go 1 + dive_boost / 256 times as fast
bomb_interval:  .res 1          ; frames between formation bombs
bomb_speed:     .res 1          ; whole pixels a frame
bomb_frac:      .res 1          ; and sixteenths, in the high nibble
bomb_floor:     .res 1          ; enemies drop bombs only above this row
bomb_top:       .res 1          ; and divers only below this one
max_divers:     .res 1
dive_bombs:     .res 1          ; bombs a diver may drop
entry_path:     .res 1          ; path number of the fly-in
split_mask:     .res 1          ; columns of row 1 that hold splitters
homing_turns:   .res 1          ; of every 4 frames, those a diver turns at the ship in
fly_attack:     .res 1          ; dives begin in the fly-in once fewer than this fly in
shard_homing:   .res 1          ; of every 4 frames, those in which a split's shards bend at the ship
wave_text:      .res 18

.segment "CODE"

.proc Wave_Next                 ; next wave: settings, enemies, banner. Clobbers A X Y tmp0-5 ptr1
    layout = tmp0
    fall = tmp1
    steps = tmp2
    lda wave
    cmp #99
    bcs same
    inc wave
same:
    ; table row: the wave's own up to WAVE_ROWS, then the last pass again
    ; (bonus waves every fourth, hard limits held)
    lda wave
    cmp #WAVE_ROWS + 1
    bcc direct
    sbc #1
    and #3
    ora #WAVE_ROWS - 4
    bne row
direct:
    sec
    sbc #1
row:
    sta wave_row
    tax
    lda WaveSway,x
    sta sway_speed
    lda WaveEntry,x
    sta entry_path
    lda WaveSplit,x
    sta split_mask
    lda WaveHoming,x
    sta homing_turns
    lda WaveFlyAttack,x
    sta fly_attack
    lda WaveShardHoming,x
    sta shard_homing
    ; past the table an ordinary wave takes its dives and bombs from the
    ; table's last ordinary row, tightened below once for every ordinary
    ; wave since it
    lda wave
    cmp #WAVE_ROWS + 1
    bcc settings
    lda WaveDivers,x
    beq settings                ; bonus waves keep their row
    ldx #WAVE_ROWS - 2
settings:
    lda WaveDive,x
    sta dive_interval
    sta dive_timer
    lda WaveBomb,x
    sta bomb_interval
    sta bomb_timer
    lda WaveBombSpeed,x
    lsr a
    lsr a
    lsr a
    lsr a
    sta bomb_speed
    lda WaveBombSpeed,x
    asl a
    asl a
    asl a
    asl a
    sta bomb_frac
    ; a bomb dropped above bomb_floor falls BOMB_WARN_FRAMES before it can hit:
    ; the bomb starts 8 rows under its enemy and falls speed x 24 / 16 rows
    lda WaveBombSpeed,x
    lsr a
    clc
    adc WaveBombSpeed,x         ; 1.5 x speed in sixteenths
    sta fall
    lda #BOMB_HIT_Y - 8 + 1
    sec
    sbc fall
    sta bomb_floor
    ; and divers start bombing higher up as the floor rises, so that a dive
    ; keeps a window of BOMB_WINDOW rows to bomb in
    sec
    sbc #BOMB_WINDOW
    cmp #DIVER_BOMB_TOP
    bcc top
    lda #DIVER_BOMB_TOP
top:
    sta bomb_top
    .assert BOMB_WARN_FRAMES = 24, error, "bomb_floor takes 24 frames as 1.5 x the speed in sixteenths"
    lda WaveDivers,x
    sta max_divers
    lda WaveDiveBombs,x
    sta dive_bombs
    lda #31
    sta dive_spread
    lda #0
    sta dive_boost
    ; waves 25, 26 and 27 are one, two and three steps past the table; the
    ; wave after a bonus wave, often begun with the wing won in it, takes no
    ; step more than the wave before the bonus wave: 29 three steps, 30 four,
    ; 31 five, 33 five, and so on (steps = n + 1 - 2 x (n / 4), n = wave - 25)
    lda wave
    sec
    sbc #WAVE_ROWS + 1
    bcc table_only
    sta steps
    lsr a
    lsr a
    asl a
    eor #$FF
    sec
    adc steps
    tay                         ; steps - 1
late:
    lda dive_interval
    cmp #LATE_DIVE_MIN + LATE_DIVE_STEP
    bcc dives_closest
    sbc #LATE_DIVE_STEP
    sta dive_interval
dives_closest:
    lda bomb_interval
    cmp #LATE_BOMB_MIN + LATE_BOMB_STEP
    bcc bombs_closest
    sbc #LATE_BOMB_STEP
    sta bomb_interval
bombs_closest:
    lda max_divers
    beq divers_most             ; bonus waves keep their none
    lda dive_bombs
    cmp #LATE_DIVE_BOMBS * 2
    bcs bombs_most
    inc dive_bombs              ; half a bomb more a step
bombs_most:
    tya
    lsr a
    bcc divers_most             ; a diver more every other step
    lda max_divers
    cmp #LATE_DIVERS_MAX
    bcs divers_most
    inc max_divers
divers_most:
    lda dive_boost
    cmp #LATE_BOOST_MAX - LATE_BOOST_STEP + 1
    bcs fastest
    adc #LATE_BOOST_STEP
    sta dive_boost
fastest:
    dey
    bpl late
table_only:
    ldx wave_row
    lda WaveLayout,x
    sta layout
    lda #0
    sta bonus_wave
    sta bonus_hits
    lda wave
    and #3
    bne normal
    inc bonus_wave
normal:
    lda layout
    jsr Enemies_Setup
    lda #1
    sta hud_dirty
    lda #0
    sta banner2_timer
    lda #PH_INTRO
    sta phase
    lda #INTRO_FRAMES
    sta phase_timer
    lda demo
    bne no_jingle
    ldx #TRACK_WAVE
    jsr Music_Play
no_jingle:
    lda bonus_wave
    beq wave_banner
    lda #<TextBonusWave
    ldx #>TextBonusWave
    ldy #INTRO_FRAMES
    jmp Banner_Show
wave_banner:
    ; "WAVE n"
    ldx #0
copy:
    lda TextWave,x
    sta wave_text,x
    inx
    cpx #5
    bne copy
    lda wave
    ldx #5
    jsr Text_Number
    lda #0
    sta wave_text,x
    lda #<wave_text
    ldx #>wave_text
    ldy #INTRO_FRAMES
    jmp Banner_Show
.endproc

; Writes A (0-255) in decimal without leading zeros at wave_text + X.
; Returns X past the last digit. Clobbers A Y tmp0 tmp1.
.proc Text_Number           ; takes A = number, X = offset in wave_text: writes its digits; returns X past them. Clobbers A Y tmp0 tmp1
    ones_digit = tmp0
    start = tmp1
    stx start
    jsr DivMod10
    sta ones_digit              ; ones
    txa
    jsr DivMod10                ; A tens, X hundreds
    ldy start
    cpx #0
    beq no_hundreds
    pha
    txa
    ora #TILE_DIGIT0
    sta wave_text,y
    iny
    pla
    jmp tens
no_hundreds:
    cmp #0
    beq ones
tens:
    ora #TILE_DIGIT0
    sta wave_text,y
    iny
ones:
    lda ones_digit
    ora #TILE_DIGIT0
    sta wave_text,y
    iny
    tya
    tax
    rts
.endproc

; The last enemy of the wave is gone. After a bonus wave: the result, two
; lines ("NUMBER OF HITS 31" and "BONUS 12400"): a special bonus of the hits
; times (tens of hits + 1) hundreds, and 10,000 more for every flyer.
; Clobbers A X Y tmp0-2 ptr1.
.proc Wave_Cleared          ; the wave's last enemy is gone (after a bonus wave: its result). Clobbers A X Y tmp0-2 ptr1
    special = tmp2
    lda #PH_CLEAR
    sta phase
    lda #CLEAR_FRAMES
    sta phase_timer
    lda bonus_wave
    bne bonus
    rts
bonus:
    lda #BONUS_CLEAR_FRAMES
    sta phase_timer
    ; the special bonus in hundreds, scored before the lines are shown (an
    ; extra ship's banner must not hide them)
    lda bonus_hits
    jsr DivMod10                ; X = tens of hits
    lda #0
    clc
times:
    adc bonus_hits
    dex
    bpl times
    sta special
    ldx #SCORE_THOUSANDS + 1
    jsr Score_Add
    lda bonus_hits
    cmp bonus_total
    bne shown
    lda #BONUS_PERFECT
    ldx #SCORE_THOUSANDS
    jsr Score_Add
shown:
    ; "NUMBER OF HITS h"
    ldx #0
copy:
    lda TextHits,x
    sta wave_text,x
    inx
    cpx #TEXT_HITS_LEN
    bne copy
    lda bonus_hits
    jsr Text_Number
    lda #0
    sta wave_text,x
    lda #<wave_text
    ldx #>wave_text
    ldy #BONUS_CLEAR_FRAMES
    jsr Banner_Show
    lda bonus_hits
    cmp bonus_total
    beq perfect
    ; "BONUS n00"
    ldx #0
copy2:
    lda TextBonus,x
    sta wave_text,x
    inx
    cpx #6
    bne copy2
    lda special
    jsr Text_Number
    lda special
    beq ended                   ; no hits: "BONUS 0"
    lda #'0'
    sta wave_text,x
    inx
    sta wave_text,x
    inx
ended:
    lda #0
    sta wave_text,x
    lda #<wave_text
    sta ptr1
    lda #>wave_text
    sta ptr1+1
    ldx #1
    ldy #BONUS_CLEAR_FRAMES
    jmp Banner_Line
perfect:
    .assert BONUS_GROUPS * ENTRY_GROUP = 40, error, "PERFECT 30000: 40 hits, 20,000 and 10,000"
    lda #<TextPerfect
    sta ptr1
    lda #>TextPerfect
    sta ptr1+1
    ldx #1
    ldy #BONUS_CLEAR_FRAMES
    jsr Banner_Line
    ldx #TRACK_EXTRA
    jmp Music_Play
.endproc

.segment "RODATA"
TextWave:       .byte "WAVE "
TextHits:       .byte "NUMBER OF HITS "
TEXT_HITS_LEN = * - TextHits
TextBonus:      .byte "BONUS "

; One column a wave; bonus waves (4, 8, ...) only use entry, layout and sway.
;                 1    2    3    4    5    6    7    8    9   10   11   12   13   14   15   16   17   18   19   20   21   22   23   24
WaveSway:   .byte 4,   5,   6,   8,   7,   8,   10,  16,  12,  14,  16,  18,  17,  19,  20,  21,  21,  22,  23,  23,  24,  24,  24,  24
WaveDive:   .byte 220, 195, 170, 200, 155, 150, 128, 200, 108, 120, 94,  200, 104, 76,  80,  200, 68,  58,  48,  200, 46,  36,  33,  200
WaveBomb:   .byte 150, 128, 108, 250, 96,  92,  82,  250, 76,  78,  63,  250, 66,  50,  50,  250, 42,  34,  28,  250, 26,  20,  18,  250
; bomb speed in sixteenths of a pixel a frame (even: the floor takes 1.5 times it)
WaveBombSpeed: .byte 28, 30, 32, 32, 32,  36,  38,  48,  42,  44,  48,  54,  46,  50,  52,  60,  54,  56,  58,  64,  62,  64,  66,  70
WaveDivers: .byte 1,   2,   2,   0,   2,   2,   2,   0,   3,   3,   4,   0,   4,   5,   5,   0,   5,   6,   6,   0,   6,   7,   7,   0
; bombs a diver may drop, in halves (an odd count: every other diver one more)
WaveDiveBombs: .byte 2, 2,  2,   0,   2,   2,   2,   0,   2,   3,   4,   0,   4,   4,   4,   0,   5,   6,   6,   0,   6,   8,   8,   0
; of 256 formation bombs, those angled at the ship
WaveAim:    .byte 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   16,  32,  48,  0,   64,  80,  96,  0,   96,  96,  96,  0
; of every 4 frames, those in which a diver turns at the ship
WaveHoming: .byte 0,   0,   1,   4,   1,   2,   3,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4,   4
; dives begin while the formation flies in, once fewer than this are still flying in
WaveFlyAttack: .byte 0, 0,  0,   0,   0,   10,  20,  0,   24, 255, 255, 0,   255, 255, 255, 0,   255, 255, 255, 0,   255, 255, 255, 0
; of every 4 frames, those in which a split's shards take the path that bends at the ship
WaveShardHoming: .byte 0, 0, 0,  0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   2,   3,   4,   0,   4,   4,   4,   0
WaveEntry:  .byte 0,   1,   0,   0,   1,   0,   1,   0,   0,   1,   0,   0,   1,   0,   1,   0,   0,   1,   0,   0,   1,   1,   1,   0
WaveLayout: .byte 0,   1,   2,   6,   3,   4,   5,   7,   0,   1,   2,   8,   3,   4,   5,   9,   0,   1,   2,   9,   3,   4,   4,   9
WaveSplit:  .byte 0,   0,   $08, 0,   $08, $42, $24, 0,   $42, $24, $66, 0,   $66, $66, $66, 0,   $66, $66, $66, 0,   $66, $66, $66, 0

; Formation layouts: a bit mask of occupied columns for each of the four rows
; (bit 0 = leftmost column), then the kind of enemy in each row. Play layouts
; leave at least two places free for the shards of splitters.
LayoutMasks:
    .byte $3C, $7E, $FF, $FF
    .byte $66, $FF, $FF, $FF
    .byte $5A, $7E, $FF, $FF
    .byte $3C, $FF, $FF, $FF
    .byte $7E, $FF, $FF, $FF
    .byte $E7, $FF, $FF, $FF
    .byte $FF, $FF, $0F, $00    ; bonus waves: 20, 24, 28 and 32 flyers
    .byte $FF, $FF, $FF, $00
    .byte $FF, $FF, $FF, $0F
    .byte $FF, $FF, $FF, $FF
LayoutKinds:
    .byte KIND_LEADER, KIND_ESCORT, KIND_DRONE, KIND_DRONE
    .byte KIND_LEADER, KIND_ESCORT, KIND_DRONE, KIND_DRONE
    .byte KIND_LEADER, KIND_ESCORT, KIND_ESCORT, KIND_DRONE
    .byte KIND_LEADER, KIND_ESCORT, KIND_ESCORT, KIND_DRONE
    .byte KIND_LEADER, KIND_ESCORT, KIND_DRONE, KIND_DRONE
    .byte KIND_LEADER, KIND_ESCORT, KIND_ESCORT, KIND_DRONE
    .byte KIND_ESCORT, KIND_DRONE, KIND_LEADER, KIND_DRONE
    .byte KIND_ESCORT, KIND_DRONE, KIND_LEADER, KIND_DRONE
    .byte KIND_ESCORT, KIND_DRONE, KIND_LEADER, KIND_DRONE
    .byte KIND_ESCORT, KIND_DRONE, KIND_LEADER, KIND_DRONE
.segment "CODE"
