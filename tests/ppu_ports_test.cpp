// The picture processor's ports, as the game reaches them through the bus.
#include <gtest/gtest.h>

#include <vector>

#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"
#include "tests/ppu_fixture.h"

namespace {

// Two reads are needed because $2007 hands out the byte fetched by the read before it. Each read
// also steps VramAddr, so the address ends two steps past the one asked for, and the byte after it
// waits in the buffer.
uint8_t VramRead(int32_t address) {
    VramSetAddress(address);
    Bus_Read(0x2007);  // the first read returns the buffer
    return Bus_Read(0x2007);
}

}  // namespace

TEST(PpuPorts, StatusRead) {
    struct Case {
        uint8_t status, latch, result, statusAfter;
    };
    // The result joins the top three status bits with the low five latch bits: 0xC0 with latch
    // 0xFF gives 0xC0 | 0x1F = 0xDF. The read then clears bit 7 and keeps bit 6.
    const Case cases[] = {
        {0xC0, 0xFF, 0xDF, 0x40}, {0x40, 0xFF, 0x5F, 0x40}, {0x80, 0x00, 0x80, 0x00}};
    for (const Case& c : cases) {
        PpuPowerOn();
        Ppu.PpuStatus = c.status;
        Ppu.PpuLatch = c.latch;
        // Starts halfway through a pair, so that the check below shows the read itself restoring
        // the first write.
        Ppu.FirstWrite = false;
        EXPECT_EQ(Bus_Read(0x2002), c.result);
        EXPECT_EQ(Ppu.PpuStatus, c.statusAfter);
        EXPECT_TRUE(Ppu.FirstWrite);
    }
}

TEST(PpuPorts, PortsWithoutAValueReturnTheLatchAndMirrorEvery8) {
    PpuPowerOn();
    Bus_Write(0x3FF9, 0x1E);  // $2001 through its last mirror
    EXPECT_EQ(Ppu.PpuMask, 0x1E);
    // The low three address bits pick the port, so $3FFE is $2006. These reads leave the latch as
    // it was, or the later ones would fail.
    for (int32_t a : {0x2000, 0x2001, 0x2005, 0x2006, 0x3FFE}) EXPECT_EQ(Bus_Read(a), 0x1E) << a;
    EXPECT_EQ(Bus_Read(0x2003), 0);
    // Every port write lands in the latch, even one to the status port, which
    // changes nothing else.
    Ppu.PpuStatus = 0x40;
    Bus_Write(0x200A, 0x07);  // $2002
    EXPECT_EQ(Ppu.PpuStatus, 0x40);
    EXPECT_EQ(Bus_Read(0x2000), 0x07);
}

TEST(PpuPorts, SpriteMemoryPortsReadOneBehind) {
    PpuPowerOn();
    // The three writes land at 0xFE, 0xFF and 0x00. Reads step the address too: each returns the
    // buffered byte and then loads the next.
    Bus_Write(0x2003, 0xFE);
    Bus_Write(0x2004, 0x11);
    Bus_Write(0x2004, 0x22);  // SpriteAddr wraps to 0
    Bus_Write(0x2004, 0x33);
    EXPECT_EQ(Ppu.SpriteRam[0xFE], 0x11);
    EXPECT_EQ(Ppu.SpriteRam[0x00], 0x33);
    Bus_Write(0x2003, 0xFE);
    EXPECT_EQ(Bus_Read(0x2004), 0xFE);  // the last port write
    EXPECT_EQ(Bus_Read(0x2004), 0x11);
    EXPECT_EQ(Bus_Read(0x2004), 0x22);
}

TEST(PpuPorts, BufferedDataRead) {
    PpuPowerOn();
    VramWrite(0x2108, {0x5C});
    // No $2002 read is needed first, as VramWrite leaves the toggle at a first write.
    Bus_Write(0x2006, 0x21);
    Bus_Write(0x2006, 0x08);
    EXPECT_EQ(Bus_Read(0x2007), 0x08);  // the last value written to any port
    EXPECT_EQ(Bus_Read(0x2007), 0x5C);
    EXPECT_EQ(Ppu.VramAddr, 0x210A);
}

