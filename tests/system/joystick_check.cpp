// The real joystick layer with SDL's virtual joystick: none at the start (the
// query fails, the record reads centred), one plugged in during play (found at
// the next window turn and read), then pulled out (the query fails again and
// the record is centred with no buttons, whether or not the removal event has
// been handled yet). A game controller's Start reads as F2, held or tapped
// between two queries; its other buttons do not.
#include <SDL.h>

#include <cstdio>
#include <initializer_list>

#include "platform/declares.h"

namespace {

int Failures = 0;

void Check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what);
    if (!ok) ++Failures;
}

JOYINFOEX Query(uint32_t* result) {
    JOYINFOEX info = {};
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNALL;
    info.dwXpos = info.dwYpos = 1234;  // stale values the query must replace
    info.dwButtons = 3;
    *result = joyGetPosEx(0, &info);
    return info;
}

bool AtRest(const JOYINFOEX& info) {
    return info.dwXpos == 32768 && info.dwYpos == 32768 && info.dwButtons == 0;
}

// Plugs in a two-axis, two-button stick held left and down with button 1 pressed.
int PlugIn() {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 2, 0);
    if (index < 0) return -1;
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    SDL_JoystickSetVirtualAxis(stick, 0, -32768);
    SDL_JoystickSetVirtualAxis(stick, 1, 32767);
    SDL_JoystickSetVirtualButton(stick, 0, 1);
    SDL_JoystickUpdate();
    SDL_JoystickClose(stick);
    return index;
}

}  // namespace

int main() {
    uint32_t result;
    JOYINFOEX info = Query(&result);
    Check(result != JOYERR_NOERROR && AtRest(info), "no joystick: the query fails, centred");

    for (bool handleRemoval : {true, false}) {
        int index = PlugIn();
        if (index < 0) {
            std::printf("SKIP: no virtual joystick: %s\n", SDL_GetError());
            return 77;
        }
        DoEvents();  // the window turn that sees the device arrive
        info = Query(&result);
        Check(result == JOYERR_NOERROR && info.dwXpos == 0 && info.dwYpos == 65535 &&
                  (info.dwButtons & 1),
              "plugged in during play: left, down, button 1");

        SDL_JoystickDetachVirtual(index);
        if (handleRemoval) DoEvents();
        info = Query(&result);
        Check(result != JOYERR_NOERROR && AtRest(info),
              handleRemoval ? "pulled out, removal handled: centred, no buttons"
                            : "pulled out, removal not yet handled: centred, no buttons");
    }

    // A pad with the buttons of a game controller, up to Start and past it.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    DoEvents();
    Query(&result);
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    Check(SDL_IsGameController(index) && result == JOYERR_NOERROR, "a game controller plugged in");
    GetAsyncKeyState(VK_F2);
    int others = 0;
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
        if (button == SDL_CONTROLLER_BUTTON_START) continue;
        SDL_JoystickSetVirtualButton(pad, button, 1);
        DoEvents();
        bool f2 = GetAsyncKeyState(VK_F2) != 0;
        SDL_JoystickSetVirtualButton(pad, button, 0);
        DoEvents();
        if (f2) std::printf("  button %d reads as F2\n", button);
        others += f2 ? 1 : 0;
    }
    Check(others == 0, "the buttons other than Start: not F2");
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
    DoEvents();
    Check(GetAsyncKeyState(VK_F2) != 0, "Start held: F2");
    Check(GetAsyncKeyState(VK_F2) != 0, "Start still held: F2 again");
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 0);
    DoEvents();
    Check(GetAsyncKeyState(VK_F2) == 0, "Start let go: no F2");
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
    DoEvents();
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 0);
    DoEvents();
    Check(GetAsyncKeyState(VK_F2) != 0, "Start tapped between two queries: F2 once");
    Check(GetAsyncKeyState(VK_F2) == 0, "... and only once");
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    return Failures ? 1 : 0;
}
