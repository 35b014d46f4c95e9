// Keyboard, pointer and joystick over Win32 and the multimedia joystick calls.
//
// A key counts as pressed when it is down now, or when the message step took a
// fresh key-down for it off the queue since the key's previous query: a key
// tapped and released between two frames is still seen once. As on Linux, keys
// count only while the game's window is in front: a player who has switched to
// another window does not want the ship to move.
#include "platform/win32_internal.h"
#include "platform/win32_layer.h"

static_assert(sizeof(JOYINFOEX) == 52);

namespace {

bool Latched[256];

}  // namespace

void Win32Input_LatchKey(WPARAM vk) {
    Latched[vk & 0xFF] = true;
}

int16_t Win32_GetAsyncKeyState(int vk) {
    int k = vk & 0xFF;
    bool down = (GetAsyncKeyState(k) & 0x8000) != 0 || Latched[k];
    Latched[k] = false;
    if (!Win.Window || GetForegroundWindow() != Win.Window) return 0;
    return down ? static_cast<int16_t>(0x8000) : 0;
}

int Win32_SetCursorPos(int x, int y) {
    return SetCursorPos(x, y) ? 1 : 0;
}

// A query that finds no joystick leaves the record centred with no buttons.
uint32_t Win32_JoyGetPosEx(uint32_t id, void* info) {
    auto* record = static_cast<JOYINFOEX*>(info);
    MMRESULT result = joyGetPosEx(id, record);
    if (result != JOYERR_NOERROR) {
        record->dwXpos = 32768;
        record->dwYpos = 32768;
        record->dwButtons = 0;
        record->dwButtonNumber = 0;
    }
    return result;
}
