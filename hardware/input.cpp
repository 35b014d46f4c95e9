// The controller: keyboard and joystick 1 polled once a frame into the eight
// button bytes that $4016 hands out.
//
// At rest the pad reports Start, Up, Down, Left and Right as held. A horizontal
// move releases the opposite direction: the Right arrow releases Left, so that
// Right alone stays held.
#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"
#include "platform/declares.h"
#include "shell/blank_background.h"

InputState Input;

namespace {

constexpr uint32_t JoyLow = 500;
constexpr uint32_t JoyHigh = 50000;
constexpr int32_t PointerInsetPx = 10;

bool KeyPressed(int vk) {
    return GetAsyncKeyState(vk) != 0;
}

}  // namespace

void Input_Poll() {
    uint8_t* pad = Input.PadButtons;
    if (Input.StartPulseActive) {
        Input_PulseStart();
        return;
    }
    pad[PadA] = PadReleased;
    pad[PadB] = PadReleased;
    for (int b = PadStart; b <= PadRight; ++b) pad[b] = PadPressed;  // Select is never written

    if (KeyPressed(VK_F2)) {
        pad[PadStart] = PadReleased;
        Input.StartPulseFrames = 0;
        Input.StartPulseActive = true;
        Machine.FrameCount = 0;
        return;
    }
    if (KeyPressed(VK_RIGHT)) pad[PadLeft] = PadReleased;
    if (KeyPressed(VK_LEFT)) pad[PadRight] = PadReleased;
    if (KeyPressed(VK_CONTROL)) pad[PadA] = PadPressed;

    // Keeps the pointer still over the picture. Adding a whole 10 after the
    // halves-to-even rounding gives the same pixel as rounding the sum.
    SetCursorPos(Shell_TwipsToPixels(Form.GameScrnLeft) + PointerInsetPx,
                 Shell_TwipsToPixels(Form.GameScrnTop) + PointerInsetPx);

    // The unload handler runs inside this call; the loop stops at the frame end.
    if (KeyPressed(VK_ESCAPE)) Window_RequestClose();

    if (Shell.JoystickPresent) Input_PollJoystick();
}

// Start reads released, pressed, released over three frames: two presses.
void Input_PulseStart() {
    uint8_t& start = Input.PadButtons[PadStart];
    start = start == PadReleased ? PadPressed : PadReleased;
    ++Input.StartPulseFrames;
    if (Input.StartPulseFrames == 2) Input.StartPulseActive = false;
}

// Adds the joystick to what the keys set; it never undoes a key.
void Input_PollJoystick() {
    JOYINFOEX& info = Form.JoystickInfo;
    info.dwSize = sizeof(JOYINFOEX);
    info.dwFlags = JOY_RETURNALL;
    joyGetPosEx(0, &info);  // a failed query leaves the record centred, no buttons

    uint8_t* pad = Input.PadButtons;
    if (info.dwXpos < JoyLow) {
        pad[PadRight] = PadReleased;
    } else if (info.dwXpos > JoyHigh) {
        pad[PadLeft] = PadReleased;
    }
    if (info.dwYpos < JoyLow) {
        pad[PadUp] = PadReleased;
    } else if (info.dwYpos > JoyHigh) {
        pad[PadDown] = PadReleased;
    }
    if (info.dwButtons & 1) pad[PadA] = PadPressed;
    if (info.dwButtons & 2) pad[PadB] = PadPressed;
}
