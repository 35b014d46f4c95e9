// replay-planner: plays QUORIX on the headless machine with a steering pilot
// that reads the game's RAM every frame (no reaction delay), and writes the
// keys it pressed as a key script, so a long game can be kept as a replay.
//
//   replay-planner --frames N [--dbg game.dbg] [--prefix FILE] [--seed S]
//                  [--initials ABC] [--events 1] [--stop F] [--rules 1] > NAME.keys
//
// --dbg is the linker's debug file (the build's by default), which gives the
// RAM addresses. --prefix is a key script
// that drives the keys outside a game (F2 to start). --seed varies the pilot's
// choices. In the initials entry the pilot types --initials. --events 1 lists
// on standard error what happened when (score, splits, waves, ships, modes,
// the wing).
// From frame --stop on the pilot lets go, so that the game ends. --rules 1
// checks the game's fairness rules every frame and prints a summary line on
// standard error (exit status 1 when one was broken):
//   a new bomb, straight or angled at the ship, has at least 23 frames of its
//   fall left before it reaches the ship's top row, and starts above the
//   wave's bomb floor; an angled bomb moves at most a pixel sideways a frame
//   and never past a side;
//   a shard never destroys the ship in the frames it cannot be shot;
//   no enemy jumps across the screen (out at one side, in at the other);
//   two live popups never overlap;
//   a shard never shatters the wing (the second ship) in the frames it
//   cannot be shot either;
//   a banner line whose time runs is in the name tables on screen within two
//   frames, no sprite is drawn over it, and its text is gone within two
//   frames of its end.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "hardware/nes_hardware.h"
#include "platform/declares.h"
#include "platform/double.h"
#include "shell/blank_background.h"
#include "tools/input_file.h"
#include "tools/key_script.h"

