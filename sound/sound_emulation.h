// Sound_Emulation: MIDI output and the translation of the four tone channels'
// registers into MIDI notes.
#pragma once

#include <cstdint>

// --- MIDI output (midi.cpp) -------------------------------------------------

struct MidiState {
    uint32_t MidiOutHandle;
    bool MidiIsOpen;
};
extern MidiState Midi;

void Midi_Open();
void Midi_Close();
void Midi_ProgramChange(int32_t channel, int32_t program);
void Midi_NoteOn(int32_t channel, int32_t note, int32_t velocity);
void Midi_NoteOff(int32_t channel, int32_t note);

// --- Sound channels to MIDI notes (channels.cpp) ------------------------------

struct SoundState {
    int32_t LengthTable[32];
    int32_t CurrentNote[4];
    int32_t CurrentVelocity[4];
    int32_t NoteEndFrame[4];
    int32_t PendingNoteOff[4];
};
extern SoundState Sound;

void Sound_Init();
void Sound_Tick();
void Sound_AllNotesOff();
void Sound_UpdatePulse(int32_t channel);
void Sound_UpdateTriangle(int32_t channel);
void Sound_UpdateNoise(int32_t channel);
void Sound_StartNote(int32_t channel, int32_t note, int32_t velocity);
void Sound_ReleaseNote(int32_t channel);
void Sound_FlushNoteOffs();
int32_t Sound_PeriodToNote(int32_t period);
