// The shell's state that the rest of the core reads: whether the machine loop
// runs, the bit masks and whether a joystick answered at start-up. No platform
// type in it, so that the renderers, the sound and the machine loop need not
// see the window.
#pragma once

#include <cstdint>

struct ShellState {
    bool EmulationRunning;
    int32_t BitValue[31];  // entry i = 2 to the power i
    bool JoystickPresent;
};
extern ShellState Shell;

// Fills Shell.BitValue, as start-up does.
inline void Shell_FillBitValue() {
    for (int i = 0; i <= 30; ++i) Shell.BitValue[i] = static_cast<int32_t>(1u << i);
}
