// Quorix in a browser page: the page shows the instruction box; its OK button
// runs start-up, and from then on the browser's animation frames drive the
// machine a frame at a time. The page cannot wait inside a call, so the frame
// end's pacing is done here instead: frames are due 18 ms apart and run on the
// first animation frame at or after their time, never two in one animation
// frame, and a machine that fell behind (a slow frame, a paused page) starts
// counting afresh rather than catching up. On a 60 Hz display that runs 55.6
// frames a second, each shown for one or two display refreshes.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "cpu/m6502.h"
#include "platform/facts.h"
#include "platform/web_layer.h"
#include "shell/blank_background.h"

namespace {

// The test hook's unpaced runs: frames run back to back for this long, then
// the page gets its turn.
constexpr double UnpacedSliceMs = 50;

struct WebLoopState {
    double Due;  // when the next frame may run, 0 for at once
    bool Focused;
    bool Hidden;
    bool Away;           // hidden or without focus: key-ups may have been missed
    bool LostKeys;       // away since the last pause began
    bool Asked;          // the page asks whether to end the game
    bool Unpaced;        // test hook: no pacing
    int32_t FrameLimit;  // test hook: presented frames after which frames stop; 0 for none
};
WebLoopState Loop;

// clang-format off
EM_JS(int, WebPage_TestHooks, (), { return typeof QuorixTest === "object"; });
EM_JS(void, WebPage_ShowBox, (const char* text, const char* title), {
    QuorixPage.showBox(UTF8ToString(text), UTF8ToString(title));
});
EM_JS(void, WebPage_Running, (int running), { QuorixPage.running(running); });
EM_JS(void, WebPage_Paused, (int paused), { QuorixPage.paused(paused); });
// clang-format on

// A page asking a question keeps its focus, so its keys are still to be
// trusted when the game goes on: only a pause that was away mutes the first
// poll after it.
void UpdatePause() {
    bool away = Loop.Hidden || !Loop.Focused;
    if (away && !Loop.Away) {
        WebInput_Forget();
        Loop.LostKeys = true;
    }
    Loop.Away = away;
    bool paused = away || Loop.Asked;
    if (paused == Web.Paused) return;
    Web.Paused = paused;
    WebPage_Paused(paused ? 1 : 0);
    if (paused) {
        WebMidi_Silence();
    } else {
        Web.ResumePending = Loop.LostKeys;
        Loop.LostKeys = false;
        Loop.Due = 0;
    }
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*) {
    Loop.Focused = type == EMSCRIPTEN_EVENT_FOCUS;
    UpdatePause();
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    Loop.Hidden = event->hidden;
    UpdatePause();
    return EM_FALSE;
}

bool FrameAllowed() {
    return Shell.EmulationRunning &&
           (Loop.FrameLimit == 0 || Web.WindowTurns - 1 < Loop.FrameLimit);
}

EM_BOOL OnAnimationFrame(double now, void*) {
    if (!Shell.EmulationRunning) {
        WebPage_Running(0);
        return EM_FALSE;
    }
    if (Web.Paused || !FrameAllowed()) return EM_TRUE;
    if (Loop.Unpaced) {
        double until = emscripten_get_now() + UnpacedSliceMs;
        while (FrameAllowed() && emscripten_get_now() < until) Machine_RunFrame();
        return EM_TRUE;
    }
    if (Loop.Due == 0 || now - Loop.Due >= FramePeriodMs) Loop.Due = now;
    if (now < Loop.Due) return EM_TRUE;
    Machine_RunFrame();
    Loop.Due += FramePeriodMs;
    return EM_TRUE;
}

}  // namespace

// The box's OK button (or its close button, Return or Escape): the click that
// also lets the page make sound.
extern "C" EMSCRIPTEN_KEEPALIVE void Web_Start() {
    if (Web.WindowTurns) return;
    Loop.Focused = true;
    // Not captured: the focus moving between the page's own elements is no
    // concern of the game's.
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, OnFocus);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, OnFocus);
    emscripten_set_visibilitychange_callback(nullptr, true, OnVisibility);
    WebInput_Install();
    Form_StartUp();
    Machine_StartClock();
    WebPage_Running(Shell.EmulationRunning ? 1 : 0);
    if (Shell.EmulationRunning) emscripten_request_animation_frame_loop(OnAnimationFrame, nullptr);
}

// The page's End control asks before it ends the game: the game pauses while
// the question is up.
extern "C" EMSCRIPTEN_KEEPALIVE void Web_Asking(int asking) {
    Loop.Asked = asking != 0;
    if (Web.WindowTurns) UpdatePause();
}

// Test hooks: frames back to back, and a number of presented frames after
// which frames stop (0: no limit).
extern "C" EMSCRIPTEN_KEEPALIVE void Web_SetUnpaced(int unpaced) {
    if (Web.TestHooks) Loop.Unpaced = unpaced != 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void Web_SetFrameLimit(int frames) {
    if (Web.TestHooks) Loop.FrameLimit = frames;
}

int main() {
    Web.TestHooks = WebPage_TestHooks() != 0;
    WebTest_Scanline = [] { return Machine.CurrentScanline; };
    WebPage_ShowBox(InstructionText, WindowTitle);
    return 0;
}
