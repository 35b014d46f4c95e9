// Facts the core, the platform layers and the tools share, written once.
#pragma once

#include <cstdint>

// The picture: one frame of the console, in pixels.
constexpr int FrameWidth = 256;
constexpr int FrameHeight = 240;
constexpr int FramePixels = FrameWidth * FrameHeight;

// The frame period: a frame is due every 18 ms (55.6 frames a second).
constexpr int32_t FramePeriodMs = 18;
constexpr double FramePeriodSeconds = FramePeriodMs / 1000.0;

// The machine's frame counter counts modulo this (a power of two).
constexpr int32_t FrameCountModulus = 1024;
static_assert((FrameCountModulus & (FrameCountModulus - 1)) == 0);

// Keys and joystick moves as bits, for key scripts, fuzz inputs and the page's
// test hook.
enum ScriptKey : uint16_t {
    KeyF2 = 1 << 0,
    KeyLeft = 1 << 1,
    KeyRight = 1 << 2,
    KeyCtrl = 1 << 3,
    KeyEsc = 1 << 4,
    KeyJoyLeft = 1 << 5,
    KeyJoyRight = 1 << 6,
    KeyJoyUp = 1 << 7,
    KeyJoyDown = 1 << 8,
    KeyJoy1 = 1 << 9,
    KeyJoy2 = 1 << 10,
};
constexpr uint16_t JoystickKeys =
    KeyJoyLeft | KeyJoyRight | KeyJoyUp | KeyJoyDown | KeyJoy1 | KeyJoy2;

// The joystick as script keys hold it: each axis 0, 32768 (centred) or 65535,
// left before right and up before down; buttons 1 and 2 as bits 0 and 1.
struct ScriptJoystick {
    uint32_t X, Y, Buttons;
};
constexpr ScriptJoystick ScriptKeys_Joystick(uint16_t keys) {
    return {(keys & KeyJoyLeft)    ? 0u
            : (keys & KeyJoyRight) ? 65535u
                                   : 32768u,
            (keys & KeyJoyUp)     ? 0u
            : (keys & KeyJoyDown) ? 65535u
                                  : 32768u,
            ((keys & KeyJoy1) ? 1u : 0u) | ((keys & KeyJoy2) ? 2u : 0u)};
}
