// MIDI output in a browser page: each short message goes to the page's
// synthesiser, window.QuorixSound (web/sound.js, or the silent web/sound_stub.js),
// as its status byte and two data bytes.
#include <emscripten.h>

#include "platform/declares.h"
#include "platform/web_layer.h"

int32_t (*WebTest_Scanline)() = nullptr;

namespace {

constexpr uint32_t WebMidiHandle = 1;

}  // namespace

// clang-format off
EM_JS(int, WebSound_Present, (), {
    return typeof QuorixSound === "object" && QuorixSound !== null;
});
EM_JS(void, WebSound_Send, (int status, int data1, int data2), {
    QuorixSound.send(status, data1, data2);
});
EM_JS(void, WebSound_Silence, (), {
    if (typeof QuorixTest === "object") QuorixTest.silences += 1;
    QuorixSound.silence();
});
EM_JS(void, WebTest_Midi, (int frame, int scanline, int message), {
    QuorixTest.midi(frame, scanline, message >>> 0);
});
// clang-format on

void WebMidi_Silence() {
    if (WebSound_Present()) WebSound_Silence();
}

uint32_t midiOutOpen(uint32_t* handle, uint32_t deviceId, uintptr_t, uintptr_t, uint32_t) {
    if (deviceId != 0 || !WebSound_Present()) return MMSYSERR_BADDEVICEID;
    *handle = WebMidiHandle;
    return MMSYSERR_NOERROR;
}

uint32_t midiOutShortMsg(uint32_t handle, uint32_t message) {
    if (handle != WebMidiHandle) return MMSYSERR_BADDEVICEID;
    // The frame the message belongs to, counted as the headless runner counts.
    if (Web.TestHooks)
        WebTest_Midi(Web.WindowTurns, Web.WindowTurns && WebTest_Scanline ? WebTest_Scanline() : 0,
                     static_cast<int>(message));
    WebSound_Send(message & 0xFF, message >> 8 & 0xFF, message >> 16 & 0xFF);
    return MMSYSERR_NOERROR;
}

uint32_t midiOutClose(uint32_t handle) {
    if (handle != WebMidiHandle) return MMSYSERR_BADDEVICEID;
    WebSound_Silence();
    return MMSYSERR_NOERROR;
}
