// quorix-balance: a scripted player for tuning the game's difficulty. It plays
// many seeded games on the headless machine (the platform double's virtual
// clock, as quorix-run) and prints a table per skill level.
//
// The player reads the game's RAM: the fixed zero-page bytes, and the enemy,
// bomb and shot arrays by the addresses and sizes in the linker's debug file
// (build/game/game.dbg). It acts on the state as it stood a reaction delay
// ago. Each frame it picks an enemy to line up under (leading the formation's
// sway), fires when a shot would hit, and checks the way there against the
// bombs and divers for the next 30-45 frames; when that way is hit, it heads
// for the place that stays clear longest. A skill level is the delay and two
// options:
//   anticipation  the player carries what it saw forward over its own delay,
//                 follows divers as they steer at the ship, and keeps out from
//                 under divers that may drop a bomb;
//                 without it, threats are where they were seen, falling
//                 straight down, a diver may swerve either way and a bomb
//                 counts as lower than it looks;
//   sloppy        spells of later reactions, over-steering, pauses in firing,
//                 a thinner berth and a rougher aim.
// Each game is seeded (the player's jitter and mistakes, and how long it idles
// on the title before F2) and runs in a child process (at most two at a time),
// so every game starts from power-on.
//
// Timing: the state after frame t is what the player sees; the keys it decides
// at the end of frame t are polled at the end of frame t + 1 and move the ship
// in frame t + 2. A reaction delay of D frames uses the state of frame
// t + 1 - D, so the keys reach the poll D frames after the state was shown.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"
#include "platform/double.h"
#include "shell/blank_background.h"

#ifndef QUORIX_GAME_DBG
#define QUORIX_GAME_DBG "game/game.dbg"
#endif

