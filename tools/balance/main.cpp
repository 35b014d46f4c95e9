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
// Every player wanders as a person does: where it steers drifts a few pixels
// from where it means to (a slow random walk, wider when sloppy, narrower
// with anticipation), and it judges each bomb's and diver's x with an error of
// its own, drawn when the player first sees it. The level "still" never moves
// nor fires: what the waves do to a ship left alone, a figure that needs no
// model of a player and so checks the harness against a measurement from
// outside it.
// Each game is seeded (the player's jitter and mistakes, and how long it idles
// on the title before F2) and runs in a child process (at most eight at a time),
// so every game starts from power-on.
//
// Timing: the state after frame t is what the player sees; the keys it decides
// at the end of frame t are polled at the end of frame t + 1 and move the ship
// in frame t + 2. A reaction delay of D frames uses the state of frame
// t - (D - 1): what happens at frame t moves the ship D + 1 frames later at
// the earliest, and a threat that appears is not seen before then.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/balance/balance.h"

using namespace balance;

namespace {

const char* const Usage =
    "usage: quorix-balance [options]\n"
    "  --level SPEC     a skill level: reaction delay in ms, then 's' for sloppy\n"
    "                   and/or 'a' for anticipation, e.g. 360s 216 144a (repeatable;\n"
    "                   default: 360s 216 144a); 'still': a ship that never moves\n"
    "                   nor fires\n"
    "  --games N        games per level (default 20)\n"
    "  --seed S         seed of the first game; game i plays seed S + i (default 1)\n"
    "  --jobs N         games played at once, 1-8 (default 2)\n"
    "  --minutes M      a game ends after M minutes of game time (default 40)\n"
    "  --frames N       a game ends after N frames (overrides --minutes)\n"
    "  --dbg FILE       the linker's debug file (default: this build's game.dbg)\n"
    "  --games-list     one line per game as well as the tables\n"
    "  --wander F       the players' wander in steering and judging, times F\n"
    "                   (default 1; 0: none)\n"
    "  --log-deaths     one line on stderr for every ship lost: what was near it\n"
    "  --check          exit 1 unless every game moved the ship and scored\n";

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
        } else if (a == "--wander") {
            WanderScale = static_cast<float>(number(0, 4));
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
