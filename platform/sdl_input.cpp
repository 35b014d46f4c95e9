// Keyboard, pointer and joystick over SDL2.
//
// Keys are answered from SDL's keyboard state plus a latch per scancode set on
// each fresh key-down, so that a key tapped and released between two queries
// is still reported once. The first joystick is opened on the first query and
// read through SDL's game-controller mapping when the device has one. While
// the window lacks the focus nothing reaches the game: keys, joystick and the
// pointer are another window's.
#include "platform/declares.h"
#include "platform/sdl_internal.h"

namespace {

struct SdlInputState {
    bool Latched[SDL_NUM_SCANCODES];
    bool StartLatched;                // the pad's Start went down since the last query of F2
    bool Ignored[SDL_NUM_SCANCODES];  // held when the focus came back, not yet let go
    bool JoystickInit;
    SDL_GameController* Controller;
    SDL_Joystick* Joystick;  // the controller's own joystick when Controller is set
};
SdlInputState In;

constexpr uint32_t AxisCentre = 32768;

// The pad's Start does what F2 does.
bool StartDown() {
    bool down =
        In.StartLatched ||
        (In.Controller && SDL_GameControllerGetButton(In.Controller, SDL_CONTROLLER_BUTTON_START));
    In.StartLatched = false;
    return down;
}

// Either Control key counts as Control; every other key has one scancode.
int ScancodesOf(int vk, SDL_Scancode codes[2]) {
    switch (vk) {
        case VK_CONTROL:
            codes[0] = SDL_SCANCODE_LCTRL;
            codes[1] = SDL_SCANCODE_RCTRL;
            return 2;
        case VK_ESCAPE: codes[0] = SDL_SCANCODE_ESCAPE; return 1;
        case VK_LEFT: codes[0] = SDL_SCANCODE_LEFT; return 1;
        case VK_RIGHT: codes[0] = SDL_SCANCODE_RIGHT; return 1;
        case VK_UP: codes[0] = SDL_SCANCODE_UP; return 1;
        case VK_DOWN: codes[0] = SDL_SCANCODE_DOWN; return 1;
        case VK_F2: codes[0] = SDL_SCANCODE_F2; return 1;
        default: return 0;
    }
}

void CloseJoystick() {
    if (In.Controller) {
        SDL_GameControllerClose(In.Controller);
    } else if (In.Joystick) {
        SDL_JoystickClose(In.Joystick);
    }
    In.Controller = nullptr;
    In.Joystick = nullptr;
}

void OpenJoystick(int deviceIndex) {
    if (SDL_IsGameController(deviceIndex)) {
        In.Controller = SDL_GameControllerOpen(deviceIndex);
        if (In.Controller) {
            In.Joystick = SDL_GameControllerGetJoystick(In.Controller);
            return;
        }
    }
    In.Joystick = SDL_JoystickOpen(deviceIndex);
}

void OpenFirstJoystick() {
    for (int i = 0; i < SDL_NumJoysticks() && !In.Joystick; ++i) OpenJoystick(i);
}

bool EnsureJoystickSubsystem() {
    if (In.JoystickInit) return true;
    // The window may lack focus (always so under the offscreen drivers).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return false;
    In.JoystickInit = true;
    OpenFirstJoystick();
    return true;
}

uint32_t AxisPosition(Sint16 value) {
    return static_cast<Uint16>(value + 32768);
}

// A mapped pad: left stick, with the d-pad pushing the axis to its end; A and B.
void ReadController(JOYINFOEX* info) {
    SDL_GameController* pad = In.Controller;
    uint32_t x = AxisPosition(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
    uint32_t y = AxisPosition(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) x = 0;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) x = 65535;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP)) y = 0;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) y = 65535;
    uint32_t buttons = 0;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A)) buttons |= 1;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_B)) buttons |= 2;
    info->dwXpos = x;
    info->dwYpos = y;
    info->dwButtons = buttons;
    info->dwButtonNumber = (buttons & 1) + ((buttons >> 1) & 1);
}

