; Enemies: the swaying formation, fly-ins, dive attacks and bombs.
; Every enemy has a formation slot (its index: row * 8 + column) that it
; flies home to.

.segment "BSS"
en_state:       .res ENEMY_COUNT
en_kind:        .res ENEMY_COUNT
en_x:           .res ENEMY_COUNT
en_xf:          .res ENEMY_COUNT    ; fraction of x (1/256 pixel)
en_y:           .res ENEMY_COUNT
en_yf:          .res ENEMY_COUNT
en_angle:       .res ENEMY_COUNT    ; heading, 256 to a turn, 0 = right, 64 = down
en_turn:        .res ENEMY_COUNT    ; heading change a frame in this path step
en_seg:         .res ENEMY_COUNT    ; frames left in this path step
en_plo:         .res ENEMY_COUNT    ; path step pointer
en_phi:         .res ENEMY_COUNT
en_mirror:      .res ENEMY_COUNT    ; 1: path mirrored left-right
en_timer:       .res ENEMY_COUNT    ; entry delay, explosion time
en_group:       .res ENEMY_COUNT    ; escorts: their leader's index; $FF none
en_gkills:      .res ENEMY_COUNT    ; leaders: escorts shot in this dive
en_bombs:       .res ENEMY_COUNT    ; bombs left in this dive; before the fly-in its path
bomb_x:         .res BOMB_COUNT
bomb_y:         .res BOMB_COUNT     ; 0 = free
bomb_yf:        .res BOMB_COUNT     ; sixteenths of y, in the high nibble
dive_push:      .res 1          ; adds dive_boost a frame; a carry out of it
dive_extra:     .res 1          ; (1) gives every diver a second step this frame
keep_x:         .res 1
bonus_group:    .res 1          ; the bonus wave's groups sent so far (BONUS_GROUPS: all)
bonus_timer:    .res 1          ; frames to its next group
bomb_dx:        .res BOMB_COUNT     ; x step a frame in 256ths of a pixel (signed): aimed bombs
bomb_xf:        .res BOMB_COUNT     ; fraction of x
drop_dx:        .res 1

.segment "CODE"

; Places a wave's enemies, all waiting to fly in. A = layout number.
.proc Enemies_Setup         ; takes A = layout: places the wave's enemies, waiting to fly in. Clobbers A X Y tmp0-3
    layout_base = tmp2
    arrival = tmp3
    column = tmp0
    asl a
    asl a
    sta layout_base             ; layout * 4
    lda #0
    sta arrival                 ; order of arrival
    sta bonus_total
    sta divers
    lda #(FORM_MIN_X + FORM_MAX_X) / 2
    sta form_x
    lda #0
    sta form_dir
    sta sway_acc
    ; a bonus wave sends its groups one after another (Bonus_Group)
    ldy #BONUS_GROUPS
    lda bonus_wave
    beq @groups
    ldy #0
    lda #1
    sta bonus_timer
@groups:
    sty bonus_group
    ldx #0
@enemy:
    lda #EN_NONE
    sta en_state,x
    lda #$FF
    sta en_group,x
    lda bonus_wave
    bne @next
    txa
    lsr a
    lsr a
    lsr a
    clc
    adc layout_base
    tay                         ; layout row entry
    txa
    and #7
    sta column
    lda LayoutMasks,y
    ldy column
    and BitMask,y
    beq @next
    ldy layout_base
    txa
    lsr a
    lsr a
    lsr a
    clc
    adc layout_base
    tay
    lda LayoutKinds,y
    sta en_kind,x
    ; splitters in row 1, where the wave's mask says
    txa
    and #$F8
    cmp #FORM_COLS
    bne @kind_done
    ldy column
    lda split_mask
    and BitMask,y
    beq @kind_done
    lda #KIND_SPLITTER
    sta en_kind,x
@kind_done:
    lda #EN_WAIT
    sta en_state,x
    inc bonus_total
    ; groups of four arrive one after another, alternating sides
    lda arrival
    lsr a
    lsr a
    tay
    and #1
    sta en_mirror,x
    lda EntryDelay,y
    sta column
    ; the path of the fly-in
    lda entry_path
    sta en_bombs,x
    lda arrival
    and #ENTRY_GROUP - 1
    asl a
    asl a
    asl a                       ; x ENTRY_GAP
    clc
    adc column
    sta en_timer,x
    inc arrival
@next:
    inx
    cpx #ENEMY_COUNT
    beq @placed
    jmp @enemy
