// MIDI output device 0 through the multimedia library: the system's own
// General MIDI synthesiser. The program keeps a 32-bit handle while the
// system's is pointer-sized, so the device is kept here and the program is
// given a token for it. Without a device the open fails and every later call
// does nothing: the game is silent.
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
    if (result != MMSYSERR_NOERROR) return result;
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
