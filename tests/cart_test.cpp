// The cartridge image, its power-on mapping and the bank layer's caches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "cpu/m6502.h"
#include "gamedata/game_dat.h"
#include "hardware/nes_hardware.h"
#include "tests/power_on.h"

namespace {

// Both buffers are refilled by PowerOnWithPatternedImage before a test uses them, and afterwards
// serve as the expected bytes for the bus and the pattern memory.
uint8_t Program[GameProgramSize];
uint8_t Pattern[GamePatternSize];

// A recognisable 16,896-byte program whose reset vector is $C123.
void PowerOnWithPatternedImage() {
    ResetAllModules();
    // Seven is odd, so 256 neighbouring offsets give 256 different bytes (3, 10, 17 for offsets 0,
    // 1, 2), and a copy that is off by a few bytes fails.
    for (int i = 0; i < GameProgramSize; ++i) Program[i] = static_cast<uint8_t>(i * 7 + 3);
    // Folding in the high byte makes the 1 KB units differ: unit u starts with u * 4, so unit 1
    // begins with 4 and unit 7 with 28.
    for (int i = 0; i < GamePatternSize; ++i) Pattern[i] = static_cast<uint8_t>(i ^ (i >> 8));
    // The image's last byte lands at $FFFF, so these two land at $FFFC and $FFFD, low byte first.
    Program[GameProgramSize - 4] = 0x23;
    Program[GameProgramSize - 3] = 0xC1;
    GameImage = {Program, GameProgramSize, Pattern};
    Cart_PowerOn();
}

// Compares bytes and leaves Cart.ChrSlotSource aside, so a slot merely recorded as holding a unit
// can be told from one that received the copy.
bool SlotHoldsUnit(int slot, int unit) {
    return std::memcmp(&Ppu.PpuMemory[slot * 1024], &Cart.ChrImage[unit * 1024], 1024) == 0;
}

}  // namespace

TEST(Cart, PowerOnMapsTheImageIntoTheWindows) {
    PowerOnWithPatternedImage();
    // The program is 0x4200 bytes long and ends at $FFFF, so it starts at $10000 - $4200 = $BE00;
    // the space below it reads 0xFF.
    for (int32_t a = 0x8000; a <= 0xBDFF; ++a) ASSERT_EQ(Bus_Read(a), 0xFF) << std::hex << a;
    for (int32_t a = 0xBE00; a <= 0xFFFF; ++a)
        ASSERT_EQ(Bus_Read(a), Program[a - 0xBE00]) << std::hex << a;
    EXPECT_EQ(Cpu.RegPC, 0xC123);
    EXPECT_EQ(std::memcmp(Ppu.PpuMemory, Pattern, GamePatternSize), 0);

    EXPECT_EQ(Cart.PrgBankCount, 2);
    EXPECT_EQ(Cart.ChrBankCount, 1);
    for (int w = 0; w < 4; ++w) {
        EXPECT_EQ(Cart.PrgBank[w], w);
        EXPECT_EQ(Cart.LoadedPrgBank[w], w);
    }
    for (int s = 0; s < 8; ++s) EXPECT_EQ(Cart.ChrSlotSource[s], s);
    // Four window copies and the whole pattern bank in one block.
    EXPECT_EQ(Cart.PrgCopyCount, 4);
    EXPECT_EQ(Cart.ChrCopyCount, 1);
    EXPECT_EQ(Ppu.MirrorMap[0], 0);
    EXPECT_EQ(Ppu.MirrorMap[3], 1);
}

TEST(Cart, WholeProgramImageFillsAllFourWindows) {
    PowerOnWithProgram({0xA9, 0x42}, 0x8000);
    EXPECT_EQ(Bus_Read(0x8000), 0xA9);
    EXPECT_EQ(Bus_Read(0x8001), 0x42);
    // The filler byte, where the shorter image leaves 0xFF.
    EXPECT_EQ(Bus_Read(0xBDFF), 0xEA);
    EXPECT_EQ(Cpu.RegPC, 0x8000);
}

TEST(Cart, CpuWritesChangeNoWindowAndNoBank) {
    PowerOnWithPatternedImage();
    for (int32_t a : {0x8000, 0x9FFF, 0xA000, 0xC000, 0xE000, 0xFFFC}) {
        uint8_t before = Bus_Read(a);
        // The XOR makes the written byte differ from the one already there, so a write that stuck
        // would be noticed.
        Bus_Write(a, static_cast<uint8_t>(before ^ 0x5A));
        EXPECT_EQ(Bus_Read(a), before) << std::hex << a;
    }
    for (int w = 0; w < 4; ++w) EXPECT_EQ(Cart.PrgBank[w], w);
    EXPECT_EQ(Cart.PrgCopyCount, 4);
}

