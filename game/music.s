; Music and sound effects as note tables. Notes are named (C4 = middle C,
; S = sharp). Durations are in frames (a quarter note is 14 frames), except
; in a paced track, whose durations are steps of an eighth note.
;
; Who sounds where: in the title, the high-score table and the jingles the
; melody is on pulse 1, the bass on pulse 2 and a soft pad on the triangle;
; in play the tune has pulse 1 alone (melody and bass in one line), the
; effects pulse 2 and the noise. The triangle sounds at a fixed, very low
; velocity: under a tune and effects it is not heard, so from the wave's
; call to GAME OVER it is silent.

WHL = 56
DHF = 42
HLF = 28
DQT = 21
QTR = 14
EIG = 7

; Tracks, for Music_Play
TRACK_TITLE     = 0             ; title theme, loops
TRACK_WAVE      = 1             ; wave start call, then the wave's tune
TRACK_GAME_OVER = 2
TRACK_EXTRA     = 3             ; extra ship, then the tune it interrupted
TRACK_PLAY      = 4             ; play riff, loops, paced
TRACK_READY     = 5             ; GET READY, then the wave's tune
TRACK_BONUS     = 6             ; bonus wave, loops
TRACK_HISCORE   = 7             ; high-score table and entry, loops
TRACK_PLAY2     = 8             ; the play pieces of the next three bands
TRACK_PLAY3     = 9
TRACK_PLAY4     = 10

; Effects, for Sfx_Play
SFX_SHOT        = 0
SFX_ENEMY_BOOM  = 1             ; brings SFX_THUD
SFX_PLAYER_BOOM = 2             ; brings SFX_BOOM_LOW
SFX_BOOM_LOW    = 3             ; the ship's explosion, its falling growl
SFX_DIVE        = 4
SFX_BOMB        = 5
SFX_TWIST       = 6             ; a splitter breaks up; brings SFX_CRACK
SFX_TWIST2      = 7             ; the twist's reward
SFX_BONUS_HIT   = 8
SFX_TICK        = 9             ; an initial changes
SFX_OK          = 10            ; an initial accepted, the entry done
SFX_WING        = 13            ; the prism wing forms
SFX_WING_LOST   = 14            ; the wing shatters; brings SFX_SHATTER

.segment "RODATA"

; Four streams a track: pulse 1, pulse 2, triangle, noise.
TrackLo:
    .lobytes TitleLead, TitleBass, TitlePad, StreamSilent
    .lobytes WaveLead, WaveHarmony, StreamSilent, StreamSilent
    .lobytes OverLead, OverBass, OverHarmony, StreamSilent
    .lobytes ExtraLead, ExtraHarmony, StreamSilent, StreamSilent
    .lobytes Play1, StreamSilent, StreamSilent, StreamSilent
    .lobytes ReadyLead, ReadyBass, StreamSilent, StreamSilent
    .lobytes BonusOrder, StreamSilent, StreamSilent, StreamSilent
    .lobytes HiLead, HiBass, HiPad, StreamSilent
    .lobytes Play2, StreamSilent, StreamSilent, StreamSilent
    .lobytes Play3, StreamSilent, StreamSilent, StreamSilent
    .lobytes Play4, StreamSilent, StreamSilent, StreamSilent
TrackHi:
    .hibytes TitleLead, TitleBass, TitlePad, StreamSilent
    .hibytes WaveLead, WaveHarmony, StreamSilent, StreamSilent
    .hibytes OverLead, OverBass, OverHarmony, StreamSilent
    .hibytes ExtraLead, ExtraHarmony, StreamSilent, StreamSilent
    .hibytes Play1, StreamSilent, StreamSilent, StreamSilent
    .hibytes ReadyLead, ReadyBass, StreamSilent, StreamSilent
    .hibytes BonusOrder, StreamSilent, StreamSilent, StreamSilent
    .hibytes HiLead, HiBass, HiPad, StreamSilent
    .hibytes Play2, StreamSilent, StreamSilent, StreamSilent
    .hibytes Play3, StreamSilent, StreamSilent, StreamSilent
    .hibytes Play4, StreamSilent, StreamSilent, StreamSilent
PLAYING = TF_LOOPS | TF_PACED
TrackFlags:
    .byte TF_LOOPS, 0, 0, 0, PLAYING, 0, TF_LOOPS, TF_LOOPS
    .byte PLAYING, PLAYING, PLAYING
TrackNext:
    .byte NEXT_NONE, NEXT_PLAY, NEXT_NONE, NEXT_RESUME
    .byte NEXT_NONE, NEXT_PLAY, NEXT_NONE, NEXT_NONE
    .byte NEXT_NONE, NEXT_NONE, NEXT_NONE
; The key of each track, in semitones from A minor (C major): the pitched
; effects, written in A minor, are moved into it (Snd_StepEffect).
TrackKey:
    .byte 0, 0, 5, 0, <-5, <-5, 0, 5
    .byte 5, <-3, 3
; A paced track's row of PaceFrames: driving or broad.
TrackPaceRow:
    .byte 0, 0, 0, 0, PACE_DRIVE, 0, 0, 0
    .byte PACE_DRIVE, PACE_BROAD, PACE_DRIVE

