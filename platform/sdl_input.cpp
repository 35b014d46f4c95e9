// Placeholder: keyboard, pointer and joystick.
#include "platform/declares.h"
#include "platform/sdl_internal.h"

namespace {
bool Latched[SDL_NUM_SCANCODES];

SDL_Scancode ScancodeOf(int vk) {
    switch (vk) {
        case VK_ESCAPE: return SDL_SCANCODE_ESCAPE;
        case VK_LEFT: return SDL_SCANCODE_LEFT;
        case VK_RIGHT: return SDL_SCANCODE_RIGHT;
        case VK_F2: return SDL_SCANCODE_F2;
        default: return SDL_SCANCODE_UNKNOWN;
    }
}
}  // namespace

void SdlInput_HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && !event.key.repeat)
        Latched[event.key.keysym.scancode] = true;
}

int16_t GetAsyncKeyState(int vk) {
    SDL_Scancode code = ScancodeOf(vk);
    if (code == SDL_SCANCODE_UNKNOWN) return 0;
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    bool down = state[code] || Latched[code];
    Latched[code] = false;
    return down ? static_cast<int16_t>(0x8000) : 0;
}

int SetCursorPos(int, int) { return 1; }
uint32_t joyGetPosEx(uint32_t, JOYINFOEX*) { return JOYERR_UNPLUGGED; }
