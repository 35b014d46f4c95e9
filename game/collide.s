; Collisions: shots against enemies, bombs and diving enemies against the ship.

SHOT_HIT_DX     = 4             ; shot x - enemy x in -4..3
SHOT_HIT_DY     = 6             ; shot y - enemy y in -6..10: the shot's 6 rows meet the body's 12
ENEMY_RAM_DY    = 4             ; an enemy rams with the point this far under en_y, its body's middle
SHIP_TOP_SLACK  = 2             ; a bomb's centre this far above the ship still counts
DIVER_REACH     = 2             ; an enemy reaches this much further than a bomb

.proc Collide_Step          ; shots against enemies; bombs, divers, shards against the ship and the wing. Clobbers A X Y tmp0-4
    jsr Collide_Shots
    lda player_state
    bne @done
    jsr Collide_Bombs
    jmp Collide_Divers
@done:
    rts
.endproc

.proc Collide_Shots         ; each shot against each enemy it can hit. Clobbers A X Y tmp0 tmp2 hit_shot
    hit_shot = tmp3
    ldy #SHOT_COUNT - 1
@shot:
    lda shot_y,y
    beq @next_shot
    ldx #ENEMY_COUNT - 1
@enemy:
    lda en_state,x
    cmp #EN_ENTER
    bcc @next_enemy             ; none or waiting
    cmp #EN_BOOM
    beq @next_enemy
    cmp #EN_SHARD
    bne @in_reach
    lda en_timer,x
    bne @next_enemy             ; a shard just born: out of reach a moment
@in_reach:
    lda shot_x,y
    sec
    sbc en_x,x
    clc
    adc #SHOT_HIT_DX
    cmp #SHOT_HIT_DX * 2
    bcs @next_enemy
    lda shot_y,y
    sec
    sbc en_y,x
    clc
    adc #SHOT_HIT_DY
    cmp #SHOT_HIT_DY + ENEMY_BODY_H - ENEMY_TOP_DY
    bcs @next_enemy
    lda en_y,x
    cmp field_top
    bcc @next_enemy             ; hidden under the HUD or a banner
    lda #0
    sta shot_y,y
    sty hit_shot
    jsr Record_Hit
    jsr Enemy_Destroy
    jsr Wing_Count
    ldy hit_shot
    jmp @next_shot
@next_enemy:
    dex
    bpl @enemy
@next_shot:
    dey
    bpl @shot
    rts
.endproc

; A bomb whose centre falls inside the ship's outline destroys it; inside
; the wing's, the wing. Clobbers A X Y tmp0-3.
.proc Collide_Bombs         ; a bomb inside the ship's or the wing's outline destroys it. Clobbers A X Y tmp0-3
    point_x = tmp0
    reach = tmp1
    ldx #BOMB_COUNT - 1
bomb:
    lda bomb_y,x
    beq next
    lda #0
    sta reach                   ; no extra reach
    lda bomb_x,x
    clc
    adc #4                      ; the bomb's centre
    sta point_x
    lda bomb_y,x
    clc
    adc #3
    jsr Hulls_Touch
    bcc next
    lda #0
    sta bomb_y,x
    tya
    bne wing_hit
    jmp Player_Kill
wing_hit:
    jsr Wing_Lose
next:
    dex
    bpl bomb
    rts
.endproc

; Is the point (tmp0, A) within the ship's outline or the wing's, widened
; by tmp1? Returns carry set on a touch, with Y = 0 for the ship, 1 for the
; wing. X kept; clobbers A Y tmp3 tmp4.
.proc Hulls_Touch           ; takes point_x, A = y, reach: carry set on a touch, Y = 0 ship, 1 wing. X kept; clobbers A Y tmp3 tmp4
    hull_x = tmp3
    point_y = tmp4
    sta point_y
    ldy ship_x
    sty hull_x
    jsr Hull_Touches
    ldy #0
    bcs done
    lda wing
    beq done                    ; carry clear: no wing to touch
    jsr Wing_X
    sta hull_x
    lda point_y
    jsr Hull_Touches
    ldy #1
done:
    rts
.endproc

