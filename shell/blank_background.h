// BlankBackground: the one window, its load and unload handlers.
#pragma once

#include <cstdint>

#include "platform/declares.h"
#include "shell/shell_state.h"

// The window: its records for the platform and its geometry.
struct FormState {
    JOYINFOEX JoystickInfo;
    BITMAPINFOHEADER FrameBitmapInfo;
    // Window geometry in twips (15 twips a pixel).
    float FormLeft;
    float FormTop;
    float FormWidth;
    float FormHeight;
    // GameSCRN, the picture area, in twips relative to the window.
    float GameScrnLeft;
    float GameScrnTop;
    float GameScrnWidth;
    float GameScrnHeight;
};
extern FormState Form;

extern const char* const InstructionText;
extern const char* const WindowTitle;

// Start-up, then the machine loop until EmulationRunning is cleared.
void Form_Load();
// Start-up alone, up to the window turn before the machine loop: for drivers
// that run the machine a frame at a time (Machine_RunFrame).
void Form_StartUp();
void Form_Unload();

// Twips to whole pixels, halves to even.
int32_t Shell_TwipsToPixels(double twips);