namespace {

constexpr double SecondsPerFrame = 0.018;
constexpr int32_t FramesPerMinute = 3333;  // 60 / 0.018
constexpr int MaxWaves = 100;
constexpr int RingSize = 64;  // frames of RAM kept: the longest delay and the look-back
constexpr int MaxJobs = 2;

const char* const Usage =
    "usage: quorix-balance [options]\n"
    "  --level SPEC     a skill level: reaction delay in ms, then 's' for sloppy\n"
    "                   and/or 'a' for anticipation, e.g. 360s 216 144a (repeatable;\n"
    "                   default: 360s 216 144a)\n"
    "  --games N        games per level (default 20)\n"
    "  --seed S         seed of the first game; game i plays seed S + i (default 1)\n"
    "  --jobs N         games played at once, 1 or 2 (default 2)\n"
    "  --minutes M      a game ends after M minutes of game time (default 40)\n"
    "  --frames N       a game ends after N frames (overrides --minutes)\n"
    "  --dbg FILE       the linker's debug file (default: this build's game.dbg)\n"
    "  --games-list     one line per game as well as the tables\n"
    "  --log-deaths     one line on stderr for every ship lost: what was near it\n"
    "  --check          exit 1 unless every game moved the ship and scored\n";

// --- The game's symbols -----------------------------------------------------------

struct GameSymbols {
    // RAM
    int32_t EnState, EnKind, EnX, EnY, BombX, BombY, ShotX, ShotY, BombSpeed, BombFrac, EnAngle;
    // sizes and constants
    int32_t EnemyCount, BombCount, ShotCount;
    int32_t EnEnter, EnHome, EnForm, EnDive, EnBonus, EnBoom;
    int32_t PhIntro, PhPlay, PhClear, PhOver;
    int32_t ShipY, ShipMinX, ShipMaxX, ShipSpeed, FieldTop, ShotSpeed, ShotStartDy;
    int32_t DiverBombTop, DiverBombBot;
    int32_t BombFloorRam, BombTopRam;  // RAM: the wave's bombing rows; -1: the constants hold
    int32_t EnShard;              // -1: the game has no shards
    int32_t EdgeLeft, EdgeRight;  // EdgeLeft -1: divers leave at the sides
    // What kills the ship, as x - ship x and y - ship y ranges (inclusive) of a
    // bomb's and of a diver's top-left corner.
    int32_t BombLeft, BombRight, BombTop, BombBottom;
    int32_t DiverLeft, DiverRight, DiverTop, DiverBottom;
    int32_t ShipOutline, TopSlack, DiverReach;  // ShipOutline -1: the square box
};
GameSymbols Sym;

// Fixed zero-page bytes.
constexpr int ZpMode = 0x00, ZpDemo = 0x01, ZpPhase = 0x02, ZpWave = 0x03, ZpLives = 0x04,
              ZpShipX = 0x05, ZpPlayerState = 0x06, ZpScore = 0x07, ZpAlive = 0x13,
              ZpBonusWave = 0x14;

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

// What kills the ship. Reads the outline's table from the cartridge once the
// machine is on.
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

// --- The machine ------------------------------------------------------------------

// Powers the machine on and runs it to the end of the first frame.
void PowerOn() {
    Double.RecordCalls = false;
    Double.JoystickPresent = false;
    Form_StartUp();
    Machine_StartClock();
    Machine_RunFrame();
}

// Holds the keys and runs one frame: the keys are polled at its end. The only
// place that drives the machine after power-on.
void StepFrame(uint16_t keys) {
    Double_HoldKeys(keys);
    Machine_RunFrame();
}

// --- Random numbers (xorshift64*) ---------------------------------------------------

struct Rng {
    uint64_t State;
    uint32_t Next() {
        State ^= State >> 12;
        State ^= State << 25;
        State ^= State >> 27;
        return static_cast<uint32_t>((State * 0x2545F4914F6CDD1Dull) >> 32);
    }
    int Range(int low, int high) { return low + static_cast<int>(Next() % (high - low + 1)); }
    bool Chance(double p) { return Next() < p * 4294967296.0; }
};

// --- The player ---------------------------------------------------------------------

struct Skill {
    std::string Name;
    int DelayMs;
    bool Sloppy;
    bool Anticipate;
};

struct Threat {
    float X, Y, Vx, Vy;  // position now (as the player believes it) and velocity a frame
    bool Bomb;
    bool Homing;  // a diver that steers at the ship (anticipation only)
    float Angle;  // its heading, 256 to a turn, 64 = down
    float Speed;  // 1 for a diver (two pixels a frame), 1.5 for a shard
};

struct Player {
    Skill Level;
    int Delay;  // frames
    Rng R;
    int32_t Frame;  // frames recorded
    int Target;
    int TargetJitter;
    bool FireHeld;
    int LastDir;
    // sloppy
    int LateUntil, LateExtra;
    int FirePauseUntil;
    int OverSteerLeft;
};
Player P;
uint8_t Ring[RingSize][2048];  // the RAM after each of the last frames

// How far ahead the player looks for hits: with anticipation it sees the
// threats' flight; without, it watches longer for anything coming down.
constexpr int PlanFrames = 30;
constexpr int PlanFramesBlind = 45;
int Horizon;  // this game's
constexpr int MaxThreats = 96;
Threat Threats[MaxThreats];
Threat Plan[MaxThreats];  // the threats as one plan moves them
int ThreatCount;

const uint8_t* Seen(int framesAgo) {
    int32_t at = std::max<int32_t>(0, P.Frame - 1 - framesAgo);
    return Ring[at % RingSize];
}

void Record() {
    std::memcpy(Ring[P.Frame++ % RingSize], Bus.WorkRam, 2048);
}

bool Shootable(const uint8_t* ram, int e) {
    int s = ram[Sym.EnState + e];
    if (s != Sym.EnEnter && s != Sym.EnHome && s != Sym.EnForm && s != Sym.EnDive &&
        s != Sym.EnBonus && s != Sym.EnShard)
        return false;
    int y = ram[Sym.EnY + e];
    return y >= Sym.FieldTop && y < Sym.ShipY - 12;
}

// The velocity of enemy e between two views, a frame; zero when it changed state.
void EnemyVelocity(const uint8_t* now, const uint8_t* before, int frames, int e, float* vx,
                   float* vy) {
    *vx = *vy = 0;
    if (now[Sym.EnState + e] != before[Sym.EnState + e]) return;
    int dx = static_cast<int8_t>(now[Sym.EnX + e] - before[Sym.EnX + e]);
    int dy = static_cast<int8_t>(now[Sym.EnY + e] - before[Sym.EnY + e]);
    if (std::abs(dx) > 4 * frames || std::abs(dy) > 4 * frames) return;
    *vx = static_cast<float>(dx) / frames;
    *vy = static_cast<float>(dy) / frames;
}

// A diver's flight: two pixels a frame along one of 32 headings; while it heads
// downwards it turns a step a frame toward the ship, within 45 degrees of down.
constexpr int HomingMin = 32, HomingMax = 96;
float HeadingX[32], HeadingY[32];

void BuildHeadings() {
    for (int d = 0; d < 32; ++d) {
        HeadingX[d] = static_cast<float>(2 * std::cos(d * 2 * M_PI / 32));
        HeadingY[d] = static_cast<float>(2 * std::sin(d * 2 * M_PI / 32));
    }
}

void StepDiver(Threat* t, int shipX) {
    if (t->Homing && t->Angle >= HomingMin && t->Angle <= HomingMax) {
        if (shipX + 4 >= t->X)
            t->Angle = std::max<float>(HomingMin, t->Angle - t->Speed);
        else
            t->Angle = std::min<float>(HomingMax, t->Angle + t->Speed);
        int d = (static_cast<int>(t->Angle) >> 3) & 31;
        t->Vx = HeadingX[d] * t->Speed;
        t->Vy = HeadingY[d] * t->Speed;
    }
    t->X += t->Vx;
    t->Y += t->Vy;
    // the game may turn divers back at the sides
    if (Sym.EdgeLeft >= 0 &&
        ((t->X < Sym.EdgeLeft && t->Vx < 0) || (t->X > Sym.EdgeRight && t->Vx > 0))) {
        t->X = std::clamp<float>(t->X, Sym.EdgeLeft, Sym.EdgeRight);
        t->Vx = -t->Vx;
        t->Angle = 128 - t->Angle;
    }
}

// A bomb a diver at t may drop (between the rows where divers drop bombs),
// fallen for the given frames since.
void AddDiverBomb(const Threat& t, float speed, float fallen) {
    if (ThreatCount >= MaxThreats || t.Y < Sym.DiverBombTop || t.Y >= Sym.DiverBombBot) return;
    Threats[ThreatCount++] = {t.X, t.Y + 8 + speed * fallen, 0, speed, true, false, 0, 1};
}

// What the player believes is falling or flying at the ship now.
void GatherThreats(int seenAgo) {
    const uint8_t* ram = Seen(seenAgo);
    const uint8_t* before = Seen(seenAgo + 2);
    float lag = P.Level.Anticipate ? static_cast<float>(seenAgo) : 0.0f;
    ThreatCount = 0;
    float speed = Sym.BombSpeed >= 0 ? ram[Sym.BombSpeed] : 3;
    if (Sym.BombFrac >= 0) speed += ram[Sym.BombFrac] / 256.0f;
    if (Sym.BombFloorRam >= 0) Sym.DiverBombBot = ram[Sym.BombFloorRam];
    if (Sym.BombTopRam >= 0) Sym.DiverBombTop = ram[Sym.BombTopRam];
    for (int b = 0; b < Sym.BombCount && ThreatCount < MaxThreats; ++b) {
        int y = ram[Sym.BombY + b];
        if (!y) continue;
        Threat& t = Threats[ThreatCount++];
        t = {static_cast<float>(ram[Sym.BombX + b]), y + speed * lag, 0, speed, true, false, 0, 1};
    }
    for (int e = 0; e < Sym.EnemyCount && ThreatCount < MaxThreats; ++e) {
        int state = ram[Sym.EnState + e];
        if (state != Sym.EnDive && state != Sym.EnShard) continue;
        Threat& t = Threats[ThreatCount++];
        float speedUp = state == Sym.EnShard ? 1.5f : 1.0f;
        t = {static_cast<float>(ram[Sym.EnX + e]),
             static_cast<float>(ram[Sym.EnY + e]),
             0,
             0,
             false,
             false,
             0,
             speedUp};
        if (P.Level.Anticipate) {
            // follows its flight over the frames it has not seen yet
            EnemyVelocity(ram, before, 2, e, &t.Vx, &t.Vy);
            if (Sym.EnAngle >= 0) {
                t.Angle = ram[Sym.EnAngle + e];
            } else {
                double a = std::atan2(t.Vy, t.Vx) * 128 / M_PI;
                t.Angle =
                    static_cast<float>(static_cast<int>(std::lround(a < 0 ? a + 256 : a)) & 255);
            }
            t.Homing = t.Y > 80;
            // a diver drops bombs on its way down: one it may have dropped when
            // last seen, and one it may drop now
            Threat seenAt = t;
            for (int k = seenAgo - 1; k >= 0; --k) StepDiver(&t, Seen(k)[ZpShipX]);
            if (state == Sym.EnDive) {
                AddDiverBomb(seenAt, speed, static_cast<float>(seenAgo));
                AddDiverBomb(t, speed, 0);
            }
        } else {
            t.Vy = 2 * speedUp;  // divers come down: where it is seen, falling straight
        }
    }
}

// Without anticipation a diver may swerve either way: up to 1.4 pixels a frame
// sideways (45 degrees off down at two pixels a frame) for every frame ahead.
// With it, the player follows the diver's steering instead.
constexpr float DiverSwerveBlind = 1.4f;
// And a bomb is lower than it looks: it counts this much earlier.
constexpr float BombCaution = 12;

// Frames until the first hit if the ship heads for x = target from x0 (Horizon + 1: none).
// The keys of the last decision still move the ship in the first frame. With a
// margin of 0 the player's own berth is left out.
int FirstHit(int x0, int target, int margin) {
    int x = x0;
    // A player who does not see motion coming keeps a wider berth from divers.
    float diverMargin = static_cast<float>(margin + (P.Level.Anticipate || !margin ? 0 : 6));
    std::memcpy(Plan, Threats, sizeof(Threat) * ThreatCount);
    for (int k = 1; k <= Horizon; ++k) {
        int way = k == 1 ? P.LastDir : target > x + 1 ? 1 : target < x - 1 ? -1 : 0;
        x = std::clamp(x + way * Sym.ShipSpeed, Sym.ShipMinX, Sym.ShipMaxX);
        for (int i = 0; i < ThreatCount; ++i) {
            const Threat& t = Threats[i];
            float tx, ty;
            if (t.Homing) {
                StepDiver(&Plan[i], x);
                tx = Plan[i].X;
                ty = Plan[i].Y;
            } else {
                tx = t.X + t.Vx * k;
                ty = t.Y + t.Vy * k;
            }
            float dx = tx - x;
            float dy = ty - Sym.ShipY;
            if (t.Bomb) {
                if (dx >= Sym.BombLeft - margin && dx <= Sym.BombRight + margin &&
                    dy >= Sym.BombTop - margin - (P.Level.Anticipate ? 0 : BombCaution) &&
                    dy <= Sym.BombBottom)
                    return k;
            } else {
                // divers steer at the ship: the further ahead, the wider it may swerve
                float m = diverMargin + (P.Level.Anticipate ? 0 : DiverSwerveBlind * t.Speed) * k;
                if (dx >= Sym.DiverLeft - m && dx <= Sym.DiverRight + m &&
                    dy >= Sym.DiverTop - diverMargin && dy <= Sym.DiverBottom + diverMargin)
                    return k;
            }
        }
    }
    return Horizon + 1;
}

// The x the ship wants for its next shot, and whether a shot now would hit.
int AimX(int seenAgo, int x0, bool* lined) {
    const uint8_t* ram = Seen(seenAgo);
    const uint8_t* before = Seen(seenAgo + 4);
    int shotY = Sym.ShipY - Sym.ShotStartDy;
    *lined = false;
    int best = -1;
    float bestCost = 1e9f, bestX = 0;
    for (int e = 0; e < Sym.EnemyCount; ++e) {
        if (!Shootable(ram, e)) continue;
        float vx, vy;
        EnemyVelocity(ram, before, 4, e, &vx, &vy);
        int state = ram[Sym.EnState + e];
        // the formation's sway is steady: every player leads it; other motion only
        // with anticipation
        float lag = (P.Level.Anticipate || state == Sym.EnForm) ? static_cast<float>(seenAgo) : 0;
        float ex = ram[Sym.EnX + e] + vx * lag, ey = ram[Sym.EnY + e] + vy * lag;
        float flight = (shotY - ey) / (Sym.ShotSpeed + vy);
        if (flight < 0 || flight > 60) continue;
        float hx = ex + vx * (flight + 2);
        // a shot from here: shot x = ship x + 4 hits enemy x in shot x - 3 .. shot x + 4
        float d = hx - (x0 + 4);
        if (d >= -2 && d <= 3) *lined = true;
        float want = hx - 4;
        // divers are worth more but hard to line up; the current target is kept
        // unless another is much nearer
        float cost = std::fabs(want - x0) + (state == Sym.EnDive ? 12.0f : 0.0f) -
                     (e == P.Target ? 24.0f : 0.0f);
        if (cost < bestCost) {
            bestCost = cost;
            best = e;
            bestX = want;
        }
    }
    if (best < 0) return (Sym.ShipMinX + Sym.ShipMaxX) / 2;
    if (best != P.Target) {
        P.Target = best;
        P.TargetJitter = P.R.Range(-2, 2) * (P.Level.Sloppy ? 2 : 1);
    }
    return static_cast<int>(std::lround(bestX)) + P.TargetJitter;
}

bool ShotFree(const uint8_t* ram) {
    for (int s = 0; s < Sym.ShotCount; ++s)
        if (!ram[Sym.ShotY + s]) return true;
    return false;
}

bool LogDeaths = false;
char DecisionLog[RingSize][160];  // with --log-deaths: what the player made of each frame

uint8_t Decide() {
    const uint8_t* now = Bus.WorkRam;
    if (now[ZpMode] != 1 || now[ZpPlayerState] != 0 || now[ZpPhase] == Sym.PhOver) {
        P.FireHeld = false;
        return 0;
    }
    // sloppy: spells of late reactions, pauses in firing
    if (P.Level.Sloppy) {
        if (P.Frame >= P.LateUntil && P.R.Chance(1.0 / 150)) {
            P.LateUntil = P.Frame + P.R.Range(20, 80);
            P.LateExtra = P.R.Range(6, 15);
        }
        if (P.Frame >= P.FirePauseUntil && P.R.Chance(1.0 / 220))
            P.FirePauseUntil = P.Frame + P.R.Range(30, 120);
    }
    int seenAgo = P.Delay - 1 + (P.Frame < P.LateUntil ? P.LateExtra : 0);
    int x0 = now[ZpShipX];
    GatherThreats(seenAgo);
    bool lined;
    int aim = std::clamp(AimX(seenAgo, x0, &lined), Sym.ShipMinX, Sym.ShipMaxX);

    int margin = P.Level.Sloppy ? 1 : 3;
    int target = aim;
    int bestHit = FirstHit(x0, aim, margin);
    if (bestHit <= Horizon) {
        // The aim is unsafe: the safest place, nearest the aim. Safest by the
        // threats themselves first, then with the player's berth; turning back
        // costs (it may cross under what the ship was getting away from), and so
        // does a place near a side, where a diver can pin the ship.
        int bestCost = 1 << 30, bestExact = 0;
        bestHit = 0;
        for (int c = Sym.ShipMinX - 4; c <= Sym.ShipMaxX + 4; c += 4) {
            int cx = std::clamp(c, Sym.ShipMinX, Sym.ShipMaxX);
            int exact = FirstHit(x0, cx, 0);
            if (exact < bestExact) continue;
            int hit = FirstHit(x0, cx, margin);
            int way = cx > x0 + 1 ? 1 : cx < x0 - 1 ? -1 : 0;
            int edge = std::min(cx - Sym.ShipMinX, Sym.ShipMaxX - cx);
            int cost = std::abs(cx - aim) + std::abs(cx - x0) / 4 +
                       (way && P.LastDir && way != P.LastDir ? 48 : 0) +
                       (edge < 24 ? 24 - edge : 0);
            if (exact > bestExact || hit > bestHit || (hit == bestHit && cost < bestCost)) {
                bestExact = exact;
                bestHit = hit;
                bestCost = cost;
                target = cx;
            }
        }
        if (FirstHit(x0, x0, 0) >= bestExact && FirstHit(x0, x0, margin) >= bestHit &&
            bestHit > Horizon)
            target = x0;
    }

    int dir = target > x0 + 1 ? 1 : target < x0 - 1 ? -1 : 0;
    if (LogDeaths) {
        char* line = DecisionLog[P.Frame % RingSize];
        int n = std::snprintf(line, 160, "x=%d aim=%d target=%d hit=%d threats:", x0, aim, target,
                              bestHit);
        for (int i = 0; i < ThreatCount && n < 150; ++i)
            n += std::snprintf(line + n, 160 - n, " %s(%.0f,%.0f)", Threats[i].Bomb ? "b" : "d",
                               Threats[i].X, Threats[i].Y);
    }
    if (P.Level.Sloppy) {
        // over-steering: carries on past the place now and then
        if (P.OverSteerLeft > 0) {
            --P.OverSteerLeft;
            dir = P.LastDir;
        } else if (dir == 0 && P.LastDir != 0 && P.R.Chance(0.25)) {
            P.OverSteerLeft = P.R.Range(2, 8);
            dir = P.LastDir;
        }
    }
    P.LastDir = dir;
    uint8_t keys = dir > 0 ? KeyRight : dir < 0 ? KeyLeft : 0;

    bool fire = lined && ShotFree(Seen(seenAgo)) && P.Frame >= P.FirePauseUntil;
    if (fire && !P.FireHeld) {
        keys |= KeyCtrl;
        P.FireHeld = true;
    } else {
        P.FireHeld = false;
    }
    return keys;
}

// --- A game ----------------------------------------------------------------------------

struct GameResult {
    int32_t Seed;
    int32_t Frames;  // from the start to GAME OVER, or to the cap
    int32_t Wave;
    int32_t Score;
    int32_t Capped;
    int32_t ShipMoves;
    int32_t WaveFrames[MaxWaves];
    int32_t FourLeft[MaxWaves];  // frames from four enemies left to the wave's end; -1 none
    int32_t Deaths[MaxWaves];
    int32_t Bonus[MaxWaves];
};

// What the ship met, and what the player saw of it: for tuning the player.
void LogDeath(int32_t seed, int32_t frame) {
    const uint8_t* ram = Bus.WorkRam;
    const uint8_t* before = Seen(1);
    std::fprintf(stderr, "death seed=%d frame=%d wave=%d ship_x=%d (before %d)", seed, frame,
                 ram[ZpWave], ram[ZpShipX], before[ZpShipX]);
    for (int b = 0; b < Sym.BombCount; ++b)
        if (before[Sym.BombY + b] > 150)
            std::fprintf(stderr, " bomb(%d,%d)", before[Sym.BombX + b], before[Sym.BombY + b]);
    for (int e = 0; e < Sym.EnemyCount; ++e)
        if ((before[Sym.EnState + e] == Sym.EnDive || before[Sym.EnState + e] == Sym.EnShard) &&
            before[Sym.EnY + e] > 150)
            std::fprintf(stderr, " %s(%d,%d)",
                         before[Sym.EnState + e] == Sym.EnShard ? "shard" : "diver",
                         before[Sym.EnX + e], before[Sym.EnY + e]);
    std::fprintf(stderr, "\n  ship:");
    for (int k = 40; k >= 1; k -= 3) std::fprintf(stderr, " %d", Seen(k)[ZpShipX]);
    std::fprintf(stderr, "\n  divers seen 20 frames before, then now:");
    for (int k : {20, 10, 0}) {
        const uint8_t* r = Seen(k);
        std::fprintf(stderr, " |");
        for (int e = 0; e < Sym.EnemyCount; ++e)
            if ((r[Sym.EnState + e] == Sym.EnDive || r[Sym.EnState + e] == Sym.EnShard) &&
                r[Sym.EnY + e] > 100)
                std::fprintf(stderr, " (%d,%d)", r[Sym.EnX + e], r[Sym.EnY + e]);
    }
    std::fprintf(stderr, "\n");
    for (int k = 16; k >= 1; k -= 3)
        std::fprintf(stderr, "  %d frames before: %s\n", k, DecisionLog[(P.Frame - k) % RingSize]);
}

int32_t Score(const uint8_t* ram) {
    int32_t s = 0;
    for (int i = 0; i < 6; ++i) s = s * 10 + (ram[ZpScore + i] & 15);
    return s;
}

void PlayGame(const Skill& level, int32_t seed, int32_t maxFrames, GameResult* out) {
    std::memset(out, 0, sizeof *out);
    std::fill(std::begin(out->FourLeft), std::end(out->FourLeft), -1);
    out->Seed = seed;
    P = Player{};
    P.Level = level;
    P.Delay = std::max(1, static_cast<int>(std::lround(level.DelayMs / 18.0)));
    P.R.State = 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(seed + 1) + 12345;
    P.Target = -1;
    Horizon = level.Anticipate ? PlanFrames : PlanFramesBlind;

    PowerOn();
    SetHitBoxes();
    // a while on the title, then F2
    int idle = P.R.Range(30, 400);
    for (int i = 0; i < idle; ++i) StepFrame(0);
    StepFrame(KeyF2);
    int guard = 0;
    while (Bus.WorkRam[ZpMode] != 1 || Bus.WorkRam[ZpDemo] != 0) {
        StepFrame(0);
        if (++guard > 600) return;  // the game did not start
    }

    const uint8_t* ram = Bus.WorkRam;
    int wave = 0, fourAt = -1, lastPhase = -1, lastState = 0, lastX = ram[ZpShipX];
    for (int32_t f = 0; f < maxFrames; ++f) {
        Record();
        int w = std::min<int>(ram[ZpWave], MaxWaves - 1);
        if (w != wave || (ram[ZpPhase] == Sym.PhIntro && lastPhase != Sym.PhIntro)) {
            wave = w;
            fourAt = -1;
        }
        out->WaveFrames[wave]++;
        out->Bonus[wave] = ram[ZpBonusWave];
        int phase = ram[ZpPhase];
        if (phase == Sym.PhPlay && fourAt < 0 && ram[ZpAlive] <= 4 && ram[ZpAlive] > 0) fourAt = f;
        if (phase == Sym.PhClear && lastPhase == Sym.PhPlay && fourAt >= 0)
            out->FourLeft[wave] = f - fourAt;
        if (ram[ZpPlayerState] == 1 && lastState == 0) {
            out->Deaths[wave]++;
            if (LogDeaths) LogDeath(seed, f);
        }
        if (ram[ZpShipX] != lastX) out->ShipMoves++;
        lastX = ram[ZpShipX];
        lastState = ram[ZpPlayerState];
        lastPhase = phase;
        out->Frames = f + 1;
        out->Wave = std::max<int32_t>(out->Wave, ram[ZpWave]);
        out->Score = Score(ram);
        if (phase == Sym.PhOver || ram[ZpMode] != 1) return;
        StepFrame(Decide());
    }
    out->Capped = 1;
}

// --- Many games -------------------------------------------------------------------------

struct Options {
    std::vector<Skill> Levels;
    int Games = 20;
    int32_t Seed = 1;
    int Jobs = 2;
    int32_t MaxFrames = 40 * FramesPerMinute;
    std::string DbgPath = QUORIX_GAME_DBG;
    bool List = false;
    bool Check = false;
};

bool ParseLevel(const std::string& text, Skill* level) {
    size_t i = 0;
    int ms = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && ms < 100000)
        ms = ms * 10 + (text[i++] - '0');
    if (i == 0 || ms < 18) return false;
    level->DelayMs = ms;
    level->Sloppy = level->Anticipate = false;
    for (; i < text.size(); ++i) {
        if (text[i] == 's')
            level->Sloppy = true;
        else if (text[i] == 'a')
            level->Anticipate = true;
        else
            return false;
    }
    level->Name = std::to_string(ms) + " ms" + (level->Sloppy ? ", sloppy" : "") +
                  (level->Anticipate ? ", anticipation" : "");
    return true;
}

