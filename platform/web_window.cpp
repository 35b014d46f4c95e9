// The window system in a browser page: the page itself is the screen, the
// element #window the one window and #scrn the picture area (web/page.js).
// Window turns are the frame ends; key and focus events reach the program
// between animation frames, so a turn only takes what they left behind.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/declares.h"
#include "platform/web_internal.h"

WebPlatform Web;

// clang-format off
EM_JS(void, WebPage_ShowWindow, (int width, int height), {
    QuorixPage.showWindow(width, height);
});
EM_JS(void, WebPage_MoveWindow, (int left, int top, int width, int height), {
    QuorixPage.moveWindow(left, top, width, height);
});
EM_JS(void, WebPage_PlaceScrn, (int left, int top, int width, int height), {
    QuorixPage.placeScrn(left, top, width, height);
});
EM_JS(int, WebPage_ScreenWidth, (), { return QuorixPage.screenWidth(); });
EM_JS(int, WebPage_ScreenHeight, (), { return QuorixPage.screenHeight(); });
EM_JS(void, WebPage_Destroy, (), { QuorixPage.destroyWindow(); });
EM_JS(int, WebTest_WindowTurn, (int turn), {
    return QuorixTest.windowTurn(turn);
});
// clang-format on

// The page shows the instruction box itself before start-up (web/page.js,
// QuorixPage.showBox): a page cannot wait inside a call, so start-up runs
// from the box's OK button and finds the box already dismissed.
void MessageBox(const char*, const char*) {}

void Window_Show(int widthPx, int heightPx) {
    WebPage_ShowWindow(widthPx, heightPx);
    WebPresent_ShowArtwork();
}

void Window_Move(int leftPx, int topPx, int widthPx, int heightPx) {
    if (Web.Destroyed) return;
    WebPage_MoveWindow(leftPx, topPx, widthPx, heightPx);
}

void GameScrn_Place(int leftPx, int topPx, int widthPx, int heightPx) {
    if (Web.Destroyed) return;
    WebPage_PlaceScrn(leftPx, topPx, widthPx, heightPx);
}

int Screen_WidthPx() {
    return WebPage_ScreenWidth();
}

int Screen_HeightPx() {
    return WebPage_ScreenHeight();
}

void DoEvents() {
    ++Web.WindowTurns;
    WebInput_MuteThisPoll(Web.ResumePending);
    Web.ResumePending = false;
    if (Web.TestHooks) {
        int keys = WebTest_WindowTurn(Web.WindowTurns);
        if (keys >= 0) WebInput_HoldScriptKeys(static_cast<uint16_t>(keys));
    }
}

void Window_SetUnloadHandler(void (*handler)()) {
    Web.UnloadHandler = handler;
}

void Window_RequestClose() {
    if (Web.UnloadRan || Web.Destroyed) return;
    Web.UnloadRan = true;
    if (Web.UnloadHandler) Web.UnloadHandler();
}

void Window_Destroy() {
    if (Web.Destroyed) return;
    Web.Destroyed = true;
    WebPage_Destroy();
}

uint32_t timeGetTime() {
    return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
}

// The page's animation frames pace the machine (platform/web_main.cpp); a page
// must never wait in place, so the frame end's own pause is not taken.
void Sleep(uint32_t) {}