; The play piece of each band of four waves (waves 1-4, 5-8, ...), round again
; from wave 17.
PlayPieces:     .byte TRACK_PLAY, TRACK_PLAY2, TRACK_PLAY3, TRACK_PLAY4

; Frames per step of a paced track, by enemies alive / 4 (none left: at ease).
PaceFrames:
PACE_DRIVE = * - PaceFrames
    .byte 4, 5, 5, 6, 6, 7, 7, 7, 8, 8, 8
PACE_BROAD = * - PaceFrames
    .byte 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10

; An order-list entry: play PHRASE moved by SHIFT semitones, then go on.
.macro PHRASE phrase, shift
    .byte NOTE_CALL, <phrase, >phrase, <(shift)
.endmacro
; Semitones added to a paced piece each time it comes round.
RoundShift:     .byte 0, 2, 3, 1
PLAY_LOUD = 10                  ; the play tune's volume, and a softer one
PLAY_SOFT = 8

StreamSilent:
    .byte NOTE_END

; ---- Title theme: 16 bars in A minor --------------------------------------
TitleLead:
    .byte NOTE_VOLUME, 11
    .byte A4,QTR,  C5,EIG,  E5,EIG,  A5,QTR,  G5,EIG,  E5,EIG     ; Am
    .byte F5,DQT,  E5,EIG,  D5,QTR,  C5,QTR                       ; F
    .byte E5,QTR,  G5,EIG,  E5,EIG,  C5,QTR,  E5,QTR              ; C
    .byte D5,DHF,  B4,QTR                                         ; G
    .byte A4,EIG,  B4,EIG,  C5,EIG,  E5,EIG,  A5,QTR,  C6,QTR     ; Am
    .byte B5,EIG,  A5,EIG,  G5,EIG,  F5,EIG,  A5,HLF              ; F
    .byte GS5,QTR, B5,QTR,  E5,QTR,  D5,QTR                       ; E
    .byte E5,WHL                                                  ; E
    .byte C6,QTR,  A5,EIG,  F5,EIG,  C6,QTR,  D6,QTR              ; F
    .byte B5,DQT,  G5,EIG,  D5,HLF                                ; G
    .byte E5,EIG,  G5,EIG,  B5,EIG,  G5,EIG,  E6,QTR,  D6,QTR     ; Em
    .byte C6,HLF,  A5,HLF                                         ; Am
    .byte F5,QTR,  A5,EIG,  D6,EIG,  F6,QTR,  E6,QTR              ; Dm
    .byte D6,QTR,  B5,EIG,  G5,EIG,  D5,HLF                       ; G
    .byte E5,EIG,  GS5,EIG, B5,EIG,  E6,EIG,  D6,QTR,  B5,QTR     ; E
    .byte A5,HLF,  NOTE_REST,HLF                                  ; Am
    .byte NOTE_LOOP

; The harmony, on the triangle: heard only as a soft pad.
TitlePad:
    .byte E4,QTR,  A4,QTR,  C5,QTR,  A4,QTR
    .byte F4,QTR,  A4,QTR,  C5,QTR,  A4,QTR
    .byte E4,QTR,  G4,QTR,  C5,QTR,  G4,QTR
    .byte D4,QTR,  G4,QTR,  B4,QTR,  G4,QTR
    .byte E4,QTR,  A4,QTR,  C5,QTR,  A4,QTR
    .byte F4,QTR,  A4,QTR,  C5,QTR,  A4,QTR
    .byte E4,QTR,  GS4,QTR, B4,QTR,  GS4,QTR
    .byte E4,QTR,  GS4,QTR, B4,QTR,  D5,QTR
    .byte F4,QTR,  A4,QTR,  C5,QTR,  A4,QTR
    .byte G4,QTR,  B4,QTR,  D5,QTR,  B4,QTR
    .byte E4,QTR,  G4,QTR,  B4,QTR,  G4,QTR
    .byte E4,QTR,  A4,QTR,  C5,QTR,  A4,QTR
    .byte D4,QTR,  F4,QTR,  A4,QTR,  F4,QTR
    .byte D4,QTR,  G4,QTR,  B4,QTR,  G4,QTR
    .byte E4,QTR,  GS4,QTR, B4,QTR,  GS4,QTR
    .byte E4,HLF,  NOTE_REST,HLF
    .byte NOTE_LOOP

