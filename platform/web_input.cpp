// Keyboard, the page's own controls and gamepad in a browser page.
//
// Keys come from the window's key events: held from key-down to key-up, and
// latched on each fresh key-down, so that a key tapped and released between
// two polls is still reported once. The page's on-screen controls (touch, and
// Start for a mouse) are held and latched the same way, apart from the keys.
// The gamepad is read through the Gamepad API at each query once a pad has
// been connected: the first pad connected, plugged in at any time; its Start
// button (standard mapping) is F2.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>

#include "platform/declares.h"
#include "platform/facts.h"  // the ScriptKey bits of the test hook
#include "platform/web_internal.h"

namespace {

// The keys the game reads, with Control on either side.
enum WebKey {
    KeyCodeF2,
    KeyCodeLeft,
    KeyCodeRight,
    KeyCodeUp,
    KeyCodeDown,
    KeyCodeEscape,
    KeyCodeControlLeft,
    KeyCodeControlRight,
    // The page's controls (web/page.js), in the order of Web_Control's numbers.
    ControlStart,
    ControlLeft,
    ControlRight,
    ControlFire,
    ControlEnd,
    WebKeyCount
};

struct WebInputState {
    bool Held[WebKeyCount];
    bool Latched[WebKeyCount];
    bool Muted;           // this frame's poll answers nothing
    uint16_t ScriptKeys;  // held by the test hook
    bool PadActive;       // a pad button or a stick pushed at the last reading
    bool PadConnected;    // a pad is connected: the Gamepad API is read
};
WebInputState In;

constexpr uint32_t AxisCentre = 32768;
constexpr int ControlCount = 5;
constexpr int PadStartButton = 9;  // standard mapping

// clang-format off
EM_JS(void, WebPage_PadUsed, (), { QuorixPage.padUsed(); });
// clang-format on

int KeyOfCode(const char* code) {
    static const char* const Codes[WebKeyCount] = {"F2",          "ArrowLeft",   "ArrowRight",
                                                   "ArrowUp",     "ArrowDown",   "Escape",
                                                   "ControlLeft", "ControlRight"};
    for (int k = 0; k < WebKeyCount; ++k)
        if (std::strcmp(code, Codes[k]) == 0) return k;
    return -1;
}

// The game's keys, and every Control shortcut, are kept from the browser while
// the game runs.
EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    int key = KeyOfCode(event->code);
    if (key >= 0) {
        In.Held[key] = true;
        if (!event->repeat) In.Latched[key] = true;
    }
    if (Web.Destroyed) return EM_FALSE;
    return key >= 0 || event->ctrlKey;
}

EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* event, void*) {
    int key = KeyOfCode(event->code);
    if (key >= 0) In.Held[key] = false;
    return key >= 0 && !Web.Destroyed;
}

int KeysOf(int vk, int keys[3]) {
    switch (vk) {
        case VK_CONTROL:
            keys[0] = KeyCodeControlLeft;
            keys[1] = KeyCodeControlRight;
            keys[2] = ControlFire;
            return 3;
        case VK_F2:
            keys[0] = KeyCodeF2;
            keys[1] = ControlStart;
            return 2;
        case VK_LEFT:
            keys[0] = KeyCodeLeft;
            keys[1] = ControlLeft;
            return 2;
        case VK_RIGHT:
            keys[0] = KeyCodeRight;
            keys[1] = ControlRight;
            return 2;
        case VK_UP: keys[0] = KeyCodeUp; return 1;
        case VK_DOWN: keys[0] = KeyCodeDown; return 1;
        case VK_ESCAPE:
            keys[0] = KeyCodeEscape;
            keys[1] = ControlEnd;
            return 2;
        default: return 0;
    }
}

uint16_t ScriptKeyOf(int vk) {
    switch (vk) {
        case VK_F2: return KeyF2;
        case VK_LEFT: return KeyLeft;
        case VK_RIGHT: return KeyRight;
        case VK_CONTROL: return KeyCtrl;
        case VK_ESCAPE: return KeyEsc;
        default: return 0;
    }
}

uint32_t AxisPosition(double value) {
    if (value <= -1.0) return 0;
    if (value >= 1.0) return 65535;
    return static_cast<uint32_t>((value + 1.0) * 32767.5);
}

// Tells the page once a pad starts being used, so that it can put away the
// touch controls.
void NotePad(const EmscriptenGamepadEvent& pad) {
    bool active = false;
    for (int b = 0; b < pad.numButtons && b < 64; ++b) active = active || pad.digitalButton[b];
    for (int a = 0; a < pad.numAxes && a < 2; ++a) active = active || std::fabs(pad.axis[a]) > 0.5;
    if (active && !In.PadActive) WebPage_PadUsed();
    In.PadActive = active;
}

// The first connected pad, or null.
const EmscriptenGamepadEvent* FirstPad(EmscriptenGamepadEvent* pad) {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return nullptr;
    int count = emscripten_get_num_gamepads();
    for (int i = 0; i < count; ++i)
        if (emscripten_get_gamepad_status(i, pad) == EMSCRIPTEN_RESULT_SUCCESS && pad->connected)
            return pad;
    return nullptr;
}