@placed:
    lda bonus_total
    sta alive
    sta entering
    rts
.endproc

.proc Enemies_Step          ; one frame of every enemy, dives and bombs; counts alive. Clobbers A X Y tmp0-5
    alive_count = tmp4
    entering_count = tmp5
    jsr Formation_Sway
    lda dive_push
    clc
    adc dive_boost
    sta dive_push
    lda #0
    rol a
    sta dive_extra
    lda phase
    cmp #PH_PLAY
    bne @no_attack
    lda player_state
    bne @no_attack
    lda bonus_wave
    bne @no_attack
    lda entering
    beq @attack
    cmp fly_attack              ; later waves attack during the fly-in
    bcs @no_attack
@attack:
    ; dive attacks
    dec dive_timer
    bne @bombs
    lda entering
    bne @gap
    lda alive
    cmp #LAST_FEW + 1
    bcs @gap
    ; the last few dive one after another (in waves 1-2 less often)
    lda #LAST_DIVE_GAP
    ldy wave_row
    cpy #2
    bcs @last_gap
    lda #LAST_DIVE_GAP_EASY
@last_gap:
    sta dive_timer
    jsr Enemies_LaunchDive
    jmp @bombs
@gap:
    jsr Random
    and dive_spread
    clc
    adc dive_interval
    sta dive_timer
    lda divers
    ldy entering
    beq @room
    cmp #1                      ; one diver at a time during the fly-in
    bcs @bombs
@room:
    cmp max_divers
    bcs @bombs
    jsr Enemies_LaunchDive
@bombs:
    dec bomb_timer
    bne @no_attack
    lda bomb_interval
    sta bomb_timer
    jsr Enemies_Bomb
@no_attack:
    lda bonus_group
    cmp #BONUS_GROUPS
    bcs @count
    dec bonus_timer
    bne @count
    lda #BONUS_GROUP_GAP
    sta bonus_timer
    jsr Bonus_Group
@count:
    lda #0
    sta alive_count             ; alive this frame
    sta entering_count          ; still flying in
    sta divers
    ldx #ENEMY_COUNT - 1
@enemy:
    lda en_state,x
    beq @next
    inc alive_count
    jsr Enemy_Step
@next:
    dex
    bpl @enemy
    lda bonus_group
    cmp #BONUS_GROUPS
    bcs @all_sent
    inc alive_count             ; groups still to come: the wave goes on
@all_sent:
    lda alive_count
    sta alive
    lda entering_count
    sta entering
    rts
.endproc

; The formation sways sway_speed sixteenths of a pixel a frame, edge to edge.
; Clobbers A Y.
.proc Formation_Sway        ; moves the formation sway_speed sixteenths of a pixel. Clobbers A Y
    lda sway_acc
    and #15
    clc
    adc sway_speed
    sta sway_acc
    lsr a
    lsr a
    lsr a
    lsr a
    beq done                    ; whole pixels this frame
    tay
step:
    lda form_dir
    bne left
    inc form_x
    lda form_x
    cmp #FORM_MAX_X
    bcc next
    inc form_dir
    bne next
left:
    dec form_x
    lda form_x
    cmp #FORM_MIN_X + 1
    bcs next
    dec form_dir
next:
    dey
    bne step
done:
    rts
.endproc

; A formation bomb from a random enemy. In waves 1-8, while the formation is
; full, only a random place is tried, so bombs come as often as it is full;
; later and when few are left, the next enemy in formation (or diving high
; enough) drops it. Clobbers A X Y tmp0.
.proc Enemies_Bomb          ; a formation bomb from a random enemy. Clobbers A X Y tmp0
    aim_share = tmp0
    jsr Random
    and #ENEMY_COUNT - 1
    tax
    ldy #ENEMY_COUNT
    lda wave_row
    cmp #8
    bcs find
    lda alive
    cmp #9
    bcc find
    ldy #1
find:
    lda en_state,x
    cmp #EN_FORM
    beq drop
    cmp #EN_DIVE
    bne next
    lda en_y,x
    cmp #FORM_TOP
    bcc next
    cmp bomb_floor
    bcc drop
next:
    inx
    txa
    and #ENEMY_COUNT - 1
    tax
    dey
    bne find
    rts
drop:
    ; later waves angle a share of the formation's bombs at the ship
    ldy wave_row
    lda WaveAim,y
    beq straight
    sta aim_share
    jsr Random
    cmp aim_share
    bcs straight
    jmp Bomb_DropAimed
