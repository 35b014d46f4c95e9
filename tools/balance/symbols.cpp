// The game's RAM layout and constants, from the symbols in ld65's debug file,
// and the ship's hit boxes.
#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "hardware/nes_hardware.h"
#include "tools/balance/balance.h"
#include "tools/input_file.h"

namespace balance {

// LoadSymbols resets this whole struct and fills in addresses and constants; SetHitBoxes then
// derives the box edges from them. The two must run in that order, and SetHitBoxes again after
// each new load, since the reset also clears the edges.
GameSymbols Sym;

namespace {

// "sym id=..,name="en_state",...,size=32,...,val=0x37F,..." lines of the ld65 debug file.
struct DbgSymbol {
    // INT64_MIN stands for text that did not parse; it lies below every lower limit, so the
    // ordinary range checks reject it.
    int64_t Value;
    // The value as the file spells it, kept so that an error can quote text that did not parse.
    std::string Text;
    bool TopScope;
};

// The game's debug file is about 0.5 MB.
constexpr size_t DbgMaxBytes = 64u << 20;

// Maps each symbol name to one entry. Among equal names the first line wins, unless a later one is
// in scope 0 and the kept one is not: a label local to a procedure must not hide the game's global
// of the same name.
bool LoadDbg(const std::string& path, std::map<std::string, DbgSymbol>* symbols,
             std::string* error) {
    std::string text;
    if (!InputFile_Read("debug file", path, DbgMaxBytes, &text, error)) {
        *error += " (build the game first, or give --dbg)";
        return false;
    }
    std::istringstream in(text);
    std::string line;
    // Returns the text between ",key=" and the next comma of the current line, or an empty string
    // when the key is absent. With ",val=0x37F,type=lab" the key "val" gives "0x37F". The leading
    // comma keeps a key from matching the tail of a longer one.
    auto field = [&](const char* key) -> std::string {
        std::string k = std::string(",") + key + "=";
        size_t at = line.find(k);
        if (at == std::string::npos) return {};
        at += k.size();
        size_t end = line.find(',', at);
        return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    };
    while (std::getline(in, line)) {
        if (line.rfind("sym\t", 0) != 0) continue;
        std::string name = field("name"), value = field("val");
        // The name still has its quotes here, so anything under two characters cannot be stripped;
        // a symbol without a value has nothing to look up.
        if (name.size() < 2 || value.empty()) continue;
        name = name.substr(1, name.size() - 2);
        DbgSymbol s;
        // A value that is no number, or too large for one, is out of every range.
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old error would
        // otherwise spoil a good value.
        errno = 0;
        s.Value = std::strtoll(value.c_str(), &end, 0);
        s.Text = value;
        // Three separate failures: overflow, no digits at all, and characters left over after the
        // number.
        if (errno || end == value.c_str() || *end) s.Value = INT64_MIN;
        s.TopScope = field("scope") == "0";
        auto it = symbols->find(name);
        if (it == symbols->end() || (s.TopScope && !it->second.TopScope)) (*symbols)[name] = s;
    }
    if (symbols->empty()) {
        *error = InputFile_Shown(path) + ": no symbols in it (is the game assembled with ca65 -g?)";
        return false;
    }
    return true;
}

// RAM addresses run from 0 to $7FF.
constexpr int64_t RamSize = 0x800;
// Both markers are negative, while every accepted value is at least 0, so neither can be mistaken
// for a real one.
constexpr int32_t Absent = -1;  // an optional symbol the game does not have
constexpr int32_t Required = -2;

// What a symbol may be: a count, a byte constant, RAM (one byte, or an array
// of Count entries), or an address anywhere (a table of Count bytes).
enum SymbolKind { Count, Byte, Ram, Address };
struct SymbolRule {
    const char* Name;
    // A pointer to member, so that the single loop in LoadSymbols can fill every field from the
    // table.
    int32_t GameSymbols::*Field;
    SymbolKind Kind;
    int32_t Otherwise;              // Required, Absent or the value when the game lacks it
    int64_t Low, High;              // for a Count
    int32_t GameSymbols::*Entries;  // an array's count; nullptr: one byte
};

// Counts first: the arrays' ranges depend on them.
constexpr SymbolRule Rules[] = {
    {"ENEMY_COUNT", &GameSymbols::EnemyCount, Count, Required, 1, 64, nullptr},
    {"BOMB_COUNT", &GameSymbols::BombCount, Count, Required, 1, 32, nullptr},
    {"SHOT_COUNT", &GameSymbols::ShotCount, Count, 2, 1, 8, nullptr},
    {"en_state", &GameSymbols::EnState, Ram, Required, 0, 0, &GameSymbols::EnemyCount},
    {"en_kind", &GameSymbols::EnKind, Ram, Required, 0, 0, &GameSymbols::EnemyCount},
    {"en_x", &GameSymbols::EnX, Ram, Required, 0, 0, &GameSymbols::EnemyCount},
    {"en_y", &GameSymbols::EnY, Ram, Required, 0, 0, &GameSymbols::EnemyCount},
    {"en_angle", &GameSymbols::EnAngle, Ram, Absent, 0, 0, &GameSymbols::EnemyCount},
    {"en_group", &GameSymbols::EnGroup, Ram, Absent, 0, 0, &GameSymbols::EnemyCount},
    {"bomb_x", &GameSymbols::BombX, Ram, Required, 0, 0, &GameSymbols::BombCount},
    {"bomb_y", &GameSymbols::BombY, Ram, Required, 0, 0, &GameSymbols::BombCount},
    {"bomb_dx", &GameSymbols::BombDx, Ram, Absent, 0, 0, &GameSymbols::BombCount},
    {"shot_x", &GameSymbols::ShotX, Ram, Required, 0, 0, &GameSymbols::ShotCount},
    {"shot_y", &GameSymbols::ShotY, Ram, Required, 0, 0, &GameSymbols::ShotCount},
    {"bomb_speed", &GameSymbols::BombSpeed, Ram, Absent, 0, 0, nullptr},
    {"bomb_frac", &GameSymbols::BombFrac, Ram, Absent, 0, 0, nullptr},
    {"bomb_floor", &GameSymbols::BombFloorRam, Ram, Absent, 0, 0, nullptr},
    {"bomb_top", &GameSymbols::BombTopRam, Ram, Absent, 0, 0, nullptr},
    {"bonus_total", &GameSymbols::BonusTotal, Ram, Absent, 0, 0, nullptr},
    {"EN_ENTER", &GameSymbols::EnEnter, Byte, 2, 0, 0, nullptr},
    {"EN_HOME", &GameSymbols::EnHome, Byte, 3, 0, 0, nullptr},
    {"EN_FORM", &GameSymbols::EnForm, Byte, 4, 0, 0, nullptr},
    {"EN_DIVE", &GameSymbols::EnDive, Byte, 5, 0, 0, nullptr},
    {"EN_BONUS", &GameSymbols::EnBonus, Byte, 6, 0, 0, nullptr},
    {"EN_BOOM", &GameSymbols::EnBoom, Byte, 7, 0, 0, nullptr},
    {"EN_SHARD", &GameSymbols::EnShard, Byte, Absent, 0, 0, nullptr},
    {"PH_INTRO", &GameSymbols::PhIntro, Byte, 0, 0, 0, nullptr},
    {"PH_PLAY", &GameSymbols::PhPlay, Byte, 1, 0, 0, nullptr},
    {"PH_CLEAR", &GameSymbols::PhClear, Byte, 2, 0, 0, nullptr},
    {"PH_OVER", &GameSymbols::PhOver, Byte, 3, 0, 0, nullptr},
    {"SHIP_Y", &GameSymbols::ShipY, Byte, 204, 0, 0, nullptr},
    {"SHIP_MIN_X", &GameSymbols::ShipMinX, Byte, 8, 0, 0, nullptr},
    {"SHIP_MAX_X", &GameSymbols::ShipMaxX, Byte, 232, 0, 0, nullptr},
    {"SHIP_SPEED", &GameSymbols::ShipSpeed, Byte, 2, 0, 0, nullptr},
    {"FIELD_TOP", &GameSymbols::FieldTop, Byte, 24, 0, 0, nullptr},
    {"SHOT_SPEED", &GameSymbols::ShotSpeed, Byte, 5, 0, 0, nullptr},
    {"SHOT_START_DY", &GameSymbols::ShotStartDy, Byte, 6, 0, 0, nullptr},
    {"DIVER_BOMB_TOP", &GameSymbols::DiverBombTop, Byte, 70, 0, 0, nullptr},
    {"DIVER_BOMB_BOT", &GameSymbols::DiverBombBot, Byte, 170, 0, 0, nullptr},
    {"EDGE_LEFT", &GameSymbols::EdgeLeft, Byte, Absent, 0, 0, nullptr},
    {"EDGE_RIGHT", &GameSymbols::EdgeRight, Byte, 255, 0, 0, nullptr},
    {"SHIP_TOP_SLACK", &GameSymbols::TopSlack, Byte, 0, 0, 0, nullptr},
    {"DIVER_REACH", &GameSymbols::DiverReach, Byte, 0, 0, 0, nullptr},
    {"ENEMY_RAM_DY", &GameSymbols::EnemyRamDy, Byte, 3, 0, 0, nullptr},
    {"GENTLE_HOMING_ROWS", &GameSymbols::GentleRows, Byte, 0, 0, 0, nullptr},
    {"homing_turns", &GameSymbols::HomingTurns, Ram, Absent, 0, 0, nullptr},
    {"wing", &GameSymbols::Wing, Ram, Absent, 0, 0, nullptr},
    {"WING_DX", &GameSymbols::WingDx, Byte, 16, 0, 0, nullptr},
};
constexpr int32_t OutlineBands = 5;  // the ship's outline table, read by SetHitBoxes

// Negative values are printed in decimal, because the unsigned cast would turn -3 into sixteen hex
// digits; 2016 gives "$7E0".
std::string Hex(int64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "$%" PRIX64, static_cast<uint64_t>(value));
    return value < 0 ? std::to_string(value) : text;
}

}  // namespace

