// The four tone channels played as MIDI notes: twice a frame each channel's
// registers become a note number, a velocity and a length in frames.
#include <cmath>

#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"
#include "platform/facts.h"
#include "shell/shell_state.h"
#include "sound/sound_emulation.h"

SoundState Sound;

namespace {

// Note lengths in frames: the console's length-counter values halved, except
// that index 4 gives 19 frames rather than 20.
constexpr int32_t NoteLengths[32] = {5, 127, 10, 1, 19, 2,  40, 3,  80, 4,  30, 5,  7, 6,  13, 7,
                                     6, 8,   12, 9, 24, 10, 48, 11, 96, 12, 36, 13, 8, 14, 16, 15};

constexpr int32_t LongestLength = 127;

// Velocity values are sent times 8: a pulse channel's 2..17 gives 16..136.
constexpr int32_t VelocityScale = 8;
constexpr int32_t KeepBand = 3;

constexpr int32_t TriangleVelocity = 2;
constexpr int32_t NoiseVelocity = 8;

constexpr int32_t ProgramSquareLead = 80;
constexpr int32_t ProgramRecorder = 74;
constexpr int32_t ProgramGunshot = 127;

// The processor clock divided by 16: a pulse period's tone frequency is this
// over (period + 1).
constexpr double ToneClock = 111861.0;
constexpr double NoteZeroHz = 8.176;
constexpr double SemitonesPerLog = 17.31234;  // 12 / ln 2

void Sound_UpdateChannel(int32_t channel, int32_t velocity, int32_t period, int32_t lengthIndex) {
    int32_t n = channel & 3;
    if ((Bus.ChannelEnable & Shell.BitValue[n]) == 0) {
        // A disabled channel keeps its flag raised, so re-enabling it starts a
        // note from the registers as they stand.
        Bus.NoteRetrigger[n] = true;
        Sound_ReleaseNote(n);
    } else if (period <= 1) {
        Sound_ReleaseNote(n);
    } else if (Bus.NoteRetrigger[n]) {
        Bus.NoteRetrigger[n] = false;
        int32_t length = Sound.LengthTable[lengthIndex & 31];
        Sound.NoteEndFrame[n] = (Machine.FrameCount + length) & (FrameCountModulus - 1);
        Sound_StartNote(n, Sound_PeriodToNote(period), velocity);
    }

    // Counted on FrameCount across its wrap; a distance beyond the longest
    // length means the end frame has already gone by.
    int32_t remaining = (Sound.NoteEndFrame[n] - Machine.FrameCount) & (FrameCountModulus - 1);
    if (remaining == 0 || remaining > LongestLength) Sound_ReleaseNote(n);
}

int32_t Sound_TonePeriod(int32_t channel) {
    const uint8_t* r = &Bus.ApuRegisters[(channel & 3) * 4];
    return (r[3] & 7) * 256 + r[2];
}

}  // namespace

void Sound_Init() {
    for (int i = 0; i < 32; ++i) Sound.LengthTable[i] = NoteLengths[i];
    Midi_ProgramChange(0, ProgramSquareLead);
    Midi_ProgramChange(1, ProgramSquareLead);
    Midi_ProgramChange(2, ProgramRecorder);
    Midi_ProgramChange(3, ProgramGunshot);
}

void Sound_Tick() {
    Sound_FlushNoteOffs();
    Sound_UpdatePulse(0);
    Sound_UpdatePulse(1);
    Sound_UpdateTriangle(2);
    Sound_UpdateNoise(3);
}

void Sound_AllNotesOff() {
    for (int32_t n = 0; n < 4; ++n) Sound_ReleaseNote(n);
    Sound_FlushNoteOffs();
}

void Sound_UpdatePulse(int32_t channel) {
    const uint8_t* r = &Bus.ApuRegisters[(channel & 3) * 4];
    Sound_UpdateChannel(channel, (r[0] & 0x0F) + 2, Sound_TonePeriod(channel), r[3] >> 3);
}

void Sound_UpdateTriangle(int32_t channel) {
    const uint8_t* r = &Bus.ApuRegisters[(channel & 3) * 4];
    // The triangle's length index is bits 4-7: only the first 16 lengths.
    Sound_UpdateChannel(channel, TriangleVelocity, Sound_TonePeriod(channel), r[3] >> 4);
}

void Sound_UpdateNoise(int32_t channel) {
    const uint8_t* r = &Bus.ApuRegisters[(channel & 3) * 4];
    Sound_UpdateChannel(channel, NoiseVelocity, (r[2] & 0x0F) * 128, r[3] >> 3);
}

void Sound_StartNote(int32_t channel, int32_t note, int32_t velocity) {
    int32_t n = channel & 3;
    // Same pitch, at most three steps softer: the note keeps sounding as it is.
    if (note == Sound.CurrentNote[n] && velocity >= Sound.CurrentVelocity[n] - KeepBand &&
        velocity <= Sound.CurrentVelocity[n] && velocity != 0)
        return;

    if (Sound.CurrentNote[n] != 0) {
        Midi_NoteOff(n, Sound.CurrentNote[n]);
        Sound.CurrentNote[n] = 0;
        Sound.CurrentVelocity[n] = 0;
    }
    if (note <= 0 || note > 127 || velocity <= 0) return;

    Sound.CurrentVelocity[n] = velocity;
    Sound.CurrentNote[n] = note;
    Midi_NoteOn(n, note, velocity * VelocityScale);
}

void Sound_ReleaseNote(int32_t channel) {
    int32_t n = channel & 3;
    if (Sound.CurrentNote[n] == 0) return;
    Sound.PendingNoteOff[n] = Sound.CurrentNote[n];
    Sound.CurrentNote[n] = 0;
    Sound.CurrentVelocity[n] = 0;
}

void Sound_FlushNoteOffs() {
    for (int32_t n = 0; n < 4; ++n) {
        if (Sound.PendingNoteOff[n] == 0) continue;
        Midi_NoteOff(n, Sound.PendingNoteOff[n]);
        Sound.PendingNoteOff[n] = 0;
    }
}

int32_t Sound_PeriodToNote(int32_t period) {
    if (period <= 0) return 0;
    // Rounded halves to even (the default rounding mode), first the frequency
    // in whole Hz, then the note.
    double frequency = std::nearbyint(ToneClock / (period + 1.0));
    if (frequency <= 0) return 0;  // periods beyond 223,721: below any audible tone
    return static_cast<int32_t>(std::nearbyint(std::log(frequency / NoteZeroHz) * SemitonesPerLog));
}
