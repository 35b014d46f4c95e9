; Music and sound effects as note tables. Notes are named (C4 = middle C,
; S = sharp). Durations are in frames (a quarter note is 14 frames), except
; in a paced track, whose durations are steps of an eighth note.
;
; Who sounds where: in the title, the high-score table and the jingles the
; melody is on pulse 1, the bass on pulse 2 and a soft pad on the triangle;
; in play the tune has pulse 1 and the triangle, the effects pulse 2 and the
; noise.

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

.segment "RODATA"

; Four streams a track: pulse 1, pulse 2, triangle, noise.
TrackLo:
    .lobytes TitleLead, TitleBass, TitlePad, StreamSilent
    .lobytes WaveLead, WaveHarmony, WaveBass, StreamSilent
    .lobytes OverLead, OverBass, OverHarmony, StreamSilent
    .lobytes ExtraLead, ExtraHarmony, StreamSilent, StreamSilent
    .lobytes PlayRiff, StreamSilent, PlayPad, StreamSilent
    .lobytes ReadyLead, ReadyBass, ReadyPad, StreamSilent
    .lobytes BonusLead, StreamSilent, BonusPad, StreamSilent
    .lobytes HiLead, HiBass, HiPad, StreamSilent
TrackHi:
    .hibytes TitleLead, TitleBass, TitlePad, StreamSilent
    .hibytes WaveLead, WaveHarmony, WaveBass, StreamSilent
    .hibytes OverLead, OverBass, OverHarmony, StreamSilent
    .hibytes ExtraLead, ExtraHarmony, StreamSilent, StreamSilent
    .hibytes PlayRiff, StreamSilent, PlayPad, StreamSilent
    .hibytes ReadyLead, ReadyBass, ReadyPad, StreamSilent
    .hibytes BonusLead, StreamSilent, BonusPad, StreamSilent
    .hibytes HiLead, HiBass, HiPad, StreamSilent
TrackFlags:
    .byte TF_LOOPS, 0, 0, 0, TF_LOOPS | TF_PACED, 0, TF_LOOPS, TF_LOOPS
TrackNext:
    .byte NEXT_NONE, NEXT_PLAY, NEXT_NONE, NEXT_RESUME
    .byte NEXT_NONE, NEXT_PLAY, NEXT_NONE, NEXT_NONE

; Frames per step of a paced track, by enemies alive / 4 (none left: at ease).
PaceFrames:     .byte 4, 5, 5, 6, 6, 7, 7, 7, 8, 8, 8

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
WaveBass:
    .byte C3,HLF,  C2,QTR
    .byte NOTE_END

; ---- Play: a riff in E minor that drives on as the formation empties -------
; Paced: durations are steps of an eighth note.
PlayRiff:
    .byte NOTE_VOLUME, 6
    .byte E2,1,  E3,1,  B2,1,  E3,1,  G3,1,  E3,1,  B2,1,  E3,1     ; Em
    .byte C2,1,  C3,1,  G2,1,  C3,1,  E3,1,  C3,1,  G2,1,  C3,1     ; C
    .byte D2,1,  D3,1,  A2,1,  D3,1,  FS3,1, D3,1,  A2,1,  D3,1     ; D
    .byte B1,1,  B2,1,  FS2,1, B2,1,  DS3,1, B2,1,  A2,1,  FS2,1    ; B
    .byte E2,1,  E3,1,  B2,1,  E3,1,  G3,1,  FS3,1, E3,1,  B2,1     ; Em
    .byte A2,1,  A3,1,  E3,1,  A3,1,  C4,1,  A3,1,  E3,1,  A3,1     ; Am
    .byte C2,1,  C3,1,  G2,1,  C3,1,  E3,1,  C3,1,  G2,1,  C3,1     ; C
    .byte B1,1,  B2,1,  FS2,1, B2,1,  DS3,1, FS3,1, B2,1,  FS2,1    ; B
    .byte NOTE_LOOP
