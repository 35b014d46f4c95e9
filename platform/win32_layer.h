// The Win32 layer's entry points, one for each call of platform/declares.h.
//
// Windows' own headers declare calls of the same names as the program's
// (Sleep, timeGetTime, GetAsyncKeyState, StretchDIBits ...) with other types,
// so no file can see both. platform/win32_declares.cpp sees only the program's
// declarations and hands each call on to these; the other platform/win32_*.cpp
// files see only Windows' and make the real calls. Plain types only.
#pragma once

#include <cstdint>

void Win32_MessageBox(const char* text, const char* title);
void Win32_WindowShow(int widthPx, int heightPx);
void Win32_WindowMove(int leftPx, int topPx, int widthPx, int heightPx);
void Win32_GameScrnPlace(int leftPx, int topPx, int widthPx, int heightPx);
int Win32_ScreenWidthPx();
int Win32_ScreenHeightPx();
void Win32_DoEvents();
void Win32_SetUnloadHandler(void (*handler)());
void Win32_RequestClose();
void Win32_WindowDestroy();

// header is a 40-byte bitmap header, laid out as Windows' own.
int Win32_StretchFrame(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                       int srcWidth, int srcHeight, const void* bits, const void* header,
                       uint32_t usage, uint32_t rop);

uint32_t Win32_TimeGetTime();
void Win32_Sleep(uint32_t ms);

int16_t Win32_GetAsyncKeyState(int vk);
int Win32_SetCursorPos(int x, int y);
// info is a 52-byte joystick record, laid out as Windows' own.
uint32_t Win32_JoyGetPosEx(uint32_t id, void* info);

uint32_t Win32_MidiOutOpen(uint32_t* handle, uint32_t deviceId);
uint32_t Win32_MidiOutShortMsg(uint32_t handle, uint32_t message);
uint32_t Win32_MidiOutClose(uint32_t handle);