; The bass, on pulse 2: each chord's root bouncing an octave in eighths.
TitleBass:
    .byte NOTE_VOLUME, 7
    .byte A2,EIG, A3,EIG, A2,EIG, A3,EIG, E2,EIG, E3,EIG, E2,EIG, E3,EIG  ; Am
    .byte F2,EIG, F3,EIG, F2,EIG, F3,EIG, C3,EIG, C4,EIG, C3,EIG, C4,EIG  ; F
    .byte C3,EIG, C4,EIG, C3,EIG, C4,EIG, G2,EIG, G3,EIG, G2,EIG, G3,EIG  ; C
    .byte G2,EIG, G3,EIG, G2,EIG, G3,EIG, D2,EIG, D3,EIG, D2,EIG, D3,EIG  ; G
    .byte A2,EIG, A3,EIG, A2,EIG, A3,EIG, E2,EIG, E3,EIG, E2,EIG, E3,EIG  ; Am
    .byte F2,EIG, F3,EIG, F2,EIG, F3,EIG, C3,EIG, C4,EIG, C3,EIG, C4,EIG  ; F
    .byte E2,EIG, E3,EIG, E2,EIG, E3,EIG, B2,EIG, B3,EIG, B2,EIG, B3,EIG  ; E
    .byte E2,EIG, E3,EIG, E2,EIG, E3,EIG, GS2,EIG, GS3,EIG, GS2,EIG, GS3,EIG  ; E
    .byte F2,EIG, F3,EIG, F2,EIG, F3,EIG, C3,EIG, C4,EIG, C3,EIG, C4,EIG  ; F
    .byte G2,EIG, G3,EIG, G2,EIG, G3,EIG, D2,EIG, D3,EIG, D2,EIG, D3,EIG  ; G
    .byte E2,EIG, E3,EIG, E2,EIG, E3,EIG, B2,EIG, B3,EIG, B2,EIG, B3,EIG  ; Em
    .byte A2,EIG, A3,EIG, A2,EIG, A3,EIG, E2,EIG, E3,EIG, E2,EIG, E3,EIG  ; Am
    .byte D2,EIG, D3,EIG, D2,EIG, D3,EIG, A2,EIG, A3,EIG, A2,EIG, A3,EIG  ; Dm
    .byte G2,EIG, G3,EIG, G2,EIG, G3,EIG, D2,EIG, D3,EIG, D2,EIG, D3,EIG  ; G
    .byte E2,EIG, E3,EIG, E2,EIG, E3,EIG, B2,EIG, B3,EIG, B2,EIG, B3,EIG  ; E
    .byte A2,EIG, A3,EIG, A2,EIG, A3,EIG, NOTE_REST,HLF                     ; Am
    .byte NOTE_LOOP

; ---- Wave start: a rising call, then the wave's tune -----------------------
WaveLead:
    .byte NOTE_VOLUME, 11
    .byte G4,EIG,  C5,EIG,  E5,EIG,  G5,EIG,  C6,DQT
    .byte NOTE_END
WaveHarmony:
    .byte NOTE_VOLUME, 7
    .byte E4,EIG,  G4,EIG,  C5,EIG,  E5,EIG,  G5,DQT
    .byte NOTE_END

; ---- Play: four pieces, one a band of waves ----------------------------------
; Paced: durations are steps of an eighth note. One line carries melody and
; bass: the bar's root sounds low on its first step. Each piece is eight
; four-bar phrases, played in its home key, then four of them up a fourth,
; then all eight in a third key: 80 bars (about a minute at the middle
; pace) before it comes round, and then it comes round in another key
; (RoundShift). Every phrase sets its volume, since a piece broken into
; comes back at a phrase.

; Piece 1, waves 1-3: a riff in E minor that drives on, and the tune over it.
Play1:
    PHRASE Riff1A, 0
    PHRASE Riff1B, 0
    PHRASE Tune1A, 0
    PHRASE Tune1B, 0
    PHRASE Tune1C, 0
    PHRASE Tune1D, 0
    PHRASE Tune1E, 0
    PHRASE Tune1F, 0
    PHRASE Riff1A, 5
    PHRASE Riff1B, 5
    PHRASE Tune1A, 5
    PHRASE Tune1B, 5
    PHRASE Tune1E, -2
    PHRASE Tune1F, -2
    PHRASE Riff1A, -2
    PHRASE Riff1B, -2
    PHRASE Tune1A, -2
    PHRASE Tune1B, -2
    PHRASE Tune1C, -2
    PHRASE Tune1D, -2
    .byte NOTE_LOOP
Riff1A:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte E2,1,  E3,1,  B2,1,  E3,1,  G3,1,  E3,1,  B2,1,  E3,1     ; Em
    .byte C2,1,  C3,1,  G2,1,  C3,1,  E3,1,  C3,1,  G2,1,  C3,1     ; C
    .byte D2,1,  D3,1,  A2,1,  D3,1,  FS3,1, D3,1,  A2,1,  D3,1     ; D
    .byte B1,1,  B2,1,  FS2,1, B2,1,  DS3,1, B2,1,  A2,1,  FS2,1    ; B
    .byte NOTE_RETURN
Riff1B:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte E2,1,  E3,1,  B2,1,  E3,1,  G3,1,  FS3,1, E3,1,  B2,1     ; Em
    .byte A2,1,  A3,1,  E3,1,  A3,1,  C4,1,  A3,1,  E3,1,  A3,1     ; Am
    .byte C2,1,  C3,1,  G2,1,  C3,1,  E3,1,  C3,1,  G2,1,  C3,1     ; C
    .byte B1,1,  B2,1,  FS2,1, B2,1,  DS3,1, FS3,1, B2,1,  FS2,1    ; B
    .byte NOTE_RETURN
Tune1A:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte E2,1,  B4,2,  E5,1,  G5,2,  FS5,1, E5,1                   ; Em
    .byte C3,1,  G4,1,  C5,1,  E5,2,  D5,1,  C5,1,  B4,1            ; C
    .byte D3,1,  A4,1,  D5,1,  FS5,2, E5,1,  D5,1,  A4,1            ; D
    .byte B2,1,  DS5,2, FS5,1, B5,3,  A5,1                          ; B
    .byte NOTE_RETURN
