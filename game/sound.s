; Sound engine. Music: four streams of (note, duration) pairs, one per channel,
; stepped once a frame from the NMI. Each note is let go one frame before the
; next begins, so that a repeated note strikes again. Effects: streams of
; (note, volume, frames) triples that take a channel over for a moment; the
; music keeps counting underneath, and when the effect ends its note sounds
; again if it still has time to run.
;
; The machine turns each channel into a MIDI note: a pulse's volume becomes
; the velocity, but the triangle always sounds at a fixed, very low velocity
; (a pad at best) and the noise is a gunshot whose pitch follows its period.
; So the tracks keep their melody and bass on the pulses; in play the tune
; has pulse 1 (melody and bass in one line), the effects take pulse 2 and
; the noise, and the triangle is silent.
; In the demo the effects meant for a pulse go to the triangle, so the title
; theme flies on untouched.
;
; A paced track counts its durations in steps whose length in frames follows
; the enemies left (Music_SetPace): the fewer, the faster. The play music is
; four such tracks, one a band of four waves; each is an order list of
; phrases (NOTE_CALL, with a transposition), and when a jingle or GET READY
; breaks into it, it comes back at the phrase after the one it left.
;
; The main loop only posts requests (one byte each) and the NMI acts on them,
; so the engine never sees a pointer half written.
;
; Defined when assembling, MUTE_MUSIC, MUTE_EFFECTS and SOLO_CHANNEL=n make
; the measuring cartridges of tools/music-loudness.sh.

NOTE_REST       = 0
NOTE_CALL       = $FB           ; next bytes: phrase address (lo, hi), semitones
NOTE_RETURN     = $FC           ; back from the phrase to the order list
NOTE_VOLUME     = $FD           ; next byte: volume of the notes that follow
NOTE_LOOP       = $FE           ; back to the start of the stream
NOTE_END        = $FF

PULSE_CTRL      = %10110000     ; half duty, constant volume
TRI_CTRL        = $FF
NOISE_CTRL      = %00110000
LEN_PULSE       = %00001000     ; length index 1: 127 frames; we release it
LEN_TRI         = %00010000     ; the triangle's index sits one bit higher
MUSIC_VOLUME    = 10
REQ_STOP        = $FF
NO_TRACK        = $FF
CH_PULSE2       = 1
CH_TRIANGLE     = 2
CH_NOISE        = 3
PACE_MAX        = 40            ; enemies alive at the slowest pace
NOTE_LAST       = E7            ; the period table's highest note

; TrackFlags
TF_LOOPS        = $80           ; asked for again while it plays, it goes on
TF_PACED        = $40           ; durations in steps that follow the pace
; TrackNext: what follows a track whose streams have all ended
NEXT_NONE       = $FF
NEXT_RESUME     = $FE           ; the looping track it interrupted
NEXT_PLAY       = $FD           ; the wave's tune: the bonus tune or the play tune

.segment "BSS"
music_req:      .res 1          ; 0 none, track + 1, or REQ_STOP
mus_pace:       .res 1          ; enemies alive, set by the game
mus_track:      .res 1          ; the track playing, or NO_TRACK
mus_loop:       .res 1          ; the last looping track, for NEXT_RESUME
mus_paced:      .res 1          ; TF_PACED when the track follows the pace
mus_sub:        .res 1          ; frames to the next step
mus_tick:       .res 1          ; 1: the streams step this frame
sfx_req:        .res 4          ; per channel: 0 none, effect + 1
mus_active:     .res 4
mus_timer:      .res 4          ; steps left of the note
mus_note:       .res 4          ; the note sounding, 0 when let go
mus_volume:     .res 4
mus_lo:         .res 4          ; where each stream is
mus_hi:         .res 4
mus_start_lo:   .res 4          ; where it loops to
mus_start_hi:   .res 4
mus_ret_lo:     .res 4          ; where a phrase returns to
mus_ret_hi:     .res 4
mus_shift:      .res 4          ; semitones added to the phrase's notes
mus_resume:     .res 1          ; the paced track a break comes back to, or NO_TRACK
mus_resume_lo:  .res 1          ; its next phrase in the order list
mus_resume_hi:  .res 1
mus_row:        .res 1          ; the paced track's row of PaceFrames
mus_round:      .res 1          ; times the paced track has come round
sfx_active:     .res 4
sfx_prio:       .res 4          ; priority of the effect playing
sfx_timer:      .res 4
sfx_lo:         .res 4
sfx_hi:         .res 4
sfx_effect:     .res 1          ; Sfx_Play's effect (main loop)
snd_vol:        .res 1          ; Snd_Note's volume (NMI)
mus_dyn:        .res 1          ; added to every music note's volume (signed)
snd_lo:         .res 1          ; Snd_Note's period
snd_hi:         .res 1
snd_keep_y:     .res 1          ; Snd_Release keeps Y here

