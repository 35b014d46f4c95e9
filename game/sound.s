; Sound engine. Music: four streams of (note, frames) pairs, one per channel,
; stepped once a frame from the NMI. Each note is let go one frame before the
; next begins, so that a repeated note strikes again. Effects: streams of
; (note, volume, frames) triples that take a channel over for a moment; the
; music keeps counting underneath and sounds again from its next note.
;
; The main loop only posts requests (one byte each) and the NMI acts on them,
; so the engine never sees a pointer half written.

NOTE_REST       = 0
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
CH_TRIANGLE     = 2
CH_NOISE        = 3

.segment "BSS"
music_req:      .res 1
mus_pace:       .res 1          ; enemies alive, set by the game          ; 0 none, track + 1, or REQ_STOP
sfx_req:        .res 4          ; per channel: 0 none, effect + 1
mus_active:     .res 4
mus_timer:      .res 4
mus_volume:     .res 4
mus_lo:         .res 4          ; where each stream is
mus_hi:         .res 4
mus_start_lo:   .res 4          ; where it loops to
mus_start_hi:   .res 4
sfx_active:     .res 4
sfx_timer:      .res 4
sfx_lo:         .res 4
sfx_hi:         .res 4

.segment "CODE"

Sound_Init:
    lda #CHANNELS_ON
    sta APU_STATUS
    rts

; ---- main-loop side ----
; X = track.
Music_Play:
    inx
    stx music_req
    rts

Music_Stop:
    lda #REQ_STOP
    sta music_req
    rts

; A = enemies alive (0..40): the play tune's pace follows it.
Music_SetPace:
    sta mus_pace
    rts

; X = effect; some effects bring a second one on another channel.
Sfx_Play:
    lda SfxChannel,x
    tay
    txa
    clc
    adc #1
    sta sfx_req,y
    lda SfxAlso,x
    bmi @done
    tax
    jmp Sfx_Play
@done:
    rts

; ---- NMI side ----
Sound_Step:
    lda music_req
    beq @effects
    ldy #0
    sty music_req
    cmp #REQ_STOP
    bne @track
    ; stop: every music stream ends
    ldx #3
@stop:
    lda #0
    sta mus_active,x
    jsr Snd_ReleaseMusic
    dex
    bpl @stop
    bmi @effects
@track:
    sec
    sbc #1
    asl a
    asl a
    tay                         ; 4 streams a track
    ldx #0
@start:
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
    jsr Snd_ReleaseMusic
    iny
    inx
    cpx #4
    bne @start
@effects:
    ldx #3
@request:
    lda sfx_req,x
    beq @next_request
    tay
    dey
    lda #0
    sta sfx_req,x
    lda SfxLo,y
    sta sfx_lo,x
    lda SfxHi,y
    sta sfx_hi,x
    lda #1
    sta sfx_active,x
    sta sfx_timer,x
@next_request:
    dex
    bpl @request
    ; step every channel
    ldx #3
@channel:
    jsr Snd_StepMusic
    jsr Snd_StepEffect
    dex
    bpl @channel
    rts

; Music stream of channel X, one frame.
Snd_StepMusic:
    lda mus_active,x
    beq @done
    dec mus_timer,x
    beq @fetch
    lda mus_timer,x
    cmp #1
    bne @done
    jmp Snd_ReleaseMusic        ; a frame of quiet before the next note
@done:
    rts
@fetch:
    lda mus_lo,x
    sta snd_cur
    lda mus_hi,x
    sta snd_cur+1
@byte:
    ldy #0
    lda (snd_cur),y
    cmp #NOTE_END
    beq @end
    cmp #NOTE_LOOP
    beq @loop
    cmp #NOTE_VOLUME
    bne @note
    iny
    lda (snd_cur),y
    sta mus_volume,x
    jsr @advance
    jmp @byte
@loop:
    lda mus_start_lo,x
    sta snd_cur
    lda mus_start_hi,x
    sta snd_cur+1
    jmp @byte
@end:
    lda #0
    sta mus_active,x
    jmp Snd_ReleaseMusic
@note:
    pha
    iny
    lda (snd_cur),y
    sta mus_timer,x
    jsr @advance
    lda snd_cur
    sta mus_lo,x
    lda snd_cur+1
    sta mus_hi,x
    pla
    ldy sfx_active,x
    bne @busy                   ; an effect has the channel
    cmp #NOTE_REST
    bne @play
    jmp Snd_Release
@play:
    ldy mus_volume,x
    jmp Snd_Note
@busy:
    rts
@advance:
    lda snd_cur
    clc
    adc #2
    sta snd_cur
    bcc @same_page
    inc snd_cur+1
@same_page:
    rts

; Effect stream of channel X, one frame.
Snd_StepEffect:
    lda sfx_active,x
    beq @done
    dec sfx_timer,x
    bne @done
    lda sfx_lo,x
    sta snd_cur
    lda sfx_hi,x
    sta snd_cur+1
    ldy #0
    lda (snd_cur),y
    beq @end
    pha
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
    bcc @same_page
    inc sfx_hi,x
@same_page:
    pla
    tay
    pla
    jmp Snd_Note
@end:
    lda #0
    sta sfx_active,x
    jmp Snd_Release
@done:
    rts

; Lets channel X's note go unless an effect is playing there.
Snd_ReleaseMusic:
    lda sfx_active,x
    bne Snd_Done
    ; fall through

; Lets channel X's note go: a period of 0 is silence. X, Y kept.
Snd_Release:
    txa
    asl a
    asl a
    sty snd_keep_y
    tay
    lda #0
    sta SQ1_LO,y                ; period low / noise period
    cpx #CH_NOISE
    beq @restore
    sta SQ1_HI,y
@restore:
    ldy snd_keep_y
Snd_Done:
    rts

; Plays note A at volume Y on channel X (noise: A is the noise period 1-15).
; X kept.
Snd_Note:
    sty snd_vol
    cpx #CH_NOISE
    beq @noise
    sec
    sbc #NOTE_FIRST
    tay
    lda PeriodLo,y
    sta snd_lo
    lda PeriodHi,y
    sta snd_hi
    txa
    asl a
    asl a
    tay
    cpx #CH_TRIANGLE
    beq @triangle
    lda snd_vol
    ora #PULSE_CTRL
    sta SQ1_VOL,y
    lda snd_lo
    sta SQ1_LO,y
    lda snd_hi
    ora #LEN_PULSE
    sta SQ1_HI,y
    rts
@triangle:
    lda #TRI_CTRL
    sta TRI_LINEAR
    lda snd_lo
    sta SQ1_LO,y
    lda snd_hi
    ora #LEN_TRI
    sta SQ1_HI,y
    rts
@noise:
    sta NOISE_LO
    lda snd_vol
    ora #NOISE_CTRL
    sta NOISE_VOL
    lda #LEN_PULSE
    sta NOISE_HI
    rts

.segment "BSS"
snd_vol:        .res 1
snd_lo:         .res 1
snd_hi:         .res 1
snd_keep_y:     .res 1
.segment "CODE"