// Plays the games of a level, at most jobs at a time, each in a child process.
bool PlayLevel(const Options& opt, const Skill& level, std::vector<GameResult>* results) {
    results->assign(opt.Games, GameResult{});
    struct Child {
        pid_t Pid;
        int Fd;
        int Game;
    };
    std::vector<Child> running;
    int next = 0;
    bool ok = true;
    while (next < opt.Games || !running.empty()) {
        while (next < opt.Games && static_cast<int>(running.size()) < opt.Jobs) {
            int fds[2];
            if (pipe(fds) != 0) return false;
            std::fflush(stdout);
            pid_t pid = fork();
            if (pid < 0) return false;
            if (pid == 0) {
                close(fds[0]);
                static GameResult r;
                PlayGame(level, opt.Seed + next, opt.MaxFrames, &r);
                const char* p = reinterpret_cast<const char*>(&r);
                size_t left = sizeof r;
                while (left) {
                    ssize_t n = write(fds[1], p, left);
                    if (n <= 0) _exit(1);
                    p += n;
                    left -= static_cast<size_t>(n);
                }
                _exit(0);
            }
            close(fds[1]);
            running.push_back({pid, fds[0], next++});
        }
        // the oldest child: read its result, then reap it
        Child c = running.front();
        running.erase(running.begin());
        GameResult& r = (*results)[c.Game];
        char* p = reinterpret_cast<char*>(&r);
        size_t got = 0;
        while (got < sizeof r) {
            ssize_t n = read(c.Fd, p + got, sizeof r - got);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        close(c.Fd);
        int status = 0;
        waitpid(c.Pid, &status, 0);
        if (got != sizeof r || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "quorix-balance: game %d (seed %d) failed\n", c.Game,
                         opt.Seed + c.Game);
            ok = false;
        }
    }
    return ok;
}

