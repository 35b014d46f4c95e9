// The background renderer, on a small fixture set up through the ports.
#include <gtest/gtest.h>

#include <vector>

#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"
#include "tests/ppu_fixture.h"

namespace {

// Tile 1: row r has one pixel of colour 1, at position r. Tile 2: the same in
// colour 2. Tile 3: solid colour 3. Table 0 (slot 0) is tile 1 everywhere with
// attribute 0xE4 on its top-left block; table 2 (slot 1) is tile 2 everywhere.
// Both have tile 3 at row 0, column 0.
void SetUpTables() {
    PpuPowerOn();
    VramTile(
        0, 1, [](int r) { return 0x80 >> r; }, [](int) { return 0; });
    VramTile(
        0, 2, [](int) { return 0; }, [](int r) { return 0x80 >> r; });
    VramTile(
        0, 3, [](int) { return 0xFF; }, [](int) { return 0xFF; });
    VramFill(0x2000, 960, 1);
    VramWrite(0x2000, {3});
    VramWrite(0x23C0, {0xE4});
    VramFill(0x2800, 960, 2);
    VramWrite(0x2800, {3});
}

}  // namespace

TEST(PpuBackground, UnscrolledLineWithAttributePalettes) {
    SetUpTables();
    // Line 17: row 2, fine row 1. Columns 0-1 use palette 2, columns 2-3 palette 3.
    const uint8_t* row = DrawLine(17);
    for (int x = 0; x < 256; ++x) {
        int expected = 16;
        if (x % 8 == 1) expected = x < 16 ? 9 : x < 32 ? 13 : 1;
        ASSERT_EQ(row[x], expected) << "x " << x;
    }
}

TEST(PpuBackground, ScrollCases) {
    struct Probe {
        int x;
        int value;
    };
    struct Case {
        const char* name;
        void (*setScroll)();
        uint8_t ctrl;
        int line;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"fine X 3 brings in column 0 of table B at the right edge",
         [] { PpuSetScroll(3, 0); },
         0,
         0,
         {{0, 3}, {4, 3}, {5, 1}, {6, 16}, {13, 5}, {245, 1}, {252, 16}, {253, 3}, {255, 3}}},
        {"coarse X 8 draws table B's column 0 whole",
         [] { PpuSetScroll(8, 0); },
         0,
         0,
         {{0, 1}, {1, 16}, {8, 5}, {247, 16}, {248, 3}, {255, 3}}},
        {"ScrollX 19 (coarse 2, fine 3): table B's whole tiles at 237-252, its part tile after",
         [] { PpuSetScroll(19, 0); },
         0,
         0,
         {{0, 16},
          {4, 16},
          {5, 5},
          {13, 1},
          {229, 1},
          {236, 16},
          {237, 3},
          {244, 3},
          {245, 1},
          {246, 16},
          {252, 16},
          {253, 5},
          {254, 16}}},
        {"ScrollY 16 at line 230 reaches row 0 of the table below",
         [] { PpuSetScroll(0, 16); },
         0,
         230,
         {{0, 3}, {7, 3}, {13, 16}, {14, 2}, {254, 2}}},
        {"ScrollY 240 shows the table below from its row 0",
         [] { PpuSetScroll(0, 240); },
         0,
         0,
         {{0, 3}, {8, 2}, {9, 16}}},
        {"ScrollY 240 with base table 3 comes back to table 1",
         [] { PpuSetScroll(0, 240); },
         3,
         0,
         {{0, 3}, {8, 1}, {16, 5}}},
        {"base table 2", [] { PpuSetScroll(0, 0); }, 2, 0, {{0, 3}, {8, 2}, {16, 2}}},
        {"e = 480 (scroll from $2006 in vertical blank) wraps to the base table",
         [] {
             Machine.CurrentScanline = 250;
             VramSetAddress(0x23E0);
         },
         0,
         230,
         {{0, 3}, {7, 3}, {8, 1}, {9, 16}}},
        {"negative ScrollY (mid-frame $2006), line 0: row 17, fine row 6 of the table below",
         [] {
             Machine.CurrentScanline = 100;
             VramSetAddress(0x2000);
         },
         0,
         0,
         {{0, 16}, {6, 2}, {14, 2}, {15, 16}}},
        {"negative ScrollY, the line of the write continues from the written row",
         [] {
             Machine.CurrentScanline = 100;
             VramSetAddress(0x2000);
         },
         0,
         100,
         {{0, 3}, {7, 3}, {10, 1}, {11, 16}}},
    };
    for (const Case& c : cases) {
        SetUpTables();
        Bus_Write(0x2001, 0x10);  // lets $2006 set the scroll
        Bus_Write(0x2000, c.ctrl);
        c.setScroll();
        const uint8_t* row = DrawLine(c.line);
        for (const Probe& p : c.probes) EXPECT_EQ(row[p.x], p.value) << c.name << ", x " << p.x;
    }
}

TEST(PpuBackground, PatternTableFromControlBit4) {
    SetUpTables();
    VramTile(
        0x1000, 1, [](int) { return 0; }, [](int) { return 0xFF; });
    Bus_Write(0x2000, 0x10);
    PpuSetScroll(0, 0);
    const uint8_t* row = DrawLine(0);
    EXPECT_EQ(row[0], 16);  // tile 3 is blank in the second table
    EXPECT_EQ(row[8], 2);
    EXPECT_EQ(row[16], 6);
}

TEST(PpuBackground, ScanlineEventsOutsideDrawing) {
    SetUpTables();
    std::memset(Render.IndexFrame, 0x55, sizeof Render.IndexFrame);
    Ppu_DrawScanline(0);
    EXPECT_EQ(Render.IndexFrame[1 * 256 + 3], 0x55);  // the last frame's, until drawn
    Ppu_FillUndrawnRows();                            // as the frame is shown
    EXPECT_EQ(Render.IndexFrame[1 * 256 + 3], 16);
    EXPECT_EQ(Render.IndexFrame[239 * 256 + 255], 16);
    EXPECT_EQ(Render.IndexFrame[240 * 256], 0x55);  // the spare row is never touched
    EXPECT_EQ(Ppu.PpuStatus, 0);

    Ppu.PpuStatus = 0x40;  // a sprite-0 hit earlier in the frame survives
    Ppu_DrawScanline(239);
    EXPECT_EQ(Ppu.PpuStatus, 0xC0);

    std::memset(Render.IndexFrame, 0x55, FramePixels);
    Ppu.MirrorMap[0] = Ppu.MirrorMap[3] = 7;
    Ppu_DrawScanline(250);
    EXPECT_EQ(Ppu.MirrorMap[0], 0);
    EXPECT_EQ(Ppu.MirrorMap[3], 1);
    EXPECT_EQ(Render.IndexFrame[250 - 240], 0x55);
}
