; Flight paths. A path is a heading and a start place, then steps of
; (frames, turn): for that many frames the heading changes by turn each frame
; (TURN_HOME: it bends toward the ship instead). A step of 0 frames ends the
; path; the enemy then flies straight on. Mirrored paths run left-right
; reversed. Enemies fly at two pixels a frame.

PATH_ENTRY_LOOP  = 0
PATH_ENTRY_SWEEP = 1
PATH_BONUS_S     = 2
PATH_BONUS_LOOP  = 3
PATH_DIVE_LOOP   = 4
PATH_DIVE_SWOOP  = 5
PATH_SHARD_HOME  = 6
PATH_SHARD       = 7
PATH_BONUS_DIVE  = 8
PATH_BONUS_WEAVE = 9
PATH_SHARD_SIDE  = 10
PATH_BONUS_COLUMN = 11
PATH_BONUS_CROSS = 12

HOMING_MIN      = 32            ; homing keeps the heading between these
HOMING_MAX      = 96
HOMING_FLOOR    = 168           ; below this row a diver no longer turns at the ship

; Starts enemy X on path A from the path's start place.
.proc Path_Start            ; takes X = enemy, A = path: starts it from the path's start place. X kept; clobbers A Y ptr0
    jsr Path_Load
    ldy #1
    lda (ptr0),y
    ldy en_mirror,x
    beq @x
    eor #$FF                    ; 248 - x, mirrored
    clc
    adc #249
@x:
    sta en_x,x
    ldy #2
    lda (ptr0),y
    sta en_y,x
    jmp Path_Begin
.endproc

; Starts enemy X on path A from where it is.
.proc Path_Start_Here       ; takes X = enemy, A = path: starts it from where the enemy is. X kept; clobbers A Y ptr0
    jsr Path_Load
.endproc
    ; fall through

.proc Path_Begin            ; takes X = enemy, ptr0 = path: heading and first step. X kept; clobbers A Y
    lda #$80
    sta en_xf,x
    sta en_yf,x
    ldy #0
    lda (ptr0),y
    ldy en_mirror,x
    beq @angle
    eor #$FF                    ; 128 - angle, mirrored
    clc
    adc #129
@angle:
    sta en_angle,x
    lda #0
    sta en_seg,x
    lda ptr0
    clc
    adc #3
    sta en_plo,x
    lda ptr0+1
    adc #0
    sta en_phi,x
    rts
.endproc

.proc Path_Load             ; takes A = path; returns ptr0 = its data. Clobbers Y
    tay
    lda PathLo,y
    sta ptr0
    lda PathHi,y
    sta ptr0+1
    rts
.endproc

; Moves enemy X one frame along its path. Carry set once the path is done.
.proc Path_Move             ; takes X = enemy: one frame along its path; returns carry set once it is done. X kept; clobbers A Y ptr0
    lda en_plo,x
    sta ptr0
    lda en_phi,x
    sta ptr0+1
    lda en_seg,x
    bne @run
    ldy #0
    lda (ptr0),y
    beq @ended
    sta en_seg,x
    iny
    lda (ptr0),y
    sta en_turn,x
    lda ptr0
    clc
    adc #2
    sta en_plo,x
    bcc @run
    inc en_phi,x
@run:
    dec en_seg,x
    lda en_turn,x
    cmp #TURN_HOME
    beq @homing
    ldy en_mirror,x
    beq @turn
    eor #$FF
    clc
    adc #1
@turn:
    clc
    adc en_angle,x
    sta en_angle,x
    jsr Path_Step
    clc
    rts
@ended:
    jsr Path_Step
    sec
    rts
@homing:
    lda en_y,x
    cmp #HOMING_FLOOR
    bcs @straight               ; near the ship: no more turning
    lda frame
    and #3
    cmp homing_turns
    bcs @straight               ; a turn in homing_turns of every 4 frames

    lda ship_x
    clc
    adc #4
    cmp en_x,x
    bcs @steer_right
    ; ship to the left: toward 128
    lda en_angle,x
    cmp #HOMING_MAX
    bcs @straight
    inc en_angle,x
    bne @straight
@steer_right:
    lda en_angle,x
    cmp #HOMING_MIN + 1
    bcc @straight
    dec en_angle,x