// The q-quantile of values (linear between neighbours).
double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    double at = q * (v.size() - 1);
    size_t lo = static_cast<size_t>(at);
    size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - lo);
}

std::string Clock(double seconds) {
    char text[32];
    int s = static_cast<int>(std::lround(seconds));
    std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
    return text;
}

void PrintLevel(const Options& opt, const Skill& level, const std::vector<GameResult>& results) {
    std::vector<double> length, waves, scores;
    int capped = 0, maxWave = 0;
    for (const GameResult& r : results) {
        length.push_back(r.Frames * SecondsPerFrame);
        waves.push_back(r.Wave);
        scores.push_back(r.Score);
        capped += r.Capped;
        maxWave = std::max(maxWave, r.Wave);
    }
    std::printf("\n== %s: %zu games (seeds %d-%d), cap %s\n", level.Name.c_str(), results.size(),
                opt.Seed, opt.Seed + static_cast<int>(results.size()) - 1,
                Clock(opt.MaxFrames * SecondsPerFrame).c_str());
    std::printf("game length    median %s  quartiles %s-%s  range %s-%s  capped %d\n",
                Clock(Quantile(length, 0.5)).c_str(), Clock(Quantile(length, 0.25)).c_str(),
                Clock(Quantile(length, 0.75)).c_str(), Clock(Quantile(length, 0)).c_str(),
                Clock(Quantile(length, 1)).c_str(), capped);
    std::printf("waves reached  median %.1f  quartiles %.1f-%.1f  range %.0f-%d\n",
                Quantile(waves, 0.5), Quantile(waves, 0.25), Quantile(waves, 0.75),
                Quantile(waves, 0), maxWave);
    std::printf("score          median %.0f  quartiles %.0f-%.0f  max %.0f\n",
                Quantile(scores, 0.5), Quantile(scores, 0.25), Quantile(scores, 0.75),
                Quantile(scores, 1));
    std::printf("wave  games  time/wave s (median)  4 left->end s (median, n)  ships lost/min\n");
    for (int w = 1; w <= std::min(maxWave, MaxWaves - 1); ++w) {
        std::vector<double> times, four;
        double frames = 0, deaths = 0;
        int games = 0;
        bool bonus = false;
        for (const GameResult& r : results) {
            if (r.Wave < w) continue;
            ++games;
            bonus |= r.Bonus[w] != 0;
            frames += r.WaveFrames[w];
            deaths += r.Deaths[w];
            // a wave counts whole only when the game went on past it
            if (r.Wave > w) times.push_back(r.WaveFrames[w] * SecondsPerFrame);
            if (r.FourLeft[w] >= 0) four.push_back(r.FourLeft[w] * SecondsPerFrame);
        }
        char t[32] = "-", f[32] = "-";
        if (!times.empty()) std::snprintf(t, sizeof t, "%.1f", Quantile(times, 0.5));
        if (!four.empty())
            std::snprintf(f, sizeof f, "%.1f (%zu)", Quantile(four, 0.5), four.size());
        std::printf("%4d%s %6d  %20s  %25s  %13.2f\n", w, bonus ? "b" : " ", games, t, f,
                    frames > 0 ? deaths / (frames / FramesPerMinute) : 0.0);
    }
    if (opt.List)
        for (const GameResult& r : results)
            std::printf("game seed=%d length=%s wave=%d score=%d%s\n", r.Seed,
                        Clock(r.Frames * SecondsPerFrame).c_str(), r.Wave, r.Score,
                        r.Capped ? " capped" : "");
}