straight:
    jmp Bomb_Drop
.endproc

; One enemy's frame. X = index (kept).
.proc Enemy_Step            ; takes X = enemy: its frame by its state. X kept; clobbers A Y tmp0
    alive_count = tmp4
    entering_count = tmp5
    moved_from = tmp0
    lda en_state,x
    cmp #EN_WAIT
    beq @wait
    cmp #EN_ENTER
    beq @enter
    cmp #EN_HOME
    beq @home
    cmp #EN_FORM
    beq @form
    cmp #EN_DIVE
    bne @not_dive
    jmp @dive
@not_dive:
    cmp #EN_BONUS
    bne @not_bonus
    jmp @bonus
@not_bonus:
    cmp #EN_SHARD
    bne @boom
    jmp Shard_Step
@boom:
    ; exploding
    dec en_timer,x
    bne @out
    lda #EN_NONE
    sta en_state,x
    dec alive_count
@out:
    rts
@wait:
    inc entering_count
    dec en_timer,x
    bne @out
    jmp Enemy_StartEntry
@enter:
    inc entering_count
    lda en_x,x
    sta moved_from
    jsr Path_Move
    php
    jsr Enemy_Unwrap
    plp
    bcc @enter_fire
    lda #EN_HOME
    sta en_state,x
    rts
@enter_fire:
    ; from wave 6 enemies fire as they fly in
    lda wave
    cmp #FLY_BOMB_WAVE
    bcc @out
    lda phase
    cmp #PH_PLAY
    bne @out
    lda player_state
    bne @out
    lda en_y,x
    cmp #DIVER_BOMB_TOP
    bcc @out
    cmp #FLY_BOMB_BOT
    bcs @out
    cmp bomb_floor
    bcs @out
    jsr Random
    cmp #FLY_BOMB_CHANCE
    bcs @out
    jmp Bomb_Drop
@home:
    jmp Enemy_FlyHome
@form:
    jsr Enemy_HomeX
    sta en_x,x
    jsr Enemy_HomeY
    sta en_y,x
    rts
@dive:
    inc divers
    lda en_x,x
    sta moved_from
    jsr Path_Move
    lda dive_extra
    beq @dive_edge
    jsr Path_Move
@dive_edge:
    jsr Enemy_Edge
    ; bombs on the way down
    lda en_bombs,x
    beq @dive_bottom
    lda en_y,x
    cmp bomb_top
    bcc @dive_bottom
    cmp bomb_floor
    bcs @dive_bottom
    jsr Random
    cmp #DIVER_BOMB_CHANCE
    bcs @dive_bottom
    dec en_bombs,x
    jsr Bomb_Drop
@dive_bottom:
    lda en_y,x
    cmp #DIVE_BOTTOM
    bcs @dive_out
    rts
@dive_out:
    ; out through the bottom: one of the last few is gone for good (the
    ; wave ends soon), any other comes back in from the top to its place
    lda alive
    cmp #LAST_FEW + 1
    bcs @go_home
    lda #EN_NONE
    sta en_state,x
    dec alive_count
    rts
@go_home:
    lda #0
    sta en_y,x
    jsr Enemy_HomeX
    sta en_x,x
    lda #EN_HOME
    sta en_state,x
    lda #$FF
    sta en_group,x
    rts
@bonus:
    inc entering_count
    lda en_x,x
    sta moved_from
    jsr Path_Move
    php
    jsr Enemy_Wrapped           ; out through a side: gone, never back in at the other
    bcs @gone_flags
    lda en_y,x
    cmp #ESCAPE_Y
    bcs @gone_flags
    plp
    bcs @escaped
    rts
@gone_flags:
    plp
    jmp @gone
@escaped:
    lda en_y,x
    cmp #ESCAPE_Y
    bcs @gone
    lda en_x,x
    cmp #4
    bcc @gone
    cmp #248
    bcs @gone
    rts
@gone:
    lda #EN_NONE
    sta en_state,x
    dec alive_count
    rts
.endproc

DIVER_BOMB_CHANCE = 5           ; out of 256, each frame
FLY_BOMB_CHANCE = 1             ; the same for an enemy flying in
FLY_BOMB_WAVE   = 10            ; from this wave (dives during the fly-in from wave 6)
FLY_BOMB_BOT    = 130           ; it fires only above this row

