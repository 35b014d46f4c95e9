// State shared by the browser implementation files of the platform layer
// (platform/web_*.cpp). The page's own side is web/page.js, reached through
// EM_JS functions that call window.QuorixPage.
#pragma once

#include <cstdint>

struct WebPlatform {
    void (*UnloadHandler)() = nullptr;
    bool UnloadRan = false;
    bool Destroyed = false;
    // Window turns (DoEvents calls) so far: the first is start-up's, then one
    // at every frame end, so after the first, turn T ends frame T - 1.
    int32_t WindowTurns = 0;
    bool Paused = false;         // tab hidden or page without focus
    bool ResumePending = false;  // set on resuming, taken by the next window turn
    bool TestHooks = false;      // the page was opened with ?test=1
};
extern WebPlatform Web;

// Keys and gamepad (platform/web_input.cpp).
void WebInput_Install();
// Forgets every key: the page lost focus, so no key-up can be trusted.
void WebInput_Forget();
// At each window turn: whether this frame's poll answers no key at all.
void WebInput_MuteThisPoll(bool mute);
// Test hook: holds exactly these ScriptKey bits, as the platform double does.
void WebInput_HoldScriptKeys(uint16_t keys);

// Stops every sounding note (platform/web_midi.cpp).
void WebMidi_Silence();

// Picture (platform/web_present.cpp): Image1 drawn into the page, and the
// window icon as the page's icon.
void WebPresent_ShowArtwork();
