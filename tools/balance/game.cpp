// One game on the headless machine, from power-on to GAME OVER or the cap.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"
#include "platform/double.h"
#include "shell/blank_background.h"
#include "tools/balance/balance.h"

namespace balance {

namespace {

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

int32_t Score(const uint8_t* ram) {
    int32_t s = 0;
    for (int i = 0; i < 6; ++i) s = s * 10 + (ram[ZpScore + i] & 15);
    return s;
}

}  // namespace

void PlayGame(const Skill& level, int32_t seed, int32_t maxFrames, GameResult* out) {
    std::memset(out, 0, sizeof *out);
    std::fill(std::begin(out->FourLeft), std::end(out->FourLeft), -1);
    out->FirstLoss = -1;
    out->Seed = seed;
    StartPlayer(level, seed);

    PowerOn();
    SetHitBoxes();
    // a while on the title, then F2
    int idle = TitleIdleFrames();
    for (int i = 0; i < idle; ++i) StepFrame(0);
    StepFrame(KeyF2);
    int guard = 0;
    while (Bus.WorkRam[ZpMode] != 1 || Bus.WorkRam[ZpDemo] != 0) {
        StepFrame(0);
        if (++guard > 600) return;  // the game did not start
    }

    const uint8_t* ram = Bus.WorkRam;
    int wave = 0, fourAt = -1, lastPhase = -1, lastState = 0, lastX = ram[ZpShipX];
    int32_t lastScore = 0;
    bool lastWing = false;
    uint8_t lastEnState[64] = {};
    struct Hidden {
        int X, Y, Tile, Run;
    };
    Hidden last[64];
    int lastHidden = 0;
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
        if (phase == Sym.PhClear && lastPhase == Sym.PhPlay && ram[ZpBonusWave] &&
            Sym.BonusTotal >= 0) {
            int hits = ram[ZpBonusWave + 1], total = ram[Sym.BonusTotal];
            ++out->BonusWaves;
            out->BonusHits += hits;
            out->BonusFlyers += total;
            out->Perfects += hits == total;
        }
        if (ram[ZpPlayerState] == 1 && lastState == 0) {
            out->Deaths[wave]++;
            if (out->FirstLoss < 0) {
                out->FirstLoss = f;
                out->FirstLossWave = wave;
            }
            if (LogDeaths) LogDeath(seed, f);
        }
        if (ram[ZpShipX] != lastX) out->ShipMoves++;
        lastX = ram[ZpShipX];
        lastState = ram[ZpPlayerState];
        lastPhase = phase;
        out->Frames = f + 1;
        out->Wave = std::max<int32_t>(out->Wave, ram[ZpWave]);
        out->Score = Score(ram);
        // a split makes one or two new shards; a pair bonus scores the second
        // shard's 100 and the bonus's 500 in one frame
        int newShards = 0;
        for (int e = 0; e < Sym.EnemyCount && e < 64; ++e) {
            int st = ram[Sym.EnState + e];
            newShards += Sym.EnShard >= 0 && st == Sym.EnShard && lastEnState[e] != Sym.EnShard;
            lastEnState[e] = static_cast<uint8_t>(st);
        }
        out->Splits += (newShards + 1) / 2;
        // a run of hits that brings the wing pays 1,000 in the same frame
        out->Pairs += out->Score - lastScore == 600 || out->Score - lastScore == 1600;
        if (Sym.Wing >= 0) {
            bool wing = ram[Sym.Wing] != 0;
            out->Wings += wing && !lastWing;
            // lost with the ship is not counted: the ship's loss is
            out->WingsLost += !wing && lastWing && ram[ZpPlayerState] == 0;
            lastWing = wing;
        }
        // the console shows 8 sprites on a line: how often the page asks for more
        // and what it would hide: a sprite that is the ninth or later on one
        // of its lines; one hidden in the last frame too (within 3 pixels, the
        // same pair of tiles) is the same thing hidden again
        if (ram[ZpMode] == 1) {
            uint8_t onLine[256] = {};
            int most = 0, hidden = 0;
            const int height = (Ppu.PpuCtrl & CtrlTallSprites) ? 16 : 8;
            Hidden now[64];
            for (int sp = 0; sp < 64; ++sp) {
                const uint8_t* o = ram + 0x200 + sp * 4;
                if (o[0] >= 0xEF) continue;
                bool dropped = false;
                for (int line = o[0] + 1; line <= o[0] + height && line < 240; ++line) {
                    most = std::max<int>(most, ++onLine[line]);
                    dropped |= onLine[line] > 8;
                }
                if (!dropped) continue;
                Hidden h = {o[3], o[0], static_cast<uint8_t>(o[1] >> 1), 1};
                for (int k = 0; k < lastHidden; ++k)
                    if (std::abs(last[k].X - h.X) <= 3 && std::abs(last[k].Y - h.Y) <= 3 &&
                        last[k].Tile == h.Tile)
                        h.Run = std::max(h.Run, last[k].Run + 1);
                out->LongestDrop = std::max(out->LongestDrop, h.Run);
                now[hidden++] = h;
            }
            std::memcpy(last, now, sizeof(Hidden) * hidden);
            lastHidden = hidden;
            ++out->PlayFrames;
            out->WingFrames += Sym.Wing >= 0 && ram[Sym.Wing];
            out->Crowded += most > 8;
            out->MostOnLine = std::max(out->MostOnLine, most);
        }
        lastScore = out->Score;
        if (phase == Sym.PhOver || ram[ZpMode] != 1) return;
        StepFrame(Decide());
    }
    out->Capped = 1;
}

}  // namespace balance
