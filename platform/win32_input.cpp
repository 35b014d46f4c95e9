// Keyboard, pointer and joystick over Win32 and the multimedia joystick calls.
//
// A key counts as pressed when it is down now, or when the message step took a
// fresh key-down for it off the queue since the key's previous query: a key
// tapped and released between two frames is still seen once. As on Linux, keys,
// joystick and pointer are the game's only while its window is in front: a
// player who has switched to another window does not want the ship to move.
#include "platform/win32_internal.h"
#include "platform/win32_layer.h"

static_assert(sizeof(JOYINFOEX) == 52);

namespace {

bool Latched[256];
bool Ignored[256];  // held when the window became active again, not yet let go

bool InFront() {
    return Win.Window && !Win.FocusLost && GetForegroundWindow() == Win.Window;
}

// A pad's Start, which pads report through the joystick calls as button 8.
bool StartDown() {
    JOYINFOEX info = {};
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNBUTTONS;
    return joyGetPosEx(JOYSTICKID1, &info) == JOYERR_NOERROR && (info.dwButtons & JOY_BUTTON8);
}

}  // namespace

void Win32Input_LatchKey(WPARAM vk) {
    Latched[vk & 0xFF] = true;
}

void Win32Input_IgnoreHeldKeys() {
    for (int k = 0; k < 256; ++k) {
        Ignored[k] = (GetAsyncKeyState(k) & 0x8000) != 0;
        Latched[k] = false;
    }
}

int16_t Win32_GetAsyncKeyState(int vk) {
    int k = vk & 0xFF;
    bool held = (GetAsyncKeyState(k) & 0x8000) != 0;
    if (Ignored[k] && !held) Ignored[k] = false;
    bool down = !Ignored[k] && (held || Latched[k]);
    Latched[k] = false;
    if (k == VK_F2) down = down || StartDown();
    if (!InFront()) return 0;
    return down ? static_cast<int16_t>(0x8000) : 0;
}

int Win32_SetCursorPos(int x, int y) {
    if (!InFront()) return 0;
    return SetCursorPos(x, y) ? 1 : 0;
}

// A query that finds no joystick leaves the record centred with no buttons.
uint32_t Win32_JoyGetPosEx(uint32_t id, void* info) {
    auto* record = static_cast<JOYINFOEX*>(info);
    MMRESULT result = joyGetPosEx(id, record);
    if (result != JOYERR_NOERROR || !InFront()) {
        record->dwXpos = 32768;
        record->dwYpos = 32768;
        record->dwButtons = 0;
        record->dwButtonNumber = 0;
    }
    return result;
}