// A count of n allows window numbers 0 to 2n - 1. With 3 banks, 7 (binary 111) lies beyond 5 and
// loses its top bit, giving 3; a remainder would give 1.
TEST(Cart, ProgramBankFoldDropsHighBitsUntilTheBankFits) {
    struct Case {
        uint8_t bankCount, bank, folded;
    };
    const Case cases[] = {{2, 0, 0}, {2, 3, 3}, {2, 4, 0}, {2, 5, 1},    {2, 0xFE, 2}, {2, 0xFF, 3},
                          {3, 7, 3}, {3, 6, 2}, {3, 5, 5}, {3, 0xFF, 3}, {1, 0xFF, 1}, {1, 2, 0}};
    for (const Case& c : cases) {
        Cart.PrgBankCount = c.bankCount;
        EXPECT_EQ(Prg_WrapBank(c.bank), c.folded) << int(c.bankCount) << " " << int(c.bank);
    }
}

// With a count of 6 the mask is 7: 13 becomes 5 and fits, 14 becomes 6 and is clamped to 5. A
// count of 0 acts as 256, so 300 becomes 44.
TEST(Cart, PatternBankFoldMasksOnceThenClamps) {
    struct Case {
        int32_t bank, count, folded;
    };
    const Case cases[] = {{0, 1, 0}, {5, 1, 0}, {255, 1, 0},   {13, 6, 5},   {14, 6, 5}, {7, 6, 5},
                          {3, 6, 3}, {9, 8, 1}, {255, 0, 255}, {300, 0, 44}, {-1, 6, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(Chr_WrapBank(c.bank, c.count), c.folded) << c.bank << " " << c.count;
}

TEST(Cart, RefreshCopiesOnlyWindowsWhoseBankChanged) {
    PowerOnWithPatternedImage();
    Bus.PrgWindow[0][0] = 0x00;  // marks whether window 0 is rewritten
    Cart_RefreshPrgWindows();
    EXPECT_EQ(Cart.PrgCopyCount, 4);
    EXPECT_EQ(Bus.PrgWindow[0][0], 0x00);

    Cart.PrgBank[1] = 0xFD;  // folds to 1: unchanged
    Cart.PrgBank[2] = 0xFF;  // folds to 3
    Cart_RefreshPrgWindows();
    EXPECT_EQ(Cart.PrgCopyCount, 5);
    EXPECT_EQ(Cart.PrgBank[1], 1);
    EXPECT_EQ(Cart.LoadedPrgBank[2], 3);
    EXPECT_EQ(Bus_Read(0xC000), Bus_Read(0xE000));

    // Forgetting what is loaded makes all four windows copy again, 5 + 4 = 9, though no bank
    // number changed, and this overwrites the marker.
    Cart_ResetBankCache();
    Cart_RefreshPrgWindows();
    EXPECT_EQ(Cart.PrgCopyCount, 9);
    EXPECT_EQ(Bus.PrgWindow[0][0], 0xFF);
}

TEST(Cart, SelectChrCopiesTheBankOnceAndStoresTheFoldedNumber) {
    PowerOnWithPatternedImage();
    // Without this the bank loaded at power-on would already match, and the first select would
    // copy nothing.
    Cart_ResetBankCache();
    int before = Cart.ChrCopyCount;
    uint8_t bank = 7;  // one 8 KB bank: every number folds to 0
    Cart_SelectChr(bank);
    EXPECT_EQ(bank, 0);
    EXPECT_EQ(Cart.ChrCopyCount, before + 1);

    Ppu.PpuMemory[0] ^= 0xFF;  // written through the data port: the cache does not see it
    Cart_SelectChr(bank);
    EXPECT_EQ(Cart.ChrCopyCount, before + 1);
    EXPECT_NE(Ppu.PpuMemory[0], Cart.ChrImage[0]);
}

TEST(Cart, SlotSyncMergesRunsOfDifferingSlots) {
    struct Case {
        std::vector<int> inPlace;  // slots already holding their unit
        int copies;
    };
    const Case cases[] = {
        {{2, 5}, 3},     // slots 0-1, 3-4 and 6-7
        {{0, 1}, 1},     // 2-7: the run starts after the slots in place
        {{0, 3, 7}, 2},  // 1-2 and 4-6
        {{}, 1},
    };
    for (const Case& c : cases) {
        PowerOnWithPatternedImage();
        Cart_ResetBankCache();
        // The slot is recorded as up to date while the fill below puts 0xEE in it, so a needless
        // copy would show in its bytes.
        for (int s : c.inPlace) Cart.ChrSlotSource[s] = s;
        std::memset(Ppu.PpuMemory, 0xEE, 8192);
        int before = Cart.ChrCopyCount;

        Chr_SyncSlots(0, 0, 8);

        EXPECT_EQ(Cart.ChrCopyCount, before + c.copies) << testing::PrintToString(c.inPlace);
        for (int s = 0; s < 8; ++s) {
            EXPECT_EQ(Cart.ChrSlotSource[s], s);
            bool kept = std::find(c.inPlace.begin(), c.inPlace.end(), s) != c.inPlace.end();
            EXPECT_EQ(SlotHoldsUnit(s, s), !kept) << testing::PrintToString(c.inPlace) << " " << s;
            // The last byte of each slot shows whether a run stopped exactly at its boundary.
            EXPECT_EQ(Ppu.PpuMemory[s * 1024 + 1023], kept ? 0xEE : Cart.ChrImage[s * 1024 + 1023])
                << testing::PrintToString(c.inPlace) << " " << s;
        }
    }
}