Tune1B:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte E2,1,  G5,1,  FS5,1, E5,1,  B4,2,  E5,2                   ; Em
    .byte A2,1,  C5,1,  E5,1,  A5,2,  G5,1,  E5,1,  C5,1            ; Am
    .byte C3,1,  E5,1,  G5,1,  C6,2,  B5,1,  G5,1,  E5,1            ; C
    .byte B2,1,  FS5,1, DS5,1, B4,1,  FS4,2, B4,2                   ; B
    .byte NOTE_RETURN
Tune1C:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte G2,1,  D5,1,  G5,1,  B5,1,  A5,1,  G5,1,  D5,2            ; G
    .byte D3,1,  FS5,1, A5,1,  D6,1,  C6,1,  A5,1,  FS5,2           ; D
    .byte E3,1,  G5,1,  B5,1,  E6,2,  D6,1,  B5,1,  G5,1            ; Em
    .byte C3,1,  E5,1,  G5,1,  C6,1,  B5,2,  A5,2                   ; C
    .byte NOTE_RETURN
Tune1D:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte A2,1,  A4,1,  C5,1,  E5,1,  A5,1,  E5,1,  C5,1,  A4,1     ; Am
    .byte B2,1,  B4,1,  DS5,1, FS5,1, B5,2,  A5,1,  FS5,1           ; B
    .byte A2,1,  C5,1,  E5,1,  A5,1,  C6,2,  B5,1,  A5,1            ; Am
    .byte B2,1,  DS5,1, FS5,1, B5,1,  FS5,1, DS5,1, B4,2            ; B
    .byte NOTE_RETURN
Tune1E:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte E2,1,  E3,1,  B4,1,  E3,1,  G4,1,  E3,1,  B4,1,  E5,1     ; Em
    .byte D2,1,  D3,1,  A4,1,  D3,1,  FS4,1, D3,1,  A4,1,  D5,1     ; D
    .byte C2,1,  C3,1,  G4,1,  C3,1,  E4,1,  C3,1,  G4,1,  C5,1     ; C
    .byte B1,1,  B2,1,  FS4,1, B2,1,  DS4,1, B2,1,  FS4,1, B4,1     ; B
    .byte NOTE_RETURN
Tune1F:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte E2,1,  E5,3,  G5,2,  B5,2                                 ; Em
    .byte C3,1,  C6,3,  B5,2,  G5,2                                 ; C
    .byte G2,1,  D6,3,  B5,2,  G5,2                                 ; G
    .byte B2,1,  FS5,3, DS5,2, B4,2                                 ; B
    .byte NOTE_RETURN

; Piece 2, waves 5-7: D minor, the bass in three-three-two.
Play2:
    PHRASE Riff2A, 0
    PHRASE Tune2A, 0
    PHRASE Tune2B, 0
    PHRASE Riff2B, 0
    PHRASE Tune2C, 0
    PHRASE Tune2D, 0
    PHRASE Tune2E, 0
    PHRASE Tune2F, 0
    PHRASE Riff2A, 5
    PHRASE Tune2A, 5
    PHRASE Tune2B, 5
    PHRASE Riff2B, 5
    PHRASE Tune2E, 3
    PHRASE Tune2F, 3
    PHRASE Riff2A, 3
    PHRASE Tune2A, 3
    PHRASE Tune2B, 3
    PHRASE Riff2B, 3
    PHRASE Tune2C, 3
    PHRASE Tune2D, 3
    .byte NOTE_LOOP
Riff2A:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte D2,1,  D3,1,  A2,1,  D2,1,  D3,1,  A2,1,  F3,1,  D3,1     ; Dm
    .byte AS1,1, AS2,1, F2,1,  AS1,1, AS2,1, F2,1,  D3,1,  AS2,1    ; Bb
    .byte C2,1,  C3,1,  G2,1,  C2,1,  C3,1,  G2,1,  E3,1,  C3,1     ; C
    .byte A1,1,  A2,1,  E2,1,  A1,1,  A2,1,  E2,1,  CS3,1, E3,1     ; A
    .byte NOTE_RETURN
Tune2A:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte D3,1,  A4,2,  F4,1,  D5,2,  C5,1,  A4,1                   ; Dm
    .byte AS2,1, F4,2,  D5,1,  F5,2,  E5,1,  D5,1                   ; Bb
    .byte C3,1,  G4,2,  E5,1,  G5,2,  F5,1,  E5,1                   ; C
    .byte A2,1,  CS5,2, E5,1,  A5,3,  G5,1                          ; A
    .byte NOTE_RETURN
Tune2B:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte D3,1,  F5,1,  E5,1,  D5,1,  A4,2,  D5,2                   ; Dm
    .byte AS2,1, D5,1,  F5,1,  AS5,2, A5,1,  G5,1,  F5,1            ; Bb
    .byte G2,1,  G5,1,  F5,1,  E5,1,  D5,2,  AS4,2                  ; Gm
    .byte A2,1,  E5,1,  CS5,1, A4,1,  E4,2,  A4,2                   ; A
    .byte NOTE_RETURN