; A shard: a diver's speed (slow enough to be shot twice over, a pair),
; turned back at the edges, gone at the bottom. X = index (kept).
.proc Shard_Step            ; takes X = shard: moves it, gone at the bottom. X kept; clobbers A Y tmp0
    alive_count = tmp4
    moved_from = tmp0
    lda en_timer,x
    beq move
    dec en_timer,x
move:
    lda en_x,x
    sta moved_from
    jsr Path_Move
    jsr Enemy_Edge

    lda en_y,x
    cmp #DIVE_BOTTOM
    bcc done
    lda #EN_NONE
    sta en_state,x
    dec alive_count
done:
    rts
.endproc

; Keeps enemy X on the screen after a move from x = tmp0: a move that wrapped
; round is undone, and at a side edge it turns back (its heading mirrored).
; X kept; clobbers A.
.proc Enemy_Edge            ; takes X = enemy, moved_from = its x before the move: keeps it on the screen. X kept; clobbers A
    jsr Enemy_Unwrap
    lda en_x,x
    cmp #EDGE_LEFT
    bcc left
    cmp #EDGE_RIGHT + 1
    bcs right
    rts
left:
    lda #EDGE_LEFT
    sta en_x,x
    lda en_angle,x
    sec
    sbc #65
    cmp #127
    bcc turn                    ; heading 65..191: to the left
    rts
right:
    lda #EDGE_RIGHT
    sta en_x,x
    lda en_angle,x
    clc
    adc #63
    cmp #127
    bcs done                    ; heading 193..63: to the right
turn:
    lda #128
    sec
    sbc en_angle,x
    sta en_angle,x
    lda en_mirror,x
    eor #1
    sta en_mirror,x
done:
    rts
.endproc

; A move of enemy X from x = tmp0 that wrapped round the screen's side is
; undone. X kept; clobbers A.
.proc Enemy_Unwrap          ; takes X = enemy, moved_from = its x before the move: undoes a wrap. X kept; clobbers A
    moved_from = tmp0
    jsr Enemy_Wrapped
    bcc inside
    lda moved_from              ; back where it was
    sta en_x,x
inside:
    rts
.endproc

; Did the move of enemy X from x = tmp0 (a few pixels) cross the screen's
; side, 255 to 0 or back? Returns carry set if so. X kept; clobbers A.
.proc Enemy_Wrapped         ; takes X = enemy, moved_from = its x before the move; returns carry set if it wrapped. X kept; clobbers A
    moved_from = tmp0
    lda en_x,x
    sec
    sbc moved_from
    beq no
    bmi leftward
    bcc yes                     ; rightward, yet lower: past 255
no:
    clc
    rts
leftward:
    bcc no                      ; leftward and lower: on the screen
yes:
    sec
    rts
.endproc

; A = home x of enemy X.
.proc Enemy_HomeX           ; takes X = enemy; returns A = its formation x. X kept; clobbers Y
    txa
    and #7
    tay
    lda FormColX,y
    clc
    adc form_x
    rts
.endproc

; A = home y of enemy X.
.proc Enemy_HomeY           ; takes X = enemy; returns A = its formation y. X kept; clobbers Y
    txa
    lsr a
    lsr a
    lsr a
    tay
    lda FormRowY,y
    rts
.endproc

; Moves enemy X toward its formation place; in formation on arrival.
.proc Enemy_FlyHome         ; takes X = enemy: a step toward its formation place. X kept; clobbers A Y tmp0 tmp1
    home_x = tmp0
    home_y = tmp1
    jsr Enemy_HomeX
    sta home_x
    sec
    sbc en_x,x
    beq @y
    bcc @go_left
    cmp #HOME_SPEED
    bcc @set_x
    lda #HOME_SPEED
    bne @add_x
@go_left:
    cmp #256 - HOME_SPEED
    bcs @set_x
    lda #256 - HOME_SPEED
@add_x:
    clc
    adc en_x,x
    sta en_x,x
    jmp @y
@set_x:
    lda home_x
    sta en_x,x
@y:
    jsr Enemy_HomeY
    sta home_y
    sec
    sbc en_y,x
    beq @arrived_y
    bcc @go_up
    cmp #HOME_SPEED
    bcc @set_y
    lda #HOME_SPEED
    bne @add_y
@go_up:
    cmp #256 - HOME_SPEED
    bcs @set_y
    lda #256 - HOME_SPEED
@add_y:
    clc
    adc en_y,x
    sta en_y,x
    rts
@set_y:
    lda home_y
    sta en_y,x
@arrived_y:
    lda en_x,x
    cmp home_x
    bne @done
    lda #EN_FORM
    sta en_state,x