int RunMain(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quorix-balance: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        auto number = [&](int low, int high) {
            std::string v = value();
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || n < low || n > high) {
                std::fprintf(stderr, "quorix-balance: %s '%s': expected %d-%d\n", a.c_str(),
                             v.c_str(), low, high);
                std::exit(2);
            }
            return static_cast<int>(n);
        };
        if (a == "--help" || a == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (a == "--level") {
            Skill s;
            std::string v = value();
            if (!ParseLevel(v, &s)) {
                std::fprintf(stderr, "quorix-balance: --level '%s': expected e.g. 360s, 144a\n",
                             v.c_str());
                return 2;
            }
            opt.Levels.push_back(s);
        } else if (a == "--games") {
            opt.Games = number(1, 10000);
        } else if (a == "--seed") {
            opt.Seed = number(0, 1000000000);
        } else if (a == "--jobs") {
            opt.Jobs = number(1, MaxJobs);
        } else if (a == "--minutes") {
            opt.MaxFrames = number(1, 600) * FramesPerMinute;
        } else if (a == "--frames") {
            opt.MaxFrames = number(1, 100000000);
        } else if (a == "--dbg") {
            opt.DbgPath = value();
        } else if (a == "--games-list") {
            opt.List = true;
        } else if (a == "--log-deaths") {
            LogDeaths = true;
        } else if (a == "--check") {
            opt.Check = true;
        } else {
            std::fprintf(stderr, "quorix-balance: unknown option '%s' (see --help)\n", a.c_str());
            return 2;
        }
    }
    if (opt.Levels.empty())
        for (const char* name : {"360s", "216", "144a"}) {
            Skill s;
            ParseLevel(name, &s);
            opt.Levels.push_back(s);
        }
    BuildHeadings();
    std::string error;
    if (!LoadSymbols(opt.DbgPath, &error)) {
        std::fprintf(stderr, "quorix-balance: %s\n", error.c_str());
        return 2;
    }
    bool failed = false;
    for (const Skill& level : opt.Levels) {
        std::vector<GameResult> results;
        if (!PlayLevel(opt, level, &results)) failed = true;
        PrintLevel(opt, level, results);
        if (opt.Check)
            for (const GameResult& r : results)
                if (r.ShipMoves < 20 || r.Score <= 0) {
                    std::printf("check: game seed=%d did not play (ship moves %d, score %d)\n",
                                r.Seed, r.ShipMoves, r.Score);
                    failed = true;
                }
    }
    std::fflush(stdout);
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    return RunMain(argc, argv);
}