Riff2B:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte G2,1,  G3,1,  D3,1,  G2,1,  AS3,1, D4,1,  G4,2            ; Gm
    .byte D2,1,  D3,1,  A2,1,  D2,1,  F3,1,  A3,1,  D4,2            ; Dm
    .byte AS1,1, AS2,1, F2,1,  AS1,1, D3,1,  F3,1,  AS3,2           ; Bb
    .byte A1,1,  A2,1,  E2,1,  A1,1,  CS3,1, E3,1,  A3,1,  G3,1     ; A
    .byte NOTE_RETURN
Tune2C:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte F2,1,  C5,1,  F5,1,  A5,1,  C6,2,  A5,1,  F5,1            ; F
    .byte C3,1,  E5,1,  G5,1,  C6,1,  E6,2,  D6,1,  C6,1            ; C
    .byte D3,1,  A5,1,  F5,1,  D5,1,  A5,2,  F5,1,  D5,1            ; Dm
    .byte A2,1,  CS6,2, A5,1,  E5,2,  CS5,1, A4,1                   ; A
    .byte NOTE_RETURN
Tune2D:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte D3,1,  D5,1,  E5,1,  F5,1,  G5,1,  A5,1,  AS5,1, A5,1     ; Dm
    .byte AS2,1, G5,1,  F5,1,  E5,1,  D5,1,  E5,1,  F5,1,  D5,1     ; Bb
    .byte A2,1,  E5,1,  CS5,1, E5,1,  A5,1,  E5,1,  CS5,1, E5,1     ; A
    .byte A2,1,  A4,1,  CS5,1, E5,1,  A5,2,  NOTE_REST,2            ; A
    .byte NOTE_RETURN
Tune2E:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte D3,1,  A5,2,  D3,1,  G5,2,  F5,1,  E5,1                   ; Dm
    .byte C3,1,  G5,2,  C3,1,  F5,2,  E5,1,  D5,1                   ; C
    .byte AS2,1, F5,2,  AS2,1, E5,2,  D5,1,  CS5,1                  ; Bb
    .byte A2,1,  E5,2,  A2,1,  CS5,3, E5,1                          ; A
    .byte NOTE_RETURN
Tune2F:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte G2,1,  AS4,1, D5,1,  G5,1,  AS5,2, A5,1,  G5,1            ; Gm
    .byte A2,1,  CS5,1, E5,1,  A5,1,  CS6,2, AS5,1, A5,1            ; A
    .byte D3,1,  F5,1,  A5,1,  D6,1,  A5,1,  F5,1,  D5,1,  A4,1     ; Dm
    .byte A2,1,  G5,1,  F5,1,  E5,1,  CS5,1, E5,1,  A4,2            ; A
    .byte NOTE_RETURN

; Piece 3, waves 9-11: F sharp minor in three-four, broader.
Play3:
    PHRASE Riff3A, 0
    PHRASE Tune3A, 0
    PHRASE Tune3B, 0
    PHRASE Tune3C, 0
    PHRASE Hush3, 0
    PHRASE Tune3D, 0
    PHRASE Tune3E, 0
    PHRASE Tune3F, 0
    PHRASE Riff3A, 5
    PHRASE Tune3A, 5
    PHRASE Tune3B, 5
    PHRASE Tune3C, 5
    PHRASE Tune3E, -2
    PHRASE Tune3F, -2
    PHRASE Riff3A, -2
    PHRASE Tune3A, -2
    PHRASE Tune3B, -2
    PHRASE Hush3, -2
    PHRASE Tune3C, -2
    PHRASE Tune3D, -2
    .byte NOTE_LOOP
Riff3A:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte FS2,1, CS3,1, FS3,1, A3,1,  CS4,1, A3,1                   ; F#m
    .byte D2,1,  A2,1,  D3,1,  FS3,1, A3,1,  FS3,1                  ; D
    .byte A2,1,  E3,1,  A3,1,  CS4,1, E4,1,  CS4,1                  ; A
    .byte E2,1,  B2,1,  E3,1,  GS3,1, B3,1,  GS3,1                  ; E
    .byte NOTE_RETURN
Tune3A:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte FS3,1, CS5,3, B4,1,  A4,1                                 ; F#m
    .byte D3,1,  FS4,2, A4,1,  D5,2                                 ; D
    .byte A2,1,  E5,3,  D5,1,  CS5,1                                ; A
    .byte E3,1,  B4,4,  GS4,1                                       ; E
    .byte NOTE_RETURN
Tune3B:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte FS3,1, A4,1,  CS5,1, FS5,3                                ; F#m
    .byte D3,1,  FS5,1, E5,1,  D5,1,  A4,2                          ; D
    .byte B2,1,  D5,1,  FS5,1, B5,2,  A5,1                          ; Bm
    .byte CS3,1, GS5,2, F5,1,  CS5,2                                ; C#
    .byte NOTE_RETURN
Tune3C:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte D3,1,  A5,2,  FS5,1, D6,2                                 ; D
    .byte E3,1,  GS5,2, B5,1,  E6,2                                 ; E
    .byte CS3,1, E6,1,  D6,1,  CS6,1, GS5,2                         ; C#m
    .byte FS3,1, A5,1,  CS6,1, FS6,3                                ; F#m
    .byte NOTE_RETURN