@done:
    rts
.endproc

; Sends the bonus wave's next group: four free slots fly its path (its top
; bit: mirrored) one after another. Clobbers A X Y tmp0 tmp1.
.proc Bonus_Group           ; the bonus wave's next group of four waits to fly in. Clobbers A X Y tmp0 tmp1
    path = tmp0
    delay = tmp1
    ldy bonus_group
    inc bonus_group
    lda BonusGroups,y
    sta path
    lda #1
    sta delay
    ldx #ENEMY_COUNT - 1
@slot:
    lda en_state,x
    bne @next
    lda #EN_WAIT
    sta en_state,x
    tya
    and #1
    sta en_kind,x               ; drones and escorts by turns
    lda path
    and #$7F
    sta en_bombs,x
    lda path
    asl a
    lda #0
    rol a
    sta en_mirror,x
    lda delay
    sta en_timer,x
    inc bonus_total
    clc
    adc #ENTRY_GAP
    sta delay
    cmp #1 + ENTRY_GROUP * ENTRY_GAP
    beq @done
@next:
    dex
    bpl @slot
@done:
    rts
.endproc

; Starts enemy X on its fly-in (or bonus fly-through) path.
.proc Enemy_StartEntry      ; takes X = enemy: starts its fly-in path. X kept; clobbers A Y ptr0
    lda bonus_wave
    beq @normal
    lda #EN_BONUS
    bne @state
@normal:
    lda #EN_ENTER
@state:
    sta en_state,x
    lda en_bombs,x
    jmp Path_Start
.endproc

; Launches a dive: a drone alone, an escort with its neighbour, a leader with
; up to two escorts from the row below.
.proc Enemies_LaunchDive    ; a random enemy in formation dives, with escorts. Clobbers A X Y tmp1-3 ptr0
    leader = tmp2
    mirror = tmp1
    dive_path = tmp3
    jsr Random
    and #ENEMY_COUNT - 1
    tax
    ldy #ENEMY_COUNT
@find:
    lda en_state,x
    cmp #EN_FORM
    beq @found
    inx
    txa
    and #ENEMY_COUNT - 1
    tax
    dey
    bne @find
    rts
@found:
    stx leader                  ; the one who leads this dive
    lda #0
    sta en_gkills,x
    ldy en_kind,x
    lda DivePathOfKind,y
    sta dive_path
    ; mirror the path for divers on the right half
    lda #0
    sta mirror
    lda en_x,x
    bpl @side
    inc mirror
@side:
    jsr @launch
    lda wave_row
    beq @sound                  ; wave 1 dives alone
    ldx leader
    lda en_kind,x
    cmp #KIND_DRONE
    beq @sound
    cmp #KIND_ESCORT
    beq @pair
    cmp #KIND_LEADER
    bne @sound
    ; leader: escorts below it, one column either side and straight below
    txa
    clc
    adc #FORM_COLS - 1
    jsr @escort
    lda leader
    clc
    adc #FORM_COLS + 1
    jsr @escort
    lda leader
    clc
    adc #FORM_COLS
    jsr @escort
    jmp @sound
@pair:
    txa
    eor #1                      ; the neighbour in its pair of columns
    jsr @escort
@sound:
    ldx leader
    lda #0
    sta en_gkills,x             ; from now on: escorts shot down
    ldx #SFX_DIVE
    jmp Sfx_Play

; joins enemy A to the dive if it is an escort in formation (at most two)
@escort:
    and #ENEMY_COUNT - 1
    tax
    lda en_state,x
    cmp #EN_FORM
    bne @no
    lda en_kind,x
    cmp #KIND_ESCORT
    bne @no
    ldy leader
    lda en_gkills,y             ; counts the escorts taken along until the dive ends
    cmp #2
    bcs @no
    adc #1
    sta en_gkills,y
    lda leader
    sta en_group,x
@launch:
    lda #EN_DIVE
    sta en_state,x
    lda mirror
    sta en_mirror,x
    lda dive_bombs
    lsr a
    sta en_bombs,x
    bcc @whole
    jsr Random                  ; dive_bombs counts halves: an odd count
    lsr a                       ; gives every other diver one bomb more
    lda en_bombs,x
    adc #0
    sta en_bombs,x
@whole:
    lda dive_path
    jmp Path_Start_Here
@no:
    rts
.endproc

