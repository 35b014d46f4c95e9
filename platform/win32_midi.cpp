// MIDI output device 0 through the multimedia library: the system's own
// General MIDI synthesiser. The program keeps a 32-bit handle while the
// system's is pointer-sized, so the device is kept here and the program is
// given a token for it. Without a device the open fails, the player is told in
// one line, and every later call does nothing: the game is silent.
#include <cstdio>

#include "platform/win32_internal.h"
#include "platform/win32_layer.h"

namespace {

constexpr uint32_t DeviceToken = 1;
HMIDIOUT Device;

}  // namespace

uint32_t Win32_MidiOutOpen(uint32_t* handle, uint32_t deviceId) {
    if (Device) return MMSYSERR_ALLOCATED;
    HMIDIOUT device = nullptr;
    MMRESULT result = midiOutOpen(&device, deviceId, 0, 0, CALLBACK_NULL);
    if (result != MMSYSERR_NOERROR) {
        std::fprintf(stderr, "quorix: no sound: no MIDI output device (error %u)\n",
                     static_cast<unsigned>(result));
        return result;
    }
    Device = device;
    *handle = DeviceToken;
    return MMSYSERR_NOERROR;
}

uint32_t Win32_MidiOutShortMsg(uint32_t handle, uint32_t message) {
    if (!Device || handle != DeviceToken) return MMSYSERR_INVALHANDLE;
    return midiOutShortMsg(Device, message);
}

uint32_t Win32_MidiOutClose(uint32_t handle) {
    if (!Device || handle != DeviceToken) return MMSYSERR_INVALHANDLE;
    MMRESULT result = midiOutClose(Device);
    Device = nullptr;
    return result;
}

// All Sound Off and All Notes Off on every channel.
void Win32Midi_Silence() {
    if (!Device) return;
    for (DWORD channel = 0; channel < 16; ++channel) {
        midiOutShortMsg(Device, 0xB0 | channel | 120 << 8);
        midiOutShortMsg(Device, 0xB0 | channel | 123 << 8);
    }
}