Hush3:
    .byte NOTE_VOLUME, PLAY_SOFT
    .byte B2,2,  FS4,2, B4,2                                        ; Bm
    .byte D3,2,  A4,2,  D5,2                                        ; D
    .byte E3,2,  B4,2,  E5,2                                        ; E
    .byte E3,2,  GS4,2, B4,2                                        ; E
    .byte NOTE_RETURN
Tune3D:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte FS3,1, FS5,1, E5,1,  CS5,1, A4,1,  CS5,1                  ; F#m
    .byte D3,1,  D5,1,  CS5,1, A4,1,  FS4,1, A4,1                   ; D
    .byte E3,1,  B4,1,  CS5,1, D5,1,  E5,1,  GS5,1                  ; E
    .byte FS3,1, A5,1,  FS5,1, CS5,1, FS4,2                         ; F#m
    .byte NOTE_RETURN
Tune3E:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte A2,1,  CS5,1, E5,1,  A5,3                                 ; A
    .byte E3,1,  B4,1,  E5,1,  GS5,3                                ; E
    .byte FS3,1, A5,1,  GS5,1, FS5,1, CS5,2                         ; F#m
    .byte D3,1,  FS5,2, E5,1,  D5,2                                 ; D
    .byte NOTE_RETURN
Tune3F:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte B2,1,  FS4,1, B4,1,  D5,1,  FS5,2                         ; Bm
    .byte CS3,1, GS4,1, CS5,1, E5,1,  GS5,2                         ; C#m
    .byte D3,1,  A4,1,  D5,1,  FS5,1, A5,2                          ; D
    .byte E3,1,  B5,3,  GS5,1, E5,1                                 ; E
    .byte NOTE_RETURN

; Piece 4, waves 13-15: C minor, a chromatic riff and a dark tune.
Play4:
    PHRASE Riff4A, 0
    PHRASE Tune4A, 0
    PHRASE Tune4B, 0
    PHRASE Riff4B, 0
    PHRASE Stab4, 0
    PHRASE Tune4C, 0
    PHRASE Tune4D, 0
    PHRASE Riff4C, 0
    PHRASE Riff4A, 5
    PHRASE Tune4A, 5
    PHRASE Tune4B, 5
    PHRASE Riff4B, 5
    PHRASE Tune4D, -2
    PHRASE Riff4C, -2
    PHRASE Riff4A, -2
    PHRASE Tune4A, -2
    PHRASE Tune4B, -2
    PHRASE Riff4B, -2
    PHRASE Stab4, -2
    PHRASE Tune4C, -2
    .byte NOTE_LOOP
Riff4A:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte C2,1,  C3,1,  DS3,1, C3,1,  G3,1,  C3,1,  FS3,1, G3,1     ; Cm
    .byte C2,1,  C3,1,  DS3,1, C3,1,  AS3,1, A3,1,  G3,1,  DS3,1    ; Cm
    .byte GS2,1, GS3,1, C4,1,  GS3,1, DS4,1, C4,1,  GS3,1, C4,1     ; Ab
    .byte G2,1,  G3,1,  B3,1,  G3,1,  D4,1,  B3,1,  G3,1,  F3,1     ; G
    .byte NOTE_RETURN
Tune4A:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte C3,1,  G4,1,  C5,1,  DS5,2, D5,1,  C5,1,  G4,1            ; Cm
    .byte GS2,1, C5,1,  DS5,1, GS5,2, G5,1,  F5,1,  DS5,1           ; Ab
    .byte F2,1,  C5,1,  F5,1,  GS5,2, G5,1,  F5,1,  C5,1            ; Fm
    .byte G2,1,  B4,2,  D5,1,  G5,3,  F5,1                          ; G
    .byte NOTE_RETURN
Tune4B:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte C3,1,  DS5,1, G5,1,  C6,2,  AS5,1, GS5,1, G5,1            ; Cm
    .byte AS2,1, F5,1,  AS5,1, D6,2,  C6,1,  AS5,1, F5,1            ; Bb
    .byte GS2,1, GS5,1, G5,1,  F5,1,  DS5,2, C5,2                   ; Ab
    .byte G2,1,  D5,1,  B4,1,  G4,1,  D5,1,  F5,1,  G5,2            ; G
    .byte NOTE_RETURN
Riff4B:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte F2,1,  F4,1,  GS4,1, C5,1,  F5,1,  C5,1,  GS4,1, F4,1     ; Fm
    .byte CS3,1, F4,1,  GS4,1, CS5,1, F5,1,  CS5,1, GS4,1, F4,1     ; Db
    .byte G2,1,  G4,1,  B4,1,  D5,1,  G5,1,  D5,1,  B4,1,  G4,1     ; G
    .byte G2,1,  B4,1,  D5,1,  F5,1,  GS5,2, G5,2                   ; G
    .byte NOTE_RETURN
Stab4:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte C3,2,  G4,1,  C5,1,  NOTE_REST,2, DS5,2                   ; Cm
    .byte GS2,2, DS5,1, GS5,1, NOTE_REST,2, G5,2                    ; Ab
    .byte DS3,2, AS4,1, DS5,1, NOTE_REST,2, G5,2                    ; Eb
    .byte G2,2,  D5,1,  G5,1,  B5,2,  D6,2                          ; G
    .byte NOTE_RETURN
