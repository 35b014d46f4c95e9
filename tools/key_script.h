// Key scripts for the headless runner. One line per change of the keys:
//
//   FRAME KEY...   hold these keys (and only these) from that frame on
//   FRAME none     release everything
//   # comment      anywhere on a line
//
// Keys: F2 Left Right Ctrl Esc JoyLeft JoyRight JoyUp JoyDown Joy1 Joy2 (any
// letter case). Frames rise strictly from line to line.
//
// Frame F is the F-th presented frame, counting from 1. The keys of a line at
// frame F are in place when the controller poll at the end of frame F runs, so
// the game reads them during frame F + 1; frame 0 means from power-on, which
// is the same as frame 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/double.h"  // the ScriptKey bits

struct ScriptLine {
    int32_t Frame;
    uint16_t Keys;  // ScriptKey bits
};

struct KeyScript {
    std::vector<ScriptLine> Lines;
    bool UsesJoystick = false;
};

// Parses a script's text. False with "line N: reason" in *error.
bool KeyScript_Parse(const std::string& text, KeyScript* script, std::string* error);

// Reads and parses a script file; the error names the file. A script is a line
// a change of keys: 16 MB is far more than any run's.
constexpr size_t KeyScriptMaxBytes = 16u << 20;
bool KeyScript_Load(const char* path, KeyScript* script, std::string* error);
