// The program's operating-system calls (platform/declares.h) on Windows: each is
// handed to the Win32 layer (platform/win32_layer.h), which makes the real call.
#include "platform/declares.h"
#include "platform/win32_layer.h"

// Holds no state: arguments go on as they came and results come back as they are, so focus checks,
// key latches and the MIDI token are kept behind these calls.
void MessageBox(const char* text, const char* title) {
    Win32_MessageBox(text, title);
}
void Window_Show(int widthPx, int heightPx) {
    Win32_WindowShow(widthPx, heightPx);
}
void Window_Move(int leftPx, int topPx, int widthPx, int heightPx) {
    Win32_WindowMove(leftPx, topPx, widthPx, heightPx);
}
void GameScrn_Place(int leftPx, int topPx, int widthPx, int heightPx) {
    Win32_GameScrnPlace(leftPx, topPx, widthPx, heightPx);
}
int Screen_WidthPx() {
    return Win32_ScreenWidthPx();
}
int Screen_HeightPx() {
    return Win32_ScreenHeightPx();
}
void DoEvents() {
    Win32_DoEvents();
}
void Window_SetUnloadHandler(void (*handler)()) {
    Win32_SetUnloadHandler(handler);
}
void Window_RequestClose() {
    Win32_RequestClose();
}
void Window_Destroy() {
    Win32_WindowDestroy();
}

// info crosses as an untyped pointer, so BITMAPINFOHEADER must keep the 40-byte layout of Windows'
// own.
int StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFOHEADER* info,
                  uint32_t usage, uint32_t rop) {
    return Win32_StretchFrame(xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight,
                              bits, info, usage, rop);
}

uint32_t timeGetTime() {
    return Win32_TimeGetTime();
}
void Sleep(uint32_t ms) {
    Win32_Sleep(ms);
}

// Asking uses up a latched tap: for a key already released, a second query in the same frame gives
// 0.
int16_t GetAsyncKeyState(int vk) {
    return Win32_GetAsyncKeyState(vk);
}
int SetCursorPos(int x, int y) {
    return Win32_SetCursorPos(x, y);
}
// Even when the call fails, info is written (axes 32768, no buttons), so it must not be null.
uint32_t joyGetPosEx(uint32_t id, JOYINFOEX* info) {
    return Win32_JoyGetPosEx(id, info);
}

// The callback arguments and flags are dropped; *handle is set only on success.
uint32_t midiOutOpen(uint32_t* handle, uint32_t deviceId, uintptr_t, uintptr_t, uint32_t) {
    return Win32_MidiOutOpen(handle, deviceId);
}
uint32_t midiOutShortMsg(uint32_t handle, uint32_t message) {
    return Win32_MidiOutShortMsg(handle, message);
}
// The token stops working even if the device reports an error on closing.
uint32_t midiOutClose(uint32_t handle) {
    return Win32_MidiOutClose(handle);
}