Tune4C:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte C3,1,  C5,1,  D5,1,  DS5,1, F5,1,  G5,1,  GS5,1, G5,1     ; Cm
    .byte F2,1,  GS5,1, G5,1,  F5,1,  DS5,1, F5,1,  G5,1,  GS5,1    ; Fm
    .byte G2,1,  B5,1,  GS5,1, G5,1,  F5,1,  DS5,1, D5,1,  B4,1     ; G
    .byte C3,1,  G4,1,  C5,1,  DS5,1, G5,2,  C6,2                   ; Cm
    .byte NOTE_RETURN
Tune4D:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte C3,1,  G5,3,  DS5,2, C5,2                                 ; Cm
    .byte DS3,1, AS5,3, G5,2,  DS5,2                                ; Eb
    .byte GS2,1, C6,3,  GS5,2, DS5,2                                ; Ab
    .byte G2,1,  B5,3,  D6,2,  G5,2                                 ; G
    .byte NOTE_RETURN
Riff4C:
    .byte NOTE_VOLUME, PLAY_LOUD
    .byte C2,1,  C3,1,  G2,1,  C3,1,  DS3,1, D3,1,  C3,1,  G2,1     ; Cm
    .byte AS2,1, AS3,1, F3,1,  AS3,1, D4,1,  CS4,1, AS3,1, F3,1     ; Bb
    .byte GS2,1, GS3,1, DS3,1, GS3,1, C4,1,  B3,1,  GS3,1, DS3,1    ; Ab
    .byte G2,1,  G3,1,  D3,1,  G3,1,  B3,1,  D4,1,  F4,1,  G4,1     ; G
    .byte NOTE_RETURN

; ---- Get ready: a held breath that leads back into the riff ------------------
ReadyLead:
    .byte NOTE_VOLUME, 9
    .byte B4,QTR,  E5,QTR,  G5,QTR,  B5,QTR
    .byte A5,DQT,  G5,EIG,  FS5,HLF
    .byte NOTE_END
ReadyBass:
    .byte NOTE_VOLUME, 7
    .byte E2,HLF,  B1,HLF
    .byte A2,HLF,  B1,HLF
    .byte NOTE_END

; ---- Bonus wave: bright arpeggios in C major, then D, F and G ---------------
BonusOrder:
    PHRASE BonusLead, 0
    PHRASE BonusLead, 2
    PHRASE BonusLead, 5
    PHRASE BonusLead, 7
    .byte NOTE_LOOP
BonusLead:
    .byte NOTE_VOLUME, 9
    .byte C4,EIG,  G4,EIG,  C5,EIG,  E5,EIG,  G5,EIG,  E5,EIG,  C5,EIG,  G4,EIG    ; C
    .byte A3,EIG,  E4,EIG,  A4,EIG,  C5,EIG,  E5,EIG,  C5,EIG,  A4,EIG,  E4,EIG    ; Am
    .byte F3,EIG,  C4,EIG,  F4,EIG,  A4,EIG,  C5,EIG,  A4,EIG,  F4,EIG,  C4,EIG    ; F
    .byte G3,EIG,  D4,EIG,  G4,EIG,  B4,EIG,  D5,EIG,  B4,EIG,  G4,EIG,  D4,EIG    ; G
    .byte C3,EIG,  E5,EIG,  G5,EIG,  C3,EIG,  E5,EIG,  G5,EIG,  C6,QTR             ; C
    .byte A2,EIG,  C5,EIG,  E5,EIG,  A2,EIG,  C5,EIG,  E5,EIG,  A5,QTR             ; Am
    .byte F2,EIG,  A4,EIG,  C5,EIG,  F2,EIG,  A4,EIG,  C5,EIG,  F5,QTR             ; F
    .byte G2,EIG,  B4,EIG,  D5,EIG,  G2,EIG,  D5,EIG,  F5,EIG,  G5,QTR             ; G
    .byte NOTE_RETURN

; ---- High scores: an easy tune in F major ----------------------------------
HiLead:
    .byte NOTE_VOLUME, 9
    .byte A4,QTR,  C5,QTR,  F5,HLF                      ; F
    .byte E5,QTR,  D5,QTR,  A4,HLF                      ; Dm
    .byte AS4,QTR, D5,QTR,  F5,QTR,  AS5,QTR            ; Bb
    .byte A5,DHF,  G5,QTR                               ; C
    .byte A5,QTR,  F5,QTR,  C5,HLF                      ; F
    .byte D5,QTR,  F5,QTR,  A5,HLF                      ; Dm
    .byte G5,QTR,  F5,QTR,  D5,QTR,  AS4,QTR            ; Bb
    .byte G4,HLF,  C5,HLF                               ; C
    .byte NOTE_LOOP
HiBass:
    .byte NOTE_VOLUME, 6
    .byte F2,QTR,  C3,QTR,  F2,QTR,  C3,QTR
    .byte D2,QTR,  A2,QTR,  D2,QTR,  A2,QTR
    .byte AS1,QTR, F2,QTR,  AS1,QTR, F2,QTR
    .byte C2,QTR,  G2,QTR,  C2,QTR,  G2,QTR
    .byte NOTE_LOOP
HiPad:
    .byte F4,WHL,  D4,WHL,  D4,WHL,  E4,WHL
    .byte NOTE_LOOP

