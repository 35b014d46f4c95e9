// Placeholder: MIDI output device 0.
#include "platform/declares.h"

uint32_t midiOutOpen(uint32_t*, uint32_t, uintptr_t, uintptr_t, uint32_t) {
    return MMSYSERR_BADDEVICEID;
}
uint32_t midiOutShortMsg(uint32_t, uint32_t) { return 0; }
uint32_t midiOutClose(uint32_t) { return 0; }