; Is the point (tmp0, A) within the outline of the hull at x tmp3, widened
; by tmp1? The outline is a half-width for each band of four rows: a narrow
; nose, the wings, the exhausts. Returns carry set on a touch. X kept;
; clobbers A Y.
.proc Hull_Touches          ; takes point_x, A = y, reach, hull_x: carry set on a touch. X kept; clobbers A Y
    point_x = tmp0
    reach = tmp1
    hull_x = tmp3
    clc
    adc #SHIP_TOP_SLACK
    sec
    sbc #SHIP_Y
    bcc miss                    ; above the ship
    lsr a
    lsr a
    cmp #5
    bcs miss                    ; below it
    tay
    lda point_x
    sec
    sbc hull_x
    sec
    sbc #8                      ; x - the hull's centre line
    bcs right
    eor #$FF                    ; the distance to the left
    adc #1
right:
    sec
    sbc reach
    bcc touch                   ; within the extra reach
    cmp ShipHalfWidth,y
    bcc touch
    beq touch
miss:
    clc
    rts
touch:
    sec
    rts
.endproc

; A diving enemy or a shard that flies into the ship or the wing takes it
; along (and scores nothing). Clobbers A X Y tmp0-4.
.proc Collide_Divers        ; a diver or shard that rams the ship or the wing: both blow up, no points. Clobbers A X Y tmp0-4
    point_x = tmp0
    reach = tmp1
    ldx #ENEMY_COUNT - 1
enemy:
    lda en_state,x
    cmp #EN_DIVE
    beq check
    cmp #EN_SHARD
    bne next
    lda en_timer,x
    bne next                    ; a shard that cannot be shot yet cannot hit either
check:
    lda #DIVER_REACH
    sta reach
    lda en_x,x
    clc
    adc #4
    sta point_x
    lda en_y,x
    clc
    adc #ENEMY_RAM_DY
    jsr Hulls_Touch
    bcc next
    tya
    pha
    jsr Enemy_Explode
    pla
    bne wing_hit
    jmp Player_Kill
wing_hit:
    jsr Wing_Lose
next:
    dex
    bpl enemy
    rts
.endproc

; Enemy X is shot down: points, explosion, sound. X kept.
.proc Enemy_Destroy         ; takes X = enemy shot down: points, popup, explosion. X kept; clobbers A Y tmp0 tmp2
    enemy = tmp2
    ldy en_kind,x
    cpy #KIND_SPLITTER
    bcc @plain_enemy
    beq @split
    jmp Shard_Destroy
@split:
    jmp Enemy_Split
@plain_enemy:
    lda en_state,x
    cmp #EN_BONUS
    beq @bonus
    cmp #EN_DIVE
    beq @diving
    lda FormPoints,y
    jmp @score
@bonus:
    inc bonus_hits
    stx enemy
    ldx #SFX_BONUS_HIT
    jsr Sfx_Play
    ldx enemy
    ldy en_kind,x
    lda #BONUS_FLYER_POINTS
    jmp @popup
@diving:
    cpy #KIND_LEADER
    beq @leader
    ; an escort that falls with its leader raises the leader's worth
    lda en_group,x
    bmi @plain
    tay
    lda en_state,y
    cmp #EN_DIVE
    bne @plain_kind
    lda en_gkills,y
    clc
    adc #1
    sta en_gkills,y
@plain_kind:
    ldy en_kind,x
@plain:
    lda DivePoints,y
    jmp @popup
@leader:
    lda #LEADER_DIVE_POINTS
    ldy en_gkills,x
    beq @popup
@double:
    asl a
    dey
    bne @double
@popup:
    pha
    jsr Popup_Start
    pla
@score:
    stx enemy
    ldx #SCORE_TENS
    jsr Score_Add
    ldx enemy
.endproc
    ; fall through

; Enemy X blows up, with its sound. X kept; clobbers A Y tmp2.
.proc Enemy_Explode         ; takes X = enemy: it blows up, with its sound. X kept; clobbers A Y tmp2
    enemy = tmp2
    stx enemy
    lda #EN_BOOM
    sta en_state,x
    lda #ENEMY_BOOM_FRAMES
    sta en_timer,x
    lda #$FF
    sta en_group,x
    ldx #SFX_ENEMY_BOOM
    jsr Sfx_Play
    ldx enemy
    rts
.endproc

