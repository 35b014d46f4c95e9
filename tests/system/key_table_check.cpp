// The game's keys of tests/key_table.txt against the SDL layer: each key goes
// down and up as SDL reports it (a key event with its scancode), and the
// layer's key query must answer for the key the table names and no other; the
// joystick's buttons are pressed on SDL's virtual joystick, once mapped as a
// game controller and once as a plain joystick, and must read as the table's
// button.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/declares.h"
#include "platform/sdl_internal.h"

namespace {

int Failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    if (!ok) ++Failures;
}

struct GameKey {
    const char* Name;
    int Vk;
};
constexpr GameKey GameKeys[] = {{"F2", VK_F2},
                                {"Left", VK_LEFT},
                                {"Right", VK_RIGHT},
                                {"Ctrl", VK_CONTROL},
                                {"Esc", VK_ESCAPE}};

SDL_Scancode ScancodeOf(const std::string& code) {
    static const struct {
        const char* Code;
        SDL_Scancode Scancode;
    } Codes[] = {{"ControlLeft", SDL_SCANCODE_LCTRL},
                 {"ControlRight", SDL_SCANCODE_RCTRL},
                 {"ArrowLeft", SDL_SCANCODE_LEFT},
                 {"ArrowRight", SDL_SCANCODE_RIGHT},
                 {"F2", SDL_SCANCODE_F2},
                 {"Escape", SDL_SCANCODE_ESCAPE},
                 {"KeyA", SDL_SCANCODE_A},
                 {"ShiftRight", SDL_SCANCODE_RSHIFT},
                 {"AltLeft", SDL_SCANCODE_LALT},
                 {"Enter", SDL_SCANCODE_RETURN},
                 {"NumpadEnter", SDL_SCANCODE_KP_ENTER},
                 {"Space", SDL_SCANCODE_SPACE},
                 {"Tab", SDL_SCANCODE_TAB}};
    for (const auto& c : Codes)
        if (code == c.Code) return c.Scancode;
    return SDL_SCANCODE_UNKNOWN;
}

void SendKey(SDL_Scancode scancode, bool down) {
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    SdlInput_HandleEvent(event);
}

// The game keys the layer answers for, as the table names them.
std::string Answered() {
    std::string names;
    for (const GameKey& k : GameKeys)
        if (GetAsyncKeyState(k.Vk) != 0) names += std::string(names.empty() ? "" : " ") + k.Name;
    return names.empty() ? "none" : names;
}

// The buttons joystick 0 reads with SDL's button `button` pressed on a virtual
// device of this type.
std::string ButtonsRead(SDL_JoystickType type, int button, bool* skipped) {
    int index = SDL_JoystickAttachVirtual(type, 2, 4, 0);
    if (index < 0) {
        *skipped = true;
        return {};
    }
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    SDL_JoystickSetVirtualButton(stick, button, 1);
    SDL_JoystickUpdate();
    SDL_Event event;
    while (SDL_PollEvent(&event)) SdlInput_HandleEvent(event);
    JOYINFOEX info = {};
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNALL;
    std::string read;
    if (joyGetPosEx(0, &info) == JOYERR_NOERROR) {
        if (info.dwButtons & 1) read += "Joy1";
        if (info.dwButtons & 2) read += std::string(read.empty() ? "" : " ") + "Joy2";
    }
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    while (SDL_PollEvent(&event)) SdlInput_HandleEvent(event);
    return read.empty() ? "none" : read;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: key_table_check tests/key_table.txt\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        std::printf("SKIP: SDL_Init: %s\n", SDL_GetError());
        return 77;
    }
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string code, where, means;
        if (!(words >> code >> where >> means) || code[0] == '#' || where != "game") continue;
        ++cases;
        if (code == "Button1" || code == "Button2") {
            int button = code == "Button1" ? 0 : 1;
            for (SDL_JoystickType type :
                 {SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_JOYSTICK_TYPE_UNKNOWN}) {
                bool skipped = false;
                std::string read = ButtonsRead(type, button, &skipped);
                const char* as = type == SDL_JOYSTICK_TYPE_GAMECONTROLLER ? "a game controller's"
                                                                          : "a plain joystick's";
                if (skipped) {
                    std::printf("SKIP: no virtual joystick: %s\n", SDL_GetError());
                    return 77;
                }
                Check(read == means, std::string(as) + " " + code + " reads as " + read +
                                         " (the table: " + means + ")");
            }
            continue;
        }
        SDL_Scancode scancode = ScancodeOf(code);
        if (scancode == SDL_SCANCODE_UNKNOWN) {
            Check(false, "no SDL scancode for " + code + " here");
            continue;
        }
        // A tap (down and up before the poll), then a hold.
        SendKey(scancode, true);
        SendKey(scancode, false);
        std::string tapped = Answered();
        std::string after = Answered();
        Check(tapped == means && after == "none", code + " tapped reads as " + tapped + ", then " +
                                                      after + " (the table: " + means +
                                                      ", then none)");
    }
    Check(cases >= 10, "the table has the game's keys (" + std::to_string(cases) + ")");
    SDL_Quit();
    return Failures ? 1 : 0;
}
