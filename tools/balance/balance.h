// quorix-balance in parts: the game's symbols from the linker's debug file
// (symbols.cpp), the scripted player (player.cpp), one game on the headless
// machine (game.cpp), many games in child processes (games.cpp) and the
// tables (report.cpp); main.cpp reads the options and says what the player
// does and how its timing works.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/facts.h"

#ifndef QUORIX_GAME_DBG
#define QUORIX_GAME_DBG "game/game.dbg"
#endif

namespace balance {

constexpr double SecondsPerFrame = FramePeriodSeconds;
constexpr int32_t FramesPerMinute = 60000 / FramePeriodMs;
constexpr int MaxWaves = 100;
constexpr int MaxJobs = 8;

// --- The game's symbols (symbols.cpp) ----------------------------------------------

struct GameSymbols {
    // RAM
    int32_t EnState, EnKind, EnX, EnY, BombX, BombY, ShotX, ShotY, BombSpeed, BombFrac, EnAngle;
    int32_t
        BombDx;  // RAM: a bomb's sideways step, 256ths of a pixel a frame; -1: bombs fall straight
    int32_t EnGroup;      // a shard's partner; -1: not known
    int32_t BonusTotal;   // RAM: the bonus wave's flyers; -1: not known
    int32_t GentleRows;   // waves where divers do not turn at the ship (the next: half)
    int32_t HomingTurns;  // RAM: of every 4 frames, those a diver turns at the ship in; -1: none
    int32_t Wing;         // RAM: 1 while the second ship flies beside the ship; -1: none
    int32_t WingDx;       // its x minus the ship's
    // sizes and constants
    int32_t EnemyCount, BombCount, ShotCount;
    int32_t EnEnter, EnHome, EnForm, EnDive, EnBonus, EnBoom;
    int32_t PhIntro, PhPlay, PhClear, PhOver;
    int32_t ShipY, ShipMinX, ShipMaxX, ShipSpeed, FieldTop, ShotSpeed, ShotStartDy;
    int32_t DiverBombTop, DiverBombBot;
    int32_t BombFloorRam, BombTopRam;  // RAM: the wave's bombing rows; -1: the constants hold
    int32_t EnShard;                   // -1: the game has no shards
    int32_t EdgeLeft, EdgeRight;       // EdgeLeft -1: divers leave at the sides
    // What kills the ship, as x - ship x and y - ship y ranges (inclusive) of a
    // bomb's and of a diver's top-left corner.
    int32_t BombLeft, BombRight, BombTop, BombBottom;
    int32_t DiverLeft, DiverRight, DiverTop, DiverBottom;
    int32_t ShipOutline, TopSlack, DiverReach;  // ShipOutline -1: the square box
    int32_t EnemyRamDy;                         // an enemy rams with its point this far under its y
};
extern GameSymbols Sym;

// Fixed zero-page bytes.
constexpr int ZpMode = 0x00, ZpDemo = 0x01, ZpPhase = 0x02, ZpWave = 0x03, ZpLives = 0x04,
              ZpShipX = 0x05, ZpPlayerState = 0x06, ZpScore = 0x07, ZpAlive = 0x13,
              ZpBonusWave = 0x14;

// Reads the symbols from the debug file; false with the reason in *error.
bool LoadSymbols(const std::string& path, std::string* error);
// What kills the ship. Reads the outline's table from the cartridge once the
// machine is on.
void SetHitBoxes();

// --- The player (player.cpp) ---------------------------------------------------------

struct Skill {
    std::string Name;
    int DelayMs;
    bool Sloppy;
    bool Anticipate;
    bool Still;  // never moves nor fires: what the waves do to a ship left alone
};

extern bool LogDeaths;     // --log-deaths
extern float WanderScale;  // --wander: 0 steers and judges without error

void BuildHeadings();
// A new game's player: the level, its delay in frames and the seeded generator.
void StartPlayer(const Skill& level, int32_t seed);
// How long the player idles on the title before F2: the generator's first draw.
int TitleIdleFrames();
// Keeps the RAM after this frame for the player's delayed view.
void Record();
// The keys for the next frame.
uint8_t Decide();
// What the ship met, and what the player saw of it: for tuning the player.
void LogDeath(int32_t seed, int32_t frame);

// --- A game (game.cpp) --------------------------------------------------------------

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
    int32_t FirstLoss;  // frames from the start of play to the first ship lost; -1 none
    int32_t FirstLossWave;
    int32_t Splits, Pairs;                    // splitters shot, pair bonuses
    int32_t PlayFrames, Crowded, MostOnLine;  // frames of play, those with 9+ sprites on a line
    int32_t LongestDrop;  // most frames running the console would hide one thing
    int32_t BonusWaves, BonusHits, BonusFlyers, Perfects;  // bonus waves played to the end
    int32_t WingFrames, Wings, WingsLost;  // frames of play with the second ship; won; lost
};

void PlayGame(const Skill& level, int32_t seed, int32_t maxFrames, GameResult* out);

// --- Many games (games.cpp) ----------------------------------------------------------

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

bool ParseLevel(const std::string& text, Skill* level);
// Plays the games of a level, at most jobs at a time, each in a child process.
bool PlayLevel(const Options& opt, const Skill& level, std::vector<GameResult>* results);

// --- The report (report.cpp) ---------------------------------------------------------

void PrintLevel(const Options& opt, const Skill& level, const std::vector<GameResult>& results);

}  // namespace balance
