// Declares: every operating-system call the program makes.
//
// The emulation core sees only these declarations. Two implementations exist:
// the real one over SDL2 and FluidSynth (platform/sdl_*.cpp, platform/fluid_midi.cpp)
// and a recording test double (platform/double.cpp). An executable links exactly one.
#pragma once

#include <cstdint>

// --- Windows-style records --------------------------------------------------

// Joystick position record; 13 32-bit fields, 52 bytes.
struct JOYINFOEX {
    uint32_t dwSize;
    uint32_t dwFlags;
    uint32_t dwXpos;
    uint32_t dwYpos;
    uint32_t dwZpos;
    uint32_t dwRpos;
    uint32_t dwUpos;
    uint32_t dwVpos;
    uint32_t dwButtons;
    uint32_t dwButtonNumber;
    uint32_t dwPOV;
    uint32_t dwReserved1;
    uint32_t dwReserved2;
};
static_assert(sizeof(JOYINFOEX) == 52);

struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

constexpr uint32_t JOY_RETURNALL = 0xFF;
constexpr uint32_t JOYERR_NOERROR = 0;
constexpr uint32_t JOYERR_UNPLUGGED = 167;
constexpr uint32_t MMSYSERR_NOERROR = 0;
constexpr uint32_t MMSYSERR_BADDEVICEID = 2;
constexpr uint32_t CALLBACK_NULL = 0;
constexpr uint32_t DIB_RGB_COLORS = 0;
constexpr uint32_t SRCCOPY = 0x00CC0020;

constexpr int VK_CONTROL = 0x11;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_F2 = 0x71;

constexpr int TwipsPerPixel = 15;

// --- Window system ------------------------------------------------------------

// Modal box with an OK button and no icon; returns when it is dismissed (or at
// once when there is no display). Lines are separated by CR LF.
void MessageBox(const char* text, const char* title);

// Shows the one borderless, black window, kept out of the task bar, centred on
// the screen at the given size in pixels. With no display to show it on, the
// real layer prints one line to standard error and ends the program with status 1.
void Window_Show(int widthPx, int heightPx);

// Moves and sizes the window, in screen pixels.
void Window_Move(int leftPx, int topPx, int widthPx, int heightPx);

// Places the picture area GameSCRN inside the window, in window pixels.
void GameScrn_Place(int leftPx, int topPx, int widthPx, int heightPx);

// The screen's size in pixels.
int Screen_WidthPx();
int Screen_HeightPx();

// Handles every pending window event and returns. A close of the window by the
// window system runs the unload handler from inside this call.
void DoEvents();

// The window's unload handler: run once, by the first close request.
void Window_SetUnloadHandler(void (*handler)());

// A close request from the program itself (Escape): runs the unload handler at
// once, unless it has already run.
void Window_RequestClose();

// Takes the window off the screen for good; the unload handler's last step.
void Window_Destroy();

// --- Picture ----------------------------------------------------------------------

// The pixels of the 256 x 240 frame that may have changed since the last
// StretchDIBits: pixel (x, y) when bit x % 32 of Pixels[y * 8 + x / 32] is
// set, or bit x / 8 of Rows[y / 8] (its whole 8 x 8 tile). The core sets it,
// with Known, before each StretchDIBits; a layer that uses it clears it all.
// Without Known a layer finds the changes itself.
struct FrameChangeRecord {
    bool Known;
    uint32_t Rows[30];
    uint32_t Pixels[240 * 8];
};
inline FrameChangeRecord FrameChanges;

// The tiles of tile row tileY that the record names, bit x for tile x.
inline uint32_t FrameChangedTiles(int tileY) {
    uint32_t tiles = FrameChanges.Rows[tileY];
    for (int word = 0; word < 8; ++word) {
        uint32_t bits = 0;
        for (int y = tileY * 8; y < tileY * 8 + 8; ++y) bits |= FrameChanges.Pixels[y * 8 + word];
        for (int tile = 0; tile < 4; ++tile)
            if ((bits >> (8 * tile)) & 0xFFu) tiles |= 1u << (4 * word + tile);
    }
    return tiles;
}

// Draws a 32-bit top-down bitmap (0x00RRGGBB pixels) scaled into GameSCRN's
// client area. Returns the number of lines drawn (0 on failure).
int StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFOHEADER* info,
                  uint32_t usage, uint32_t rop);

// --- Clock --------------------------------------------------------------------------

uint32_t timeGetTime();  // milliseconds, wraps at 2^32
void Sleep(uint32_t ms);

// --- Input --------------------------------------------------------------------------

// Non-zero when the key is held now or was pressed at any time since the
// previous query of that key.
int16_t GetAsyncKeyState(int vk);
int SetCursorPos(int x, int y);  // screen pixels
// Joystick id 0 only; 0 (JOYERR_NOERROR) when it answered.
uint32_t joyGetPosEx(uint32_t id, JOYINFOEX* info);

// --- MIDI output --------------------------------------------------------------------

uint32_t midiOutOpen(uint32_t* handle, uint32_t deviceId, uintptr_t callback, uintptr_t instance,
                     uint32_t flags);
uint32_t midiOutShortMsg(uint32_t handle, uint32_t message);
uint32_t midiOutClose(uint32_t handle);