; Drops a bomb under enemy X angled at the ship: AIM_STEP 256ths of a pixel
; a frame sideways for every pixel between them, at most AIM_MAX_DX.
.proc Bomb_DropAimed        ; takes X = enemy: a bomb under it angled at the ship, if one is free. X kept; clobbers A Y
    lda ship_x
    clc
    adc #4                      ; the bomb's centre at the ship's
    sec
    sbc en_x,x
    bcc left
    cmp #AIM_MAX_DX / AIM_STEP
    bcc right
    lda #AIM_MAX_DX / AIM_STEP
right:
    asl a
    asl a
    asl a
    .assert AIM_STEP = 8, error, "three shifts"
    bcc Bomb_DropDx             ; always (at most 120)
left:
    eor #$FF                    ; the distance - 1
    cmp #AIM_MAX_DX / AIM_STEP
    bcc near
    lda #AIM_MAX_DX / AIM_STEP - 1
near:
    asl a
    asl a
    asl a
    eor #$FF                    ; -((distance - 1) x 8) - 1
    sec
    sbc #AIM_STEP - 1           ; -(distance x 8)
    jmp Bomb_DropDx
.endproc

; Drops a bomb under enemy X, if a bomb is free.
.proc Bomb_Drop             ; takes X = enemy: a bomb under it, if one is free. X kept; clobbers A Y
    lda #0
.endproc
    ; fall through

.proc Bomb_DropDx           ; takes X = enemy, A = x step (signed 256ths a frame): a bomb under it. X kept; clobbers A Y
    sta drop_dx
    ldy #BOMB_COUNT - 1
@slot:
    lda bomb_y,y
    beq @drop
    dey
    bpl @slot
    rts
@drop:
    lda en_y,x
    clc
    adc #8
    sta bomb_y,y
    lda en_x,x
    sta bomb_x,y
    lda #0
    sta bomb_yf,y
    lda #$80
    sta bomb_xf,y
    lda drop_dx
    sta bomb_dx,y
    stx keep_x
    ldx #SFX_BOMB
    jsr Sfx_Play
    ldx keep_x
    rts
.endproc

.proc Bombs_Step            ; bombs fall (an aimed one also sideways, never past a side). Clobbers A X
    ldx #BOMB_COUNT - 1
@bomb:
    lda bomb_y,x
    beq @next
    lda bomb_dx,x
    beq @fall
    bmi @left
    clc
    adc bomb_xf,x
    sta bomb_xf,x
    bcc @fall
    lda bomb_x,x
    cmp #AIM_EDGE_RIGHT
    bcs @side
    inc bomb_x,x
    bne @fall
@left:
    clc
    adc bomb_xf,x
    sta bomb_xf,x
    bcs @fall
    lda bomb_x,x
    cmp #AIM_EDGE_LEFT + 1
    bcc @side
    dec bomb_x,x
    bne @fall
@side:
    lda #0                      ; at a side it falls straight on
    sta bomb_dx,x
@fall:
    lda bomb_yf,x
    clc
    adc bomb_frac
    sta bomb_yf,x
    lda bomb_y,x
    adc bomb_speed
    cmp #BOMB_BOTTOM
    bcc @keep
    lda #0
@keep:
    sta bomb_y,x
@next:
    dex
    bpl @bomb
    rts
.endproc

.segment "RODATA"
BitMask:        .byte $01, $02, $04, $08, $10, $20, $40, $80
FormColX:       .byte 0, 16, 32, 48, 64, 80, 96, 112
FormRowY:       .byte FORM_TOP, FORM_TOP + FORM_DY, FORM_TOP + 2 * FORM_DY, FORM_TOP + 3 * FORM_DY
EntryDelay:     .byte 1, 31, 61, 91, 121, 151, 181, 211
DivePathOfKind: .byte PATH_DIVE_LOOP, PATH_DIVE_SWOOP, PATH_DIVE_LOOP, PATH_DIVE_SWOOP
; the bonus wave's groups in order (path, $80: mirrored): columns down the
; middle and vees across it, each group where the last one's mirror image left
BonusGroups:    .byte PATH_BONUS_COLUMN, PATH_BONUS_COLUMN | $80, PATH_BONUS_CROSS, PATH_BONUS_CROSS | $80
                .byte PATH_BONUS_COLUMN, PATH_BONUS_COLUMN | $80, PATH_BONUS_CROSS, PATH_BONUS_CROSS | $80
                .byte PATH_BONUS_COLUMN, PATH_BONUS_COLUMN | $80
BONUS_GROUPS = * - BonusGroups
.segment "CODE"
