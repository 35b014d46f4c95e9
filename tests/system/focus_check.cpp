// The real platform layer when the game window loses the focus, under SDL's
// dummy video driver with the window system's focus events handed in as the
// window system would send them: while the focus is away the keys and a
// virtual joystick read as at rest and the window turn waits; the focus coming
// back ends the wait and the keys that came down with it are left out; a quit
// request or a close ends the wait as well.
#include <SDL.h>

#include <atomic>
#include <cstdio>

#include "platform/declares.h"
#include "platform/sdl_internal.h"

namespace {

int Failures = 0;
int Unloads = 0;
std::atomic<bool> Sent{false};

void Check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what);
    if (!ok) ++Failures;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(Sdl.Window);
    event.window.event = what;
    return event;
}

SDL_Event KeyDown(SDL_Scancode key) {
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(Sdl.Window);
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = key;
    return event;
}

// The events a timer sends 300 ms later, from SDL's timer thread, while the
// main thread is (or should be) waiting inside DoEvents.
SDL_Event Later[2];
int LaterCount = 0;

Uint32 SendLater(Uint32, void*) {
    Sent = true;
    for (int i = 0; i < LaterCount; ++i) SDL_PushEvent(&Later[i]);
    return 0;
}

// DoEvents with the focus away, until the events given arrive; true when it
// returned only after they were sent.
bool WaitThrough(std::initializer_list<SDL_Event> events) {
    LaterCount = 0;
    for (const SDL_Event& e : events) Later[LaterCount++] = e;
    Sent = false;
    SdlWindow_HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    SDL_AddTimer(300, SendLater, nullptr);
    DoEvents();
    return Sent;
}

bool Stick(JOYINFOEX* info) {
    *info = {};
    info->dwSize = sizeof *info;
    info->dwFlags = JOY_RETURNALL;
    return joyGetPosEx(0, info) == JOYERR_NOERROR;
}

bool HeldLeftDownFire(const JOYINFOEX& info) {
    return info.dwXpos == 0 && info.dwYpos == 65535 && (info.dwButtons & 1);
}

bool AtRest(const JOYINFOEX& info) {
    return info.dwXpos == 32768 && info.dwYpos == 32768 && info.dwButtons == 0;
}

}  // namespace

int main() {
    Window_Show(64, 48);
    Window_SetUnloadHandler([] { ++Unloads; });
    DoEvents();

    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 2, 0);
    if (index < 0) {
        std::printf("SKIP: no virtual joystick: %s\n", SDL_GetError());
        return 77;
    }
    JOYINFOEX info;
    Stick(&info);  // opens it
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    SDL_JoystickSetVirtualAxis(stick, 0, -32768);
    SDL_JoystickSetVirtualAxis(stick, 1, 32767);
    SDL_JoystickSetVirtualButton(stick, 0, 1);
    DoEvents();
    Check(Stick(&info) && HeldLeftDownFire(info), "no focus event yet: the joystick is read");

    SdlWindow_HandleEvent(KeyDown(SDL_SCANCODE_LCTRL));
    SdlWindow_HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Check(SdlWindow_Paused(), "focus lost: paused");
    Check(Stick(&info) && AtRest(info), "focus lost: the joystick reads at rest");
    Check(GetAsyncKeyState(VK_CONTROL) == 0, "focus lost: a key pressed just before is not seen");

    // The focus comes back with Right reported down, as the window system
    // reports the keys held at that moment.
    bool waited =
        WaitThrough({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), KeyDown(SDL_SCANCODE_RIGHT)});
    Check(waited, "focus lost: the window turn waits until the focus comes back");
    Check(!SdlWindow_Paused() && Unloads == 0, "focus back: the game goes on");
    Check(GetAsyncKeyState(VK_RIGHT) == 0, "focus back: a key down with the focus is left out");
    SdlWindow_HandleEvent(KeyDown(SDL_SCANCODE_RIGHT));
    Check(GetAsyncKeyState(VK_RIGHT) != 0, "focus back: a fresh press counts");
    Check(Stick(&info) && HeldLeftDownFire(info), "focus back: the joystick is read again");

    struct {
        SDL_Event Request;
        const char* What;
    } ends[] = {
        {WindowEvent(SDL_WINDOWEVENT_CLOSE), "a close while paused ends the wait and unloads"},
        {SDL_Event{SDL_QUIT}, "a quit request while paused ends the wait and unloads"},
    };
    for (auto& end : ends) {
        Sdl.UnloadRan = false;
        int before = Unloads;
        waited = WaitThrough({end.Request});
        Check(waited && Unloads == before + 1, end.What);
    }

    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    Window_Destroy();
    return Failures ? 1 : 0;
}
