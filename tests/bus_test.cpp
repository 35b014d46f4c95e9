// The CPU address map.
#include <gtest/gtest.h>

#include <cstring>

#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"
#include "tests/power_on.h"

// Checks what reads and writes through Bus_Read and Bus_Write do across the address map: mirrors,
// sound registers, the sprite copy, the controller port and addresses that hold nothing. Each test
// sets up fresh module state first, then compares bus results with the fields of Bus, Ppu and
// Input behind them.
TEST(Bus, WorkRamMirrorsEvery2K) {
    ResetAllModules();
    Bus_Write(0x0801, 0x5A);
    for (int32_t a : {0x0001, 0x0801, 0x1001, 0x1801}) EXPECT_EQ(Bus_Read(a), 0x5A) << a;
}

TEST(Bus, SoundRegistersAndRetriggerFlags) {
    struct Case {
        int32_t address;
        int retrigger;  // channel flagged, or -1
    };
    // Four registers a channel: 0x400A is offset 10, and 10 / 4 is channel 2. From offset 16 on
    // there is no channel to flag.
    const Case cases[] = {{0x4000, 0}, {0x4003, 0},  {0x4004, 1}, {0x400A, 2},
                          {0x400F, 3}, {0x4010, -1}, {0x4013, -1}};
    for (const Case& c : cases) {
        // Reset for each case, or a flag raised by the case before would still be up.
        ResetAllModules();
        Bus_Write(c.address, 0x37);
        EXPECT_EQ(Bus_Read(c.address), 0x37) << std::hex << c.address;
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_EQ(Bus.NoteRetrigger[ch], ch == c.retrigger) << std::hex << c.address;
    }
}

TEST(Bus, ChannelEnableIsWriteOnly) {
    ResetAllModules();
    Bus_Write(0x4015, 0x0F);
    EXPECT_EQ(Bus.ChannelEnable, 0x0F);
    EXPECT_EQ(Bus_Read(0x4015), 0);
    // 21 is 0x4015 - 0x4000: the write must not land in the register array either.
    EXPECT_EQ(Bus.ApuRegisters[21], 0);
}

TEST(Bus, SpriteMemoryCopyTakesThePageMirror) {
    // 0x0A00 masked to 2 KB is 0x0200, so both pages name the same bytes.
    for (uint8_t page : {0x02, 0x0A}) {
        ResetAllModules();
        for (int i = 0; i < 256; ++i) Bus.WorkRam[0x200 + i] = static_cast<uint8_t>(i ^ 0xA5);
        // A nonzero address shows that the copy still starts at SpriteRam[0] and leaves the
        // address alone.
        Ppu.SpriteAddr = 0x40;
        Bus_Write(0x4014, page);
        for (int i = 0; i < 256; ++i) ASSERT_EQ(Ppu.SpriteRam[i], i ^ 0xA5) << i;
        EXPECT_EQ(Ppu.SpriteAddr, 0x40);
    }
}

TEST(Bus, ControllerReadsWalkTheButtonsAndNeverReset) {
    ResetAllModules();
    for (int i = 0; i < 8; ++i) Input.PadButtons[i] = static_cast<uint8_t>(0x40 + i);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Bus_Read(0x4016), 0x40 + i);
    // This write comes mid-sequence: the next read must give button 5, not button 0. After button
    // 7 the reads wrap round.
    Bus_Write(0x4016, 1);
    for (int i = 5; i < 8; ++i) EXPECT_EQ(Bus_Read(0x4016), 0x40 + i);
    EXPECT_EQ(Bus_Read(0x4016), 0x40);
}

TEST(Bus, UnmappedAndReadOnlyRanges) {
    PowerOnWithProgram({0xEA});
    // Console RAM holds no zeros, so an address that wrongly reached it (a
    // negative one through the 2 KB mask, say) would show.
    std::memset(Bus.WorkRam, 0xA5, sizeof Bus.WorkRam);
    for (int32_t a : {0x4014, 0x4017, 0x5000, 0x10000, 0x10001, -1, -0x800, -126, 0x6000})
        EXPECT_EQ(Bus_Read(a), 0) << a;
    uint8_t before = Bus_Read(0x8000);
    // The complement differs in every bit, so a write that got through would show.
    Bus_Write(0x8000, static_cast<uint8_t>(~before));
    EXPECT_EQ(Bus_Read(0x8000), before);
    Bus_Write(0x6000, 0x12);  // the cartridge RAM window keeps nothing
    EXPECT_EQ(Bus_Read(0x6000), 0);
    for (int32_t a : {0x10000, 0x10001, -1, -5, -0x800}) Bus_Write(a, 0x12);
    for (int i = 0; i < 2048; ++i) ASSERT_EQ(Bus.WorkRam[i], 0xA5) << i;
}