@straight:
    jsr Path_Step
    clc
    rts
.endproc

; Adds the velocity of the heading to the position.
.proc Path_Step             ; takes X = enemy: adds its heading's velocity to its place. X kept; clobbers A Y
    lda en_angle,x
    lsr a
    lsr a
    lsr a
    tay                         ; direction 0..31
    lda en_xf,x
    clc
    adc VelLo,y
    sta en_xf,x
    lda en_x,x
    adc VelHi,y
    sta en_x,x
    tya
    clc
    adc #24                     ; sine = cosine a quarter turn back
    and #31
    tay
    lda en_yf,x
    clc
    adc VelLo,y
    sta en_yf,x
    lda en_y,x
    adc VelHi,y
    sta en_y,x
    rts
.endproc

.segment "RODATA"
PathLo: .lobytes PathEntryLoop, PathEntrySweep, PathBonusS, PathBonusLoop, PathDiveLoop, PathDiveSwoop
        .lobytes PathShardHome, PathShard, PathBonusDive, PathBonusWeave, PathShardSide
        .lobytes PathBonusColumn, PathBonusCross
PathHi: .hibytes PathEntryLoop, PathEntrySweep, PathBonusS, PathBonusLoop, PathDiveLoop, PathDiveSwoop
        .hibytes PathShardHome, PathShard, PathBonusDive, PathBonusWeave, PathShardSide
        .hibytes PathBonusColumn, PathBonusCross

;                 heading x    y
PathEntryLoop:  .byte 64,  48,  8       ; down from the top, a loop inward
                .byte 24, 0,  64, <-4,  12, 0,  0
PathEntrySweep: .byte 16,  0,   28      ; in from the side, a wide turn back
                .byte 40, 0,  32, 4,  20, 0,  0
PathBonusS:     .byte 64,  40,  8       ; down, across the field, down again
                .byte 30, 0,  16, <-4,  56, 0,  16, 4,  0
PathBonusLoop:  .byte 32,  0,   24      ; down-right, a full loop, away
                .byte 24, 0,  64, 4,  36, 0,  20, <-2,  0
PathDiveLoop:   .byte 192, 0,   0       ; up, over outward, then down at the ship
                .byte 32, <-4,  90, TURN_HOME,  0
PathDiveSwoop:  .byte 192, 0,   0       ; a tight turn, a weave, then at the ship
                .byte 16, <-8,  30, TURN_HOME,  16, 2,  16, <-2,  60, TURN_HOME,  0
PathShard:      .byte 64,  0,   0       ; straight down, one over the other, then apart
                .byte 24, 0,  10, 2,  0
PathShardHome:  .byte 64,  0,   0       ; straight down, then bending at the ship
                .byte 24, 0,  40, TURN_HOME,  0
PathShardSide:  .byte 128, 0,   0       ; out to the side, a slow turn, then down
                .byte 16, 0,  32, <-2,  0
PathBonusDive:  .byte 64,  96,  8       ; straight down, a swerve, out at the side
                .byte 40, 0,  32, <-2,  60, 0,  0
PathBonusWeave: .byte 16,  0,   60      ; in from the side, weaving across
                .byte 20, 2,  20, <-2,  20, 2,  20, <-2,  30, 2,  0

PathBonusColumn: .byte 64, 100, 16      ; a column straight down, a hairpin outward, back up
                .byte 64, 0,  32, 4,  100, 0,  0
PathBonusCross: .byte 56,  80,  16      ; slanting in, a turn under the middle, slanting out
                .byte 50, 0,  8, 2,  90, 0,  0

; Velocity at two pixels a frame for the 32 headings, in 1/256 pixels.
VelLo:
    .lobytes 512, 502, 473, 426, 362, 284, 196, 100
    .lobytes 0, -100, -196, -284, -362, -426, -473, -502
    .lobytes -512, -502, -473, -426, -362, -284, -196, -100
    .lobytes 0, 100, 196, 284, 362, 426, 473, 502
VelHi:
    .hibytes 512, 502, 473, 426, 362, 284, 196, 100
    .hibytes 0, -100, -196, -284, -362, -426, -473, -502
    .hibytes -512, -502, -473, -426, -362, -284, -196, -100
    .hibytes 0, 100, 196, 284, 362, 426, 473, 502
.segment "CODE"
