// The recording platform double.
#include "platform/double.h"

#include <cstdio>

// Answers the platform calls from one global record, so a program linked with it runs without a
// display, sound card or real clock. Calls that act store their arguments there, queries read
// fields that a test sets beforehand, and nothing waits. DoEvents is the turn at which scripted
// things happen: it advances the clock, runs the frame hook and then delivers a pending close
// through Window_RequestClose.
PlatformDouble Double;

void Double_Reset() {
    // Replaces the whole record, so hooks, the unload handler and a changed screen size are lost
    // too and must be set again.
    Double = PlatformDouble{};
}

void Double_HoldKeys(uint16_t keys) {
    // Each masked bit becomes a bool, and a key missing from the mask is released. Pending taps in
    // Latched stay.
    Double.Held[VK_F2] = keys & KeyF2;
    Double.Held[VK_LEFT] = keys & KeyLeft;
    Double.Held[VK_RIGHT] = keys & KeyRight;
    Double.Held[VK_CONTROL] = keys & KeyCtrl;
    Double.Held[VK_ESCAPE] = keys & KeyEsc;
    ScriptJoystick joystick = ScriptKeys_Joystick(keys);
    Double.JoyX = joystick.X;
    Double.JoyY = joystick.Y;
    Double.JoyButtons = joystick.Buttons;
}

namespace {

void Record(const char* fmt, int a = 0, int b = 0, int c = 0, int d = 0) {
    // The hooks and counters elsewhere work whether or not recording is on.
    if (!Double.RecordCalls) return;
    char line[128];
    std::snprintf(line, sizeof line, fmt, a, b, c, d);
    Double.Calls.emplace_back(line);
}

}  // namespace

void MessageBox(const char* text, const char* title) {
    Double.MessageText = text;
    Double.MessageTitle = title;
    Record("MessageBox");
}

void Window_Show(int widthPx, int heightPx) {
    Double.WindowShown = true;
    Double.WindowWidth = widthPx;
    Double.WindowHeight = heightPx;
    // On the default 1024 x 768 screen, a 286 x 349 window lands at (1024 - 286) / 2 = 369 and 419
    // / 2 = 209, rounded down.
    Double.WindowLeft = (Double.ScreenWidth - widthPx) / 2;
    Double.WindowTop = (Double.ScreenHeight - heightPx) / 2;
    Record("Window_Show %d %d", widthPx, heightPx);
}

void Window_Move(int leftPx, int topPx, int widthPx, int heightPx) {
    Double.WindowLeft = leftPx;
    Double.WindowTop = topPx;
    Double.WindowWidth = widthPx;
    Double.WindowHeight = heightPx;
    Record("Window_Move %d %d %d %d", leftPx, topPx, widthPx, heightPx);
}

void GameScrn_Place(int leftPx, int topPx, int widthPx, int heightPx) {
    Double.ScrnLeft = leftPx;
    Double.ScrnTop = topPx;
    Double.ScrnWidth = widthPx;
    Double.ScrnHeight = heightPx;
    Record("GameScrn_Place %d %d %d %d", leftPx, topPx, widthPx, heightPx);
}

int Screen_WidthPx() {
    return Double.ScreenWidth;
}
int Screen_HeightPx() {
    return Double.ScreenHeight;
}

void Window_SetUnloadHandler(void (*handler)()) {
    Double.UnloadHandler = handler;
}

void Window_RequestClose() {
    Record("Window_RequestClose");
    if (Double.UnloadRan || Double.WindowDestroyed) return;
    // Set before the handler runs, so a close requested from inside the handler returns above
    // instead of recursing.
    Double.UnloadRan = true;
    if (Double.UnloadHandler) Double.UnloadHandler();
}

void Window_Destroy() {
    Double.WindowDestroyed = true;
    Record("Window_Destroy");
}

void DoEvents() {
    ++Double.DoEventsCount;
    Double.NowMs += Double.FrameCostMs;
    Record("DoEvents");
    // Runs after the clock has moved and before the close test, so a hook can set
    // CloseAtNextDoEvents and have it act in this same call.
    if (Double.FrameHook) Double.FrameHook();
    if (Double.CloseAtNextDoEvents) {
        Double.CloseAtNextDoEvents = false;
        Window_RequestClose();
    }
}

int StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFOHEADER* info,
                  uint32_t usage, uint32_t rop) {
    // Keeps the bits and info pointers, not the pixels, so they are usable only while the caller's
    // buffers live.
    Double.LastStretch = {xDest,    yDest,     destWidth, destHeight, xSrc,  ySrc,
                          srcWidth, srcHeight, bits,      info,       usage, rop};
    ++Double.StretchCount;
    return srcHeight;
}

uint32_t timeGetTime() {
    return Double.NowMs;
}

void Sleep(uint32_t ms) {
    if (Double.RecordCalls) Double.Sleeps.push_back(ms);
    Double.NowMs += ms;
}

int16_t GetAsyncKeyState(int vk) {
    int k = vk & 0xFF;
    bool down = Double.Held[k] || Double.Latched[k];
    // Querying uses up the tap, while Held keeps answering.
    Double.Latched[k] = false;
    return down ? static_cast<int16_t>(0x8000) : 0;
}

int SetCursorPos(int x, int y) {
    Double.CursorX = x;
    Double.CursorY = y;
    return 1;
}

uint32_t joyGetPosEx(uint32_t id, JOYINFOEX* info) {
    if (id != 0 || !Double.JoystickPresent) {
        info->dwXpos = 32768;
        info->dwYpos = 32768;
        info->dwButtons = 0;
        return JOYERR_UNPLUGGED;
    }
    // Only these three fields are written; the rest of the caller's record is untouched.
    info->dwXpos = Double.JoyX;
    info->dwYpos = Double.JoyY;
    info->dwButtons = Double.JoyButtons;
    return JOYERR_NOERROR;
}

uint32_t midiOutOpen(uint32_t* handle, uint32_t deviceId, uintptr_t, uintptr_t, uint32_t) {
    ++Double.MidiOpenCount;
    Record("midiOutOpen %d", static_cast<int>(deviceId));
    // A refused open is still counted and recorded, but leaves the handle unwritten.
    if (Double.MidiOpenResult != MMSYSERR_NOERROR) return Double.MidiOpenResult;
    Double.MidiOpen = true;
    *handle = 1;
    return MMSYSERR_NOERROR;
}

uint32_t midiOutShortMsg(uint32_t, uint32_t message) {
    if (Double.RecordCalls) Double.MidiMessages.push_back(message);
    if (Double.MidiHook) Double.MidiHook(message);
    return MMSYSERR_NOERROR;
}

uint32_t midiOutClose(uint32_t) {
    ++Double.MidiCloseCount;
    Double.MidiOpen = false;
    Record("midiOutClose");
    return MMSYSERR_NOERROR;
}