TEST(PpuPorts, DataWriteResetsTheToggleAndReadDoesNot) {
    PpuPowerOn();
    Bus_Write(0x2006, 0x21);
    Bus_Write(0x2007, 0x00);
    Bus_Write(0x2006, 0x22);  // a first write again
    Bus_Write(0x2006, 0x40);
    EXPECT_EQ(Ppu.VramAddr, 0x2240);

    // The high byte takes effect at once and the read steps the address, but the second write
    // replaces the whole low byte, so the result is exactly $2310.
    Bus_Write(0x2006, 0x23);
    Bus_Read(0x2007);
    Bus_Write(0x2006, 0x10);  // still the second write of the pair
    EXPECT_EQ(Ppu.VramAddr, 0x2310);
}

TEST(PpuPorts, ScrollAndAddressWritesShareOneToggle) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, uint8_t>> writes;
        int32_t vramAddr, scrollX, scrollY;
        bool firstWrite;
    };
    // Before each case: VramAddr $0000, scroll (0, 0), a first write next.
    const Case cases[] = {
        {"$2005 then $2006: the $2006 write is the second of the pair",
         {{0x2005, 0x13}, {0x2006, 0x21}},
         0x0021,
         0x13,
         0,
         true},
        {"$2006 then $2005: the $2005 write sets ScrollY",
         {{0x2006, 0x21}, {0x2005, 0x30}},
         0x2100,
         0,
         0x30,
         true},
        {"$2005, $2006, $2006: the third write starts a new pair",
         {{0x2005, 0x13}, {0x2006, 0x21}, {0x2006, 0x08}},
         0x0821,
         0x13,
         0,
         false},
    };
    for (const Case& c : cases) {
        PpuPowerOn();
        for (auto [address, value] : c.writes) Bus_Write(address, value);
        EXPECT_EQ(Ppu.VramAddr, c.vramAddr) << c.name;
        EXPECT_EQ(Ppu.ScrollX, c.scrollX) << c.name;
        EXPECT_EQ(Ppu.ScrollY, c.scrollY) << c.name;
        EXPECT_EQ(Ppu.FirstWrite, c.firstWrite) << c.name;
    }
}

TEST(PpuPorts, AddressStepAndWrap) {
    PpuPowerOn();
    Bus_Write(0x2000, 0x04);
    // With PpuCtrl bit 2 set the step is 32, so the bytes go to $2000, $2020 and $2040, and $2001
    // stays 0.
    VramWrite(0x2000, {1, 2, 3});
    Bus_Write(0x2000, 0x00);
    EXPECT_EQ(VramRead(0x2020), 2);
    EXPECT_EQ(VramRead(0x2040), 3);
    EXPECT_EQ(VramRead(0x2001), 0);

    // Reads step by 32 too.
    Bus_Write(0x2000, 0x04);
    EXPECT_EQ(VramRead(0x2000), 1);
    // VramRead has already buffered $2020. This third read returns it and moves the address to
    // $2000 + 3 * 32 = $2060.
    EXPECT_EQ(Bus_Read(0x2007), 2);
    EXPECT_EQ(Ppu.VramAddr, 0x2060);

    // The step is still 32: $3FF0 + $20 = $4010, which wraps at $4000 to $0010.
    VramSetAddress(0x3FF0);
    Bus_Write(0x2007, 0);
    EXPECT_EQ(Ppu.VramAddr, 0x0010);
}

