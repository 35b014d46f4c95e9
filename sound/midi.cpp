// Placeholder: MIDI output.
#include "platform/declares.h"
#include "sound/sound_emulation.h"

MidiState Midi;

void Midi_Open() {}
void Midi_Close() {}
void Midi_ProgramChange(int32_t, int32_t) {}
void Midi_NoteOn(int32_t, int32_t, int32_t) {}
void Midi_NoteOff(int32_t, int32_t) {}