.segment "CODE"

; Turns the channels on, no track playing. Clobbers A.
.proc Sound_Init
    lda #CHANNELS_ON
    sta APU_STATUS
    lda #NO_TRACK
    sta mus_track
    sta mus_loop
    sta mus_resume
    lda #1
    sta mus_sub
    rts
.endproc

; ---- main-loop side ----

; X = track; ignored in the demo, which flies to the title theme. Clobbers A, X.
.proc Music_Play
    lda demo
    bne done
    inx
    stx music_req
done:
    rts
.endproc

; Stops the music (not in the demo). Clobbers A.
.proc Music_Stop
    lda demo
    bne done
    lda #REQ_STOP
    sta music_req
done:
    rts
.endproc

; A = enemies alive (0..40): a paced track's tempo follows it. Keeps A, X, Y.
.proc Music_SetPace
    sta mus_pace
    rts
.endproc

; X = effect; some bring a second one on another channel. A request waiting
; on a channel gives way only to one at least as important. Clobbers A, X, Y.
.proc Sfx_Play
    effect = sfx_effect
next:
    ldy SfxChannel,x
    lda demo
    beq routed
    cpy #CH_TRIANGLE
    bcs routed
    ldy #CH_TRIANGLE            ; the demo leaves the title theme's pulses alone
routed:
    stx effect
    lda sfx_req,y
    beq take
    tax
    lda SfxPriority - 1,x       ; the waiting request's
    ldx effect
    cmp SfxPriority,x
    beq take
    bcs also                    ; it matters more: it stays
take:
    txa
    clc
    adc #1
    sta sfx_req,y
also:
    lda SfxAlso,x
    tax
    bpl next
    rts
.endproc

; ---- NMI side ----

; One frame of sound: requests, the step clock, every channel, what follows
; a finished track. Clobbers A, X, Y.
.proc Sound_Step
    jsr Snd_TakeMusic
    jsr Snd_TakeEffects
    jsr Snd_Clock
    ldx #3
channel:
    jsr Snd_StepMusic
    jsr Snd_StepEffect
    dex
    bpl channel
    jmp Snd_FollowTrack
.endproc

; Acts on the main loop's music request. Clobbers A, X, Y.
.proc Snd_TakeMusic
    lda music_req
    beq done
    ldy #0
    sty music_req
    cmp #REQ_STOP
    beq Snd_StopMusic
    tay
    dey
    cpy mus_track
    bne start
    lda TrackFlags,y
    and #TF_LOOPS
    bne done                    ; already playing: it goes on
start:
    tya
    jmp Snd_StartTrack
done:
    rts
.endproc

; Every music stream ends, no track follows. Clobbers A, X.
.proc Snd_StopMusic
    lda #NO_TRACK
    sta mus_track
    sta mus_loop
    sta mus_resume
    ldx #3
stream:
    lda #0
    sta mus_active,x
    jsr Snd_ReleaseMusic
    dex
    bpl stream
    rts
.endproc

; Starts track A on all four streams. Clobbers A, X, Y.
.proc Snd_StartTrack
    sta mus_track
    tay
    lda TrackFlags,y
    bpl not_looping
    sty mus_loop                ; a jingle that resumes comes back to it
    bmi paced
not_looping:
    lda TrackNext,y
    cmp #NEXT_RESUME
    beq paced
    lda #NO_TRACK
    sta mus_loop