TEST(PpuPorts, PaletteAndNameTableSharing) {
    struct Case {
        int32_t written;
        std::vector<int32_t> alsoChanged;
        std::vector<int32_t> unchanged;
    };
    const Case cases[] = {
        {0x3F10, {0x3F00}, {0x3F04, 0x3F14}}, {0x3F00, {0x3F10}, {0x3F04}},
        {0x3F04, {}, {0x3F14, 0x3F00}},       {0x3F14, {}, {0x3F04, 0x3F10}},
        {0x3F20, {}, {0x3F00, 0x3F10}},       {0x2400, {0x2000}, {0x2800, 0x2C00}},
        {0x2C00, {0x2800}, {0x2000, 0x2400}}, {0x2000, {0x2400}, {0x2800}},
        {0x3000, {}, {0x2000, 0x2800}},
    };
    for (const Case& c : cases) {
        // A fresh power-on for each case, so that a 0 in an unchanged address can't be left from
        // the case before.
        PpuPowerOn();
        VramWrite(c.written, {0x2A});
        // Palette bytes come through the read buffer here as well; an immediate value would make
        // VramRead return the next address.
        EXPECT_EQ(VramRead(c.written), 0x2A) << std::hex << c.written;
        for (int32_t a : c.alsoChanged)
            EXPECT_EQ(VramRead(a), 0x2A) << std::hex << c.written << " " << a;
        for (int32_t a : c.unchanged)
            EXPECT_EQ(VramRead(a), 0) << std::hex << c.written << " " << a;
    }
}

TEST(PpuPorts, ScrollWrites) {
    PpuPowerOn();
    Bus_Write(0x2005, 0x13);
    // 0xF1 is 241, above the largest ScrollY taken from this port, 240, so ScrollY keeps its 0.
    // The write still uses up its half of the pair: the 0x10 that follows is taken as X.
    Bus_Write(0x2005, 0xF1);
    EXPECT_EQ(Ppu.ScrollX, 0x13);
    EXPECT_EQ(Ppu.FineX, 3);
    EXPECT_EQ(Ppu.ScrollY, 0);
    Bus_Write(0x2005, 0x10);
    Bus_Write(0x2005, 0xF0);
    EXPECT_EQ(Ppu.FineX, 0);
    EXPECT_EQ(Ppu.ScrollY, 240);
}

TEST(PpuPorts, AddressWritesSetTheScrollWhenSpritesAreOn) {
    struct Case {
        uint8_t mask;
        int32_t scanline;
        uint8_t hi, lo;
        int scrollX, scrollY;
    };
    // FineX is 5 from the $2005 write; the scroll before the pair is (0x2D, 40).
    const Case cases[] = {
        {0x10, 100, 0x20, 0x00, 5, 2 - 100}, {0x10, 250, 0x20, 0x00, 5, 2},
        {0x10, 239, 0x20, 0x00, 5, 2 - 239}, {0x10, 240, 0x20, 0x00, 5, 2},
        {0x10, 250, 0x23, 0xE0, 5, 250},     {0x10, 0, 0x73, 0xBF, 0xFD, 0xE8 | 3},
        {0x00, 100, 0x20, 0x00, 0x2D, 40},
    };
    for (const Case& c : cases) {
        PpuPowerOn();
        Bus_Write(0x2005, 0x2D);
        Bus_Write(0x2005, 40);
        Bus_Write(0x2001, c.mask);
        // The mask and the line must be in place before the address pair, because the scroll is
        // worked out from them during those writes.
        Machine.CurrentScanline = c.scanline;
        Bus_Write(0x2006, c.hi);
        Bus_Write(0x2006, c.lo);
        EXPECT_EQ(Ppu.ScrollX, c.scrollX) << int(c.hi) << " " << int(c.lo) << " at " << c.scanline;
        EXPECT_EQ(Ppu.ScrollY, c.scrollY) << int(c.hi) << " " << int(c.lo) << " at " << c.scanline;
        // The address keeps six bits of the high byte, so $73BF becomes $33BF. This holds whether
        // or not the scroll follows.
        EXPECT_EQ(Ppu.VramAddr, ((c.hi & 0x3F) << 8) | c.lo);
    }
}