// Looks up each rule's name, checks its value against the range for its kind and stores it through
// the rule's field pointer. A value out of range ends the load at once, while missing names are
// collected and reported together. After a false return Sym may be partly filled.
bool LoadSymbols(const std::string& path, std::string* error) {
    std::map<std::string, DbgSymbol> s;
    if (!LoadDbg(path, &s, error)) return false;
    Sym = {};
    std::string missing;
    for (const SymbolRule& rule : Rules) {
        auto it = s.find(rule.Name);
        if (it == s.end()) {
            if (rule.Otherwise == Required)
                missing += std::string(missing.empty() ? "" : ", ") + rule.Name;
            // A missing required symbol leaves -2 in its field for the rest of the loop; the load
            // fails only after every rule has been looked at.
            Sym.*rule.Field = rule.Otherwise;
            continue;
        }
        int64_t value = it->second.Value, low = 0, high = 255;
        std::string what = "a byte";
        if (rule.Kind == Count) {
            low = rule.Low;
            high = rule.High;
            what = "a count";
        } else if (rule.Kind == Ram) {
            // The count was stored by an earlier rule. If it was missing it holds -2, and the
            // maximum with 1 keeps the range sensible until the load fails below.
            int64_t entries = rule.Entries ? std::max(Sym.*rule.Entries, 1) : 1;
            // The last entry must still be in RAM: 32 entries give a highest start of $7E0, so the
            // array ends at $7FF.
            high = RamSize - entries;
            what = rule.Entries ? "an array of " + std::to_string(entries) + " in RAM" : "in RAM";
        }
        if (value < low || value > high) {
            *error =
                InputFile_Shown(path) + ": symbol " + rule.Name + " = " +
                (value == INT64_MIN ? "'" + InputFile_Shown(it->second.Text) + "'" : Hex(value)) +
                ", expected " + what + " (" + Hex(low) + "-" + Hex(high) + ")";
            return false;
        }
        Sym.*rule.Field = static_cast<int32_t>(value);
    }
    if (!missing.empty()) {
        *error = InputFile_Shown(path) + ": missing " + missing;
        return false;
    }
    // Handled apart from the rules because its limit is the whole address space. Without the
    // symbol, Absent makes SetHitBoxes choose the fixed boxes.
    Sym.ShipOutline = Absent;
    auto outline = s.find("ShipHalfWidth");
    if (outline != s.end()) {
        int64_t value = outline->second.Value;
        // All five table bytes must be addressable: a table at $FFFB has its last byte at $FFFF.
        if (value < 0 || value > 0x10000 - OutlineBands) {
            *error = InputFile_Shown(path) + ": symbol ShipHalfWidth = " +
                     (value == INT64_MIN ? "'" + InputFile_Shown(outline->second.Text) + "'"
                                         : Hex(value)) +
                     ", expected an address ($0-$FFFB)";
            return false;
        }
        Sym.ShipOutline = static_cast<int32_t>(value);
    }
    return true;
}