paced:
    lda TrackFlags,y
    and #TF_PACED
    sta mus_paced
    bne keep_place
    lda TrackNext,y
    cmp #NEXT_NONE
    bne keep_place
    lda #NO_TRACK               ; the game's music is over: its pieces start
    sta mus_resume              ; from the top next time
keep_place:
    lda TrackPaceRow,y
    sta mus_row
    lda #1
    sta mus_sub                 ; the first step is this frame
    tya
    asl a
    asl a
    tay                         ; 4 streams a track
    ldx #0
stream:
    lda TrackLo,y
    sta mus_lo,x
    sta mus_start_lo,x
    lda TrackHi,y
    sta mus_hi,x
    sta mus_start_hi,x
    lda #1
    sta mus_active,x
    sta mus_timer,x
    lda #MUSIC_VOLUME
    sta mus_volume,x
    lda #0
    sta mus_shift,x
    jsr Snd_ReleaseMusic
    iny
    inx
    cpx #4
    bne stream
    lda mus_paced
    beq done
    lda mus_track               ; a piece broken into: its next phrase
    cmp mus_resume
    bne from_top
    lda mus_resume_lo
    sta mus_lo
    lda mus_resume_hi
    sta mus_hi
    rts
from_top:
    lda #0
    sta mus_round
done:
    rts
.endproc

; Starts the effects the main loop asked for, unless a more important one
; has the channel. Clobbers A, X, Y.
.proc Snd_TakeEffects
    ldx #3
channel:
    ldy sfx_req,x
    beq next
    lda #0
    sta sfx_req,x
    dey                         ; the effect
    lda sfx_active,x
    beq start
    lda SfxPriority,y
    cmp sfx_prio,x
    bcc next                    ; the one playing matters more
start:
    lda SfxPriority,y
    sta sfx_prio,x
    lda SfxLo,y
    sta sfx_lo,x
    lda SfxHi,y
    sta sfx_hi,x
    lda #1
    sta sfx_active,x
    sta sfx_timer,x
next:
    dex
    bpl channel
    rts
.endproc

; Sets mus_tick when the music steps this frame: every frame, or for a paced
; track every PaceFrames[enemies / 4] frames (at ease again once none are
; left). Clobbers A, Y.
.proc Snd_Clock
    lda #0
    sta mus_tick
    dec mus_sub
    bne done
    inc mus_tick
    lda #1
    ldy mus_paced
    beq reload
    lda mus_pace
    beq slowest
    cmp #PACE_MAX
    bcc scale
slowest:
    lda #PACE_MAX
scale:
    lsr a
    lsr a
    clc
    adc mus_row
    tay
    lda PaceFrames,y
reload:
    sta mus_sub
done:
    rts
.endproc

; Music stream of channel X, one frame. X kept; clobbers A, Y.
.proc Snd_StepMusic
    lda mus_active,x
    beq done
    lda mus_tick
    beq between
    dec mus_timer,x
    beq Snd_FetchMusic
between:
    lda mus_timer,x             ; the last frame of the note: quiet
    cmp #1
    bne done
    lda mus_sub
    cmp #1
    bne done
    lda #0
    sta mus_note,x
    jmp Snd_ReleaseMusic
done:
    rts
.endproc

; Reads channel X's stream up to its next note and plays it. X kept;
; clobbers A, Y.
.proc Snd_FetchMusic
    lda mus_lo,x
    sta snd_cur
    lda mus_hi,x
    sta snd_cur+1
read:
    ldy #0
    lda (snd_cur),y
    cmp #NOTE_END
    beq finish
    cmp #NOTE_LOOP
    beq loop
    cmp #NOTE_VOLUME
    beq volume
    cmp #NOTE_CALL
    beq call
    cmp #NOTE_RETURN
    bne note
    lda mus_ret_lo,x
    sta snd_cur
    lda mus_ret_hi,x
    sta snd_cur+1
    jmp read
volume:
    iny
    lda (snd_cur),y
    sta mus_volume,x
    jsr Snd_Advance2
    jmp read
call:
    jsr Snd_Call
    jmp read
loop:
    lda mus_paced
    beq restart
    inc mus_round               ; the piece comes round in another key
restart:
    lda mus_start_lo,x
    sta snd_cur
    lda mus_start_hi,x
    sta snd_cur+1
    jmp read
