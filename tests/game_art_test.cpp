// The built-in game's look as the picture processor holds it: each band of
// waves and the bonus wave in its own sprite colours and art, the stage
// badges in the HUD, and enemy art that stays inside the bodies the hit
// boxes are made for.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"
#include "platform/double.h"
#include "shell/blank_background.h"
#include "tests/power_on.h"

namespace {

// Fixed zero page of the game.
constexpr int WaveAddr = 0x03, AliveAddr = 0x13, BonusWaveAddr = 0x14;
constexpr int PhaseAddr = 0x02;

// Pattern table 1: enemy sets from tile $A0 (16 tiles a set), shards at $F0.
constexpr int EnemyTiles = 0x1000 + 0xA0 * 16;
constexpr int EnemyPairs = 5 * 8;  // 5 sets of 4 kinds in 2 frames; the shards' 4 after them
constexpr int BodyRows = 12;       // rows of a body the hit boxes cover
constexpr int BadgeRow = 2, BadgeFirstCol = 18, BadgeCols = 12;
constexpr uint8_t Blank = 0x20, Badge1 = 0x06, Badge5 = 0x07, Badge10 = 0x08, Badge50 = 0x09;

void PowerOnInPlay() {
    ResetAllModules();
    Double.RecordCalls = false;
    Double.JoystickPresent = false;
    Form_StartUp();
    for (int32_t f = 0; f < 400 && Shell.EmulationRunning; ++f) {
        Machine_RunFrame();
        for (uint8_t& b : Input.PadButtons) b = PadReleased;
        if (f >= 300 && f < 304) Input.PadButtons[PadStart] = PadPressed;
    }
}

void RunFrames(int32_t frames) {
    for (int32_t f = 0; f < frames && Shell.EmulationRunning; ++f) {
        Machine_RunFrame();
        for (uint8_t& b : Input.PadButtons) b = PadReleased;
    }
}

uint8_t NameTable0(int row, int col) {
    return Ppu.NameTableRam[(row * 32 + col) * 4 + Ppu.MirrorMap[0]];
}

}  // namespace

TEST(GameArt, EachBandAndTheBonusWaveShowItsOwnColoursAndArt) {
    struct Case {
        uint8_t Wave, Bonus;
        uint8_t Colours[6];  // sprite palettes 1 and 2, colours 1-3
        int Set;
    };
    const Case cases[] = {
        {5, 0, {0x2C, 0x1C, 0x30, 0x27, 0x17, 0x38}, 1},
        {12, 0, {0x24, 0x13, 0x3C, 0x29, 0x19, 0x30}, 2},
        {13, 0, {0x16, 0x06, 0x36, 0x22, 0x12, 0x31}, 3},
        {4, 1, {0x38, 0x27, 0x30, 0x31, 0x21, 0x30}, 4},
        {17, 0, {0x2A, 0x1A, 0x30, 0x25, 0x14, 0x30}, 0},  // round again
        {8, 0, {0x2C, 0x1C, 0x30, 0x27, 0x17, 0x38}, 1},   // the flag, not the wave, says bonus
    };
    PowerOnInPlay();
    RunFrames(200);  // the formation is in
    ASSERT_EQ(Bus.WorkRam[PhaseAddr], 1) << "in play";
    for (const Case& c : cases) {
        Bus.WorkRam[WaveAddr] = c.Wave;
        Bus.WorkRam[BonusWaveAddr] = c.Bonus;
        RunFrames(3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Ppu.PpuMemory[0x3F15 + i], c.Colours[i]) << "wave " << int(c.Wave);
            EXPECT_EQ(Ppu.PpuMemory[0x3F19 + i], c.Colours[3 + i]) << "wave " << int(c.Wave);
        }
        // enemy sprites (palettes 1 and 2) draw the set's drone and escort frames
        int seen = 0;
        for (int n = 13; n < 64; ++n) {
            const uint8_t* sprite = &Ppu.SpriteRam[n * 4];
            int palette = sprite[2] & 3;
            if (sprite[0] >= 0xEF || (palette != 1 && palette != 2)) continue;
            int first = 0xA1 + c.Set * 16 + (palette - 1) * 4;
            EXPECT_TRUE(sprite[1] == first || sprite[1] == first + 2)
                << "wave " << int(c.Wave) << " sprite " << n << " tile " << int(sprite[1]);
            ++seen;
        }
        EXPECT_GT(seen, 0) << "wave " << int(c.Wave);
    }
}

TEST(GameArt, TheHudShowsTheWaveAsBadges) {
    struct Case {
        uint8_t WaveBefore;  // cleared: the next wave is shown
        const char* Badges;  // columns 18-29: '.' blank, 'a' 1, 'b' 5, 'c' 10, 'd' 50
    };
    const Case cases[] = {
        {1, ".........aa"},    // wave 2
        {36, "......cccbaa"},  // wave 37
        {98, "..dccccbaaaa"},  // wave 99: the most there are
    };
    for (const Case& c : cases) {
        PowerOnInPlay();
        RunFrames(200);
        Bus.WorkRam[WaveAddr] = c.WaveBefore;
        Bus.WorkRam[AliveAddr] = 0;
        RunFrames(100);  // the clear pause, then the next wave's HUD
        std::string want(c.Badges);
        want.insert(0, BadgeCols - want.size(), '.');
        std::string got;
        for (int col = BadgeFirstCol; col < BadgeFirstCol + BadgeCols; ++col) {
            uint8_t tile = NameTable0(BadgeRow, col);
            got += tile == Blank     ? '.'
                   : tile == Badge1  ? 'a'
                   : tile == Badge5  ? 'b'
                   : tile == Badge10 ? 'c'
                   : tile == Badge50 ? 'd'
                                     : '?';
        }
        EXPECT_EQ(Bus.WorkRam[WaveAddr], c.WaveBefore + 1);
        EXPECT_EQ(got, want) << "wave " << c.WaveBefore + 1;
    }
}

// A shot meets an enemy in the rows of its body; art below them could be
// seen and not hit.
TEST(GameArt, EnemyArtStaysInsideTheBodyTheHitBoxCovers) {
    PowerOnInPlay();
    for (int pair = 0; pair < EnemyPairs + 4; ++pair) {
        int lowest = -1;
        for (int row = 0; row < 16; ++row) {
            int tile = EnemyTiles + pair * 32 + (row / 8) * 16;
            if (Ppu.PpuMemory[tile + row % 8] | Ppu.PpuMemory[tile + row % 8 + 8]) lowest = row;
        }
        EXPECT_LT(lowest, BodyRows) << "pair " << pair;
        if (pair < EnemyPairs) {
            EXPECT_GE(lowest, 8) << "pair " << pair << ": a tall body";
        }
    }
}