// Sets the inclusive edges of the bomb and diver boxes. With an outline table the widths are read
// through the bus, so the game's program must already be mapped there when this is called.
void SetHitBoxes() {
    // Absent is -1, so even address 0 counts as a table.
    if (Sym.ShipOutline >= 0) {
        // a point inside the ship's outline: a half-width about its centre line for
        // each band of four rows, the top reaching a little higher; a bomb's centre
        // counts, and a diver reaches further
        int half = 0;
        // The widest band sets the width for all rows, so the result is one rectangle around the
        // outline, not its exact shape.
        for (int band = 0; band < OutlineBands; ++band)
            half = std::max<int>(half, Bus_Read(Sym.ShipOutline + band));
        // The box is centred on 4: a half-width of 7 gives -3 to 11.
        Sym.BombLeft = 8 - 4 - half;
        Sym.BombRight = 8 - 4 + half;
        Sym.BombTop = -3 - Sym.TopSlack;
        // Five bands of four rows make 20 rows, hence 19 from first to last; with no slack the box
        // runs from -3 to 16.
        Sym.BombBottom = Sym.BombTop + 19;
        // The reach widens both sides equally; at its default of 0 a diver's box is as wide as a
        // bomb's.
        Sym.DiverLeft = Sym.BombLeft - Sym.DiverReach;
        Sym.DiverRight = Sym.BombRight + Sym.DiverReach;
        // With the default ENEMY_RAM_DY of 3 this equals BombTop; another value shifts the diver's
        // box up or down without changing its height.
        Sym.DiverTop = -Sym.EnemyRamDy - Sym.TopSlack;
        Sym.DiverBottom = Sym.DiverTop + 19;
    } else {
        // the 12 x 12 box inside the ship's 16 x 16, and a diver's 8 x 8 against it
        Sym.BombLeft = -2;
        // Edges are inclusive: -2 to 9 is 12 pixels, as is -1 to 10 below.
        Sym.BombRight = 9;
        Sym.BombTop = -1;
        Sym.BombBottom = 10;
        Sym.DiverLeft = -4;
        Sym.DiverRight = 11;
        Sym.DiverTop = -3;
        Sym.DiverBottom = 12;
    }
}

}  // namespace balance