; ---- Game over: a falling line in D minor ------------------------------------
OverLead:
    .byte NOTE_VOLUME, 11
    .byte A4,QTR,  G4,QTR,  F4,QTR,  E4,QTR
    .byte D4,QTR,  F4,QTR,  E4,QTR,  CS4,QTR
    .byte D4,WHL
    .byte NOTE_END
OverBass:
    .byte NOTE_VOLUME, 8
    .byte D3,HLF,  A2,HLF
    .byte F2,HLF,  A2,HLF
    .byte D2,WHL
    .byte NOTE_END
OverHarmony:
    .byte F4,HLF,  D4,HLF
    .byte A3,HLF,  A3,HLF
    .byte A3,WHL
    .byte NOTE_END

; ---- Extra ship: a quick fanfare, then the tune it interrupted ----------------
ExtraLead:
    .byte NOTE_VOLUME, 12
    .byte E5,4,  G5,4,  C6,4,  E6,4,  G6,4,  C7,16
    .byte NOTE_END
ExtraHarmony:
    .byte NOTE_VOLUME, 8
    .byte C5,4,  E5,4,  G5,4,  C6,4,  E6,4,  G6,16
    .byte NOTE_END

; ---- Effects: (note, volume, frames), 0 ends --------------------------------
; The pitched ones are in A minor: they sound moved into the key playing.
; The noise's "note" is its period index 1-15: 1 is a high click, 15 a low boom.
; A new effect takes its channel unless a more important one plays there.
; The frequent ones (shot, enemy's explosion, dive, bomb) are one to three
; notes under the tune's volume, so the tune is not buried under them.
SFX_CRACK       = 11            ; the twist's crack, on the noise
SFX_THUD        = 12            ; body under an enemy's explosion: the
                                ; gunshot alone sits below the tune
SFX_SHATTER     = 15            ; the wing's shattering, on the noise

SfxChannel:
    .byte CH_PULSE2, CH_NOISE, CH_NOISE, CH_PULSE2, CH_PULSE2, CH_PULSE2
    .byte CH_PULSE2, CH_PULSE2, CH_PULSE2, CH_PULSE2, CH_PULSE2, CH_NOISE
    .byte CH_PULSE2, CH_PULSE2, CH_PULSE2, CH_NOISE
SfxPriority:
    .byte 2, 2, 4, 5, 2, 1
    .byte 3, 4, 3, 2, 3, 3
    .byte 2, 4, 4, 3
SfxAlso:
    .byte $FF, SFX_THUD, SFX_BOOM_LOW, $FF, $FF, $FF
    .byte SFX_CRACK, $FF, $FF, $FF, $FF, $FF
    .byte $FF, $FF, SFX_SHATTER, $FF
SfxLo:
    .lobytes SfxShot, SfxEnemyBoom, SfxPlayerBoom, SfxBoomLow, SfxDive, SfxBomb
    .lobytes SfxTwist, SfxTwist2, SfxBonusHit, SfxTick, SfxOk, SfxCrack
    .lobytes SfxThud, SfxWing, SfxWingLost, SfxShatter
SfxHi:
    .hibytes SfxShot, SfxEnemyBoom, SfxPlayerBoom, SfxBoomLow, SfxDive, SfxBomb
    .hibytes SfxTwist, SfxTwist2, SfxBonusHit, SfxTick, SfxOk, SfxCrack
    .hibytes SfxThud, SfxWing, SfxWingLost, SfxShatter

SfxShot:        .byte C6,7,3,  0
SfxEnemyBoom:   .byte 5,12,10,  0
SfxPlayerBoom:  .byte 12,15,10,  13,12,12,  14,10,20,  0
SfxBoomLow:     .byte E3,12,6,  C3,11,6,  A2,10,8,  F2,9,8,  D2,8,10,  B1,7,12,  A1,6,20,  0
SfxDive:        .byte C6,5,4,  A5,5,4,  F5,4,8,  0
SfxBomb:        .byte A5,5,2,  E5,4,3,  0
; the twist: a bright ring that splits into two lines flying apart
SfxTwist:       .byte G6,11,2,  F6,11,2,  A6,10,2,  E6,10,2,  B6,9,2,  D6,9,2
                .byte C7,8,2,  C6,8,2,  E7,7,2,  A5,6,3,  0
SfxCrack:       .byte 2,12,3,  3,10,4,  0
SfxThud:        .byte D3,9,3,  A2,7,5,  0
; its reward: a rising major flourish
SfxTwist2:      .byte C6,10,3,  E6,10,3,  G6,10,3,  C7,11,3,  G6,9,2,  C7,11,2,  E7,12,10,  0
SfxBonusHit:    .byte B6,7,3,  E7,6,6,  0
SfxTick:        .byte A6,6,2,  0
SfxOk:          .byte E6,9,3,  A6,10,8,  0
; the wing forms: a chime climbing in fifths and fourths, ringing out
SfxWing:        .byte B5,9,2,  FS6,10,2,  B6,10,2,  E7,11,2,  B6,9,2,  E7,12,12,  0
; the wing shatters: glass falling, over a crisp noise
SfxWingLost:    .byte E7,11,2,  AS6,10,2,  DS6,9,3,  A5,8,3,  D5,7,6,  0
SfxShatter:     .byte 1,11,2,  2,10,2,  1,8,3,  3,6,4,  0
.segment "CODE"
