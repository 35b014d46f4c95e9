// Placeholder: the sound channels.
#include "sound/sound_emulation.h"

SoundState Sound;

void Sound_Init() {}
void Sound_Tick() {}
void Sound_AllNotesOff() {}
void Sound_UpdatePulse(int32_t) {}
void Sound_UpdateTriangle(int32_t) {}
void Sound_UpdateNoise(int32_t) {}
void Sound_StartNote(int32_t, int32_t, int32_t) {}
void Sound_ReleaseNote(int32_t) {}
void Sound_FlushNoteOffs() {}
int32_t Sound_PeriodToNote(int32_t) { return 0; }
