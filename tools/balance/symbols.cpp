// The game's RAM layout and constants, from the symbols in ld65's debug file,
// and the ship's hit boxes.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "hardware/nes_hardware.h"
#include "tools/balance/balance.h"

namespace balance {

GameSymbols Sym;

namespace {

// "sym id=..,name="en_state",...,size=32,...,val=0x37F,..." lines of the ld65 debug file.
struct DbgSymbol {
    int32_t Value;
    int32_t Size;
    bool TopScope;
};

bool LoadDbg(const std::string& path, std::map<std::string, DbgSymbol>* symbols,
             std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path + " (build the game first, or give --dbg)";
        return false;
    }
    std::string line;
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
        if (name.size() < 2 || value.empty()) continue;
        name = name.substr(1, name.size() - 2);
        DbgSymbol s;
        s.Value = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 0));
        std::string size = field("size");
        s.Size = size.empty() ? 0 : std::atoi(size.c_str());
        s.TopScope = field("scope") == "0";
        auto it = symbols->find(name);
        if (it == symbols->end() || (s.TopScope && !it->second.TopScope)) (*symbols)[name] = s;
    }
    if (symbols->empty()) {
        *error = path + ": no symbols in it (is the game assembled with ca65 -g?)";
        return false;
    }
    return true;
}

}  // namespace

bool LoadSymbols(const std::string& path, std::string* error) {
    std::map<std::string, DbgSymbol> s;
    if (!LoadDbg(path, &s, error)) return false;
    std::string missing;
    auto need = [&](const char* name) {
        auto it = s.find(name);
        if (it != s.end()) return it->second.Value;
        missing += std::string(missing.empty() ? "" : ", ") + name;
        return 0;
    };
    auto want = [&](const char* name, int32_t otherwise) {
        auto it = s.find(name);
        return it != s.end() ? it->second.Value : otherwise;
    };
    Sym.EnState = need("en_state");
    Sym.EnKind = need("en_kind");
    Sym.EnX = need("en_x");
    Sym.EnY = need("en_y");
    Sym.BombX = need("bomb_x");
    Sym.BombY = need("bomb_y");
    Sym.ShotX = need("shot_x");
    Sym.ShotY = need("shot_y");
    Sym.EnemyCount = need("ENEMY_COUNT");
    Sym.BombCount = need("BOMB_COUNT");
    Sym.BombSpeed = want("bomb_speed", -1);
    Sym.BombFrac = want("bomb_frac", -1);
    Sym.EnAngle = want("en_angle", -1);
    Sym.EnGroup = want("en_group", -1);
    Sym.BonusTotal = want("bonus_total", -1);
    Sym.GentleRows = want("GENTLE_HOMING_ROWS", 0);
    Sym.ShotCount = want("SHOT_COUNT", 2);
    Sym.EnEnter = want("EN_ENTER", 2);
    Sym.EnHome = want("EN_HOME", 3);
    Sym.EnForm = want("EN_FORM", 4);
    Sym.EnDive = want("EN_DIVE", 5);
    Sym.EnBonus = want("EN_BONUS", 6);
    Sym.EnBoom = want("EN_BOOM", 7);
    Sym.PhIntro = want("PH_INTRO", 0);
    Sym.PhPlay = want("PH_PLAY", 1);
    Sym.PhClear = want("PH_CLEAR", 2);
    Sym.PhOver = want("PH_OVER", 3);
    Sym.ShipY = want("SHIP_Y", 204);
    Sym.ShipMinX = want("SHIP_MIN_X", 8);
    Sym.ShipMaxX = want("SHIP_MAX_X", 232);
    Sym.ShipSpeed = want("SHIP_SPEED", 2);
    Sym.FieldTop = want("FIELD_TOP", 24);
    Sym.ShotSpeed = want("SHOT_SPEED", 5);
    Sym.ShotStartDy = want("SHOT_START_DY", 6);
    Sym.DiverBombTop = want("DIVER_BOMB_TOP", 70);
    Sym.DiverBombBot = want("DIVER_BOMB_BOT", 170);
    Sym.BombFloorRam = want("bomb_floor", -1);
    Sym.BombTopRam = want("bomb_top", -1);
    Sym.EnShard = want("EN_SHARD", -1);
    Sym.EdgeLeft = want("EDGE_LEFT", -1);
    Sym.EdgeRight = want("EDGE_RIGHT", 255);
    if (!missing.empty()) {
        *error = path + ": missing " + missing;
        return false;
    }
    Sym.ShipOutline = want("ShipHalfWidth", -1);
    Sym.TopSlack = want("SHIP_TOP_SLACK", 0);
    Sym.DiverReach = want("DIVER_REACH", 0);
    if (Sym.EnemyCount < 1 || Sym.EnemyCount > 64 || Sym.BombCount < 1 || Sym.BombCount > 32 ||
        Sym.ShotCount < 1 || Sym.ShotCount > 8) {
        *error = path + ": unexpected array sizes";
        return false;
    }
    return true;
}

void SetHitBoxes() {
    if (Sym.ShipOutline >= 0) {
        // a point inside the ship's outline: a half-width about its centre line for
        // each band of four rows, the top reaching a little higher; a bomb's centre
        // counts, and a diver reaches further
        int half = 0;
        for (int band = 0; band < 5; ++band)
            half = std::max<int>(half, Bus_Read(Sym.ShipOutline + band));
        Sym.BombLeft = 8 - 4 - half;
        Sym.BombRight = 8 - 4 + half;
        Sym.BombTop = -3 - Sym.TopSlack;
        Sym.BombBottom = Sym.BombTop + 19;
        Sym.DiverLeft = Sym.BombLeft - Sym.DiverReach;
        Sym.DiverRight = Sym.BombRight + Sym.DiverReach;
        Sym.DiverTop = Sym.BombTop;
        Sym.DiverBottom = Sym.BombBottom;
    } else {
        // the 12 x 12 box inside the ship's 16 x 16, and a diver's 8 x 8 against it
        Sym.BombLeft = -2;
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