BONUS_FLYER_POINTS = 10
LEADER_DIVE_POINTS = 40
SHARD_POINTS    = 10
SHARD_SAFE_FRAMES = 8           ; a new shard cannot be shot (nor hit) this long
SHARD_SIDE_Y    = SHIP_Y - 72   ; split below this row: the shards fly out sideways
PAIR_POINTS     = 50
SHARD_GAP       = 12            ; rows between the two shards of a split

; A splitter is shot: it scores, and breaks into two shards that fall in
; its column, one over the other, then swerve apart (later at the ship). Its own place holds one shard, a
; free place the other (when there is none, one shard only). The shards know
; each other (en_group). X kept; clobbers A Y tmp0 tmp2.
.proc Enemy_Split           ; takes X = splitter shot: points, its two shards. X kept; clobbers A Y tmp0 tmp2
    splitter = tmp2
    ldy #KIND_SPLITTER
    lda en_state,x
    cmp #EN_DIVE
    bne in_form
    lda DivePoints,y
    pha
    jsr Popup_Start
    pla
    jmp score
in_form:
    lda FormPoints,y
score:
    stx splitter
    ldx #SCORE_TENS
    jsr Score_Add
    ldx #SFX_TWIST
    jsr Sfx_Play
    ldx splitter
    lda #$FF
    sta en_group,x
    lda #0
    jsr Shard_Start
    ; a free place for the other
    ldy #ENEMY_COUNT - 1
find:
    lda en_state,y
    beq found
    dey
    bpl find
    rts
found:
    tya
    sta en_group,x
    txa
    sta en_group,y
    lda en_x,x
    sta en_x,y
    lda en_y,x
    sec
    sbc #SHARD_GAP              ; the second falls above the first
    sta en_y,y
    tya
    tax
    lda #1
    jsr Shard_Start
    ldx splitter
    rts
.endproc

; Makes enemy X a shard heading out to the left (A = 0) or right (A = 1).
; X kept; clobbers A Y.
.proc Shard_Start           ; takes X = enemy, A = side (0 left, 1 right): makes it a shard. X kept; clobbers A Y
    sta en_mirror,x
    lda #EN_SHARD
    sta en_state,x
    lda #KIND_SHARD
    sta en_kind,x
    lda #SHARD_SAFE_FRAMES
    sta en_timer,x
    lda #0
    sta en_gkills,x             ; 1: its partner was shot
    lda en_y,x
    cmp #SHARD_SIDE_Y
    lda #PATH_SHARD_SIDE        ; close above the ship: out sideways first
    bcs path
    lda frame                   ; later waves: in shard_homing of every 4
    and #3                      ; frames a split's shards bend at the ship
    cmp shard_homing
    lda #PATH_SHARD
    bcs path
    lda #PATH_SHARD_HOME
path:
    jmp Path_Start_Here
.endproc

; A shard is shot: points, and when its partner was shot too, the pair
; bonus with its own sound. X kept; clobbers A Y tmp2.
.proc Shard_Destroy         ; takes X = shard shot: points, the pair bonus. X kept; clobbers A Y tmp0 tmp2
    shard = tmp2
    lda en_group,x
    bmi single
    tay
    lda en_state,y
    cmp #EN_SHARD
    bne partner_gone
    lda #1
    sta en_gkills,y             ; the partner now completes the pair
    bne single
partner_gone:
    lda en_gkills,x
    beq single
    lda #SHARD_POINTS + PAIR_POINTS
    jsr Popup_Start
    stx shard
    ldx #SFX_TWIST2
    jsr Sfx_Play
    ldx shard
    lda #SHARD_POINTS + PAIR_POINTS
    bne score
single:
    lda #SHARD_POINTS
    pha
    jsr Popup_Start
    pla
score:
    stx shard
    ldx #SCORE_TENS
    jsr Score_Add
    ldx shard
    lda #$FF
    sta en_group,x
    jmp Enemy_Explode
.endproc

.segment "RODATA"
FormPoints:     .byte 5, 8, 15, 10  ; x 10, by kind
DivePoints:     .byte 10, 16, 40, 20
; the ship's half-width at rows 0-3, 4-7, 8-11, 12-15 and 16-19 (with the
; top slack) around its centre line, for a point a bomb's radius wide
ShipHalfWidth:  .byte 2, 4, 6, 6, 4
.segment "CODE"
