; Music and sound effects as note tables. Notes are named (C4 = middle C,
; S = sharp) and durations are in frames: a quarter note is 14 frames.

WHL = 56
DHF = 42
HLF = 28
DQT = 21
QTR = 14
EIG = 7

TRACK_TITLE     = 0
TRACK_WAVE      = 1
TRACK_GAME_OVER = 2
TRACK_EXTRA     = 3
TRACK_PLAY      = 4
TRACK_READY     = 5
TRACK_BONUS     = 6
TRACK_HISCORE   = 7

SFX_SHOT        = 0
SFX_ENEMY_BOOM  = 1
SFX_PLAYER_BOOM = 2
SFX_BOOM_LOW    = 3
SFX_DIVE        = 4
SFX_BOMB        = 5
SFX_TWIST       = 6
SFX_TWIST2      = 7
SFX_BONUS_HIT   = 8
SFX_TICK        = 9
SFX_OK          = 10

.segment "RODATA"

; Four streams a track: pulse 1, pulse 2, triangle, noise.
TrackLo:
    .lobytes TitleLead, TitleHarmony, TitleBass, StreamSilent
    .lobytes WaveLead, WaveHarmony, WaveBass, StreamSilent
    .lobytes OverLead, OverHarmony, OverBass, StreamSilent
    .lobytes ExtraLead, ExtraHarmony, StreamSilent, StreamSilent
    .lobytes PlayLead, StreamSilent, StreamSilent, StreamSilent
    .lobytes WaveLead, WaveHarmony, StreamSilent, StreamSilent
    .lobytes PlayLead, StreamSilent, StreamSilent, StreamSilent
    .lobytes PlayLead, StreamSilent, StreamSilent, StreamSilent
TrackHi:
    .hibytes TitleLead, TitleHarmony, TitleBass, StreamSilent
    .hibytes WaveLead, WaveHarmony, WaveBass, StreamSilent
    .hibytes OverLead, OverHarmony, OverBass, StreamSilent
    .hibytes ExtraLead, ExtraHarmony, StreamSilent, StreamSilent
    .hibytes PlayLead, StreamSilent, StreamSilent, StreamSilent
    .hibytes WaveLead, WaveHarmony, StreamSilent, StreamSilent
    .hibytes PlayLead, StreamSilent, StreamSilent, StreamSilent
    .hibytes PlayLead, StreamSilent, StreamSilent, StreamSilent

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

TitleHarmony:
    .byte NOTE_VOLUME, 6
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

TitleBass:
    .byte A2,HLF,  E2,HLF
    .byte F2,HLF,  C3,HLF
    .byte C3,HLF,  G2,HLF
    .byte G2,HLF,  D3,HLF
    .byte A2,HLF,  E2,HLF
    .byte F2,HLF,  C3,HLF
    .byte E2,HLF,  B2,HLF
    .byte E2,HLF,  GS2,HLF
    .byte F2,HLF,  C3,HLF
    .byte G2,HLF,  D3,HLF
    .byte E2,HLF,  B2,HLF
    .byte A2,HLF,  E3,HLF
    .byte D3,HLF,  A2,HLF
    .byte G2,HLF,  D3,HLF
    .byte E2,HLF,  B2,HLF
    .byte A2,HLF,  NOTE_REST,HLF
    .byte NOTE_LOOP

; ---- Wave start: a rising call ---------------------------------------------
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

; ---- Game over: a falling line in D minor ------------------------------------
OverLead:
    .byte NOTE_VOLUME, 11
    .byte A4,QTR,  G4,QTR,  F4,QTR,  E4,QTR
    .byte D4,QTR,  F4,QTR,  E4,QTR,  CS4,QTR
    .byte D4,WHL
    .byte NOTE_END
OverHarmony:
    .byte NOTE_VOLUME, 6
    .byte F4,HLF,  D4,HLF
    .byte A3,HLF,  A3,HLF
    .byte A3,WHL
    .byte NOTE_END
OverBass:
    .byte D3,HLF,  A2,HLF
    .byte F2,HLF,  A2,HLF
    .byte D2,WHL
    .byte NOTE_END

; ---- Extra ship: a quick fanfare --------------------------------------------
ExtraLead:
    .byte NOTE_VOLUME, 12
    .byte E5,4,  G5,4,  C6,4,  E6,4,  G6,4,  C7,16
    .byte NOTE_END
ExtraHarmony:
    .byte NOTE_VOLUME, 8
    .byte C5,4,  E5,4,  G5,4,  C6,4,  E6,4,  G6,16
    .byte NOTE_END

; ---- Play: placeholder pulse -------------------------------------------------
PlayLead:
    .byte NOTE_VOLUME, 6
    .byte A3,QTR,  E3,QTR
    .byte NOTE_LOOP

; ---- Effects: (note, volume, frames), 0 ends --------------------------------
SfxChannel:     .byte 1, CH_NOISE, CH_NOISE, CH_TRIANGLE, 0
                .byte 1, 1, 1, 1, 1, 1
SfxAlso:        .byte $FF, $FF, SFX_BOOM_LOW, $FF, $FF
                .byte $FF, $FF, $FF, $FF, $FF, $FF
SfxLo:          .lobytes SfxShot, SfxEnemyBoom, SfxPlayerBoom, SfxBoomLow, SfxDive
                .lobytes SfxDive, SfxShot, SfxShot, SfxShot, SfxShot, SfxShot
SfxHi:          .hibytes SfxShot, SfxEnemyBoom, SfxPlayerBoom, SfxBoomLow, SfxDive
                .hibytes SfxDive, SfxShot, SfxShot, SfxShot, SfxShot, SfxShot

SfxShot:        .byte E6,8,2,  C6,6,2,  G5,4,2,  0
SfxEnemyBoom:   .byte 4,12,4,  6,9,6,  0                ; noise periods
SfxPlayerBoom:  .byte 12,15,10,  13,12,12,  14,10,20,  0
SfxBoomLow:     .byte E3,0,8,  C3,0,8,  A2,0,8,  E2,0,20,  0
SfxDive:        .byte C6,6,3,  B5,6,3,  A5,6,3,  G5,6,3,  F5,6,3,  E5,6,3,  D5,6,3,  C5,6,3,  0
.segment "CODE"