finish:
    lda #0
    sta mus_active,x
    sta mus_note,x
    jmp Snd_ReleaseMusic
note:
    cmp #NOTE_REST
    beq rest
    clc
    adc mus_shift,x
rest:
    sta mus_note,x
    iny
    lda (snd_cur),y
    sta mus_timer,x
    jsr Snd_Advance2
    lda snd_cur
    sta mus_lo,x
    lda snd_cur+1
    sta mus_hi,x
    lda sfx_active,x
    bne busy                    ; an effect has the channel
    jmp Snd_MusicNote
busy:
    rts
.endproc

; Channel X's stream at snd_cur holds NOTE_CALL: snd_cur moves to the phrase,
; the return address and transposition are kept; in a paced track the
; transposition rises with the rounds (RoundShift) and a break comes back
; to the entry after this one. X kept; clobbers A, Y.
.proc Snd_Call
    lda snd_cur
    clc
    adc #4
    sta mus_ret_lo,x
    lda snd_cur+1
    adc #0
    sta mus_ret_hi,x
    lda mus_paced
    beq as_written
    lda mus_round
    and #3
    tay
    lda RoundShift,y
as_written:
    ldy #3
    clc
    adc (snd_cur),y
    sta mus_shift,x
    dey
    lda (snd_cur),y
    pha
    dey
    lda (snd_cur),y
    sta snd_cur
    pla
    sta snd_cur+1
    lda mus_paced
    beq done
    lda mus_track
    sta mus_resume
    lda mus_ret_lo,x
    sta mus_resume_lo
    lda mus_ret_hi,x
    sta mus_resume_hi
done:
    rts
.endproc

; snd_cur += 2. Clobbers A.
.proc Snd_Advance2
    lda snd_cur
    clc
    adc #2
    sta snd_cur
    bcc done
    inc snd_cur+1
done:
    rts
.endproc

; Effect stream of channel X, one frame; when it ends, the music note under
; it sounds again. X kept; clobbers A, Y.
.proc Snd_StepEffect
    note = snd_lo               ; free until Snd_Note
    lda sfx_active,x
    beq done
    dec sfx_timer,x
    bne done
    lda sfx_lo,x
    sta snd_cur
    lda sfx_hi,x
    sta snd_cur+1
    ldy #0
    lda (snd_cur),y
    beq finish
    sta note
    iny
    lda (snd_cur),y
    pha                         ; volume
    iny
    lda (snd_cur),y
    sta sfx_timer,x
    lda sfx_lo,x
    clc
    adc #3
    sta sfx_lo,x
    bcc same_page
    inc sfx_hi,x
same_page:
    ; a pitched effect sounds in the key of the piece playing: the track's
    ; key and the melody's transposition, folded to within a fourth, the
    ; note kept inside the period table by octaves
    cpx #CH_NOISE
    beq keyed
    ldy mus_track
    bmi keyed                   ; NO_TRACK
    lda TrackKey,y
    clc
    adc mus_shift               ; pulse 1's
    clc
    adc #48
fold:
    cmp #12
    bcc folded
    sbc #12
    bcs fold
folded:
    cmp #6
    bcc up
    sbc #12                     ; down instead (carry set here)
up:
    clc
    adc note
    cmp #NOTE_FIRST
    bcs not_low
    adc #12
not_low:
    cmp #NOTE_LAST + 1
    bcc in_table
    sbc #12
in_table:
    sta note
keyed:
    pla
    tay
    lda note
.ifdef MUTE_EFFECTS
    jmp Snd_Release
.endif
    jmp Snd_Note
finish:
    lda #0
    sta sfx_active,x
    sta sfx_prio,x
    lda mus_active,x
    beq silent
    jmp Snd_MusicNote
silent:
    jmp Snd_Release
done:
    rts
.endproc

; What follows a track whose streams have all ended. Clobbers A, X, Y.
.proc Snd_FollowTrack
    ldy mus_track
    bmi done                    ; NO_TRACK
    ldx #3
stream:
    lda mus_active,x
    bne done
    dex
    bpl stream
    lda #NO_TRACK
    sta mus_track
    lda TrackNext,y
    cmp #NEXT_PLAY
    beq play
    cmp #NEXT_RESUME
    bne start
    lda mus_loop
    bmi done
    bpl start
