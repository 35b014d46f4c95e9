// MIDI output: device 0, opened without a callback, and the three short
// messages the sound channels send.
#include "platform/declares.h"
#include "sound/sound_emulation.h"

// Packs channel events into MIDI short messages: status and channel in the low byte, then one or
// two data bytes above it. Until Midi_Open succeeds, and after Midi_Close, the senders do nothing,
// so a machine without a device plays silently.
MidiState Midi;

namespace {

// A data byte has seven bits. The loudest pulse velocity, 17 * 8 = 136, would set the eighth,
// which marks a status byte; it is sent as 127.
int32_t Midi_LimitData(int32_t value) {
    if (value < 0) return 0;
    if (value > 127) return 127;
    return value;
}

}  // namespace

void Midi_Open() {
    uint32_t result = midiOutOpen(&Midi.MidiOutHandle, 0, 0, 0, CALLBACK_NULL);
    if (result == MMSYSERR_NOERROR) Midi.MidiIsOpen = true;
}

void Midi_Close() {
    if (!Midi.MidiIsOpen) return;
    midiOutClose(Midi.MidiOutHandle);
    Midi.MidiIsOpen = false;
}

void Midi_ProgramChange(int32_t channel, int32_t program) {
    if (!Midi.MidiIsOpen) return;
    uint32_t message =
        (static_cast<uint32_t>(program) << 8) | static_cast<uint32_t>(channel) | 0xC0;
    midiOutShortMsg(Midi.MidiOutHandle, message);
}

void Midi_NoteOn(int32_t channel, int32_t note, int32_t velocity) {
    if (!Midi.MidiIsOpen) return;
    note = Midi_LimitData(note);
    velocity = Midi_LimitData(velocity);
    // Channel 1, note 60, velocity 127 gives 0x7F3C91.
    uint32_t message = (static_cast<uint32_t>(velocity) << 16) |
                       (static_cast<uint32_t>(note) << 8) | static_cast<uint32_t>(channel) | 0x90;
    midiOutShortMsg(Midi.MidiOutHandle, message);
}

void Midi_NoteOff(int32_t channel, int32_t note) {
    if (!Midi.MidiIsOpen) return;
    note = Midi_LimitData(note);
    uint32_t message = (static_cast<uint32_t>(note) << 8) | static_cast<uint32_t>(channel) | 0x80;
    midiOutShortMsg(Midi.MidiOutHandle, message);
}