namespace {

struct Plan {
    std::map<std::string, int> Labels;
    KeyScript Prefix;
    size_t NextPrefix = 0;
    uint16_t PrefixKeys = 0;
    int32_t Frames = 0;
    int32_t Frame = 0;
    bool Started = false;
    uint16_t LastKeys = 0xFFFF;
    uint32_t Seed = 1;
    std::string Initials = "QRX";
    int32_t LastEntryKey = 0;
    std::vector<std::pair<int32_t, uint16_t>> Out;
    int PrevBombY[16] = {};
    int PrevEnX[64] = {}, PrevEnY[64] = {};
    int PrevAimX[64] = {}, PrevAimY[64] = {};
    bool Events = false;
    int32_t Stop = 0;  // from this frame on the pilot lets go (the game ends)
    int LastScore = 0, LastShards = 0, LastWave = 0, LastLives = 0, LastMode = 0, LastWing = 0;
    bool Rules = false;
};
Plan P;

// What --rules counted.
struct RuleCheck {
    int PrevBombY[16] = {}, PrevBombX[16] = {};
    int PrevState[64] = {}, PrevX[64] = {}, ShardAge[64] = {};
    int PrevPlayerState = 0;
    int32_t Bombs = 0, Early = 0, BelowFloor = 0, Splits = 0, CloseSplits = 0;
    int32_t ShardSafeKills = 0, BonusFrames = 0, Wraps = 0, Popups = 0, PopupOverlaps = 0;
    int32_t PopupCovers = 0;  // frames a popup's digit was drawn over a diver, shard or bomb
    int32_t Aimed = 0, BombJumps = 0;  // bombs angled at the ship; sideways leaps of a bomb
    int32_t Deaths = 0;
    int PrevWing = 0;
    int32_t WingFrames = 0, Wings = 0, WingsLost = 0, WingSafeKills = 0;
    int32_t BannerFrames = 0;  // frames with a banner line on screen
    int32_t BannerCovers = 0;  // frames a sprite was drawn over a banner line
    int32_t BannerMissing = 0, BannerLeft = 0;
    int BannerWanted[3] = {}, BannerEnded[3] = {};
};
RuleCheck R;

int Peek(int address) {
    return Bus_Read(address) & 0xFF;
}
int Label(const char* name) {
    auto it = P.Labels.find(name);
    if (it == P.Labels.end()) {
        std::fprintf(stderr, "replay-planner: no label %s\n", name);
        std::exit(2);
    }
    // Every label the pilot reads is an address in the console's 64 KB.
    if (it->second < 0 || it->second > 0xFFFF) {
        std::fprintf(stderr, "replay-planner: symbol %s is not an address $0000-$FFFF\n", name);
        std::exit(2);
    }
    return it->second;
}

// A bomb's x step a frame (pixels), 0 for a game whose bombs fall straight.
double BombDx(int bomb) {
    auto it = P.Labels.find("bomb_dx");
    return it == P.Labels.end() ? 0 : static_cast<int8_t>(Peek(it->second + bomb)) / 256.0;
}

uint32_t NextRandom() {
    P.Seed = P.Seed * 1103515245u + 12345u;
    return (P.Seed >> 16) & 0x7FFF;
}

// Fixed zero page of the game.
constexpr int Mode = 0x00, Demo = 0x01, ShipX = 0x05, PlayerState = 0x06;
constexpr int ShipY = 204;
constexpr int WingDx = 16;  // the wing's x minus the ship's

struct Threat {
    double X, Y, Dx, Dy;  // centre and motion a frame
    double Reach;         // half-width of what hits
};

// Would the ship (and the wing beside it, when it flies), moving by dir (-1,
// 0, 1) two pixels a frame for `frames` frames and then staying, be touched
// by a threat within `horizon` frames? Returns the first frame of a touch, or
// a large number.
int FirstTouch(const std::vector<Threat>& threats, int shipX, int dir, int frames, int horizon,
               bool wing) {
    int x = shipX, maxX = wing ? 232 - WingDx : 232;
    for (int t = 1; t <= horizon; ++t) {
        if (t <= frames) {
            x += 2 * dir;
            if (x < 8) x = 8;
            if (x > maxX) x = maxX;
        }
        for (int hull = 0; hull <= int(wing); ++hull) {
            double cx = x + 8 + hull * WingDx;
            for (const Threat& th : threats) {
                double tx = th.X + th.Dx * t, ty = th.Y + th.Dy * t;
                if (ty < ShipY - 6 || ty > ShipY + 17) continue;
                double half = ty < ShipY + 4 ? 5 : 10;
                if (std::abs(tx - cx) <= half + th.Reach + 2) return t;
            }
        }
    }
    return 1000;
}

uint16_t PilotKeys() {
    int shipX = Peek(ShipX);
    int enState = Label("en_state"), enX = Label("en_x"), enY = Label("en_y");
    int bombX = Label("bomb_x"), bombY = Label("bomb_y");
    int bombCount = 6, enemyCount = 32;
    int bombSpeed = Peek(Label("bomb_speed")) * 16 + (Peek(Label("bomb_frac")) >> 4);
    std::vector<Threat> threats;
    for (int i = 0; i < bombCount; ++i) {
        int y = Peek(bombY + i);
        if (y)
            threats.push_back(
                {double(Peek(bombX + i) + 4), double(y + 3), BombDx(i), bombSpeed / 16.0, 2});
        P.PrevBombY[i] = y;
    }
    for (int i = 0; i < enemyCount; ++i) {
        int s = Peek(enState + i), x = Peek(enX + i), y = Peek(enY + i);
        if (s == 5 || s == 8) {  // diving, shard
            double dx = x - P.PrevEnX[i], dy = y - P.PrevEnY[i];
            if (dx > 8 || dx < -8 || dy > 8 || dy < -8) dx = dy = 0;
            threats.push_back({double(x + 4), double(y + 5), dx, dy, 5});  // the body's middle
        }
        P.PrevEnX[i] = x;
        P.PrevEnY[i] = y;
    }
    // the target: the lowest shootable enemy, then the nearest, aimed at
    // where it will be when a shot gets there
    int sway = Peek(Label("sway_speed")), formDir = Peek(Label("form_dir"));
    int bestScore = 1 << 30;
    double bestAim = 120;
    for (int i = 0; i < enemyCount; ++i) {
        int s = Peek(enState + i), x = Peek(enX + i), y = Peek(enY + i);
        if (s < 2 || s == 7 || y < 24 || y > 196) continue;
        double dx = 0, dy = 0;
        if (s == 4) dx = (formDir ? -sway : sway) / 16.0;
        if (s == 5 || s == 8 || s == 6) {
            dx = x - P.PrevAimX[i], dy = y - P.PrevAimY[i];
            if (dx > 8 || dx < -8 || dy > 8 || dy < -8) dx = dy = 0;
        }
        double t = (ShipY - 6 - y) / (5.0 + dy);
        if (t < 0) continue;
        double aim = x + dx * t - 4;
        int score = int(std::abs(aim - shipX)) * 2 - y / 2;
        if (s == 8)
            score -=
                Peek(Label("en_gkills") + i) ? 400 : 150;  // shards first, a pair's second most
        if (score < bestScore) bestScore = score, bestAim = aim;
    }
    for (int i = 0; i < enemyCount; ++i)
        P.PrevAimX[i] = Peek(enX + i), P.PrevAimY[i] = Peek(enY + i);
    int want = int(bestAim);
    if (want < 8) want = 8;
    if (want > 232) want = 232;
    // moves: hold a direction for 0..24 frames; the safest that heads for the target
    int bestDir = 0, bestTouch = -1, bestDist = 1 << 30;
    static const int Lengths[] = {0, 4, 8, 12, 16, 24};
    int firstDir = 0;
    for (int dir = -1; dir <= 1; ++dir)
        for (int len : Lengths) {
            if (dir == 0 && len) continue;
            if (dir != 0 && !len) continue;
            int touch = FirstTouch(threats, shipX, dir, len, 50, Peek(Label("wing")) != 0);
            int endX = shipX + 2 * dir * len;
            if (endX < 8) endX = 8;
            if (endX > 232) endX = 232;
            int dist = std::abs(endX - want) + len / 4 + int(NextRandom() % 3);
            bool better = touch > bestTouch ? (touch >= 50 || touch > bestTouch + 2) : false;
            if (better || (touch == bestTouch && dist < bestDist) ||
                (touch >= 50 && bestTouch >= 50 && dist < bestDist)) {
                bestTouch = touch;
                bestDist = dist;
                bestDir = dir;
                firstDir = dir;
            }
        }
    (void)bestDir;
    uint16_t keys = 0;
    if (firstDir < 0) keys |= KeyLeft;
    if (firstDir > 0) keys |= KeyRight;
    if (std::abs(want - shipX) < 5 && (P.Frame & 1)) keys |= KeyCtrl;
    return keys;
}

// The screen row of the top of the field's name-table row holding `text`
// in the cells BANNER_W wide from BANNER_COL, among the rows on screen from
// line 24 to 120; -1 if none.
int BannerOnScreen(const std::string& text) {
    constexpr int Col = 5, Width = 22, StripLines = 480;
    int scroll = Peek(Label("scroll_y"));
    int start = Col + (Width - static_cast<int>(text.size())) / 2;
    for (int y = 24; y <= 120; y += 8) {
        int e = (y + scroll) % StripLines;
        int table = e >= 240 ? 2 : 0, row = (e % 240) / 8;
        int top = row * 8 + (table ? 240 : 0) - scroll;
        if (top < 0) top += StripLines;
        bool same = true;
        for (size_t c = 0; c < text.size() && same; ++c) {
            int o = row * 32 + start + static_cast<int>(c);
            same = Ppu.NameTableRam[o * 4 + Ppu.MirrorMap[table]] == static_cast<uint8_t>(text[c]);
        }
        if (same) return top;
    }
    return -1;
}

// Banner lines: shown while their time runs, nothing over them, gone after.
void CheckBanners(int32_t frame) {
    int timers = Label("banner_timer"), texts = Label("banner_text");
    bool shown = false;
    for (int line = 0; line < 3; ++line) {
        std::string text;
        for (int c = 0; c < 22 && Peek(texts + line * 23 + c); ++c)
            text += static_cast<char>(Peek(texts + line * 23 + c));
        if (text.empty()) continue;
        int top = BannerOnScreen(text);
        bool wanted = Peek(timers + line) != 0;
        R.BannerWanted[line] = wanted ? R.BannerWanted[line] + 1 : 0;
        R.BannerEnded[line] = wanted ? 0 : R.BannerEnded[line] + 1;
        if (top < 0) {
            if (R.BannerWanted[line] > 2) {
                ++R.BannerMissing;
                std::fprintf(stderr, "%d banner line %d \"%s\" not on screen\n", frame, line,
                             text.c_str());
            }
            continue;
        }
        if (R.BannerEnded[line] > 2) {
            ++R.BannerLeft;
            std::fprintf(stderr, "%d banner line %d \"%s\" left on screen\n", frame, line,
                         text.c_str());
        }
        shown = true;
        int left = 8 * (5 + (22 - static_cast<int>(text.size())) / 2),
            right = left + 8 * static_cast<int>(text.size());
        for (int sp = 1; sp < 64; ++sp) {
            int y = Peek(0x200 + sp * 4) + 1, x = Peek(0x203 + sp * 4);
            if (y >= 0xF0 || y + 16 <= top || y >= top + 8 || x + 8 <= left || x >= right) continue;
            ++R.BannerCovers;
            std::fprintf(stderr, "%d sprite %d over banner line %d \"%s\"\n", frame, sp, line,
                         text.c_str());
            break;
        }
    }
    R.BannerFrames += shown;
}

// The sprite tile of a character: its pair in pattern table 1.
constexpr int DigitTile(char c) {
    return 1 + 2 * (c - 0x20);
}

// The game's rules, on the RAM after a frame (see --rules).
void CheckRules(int32_t frame) {
    if (Peek(Mode) != 1 || Peek(Demo) != 0) return;
    constexpr int BombHitY = ShipY - 5, WarnFrames = 23, SafeFrames = 8, SideY = ShipY - 72;
    constexpr int PopupPalette = 3;
    int bombY = Label("bomb_y"), enState = Label("en_state"), enX = Label("en_x"),
        enY = Label("en_y");
    double speed = Peek(Label("bomb_speed")) + (Peek(Label("bomb_frac")) >> 4) / 16.0;
    int floor = Peek(Label("bomb_floor"));
    for (int i = 0; i < 6; ++i) {
        int y = Peek(bombY + i);
        if (y && !R.PrevBombY[i]) {
            ++R.Bombs;
            // seen a frame after its drop, 8 rows under the enemy
            if (BombHitY - y < WarnFrames * speed) {
                ++R.Early;
                std::fprintf(stderr, "%d early bomb at row %d (speed %.2f)\n", frame, y, speed);
            }
            if (y - speed - 8 >= floor) ++R.BelowFloor;
            R.Aimed += BombDx(i) != 0;
        } else if (y) {
            int dx = Peek(Label("bomb_x") + i) - R.PrevBombX[i];
            if (dx > 1 || dx < -1) {
                ++R.BombJumps;
                std::fprintf(stderr, "%d bomb %d moved from x %d to %d\n", frame, i, R.PrevBombX[i],
                             Peek(Label("bomb_x") + i));
            }
        }
        R.PrevBombY[i] = y;
        R.PrevBombX[i] = Peek(Label("bomb_x") + i);
    }
    int playerState = Peek(PlayerState);
    bool died = playerState == 1 && R.PrevPlayerState == 0;
    R.Deaths += died;
    int wing = Peek(Label("wing"));
    bool wingLost = R.PrevWing && !wing && playerState == 0;
    R.WingFrames += wing != 0;
    R.Wings += wing && !R.PrevWing;
    R.WingsLost += wingLost;
    R.PrevWing = wing;
    for (int i = 0; i < 32; ++i) {
        int s = Peek(enState + i), x = Peek(enX + i);
        if (s == 8 && R.PrevState[i] != 8) {
            ++R.Splits;
            R.ShardAge[i] = 0;
            if (Peek(enY + i) >= SideY) ++R.CloseSplits;
        }
        if (s == 8) ++R.ShardAge[i];
        if (wingLost && R.PrevState[i] == 8 && s == 7 && R.ShardAge[i] <= SafeFrames) {
            ++R.WingSafeKills;
            std::fprintf(stderr, "%d wing hit by a shard %d frames old\n", frame, R.ShardAge[i]);
        }
        if (died && R.PrevState[i] == 8 && s == 7 && R.ShardAge[i] <= SafeFrames) {
            ++R.ShardSafeKills;
            std::fprintf(stderr, "%d ship hit by a shard %d frames old\n", frame, R.ShardAge[i]);
        }
        if (s == 6) ++R.BonusFrames;
        bool flying = s == 2 || s == 5 || s == 6 || s == 8;
        int dx = x - R.PrevX[i];
        if (flying && s == R.PrevState[i] && (dx > 16 || dx < -16)) {
            ++R.Wraps;
            std::fprintf(stderr, "%d enemy %d jumped from x %d to %d\n", frame, i, R.PrevX[i], x);
        }
        R.PrevState[i] = s;
        R.PrevX[i] = x;
    }
    R.PrevPlayerState = playerState;
    int popX = Label("popup_x"), popY = Label("popup_y"), popTimer = Label("popup_timer");
    R.Popups += Peek(popTimer) != 0;
    if (Peek(popTimer) && Peek(popTimer + 1)) {
        int dx = Peek(popX) - Peek(popX + 1), dy = Peek(popY) - Peek(popY + 1);
        if (dx > -32 && dx < 32 && dy > -8 && dy < 8) ++R.PopupOverlaps;
    }
    // a popup's digit on the sprite page (palette 3, a digit's tall tile) over
    // a diver, a shard or a bomb (an enemy's body: 8 x 12 from a row above its y)
    bool covers = false;
    for (int sp = 0; sp < 64 && !covers; ++sp) {
        int y = Peek(0x200 + sp * 4) + 1, tile = Peek(0x201 + sp * 4), attr = Peek(0x202 + sp * 4),
            x = Peek(0x203 + sp * 4);
        if (y >= 0xF0 || (attr & 3) != PopupPalette || tile < DigitTile('0') ||
            tile > DigitTile('9'))
            continue;
        for (int i = 0; i < 32 && !covers; ++i) {
            int s = Peek(enState + i);
            if (s != 5 && s != 8) continue;
            int dy = Peek(enY + i) - y;
            covers = std::abs(Peek(enX + i) - x) < 8 && dy >= -10 && dy <= 8;
        }
        for (int i = 0; i < 6 && !covers; ++i)
            covers = Peek(bombY + i) && std::abs(Peek(Label("bomb_x") + i) - x) < 8 &&
                     std::abs(Peek(bombY + i) - y) < 8;
    }
    if (covers) {
        ++R.PopupCovers;
        std::fprintf(stderr, "%d a popup covers a diver, shard or bomb\n", frame);
    }
    CheckBanners(frame);
}

void OnTurn() {
    if (!P.Started) {
        P.Started = true;
        return;
    }
    int32_t frame = ++P.Frame;
    if (P.Events) {
        int score = 0;
        for (int i = 0; i < 6; ++i) score = score * 10 + Peek(0x07 + i);
        int shards = 0;
        for (int i = 0; i < 32; ++i) shards += Peek(Label("en_state") + i) == 8;
        int wave = Peek(0x03), lives = Peek(0x04), mode = Peek(Mode);
        if (score != P.LastScore)
            std::fprintf(stderr, "%d score %d (+%d)%s\n", frame, score, score - P.LastScore,
                         shards < P.LastShards ? " shard" : "");
        if (shards > P.LastShards) std::fprintf(stderr, "%d split (%d shards)\n", frame, shards);
        if (wave != P.LastWave) std::fprintf(stderr, "%d wave %d\n", frame, wave);
        if (lives != P.LastLives) std::fprintf(stderr, "%d lives %d\n", frame, lives);
        if (mode != P.LastMode) std::fprintf(stderr, "%d mode %d\n", frame, mode);
        int wing = Peek(Label("wing"));
        if (wing != P.LastWing)
            std::fprintf(stderr, "%d wing %s\n", frame, wing ? "joins" : "gone");
        P.LastWing = wing;
        P.LastScore = score, P.LastShards = shards, P.LastWave = wave, P.LastLives = lives,
        P.LastMode = mode;
    }
    if (P.Rules) CheckRules(frame);
    while (P.NextPrefix < P.Prefix.Lines.size() && P.Prefix.Lines[P.NextPrefix].Frame <= frame)
        P.PrefixKeys = P.Prefix.Lines[P.NextPrefix++].Keys;
    uint16_t keys = P.PrefixKeys;
    int mode = Peek(Mode);
    if (mode == 1 && Peek(Demo) == 0 && Peek(PlayerState) == 0 && !(keys & KeyF2) &&
        (!P.Stop || frame < P.Stop))
        keys = PilotKeys();
    else if (mode == 2) {
        // initials: step to each letter, then Control
        int rank = Peek(Label("entry_rank")), pos = Peek(Label("entry_pos"));
        keys = 0;
        if (pos < 3 && frame - P.LastEntryKey > 2) {
            int have = Peek(Label("hs_names") + rank * 3 + pos);
            int want = P.Initials[pos];
            if (have == want)
                keys = KeyCtrl;
            else
                keys = have < want ? KeyRight : KeyLeft;
            P.LastEntryKey = frame;
        }
    }
    if (keys != P.LastKeys) {
        P.Out.push_back({frame, keys});
        P.LastKeys = keys;
    }
    Double.Held[VK_F2] = keys & KeyF2;
    Double.Held[VK_LEFT] = keys & KeyLeft;
    Double.Held[VK_RIGHT] = keys & KeyRight;
    Double.Held[VK_CONTROL] = keys & KeyCtrl;
    if (frame >= P.Frames) Shell.EmulationRunning = false;
}

std::string KeyNames(uint16_t keys) {
    if (!keys) return "none";
    std::string s;
    if (keys & KeyF2) s += " F2";
    if (keys & KeyLeft) s += " Left";
    if (keys & KeyRight) s += " Right";
    if (keys & KeyCtrl) s += " Ctrl";
    return s.substr(1);
}

}  // namespace