play:
    lda #TRACK_BONUS
    ldy bonus_wave
    bne start
    lda wave                    ; a piece for each band of four waves
    sec
    sbc #1
    lsr a
    lsr a
    and #3
    tay
    lda PlayPieces,y
start:
    cmp #NEXT_NONE
    beq done
    jmp Snd_StartTrack
done:
    rts
.endproc

; Lets channel X's note go unless an effect is playing there. X, Y kept;
; clobbers A.
.proc Snd_ReleaseMusic
    lda sfx_active,x
    bne done
    jmp Snd_Release
done:
    rts
.endproc

; Sounds channel X's music note (mus_note; NOTE_REST is quiet). X kept;
; clobbers A, Y.
.proc Snd_MusicNote
.ifdef MUTE_MUSIC
    jmp Snd_Release
.endif
    lda mus_note,x
    beq Snd_Release
    lda mus_volume,x
    clc
    adc mus_dyn
    bmi softest
    beq softest
    cmp #16
    bcc volume
    lda #15
    bne volume
softest:
    lda #1
volume:
    tay
    lda mus_note,x
    jmp Snd_Note
.endproc

DYN_ATTRACT     = <-3           ; title, table, demo, initials: the music steps back
DYN_BREATH      = <-4           ; GAME OVER and the record: a breath
DYN_LATE_WAVE   = 13            ; from this wave the tune is a step louder
; The music's loudness follows the game, once a frame from the main loop:
; quieter in the attract mode, a breath at GAME OVER, a step up in late
; waves and another with the last few enemies. Clobbers A Y.
.proc Music_Dynamics        ; sets mus_dyn from the mode, phase, wave and enemies left. Clobbers A Y
    lda #DYN_ATTRACT
    ldy mode
    cpy #MODE_GAME
    bne set
    ldy demo
    bne set
    lda #DYN_BREATH
    ldy phase
    cpy #PH_OVER
    bcs set                     ; GAME OVER, the record
    ldy #0
    lda wave
    cmp #DYN_LATE_WAVE
    bcc few
    iny
few:
    lda phase
    cmp #PH_PLAY
    bne level
    lda bonus_wave
    bne level
    lda alive
    beq level
    cmp #LAST_FEW + 1
    bcs level
    iny
level:
    tya
set:
    sta mus_dyn
    rts
.endproc

; Lets channel X's note go: a period of 0 is silence. X, Y kept; clobbers A.
.proc Snd_Release
    keep_y = snd_keep_y
    txa
    asl a
    asl a
    sty keep_y
    tay
    lda #0
    sta SQ1_LO,y                ; period low / noise period
    cpx #CH_NOISE
    beq restore
    sta SQ1_HI,y
restore:
    ldy keep_y
    rts
.endproc

; Plays note A at volume Y on channel X (noise: A is the noise period 1-15).
; X kept; clobbers A, Y.
.proc Snd_Note
    volume = snd_vol
    period_lo = snd_lo
    period_hi = snd_hi
.ifdef SOLO_CHANNEL
    cpx #SOLO_CHANNEL
    beq solo
    rts
solo:
.endif
    sty volume
    cpx #CH_NOISE
    beq noise
    sec
    sbc #NOTE_FIRST
    tay
    lda PeriodLo,y
    sta period_lo
    lda PeriodHi,y
    sta period_hi
    txa
    asl a
    asl a
    tay
    cpx #CH_TRIANGLE
    beq triangle
    lda volume
    ora #PULSE_CTRL
    sta SQ1_VOL,y
    lda period_lo
    sta SQ1_LO,y
    lda period_hi
    ora #LEN_PULSE
    sta SQ1_HI,y
    rts
triangle:
    lda #TRI_CTRL
    sta TRI_LINEAR
    lda period_lo
    sta SQ1_LO,y
    lda period_hi
    ora #LEN_TRI
    sta SQ1_HI,y
    rts
noise:
    sta NOISE_LO
    lda volume
    ora #NOISE_CTRL
    sta NOISE_VOL
    lda #LEN_PULSE
    sta NOISE_HI
    rts
.endproc
