// The real joystick layer with SDL's virtual joystick: none at the start (the
// query fails, the record reads centred), one plugged in during play (found at
// the next window turn and read), then pulled out (the query fails again and
// the record is centred with no buttons, whether or not the removal event has
// been handled yet).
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
    return Failures ? 1 : 0;
}