// The same, once a pad has been connected: a page with no pad reads nothing.
const EmscriptenGamepadEvent* ConnectedPad(EmscriptenGamepadEvent* pad) {
    return In.PadConnected ? FirstPad(pad) : nullptr;
}

bool PadStartDown() {
    EmscriptenGamepadEvent pad;
    if (!ConnectedPad(&pad) || std::strcmp(pad.mapping, "standard") != 0) return false;
    return PadStartButton < pad.numButtons && pad.digitalButton[PadStartButton];
}

// The first connected pad: left stick (axes 0 and 1), with the d-pad of the
// standard mapping pushing it to its ends; buttons 1 and 2 are the pad's first
// two (A and B on the standard mapping).
bool ReadGamepad(JOYINFOEX* info) {
    EmscriptenGamepadEvent pad;
    if (ConnectedPad(&pad)) {
        NotePad(pad);
        uint32_t x = pad.numAxes > 0 ? AxisPosition(pad.axis[0]) : AxisCentre;
        uint32_t y = pad.numAxes > 1 ? AxisPosition(pad.axis[1]) : AxisCentre;
        auto button = [&](int b) { return b < pad.numButtons && pad.digitalButton[b]; };
        if (std::strcmp(pad.mapping, "standard") == 0) {
            if (button(14)) x = 0;
            if (button(15)) x = 65535;
            if (button(12)) y = 0;
            if (button(13)) y = 65535;
        }
        info->dwXpos = x;
        info->dwYpos = y;
        info->dwButtons = (button(0) ? 1u : 0u) | (button(1) ? 2u : 0u);
        return true;
    }
    return false;
}

// A browser shows a page a pad once one of its buttons is pressed, and says
// so with an event; one already shown is found by a reading at the start.
// When one goes, reading goes on while another is there.
EM_BOOL OnGamepadConnected(int, const EmscriptenGamepadEvent*, void*) {
    In.PadConnected = true;
    return EM_FALSE;
}

EM_BOOL OnGamepadDisconnected(int, const EmscriptenGamepadEvent*, void*) {
    EmscriptenGamepadEvent pad;
    In.PadConnected = FirstPad(&pad) != nullptr;
    return EM_FALSE;
}

}  // namespace

void WebInput_Install() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, OnKeyDown);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, OnKeyUp);
    emscripten_set_gamepadconnected_callback(nullptr, true, OnGamepadConnected);
    emscripten_set_gamepaddisconnected_callback(nullptr, true, OnGamepadDisconnected);
    EmscriptenGamepadEvent pad;
    In.PadConnected = FirstPad(&pad) != nullptr;
}

// The page's controls: 0 Start, 1 Left, 2 Right, 3 Fire, 4 End, pressed (1)
// or let go (0).
extern "C" EMSCRIPTEN_KEEPALIVE void Web_Control(int control, int down) {
    if (control < 0 || control >= ControlCount) return;
    int key = ControlStart + control;
    In.Held[key] = down != 0;
    if (down) In.Latched[key] = true;
}

void WebInput_Forget() {
    std::memset(In.Held, 0, sizeof In.Held);
    std::memset(In.Latched, 0, sizeof In.Latched);
}

void WebInput_MuteThisPoll(bool mute) {
    In.Muted = mute;
}

void WebInput_HoldScriptKeys(uint16_t keys) {
    In.ScriptKeys = keys;
}

int16_t GetAsyncKeyState(int vk) {
    int keys[3];
    int count = KeysOf(vk, keys);
    bool down = (In.ScriptKeys & ScriptKeyOf(vk)) != 0;
    if (vk == VK_F2 && !In.Muted) down = down || PadStartDown();
    for (int i = 0; i < count; ++i) {
        down = down || In.Held[keys[i]] || In.Latched[keys[i]];
        In.Latched[keys[i]] = false;
    }
    return down && !In.Muted ? static_cast<int16_t>(0x8000) : 0;
}

// A page cannot move the pointer; it is hidden over the game instead.
int SetCursorPos(int, int) {
    return 0;
}

// The Gamepad API is always there, and a browser shows a pad only once one of
// its buttons has been pressed: joystick 0 answers even with no pad, centred
// with no buttons, so that a pad plugged in later is read.
uint32_t joyGetPosEx(uint32_t id, JOYINFOEX* info) {
    info->dwXpos = AxisCentre;
    info->dwYpos = AxisCentre;
    info->dwButtons = 0;
    if (id != 0) return JOYERR_UNPLUGGED;
    if (!In.Muted) ReadGamepad(info);
    uint16_t keys = In.ScriptKeys;
    ScriptJoystick held = ScriptKeys_Joystick(keys);
    if (keys & (KeyJoyLeft | KeyJoyRight)) info->dwXpos = held.X;
    if (keys & (KeyJoyUp | KeyJoyDown)) info->dwYpos = held.Y;
    info->dwButtons |= held.Buttons;
    info->dwButtonNumber = (info->dwButtons & 1) + ((info->dwButtons >> 1) & 1);
    info->dwZpos = info->dwRpos = info->dwUpos = info->dwVpos = AxisCentre;
    info->dwPOV = 0xFFFF;
    return JOYERR_NOERROR;
}