int main(int argc, char** argv) {
    std::string labels = QUORIX_GAME_DBG, prefix;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--dbg")
            labels = argv[i + 1];
        else if (a == "--frames")
            P.Frames = std::atoi(argv[i + 1]);
        else if (a == "--prefix")
            prefix = argv[i + 1];
        else if (a == "--seed")
            P.Seed = std::strtoul(argv[i + 1], nullptr, 10);
        else if (a == "--initials")
            P.Initials = argv[i + 1];
        else if (a == "--stop")
            P.Stop = std::atoi(argv[i + 1]);
        else if (a == "--events")
            P.Events = std::string(argv[i + 1]) == "1";
        else if (a == "--rules")
            P.Rules = std::string(argv[i + 1]) == "1";
        else {
            std::fprintf(stderr, "replay-planner: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (P.Frames <= 0) {
        std::fprintf(stderr, "usage: replay-planner --frames N [--dbg FILE] [--prefix FILE] ...\n");
        return 2;
    }
    std::string text, error;
    if (!InputFile_Read("debug file", labels, 64u << 20, &text, &error)) {
        std::fprintf(stderr, "replay-planner: %s\n", error.c_str());
        return 2;
    }
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // ld65's debug file: sym id=N,name="en_state",...,val=0x39E,...
        if (line.rfind("sym", 0) != 0) continue;
        size_t n = line.find("name=\""), v = line.find(",val=0x");
        if (n == std::string::npos || v == std::string::npos) continue;
        size_t end = line.find('"', n + 6);
        std::string name = line.substr(n + 6, end == std::string::npos ? 0 : end - n - 6);
        // A value that is no hex number, or too large, is out of range when read.
        const char* digits = line.c_str() + v + 7;
        char* after = nullptr;
        errno = 0;
        long value = std::strtol(digits, &after, 16);
        if (errno || after == digits || (*after && *after != ',') || value > 0xFFFFFF) value = -1;
        P.Labels[name] = static_cast<int>(value);
    }
    // The labels the pilot reads, checked before the game starts.
    for (const char* name :
         {"en_state", "en_x", "en_y", "bomb_x", "bomb_y", "bomb_speed", "bomb_frac", "bomb_floor",
          "sway_speed", "form_dir", "en_gkills", "popup_x", "popup_y", "popup_timer", "entry_rank",
          "entry_pos", "hs_names", "wing"})
        Label(name);
    if (!prefix.empty() && !KeyScript_Load(prefix.c_str(), &P.Prefix, &error)) {
        std::fprintf(stderr, "replay-planner: %s\n", error.c_str());
        return 2;
    }
    Double.RecordCalls = false;
    Double.FrameHook = OnTurn;
    Form_Load();
    for (auto& [frame, keys] : P.Out) std::printf("%d %s\n", frame, KeyNames(keys).c_str());
    if (!P.Rules) return 0;
    std::fprintf(stderr,
                 "rules: wave=%d deaths=%d bombs=%d aimed=%d early=%d below_floor=%d "
                 "bomb_jumps=%d splits=%d close_splits=%d shard_safe_kills=%d bonus_frames=%d "
                 "wraps=%d popup_frames=%d popup_overlaps=%d popup_covers=%d wing_frames=%d "
                 "wings=%d wings_lost=%d wing_safe_kills=%d banner_frames=%d banner_covers=%d "
                 "banner_missing=%d banner_left=%d\n",
                 Peek(0x03), R.Deaths, R.Bombs, R.Aimed, R.Early, R.BelowFloor, R.BombJumps,
                 R.Splits, R.CloseSplits, R.ShardSafeKills, R.BonusFrames, R.Wraps, R.Popups,
                 R.PopupOverlaps, R.PopupCovers, R.WingFrames, R.Wings, R.WingsLost,
                 R.WingSafeKills, R.BannerFrames, R.BannerCovers, R.BannerMissing, R.BannerLeft);
    return R.Early || R.BelowFloor || R.BombJumps || R.ShardSafeKills || R.Wraps ||
                   R.PopupOverlaps || R.PopupCovers || R.WingSafeKills || R.BannerCovers ||
                   R.BannerMissing || R.BannerLeft
               ? 1
               : 0;
}
