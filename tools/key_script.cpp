/*
 * Turns the text of a key script into a list of lines, each a frame and the full set of key bits
 * held from it on. KeyScript_Load reads the file and hands the text to KeyScript_Parse, which cuts
 * off comments, splits each line into words and stops at the first bad one with its line number.
 * The list comes out with strictly rising frames, which lets a reader walk it once from front to
 * back.
 */
#include "tools/key_script.h"

#include <strings.h>

#include <sstream>

#include "tools/input_file.h"

namespace {

struct KeyName {
    const char* Name;
    uint16_t Key;
};
constexpr KeyName KeyNames[] = {
    {"F2", KeyF2},
    {"Left", KeyLeft},
    {"Right", KeyRight},
    {"Ctrl", KeyCtrl},
    {"Esc", KeyEsc},
    {"JoyLeft", KeyJoyLeft},
    {"JoyRight", KeyJoyRight},
    {"JoyUp", KeyJoyUp},
    {"JoyDown", KeyJoyDown},
    {"Joy1", KeyJoy1},
    {"Joy2", KeyJoy2},
};

// 0 stands for not found, so no entry in the table may have 0 as its key bits.
uint16_t FindKey(const std::string& word) {
    for (const KeyName& k : KeyNames)
        if (strcasecmp(k.Name, word.c_str()) == 0) return k.Key;
    return 0;
}

bool ParseFrame(const std::string& word, int32_t* frame) {
    // Nine digits at most, so the value, up to 999999999, fits in an int32_t without an overflow
    // check.
    if (word.empty() || word.size() > 9) return false;
    int32_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    *frame = value;
    return true;
}

}  // namespace

bool KeyScript_Parse(const std::string& text, KeyScript* script, std::string* error) {
    *script = {};
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        auto fail = [&](const std::string& why) {
            *error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;  // blank or comment only
        ScriptLine parsed = {};
        if (!ParseFrame(first, &parsed.Frame))
            return fail(
                std::string("'").append(InputFile_Shown(first)).append("' is not a frame number"));
        // An equal frame is refused too, so two lines cannot both set the keys of one frame.
        if (!script->Lines.empty() && parsed.Frame <= script->Lines.back().Frame)
            return fail("frame " + first + " does not come after the previous line's frame " +
                        std::to_string(script->Lines.back().Frame));
        std::string word;
        bool none = false;
        int count = 0;
        while (words >> word) {
            ++count;
            if (strcasecmp(word.c_str(), "none") == 0) {
                none = true;
                continue;
            }
            uint16_t key = FindKey(word);
            if (!key)
                return fail("unknown key '" + InputFile_Shown(word) +
                            "' (keys: F2 Left Right Ctrl Esc JoyLeft JoyRight JoyUp JoyDown "
                            "Joy1 Joy2, or none)");
            // Keys on one line add up: 'Left Ctrl' sets both bits, and naming a key twice changes
            // nothing.
            parsed.Keys |= key;
        }
        // The count tells a line without keys from 'none', since both leave Keys at 0.
        if (count == 0) return fail("no keys after the frame (write 'none' to release all)");
        if (none && count > 1) return fail("'none' cannot be combined with keys");
        if (parsed.Keys & JoystickKeys) script->UsesJoystick = true;
        script->Lines.push_back(parsed);
    }
    return true;
}

bool KeyScript_Load(const char* path, KeyScript* script, std::string* error) {
    std::string text;
    if (!InputFile_Read("key script", path, KeyScriptMaxBytes, &text, error)) return false;
    if (!KeyScript_Parse(text, script, error)) {
        *error = "key script " + InputFile_Shown(path) + ", " + *error;
        return false;
    }
    return true;
}