// An unmapped device: axes 0 and 1, buttons 1 and 2.
void ReadJoystick(JOYINFOEX* info) {
    SDL_Joystick* stick = In.Joystick;
    int axes = SDL_JoystickNumAxes(stick);
    info->dwXpos = axes > 0 ? AxisPosition(SDL_JoystickGetAxis(stick, 0)) : AxisCentre;
    info->dwYpos = axes > 1 ? AxisPosition(SDL_JoystickGetAxis(stick, 1)) : AxisCentre;
    uint32_t buttons = 0;
    if (SDL_JoystickGetButton(stick, 0)) buttons |= 1;
    if (SDL_JoystickGetButton(stick, 1)) buttons |= 2;
    info->dwButtons = buttons;
    info->dwButtonNumber = (buttons & 1) + ((buttons >> 1) & 1);
}

}  // namespace

void SdlInput_HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            if (!event.key.repeat) In.Latched[event.key.keysym.scancode] = true;
            break;
        case SDL_KEYUP: In.Ignored[event.key.keysym.scancode] = false; break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_START && In.Controller &&
                SDL_JoystickInstanceID(In.Joystick) == event.cbutton.which)
                In.StartLatched = true;
            break;
        case SDL_JOYDEVICEREMOVED:
            if (In.Joystick && SDL_JoystickInstanceID(In.Joystick) == event.jdevice.which)
                CloseJoystick();
            break;
        case SDL_JOYDEVICEADDED:
            if (In.JoystickInit && !In.Joystick) OpenJoystick(event.jdevice.which);
            break;
        default: break;
    }
}

void SdlInput_IgnoreHeldKeys() {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (int i = 0; i < SDL_NUM_SCANCODES; ++i) {
        In.Ignored[i] = i < count && state[i];
        In.Latched[i] = false;
    }
    In.StartLatched = false;
}

int16_t GetAsyncKeyState(int vk) {
    SDL_Scancode codes[2];
    int count = ScancodesOf(vk, codes);
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    bool down = false;
    for (int i = 0; i < count; ++i) {
        SDL_Scancode c = codes[i];
        if (In.Ignored[c] && !state[c]) In.Ignored[c] = false;
        down = down || (!In.Ignored[c] && (state[c] || In.Latched[c]));
        In.Latched[c] = false;
    }
    if (vk == VK_F2) down = StartDown() || down;
    if (Sdl.FocusLost) return 0;
    return down ? static_cast<int16_t>(0x8000) : 0;
}

namespace {

// The pointer over the window at that screen pixel, as the window's last
// pointer event left it.
bool PointerAt(int x, int y) {
    if (!Sdl.Window || SDL_GetMouseFocus() != Sdl.Window) return false;
    int left = 0, top = 0, px = 0, py = 0;
    SDL_GetWindowPosition(Sdl.Window, &left, &top);
    SDL_GetMouseState(&px, &py);
    return left + px == x && top + py == y;
}

}  // namespace

// A warp costs two round trips to the X server, so it is left out while the
// pointer is already there: any move over the window brings an event that
// changes what PointerAt sees.
int SetCursorPos(int x, int y) {
    if (Sdl.FocusLost) return 0;
    if (PointerAt(x, y)) return 1;
    return SDL_WarpMouseGlobal(x, y) == 0 ? 1 : 0;
}

// A query that finds no joystick leaves the record centred with no buttons:
// whoever reads it without looking at the result sees a joystick at rest.
uint32_t joyGetPosEx(uint32_t id, JOYINFOEX* info) {
    bool ready = id == 0 && EnsureJoystickSubsystem();
    if (ready && In.Joystick && !SDL_JoystickGetAttached(In.Joystick)) CloseJoystick();
    if (!ready || !In.Joystick) {
        info->dwXpos = AxisCentre;
        info->dwYpos = AxisCentre;
        info->dwButtons = 0;
        info->dwButtonNumber = 0;
        return JOYERR_UNPLUGGED;
    }
    SDL_JoystickUpdate();
    if (Sdl.FocusLost) {  // there, but not the game's to read
        info->dwXpos = info->dwYpos = AxisCentre;
        info->dwButtons = info->dwButtonNumber = 0;
    } else if (In.Controller) {
        ReadController(info);
    } else {
        ReadJoystick(info);
    }
    info->dwZpos = info->dwRpos = info->dwUpos = info->dwVpos = AxisCentre;
    info->dwPOV = 0xFFFF;  // centred
    return JOYERR_NOERROR;
}