PlayPad:
    .byte G4,8,  G4,8,  FS4,8,  FS4,8,  G4,8,  A4,8,  G4,8,  FS4,8
    .byte NOTE_LOOP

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
ReadyPad:
    .byte G4,WHL,  E4,HLF,  DS4,HLF
    .byte NOTE_END

; ---- Bonus wave: bright arpeggios in C major --------------------------------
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
    .byte NOTE_LOOP
BonusPad:
    .byte E5,WHL,  C5,WHL,  C5,WHL,  B4,WHL
    .byte NOTE_LOOP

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
; The noise's "note" is its period index 1-15: 1 is a high click, 15 a low boom.
; A new effect takes its channel unless a more important one plays there.
SFX_CRACK       = 11            ; the twist's crack, on the noise
SFX_THUD        = 12            ; body under an enemy's explosion: the
                                ; gunshot alone sits below the tune

SfxChannel:
    .byte CH_PULSE2, CH_NOISE, CH_NOISE, CH_PULSE2, CH_PULSE2, CH_PULSE2
    .byte CH_PULSE2, CH_PULSE2, CH_PULSE2, CH_PULSE2, CH_PULSE2, CH_NOISE
    .byte CH_PULSE2
SfxPriority:
    .byte 2, 2, 4, 5, 2, 1
    .byte 3, 4, 3, 2, 3, 3
    .byte 2
SfxAlso:
    .byte $FF, SFX_THUD, SFX_BOOM_LOW, $FF, $FF, $FF
    .byte SFX_CRACK, $FF, $FF, $FF, $FF, $FF
    .byte $FF
SfxLo:
    .lobytes SfxShot, SfxEnemyBoom, SfxPlayerBoom, SfxBoomLow, SfxDive, SfxBomb
    .lobytes SfxTwist, SfxTwist2, SfxBonusHit, SfxTick, SfxOk, SfxCrack
    .lobytes SfxThud
SfxHi:
    .hibytes SfxShot, SfxEnemyBoom, SfxPlayerBoom, SfxBoomLow, SfxDive, SfxBomb
    .hibytes SfxTwist, SfxTwist2, SfxBonusHit, SfxTick, SfxOk, SfxCrack
    .hibytes SfxThud

SfxShot:        .byte E6,8,2,  C6,6,2,  G5,4,2,  0
SfxEnemyBoom:   .byte 4,12,4,  6,9,6,  0
SfxPlayerBoom:  .byte 12,15,10,  13,12,12,  14,10,20,  0
SfxBoomLow:     .byte E3,12,6,  C3,11,6,  A2,10,8,  F2,9,8,  D2,8,10,  B1,7,12,  A1,6,20,  0
SfxDive:        .byte C6,6,3,  B5,6,3,  A5,6,3,  G5,6,3,  F5,6,3,  E5,6,3,  D5,6,3,  C5,6,3,  0
SfxBomb:        .byte A5,7,2,  E5,6,2,  A4,5,3,  0
; the twist: a bright ring that splits into two lines flying apart
SfxTwist:       .byte G6,11,2,  FS6,11,2,  A6,10,2,  E6,10,2,  B6,9,2,  D6,9,2
                .byte C7,8,2,  C6,8,2,  E7,7,2,  A5,6,3,  0
SfxCrack:       .byte 2,12,3,  3,10,4,  0
SfxThud:        .byte C4,10,2,  G3,9,2,  D3,8,2,  A2,7,3,  E2,6,4,  0
; its reward: a rising major flourish
SfxTwist2:      .byte C6,10,3,  E6,10,3,  G6,10,3,  C7,11,3,  G6,9,2,  C7,11,2,  E7,12,10,  0
SfxBonusHit:    .byte B6,10,3,  E7,9,6,  0
SfxTick:        .byte A6,6,2,  0
SfxOk:          .byte E6,9,3,  A6,10,8,  0
.segment "CODE"
