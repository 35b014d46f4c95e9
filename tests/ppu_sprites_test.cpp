// The sprite renderer over a small background, sprites loaded by the $4014 copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "hardware/nes_hardware.h"
#include "tests/ppu_fixture.h"

namespace {

struct Sprite {
    int n;
    uint8_t y, tile, attr, x;
};

// Background: a solid colour-3 tile at row 2, column 2 (screen 16-23, 16-23).
// Sprite tiles in the first table: 4 has one pixel per row at position r,
// colour 3 on row 0 and 1 below; 5 is solid colour 1; 6 solid colour 2; 7 has
// only its leftmost pixel, colour 1.
void SetUpScene(uint8_t mask, uint8_t ctrl, const std::vector<Sprite>& sprites) {
    PpuPowerOn();
    VramTile(
        0, 3, [](int) { return 0xFF; }, [](int) { return 0xFF; });
    VramTile(
        0, 4, [](int r) { return 0x80 >> r; }, [](int r) { return r == 0 ? 0x80 : 0; });
    VramTile(
        0, 5, [](int) { return 0xFF; }, [](int) { return 0; });
    VramTile(
        0, 6, [](int) { return 0; }, [](int) { return 0xFF; });
    VramTile(
        0, 7, [](int) { return 0x80; }, [](int) { return 0; });
    VramWrite(0x2000 + 2 * 32 + 2, {3});
    for (int i = 0; i < 256; ++i) Bus.WorkRam[0x200 + i] = 0xFF;  // all off screen
    for (const Sprite& s : sprites) {
        uint8_t* entry = &Bus.WorkRam[0x200 + s.n * 4];
        entry[0] = s.y;
        entry[1] = s.tile;
        entry[2] = s.attr;
        entry[3] = s.x;
    }
    Bus_Write(0x4014, 0x02);
    Bus_Write(0x2000, ctrl);
    Bus_Write(0x2001, mask);
    PpuSetScroll(0, 0);
}

void DrawFrame() {
    for (int line = 0; line <= 262; ++line) Ppu_DrawScanline(line);
}

uint8_t At(int x, int y) {
    return Render.IndexFrame[y * 256 + x];
}

}  // namespace

TEST(PpuSprites, Flips) {
    struct Case {
        uint8_t attr;
        int firstRowX, firstRowValue, lastRowX, lastRowValue;
    };
    // Palette 2: colour 3 is 27, colour 1 is 25.
    const Case cases[] = {
        {0x02, 100, 27, 107, 25},  // as drawn
        {0x42, 107, 27, 100, 25},  // horizontal: column X shows bit 0
        {0x82, 107, 25, 100, 27},  // vertical: the first row is the tile's row 7
        {0xC2, 100, 25, 107, 27},  // both
        {0x1E, 100, 27, 107, 25},  // bits 2-4 unused: still palette 2
    };
    for (const Case& c : cases) {
        SetUpScene(0x10, 0, {{1, 39, 4, c.attr, 100}});
        DrawFrame();
        for (int x = 96; x < 112; ++x) {
            EXPECT_EQ(At(x, 40), x == c.firstRowX ? c.firstRowValue : 16) << c.attr << " x " << x;
            EXPECT_EQ(At(x, 47), x == c.lastRowX ? c.lastRowValue : 16) << c.attr << " x " << x;
        }
    }
}

TEST(PpuSprites, TallSpriteHalvesComeFromTheTableInTileBit0) {
    for (uint8_t attr : {0x00, 0x80}) {
        SetUpScene(0x10, 0x20, {{1, 9, 0x25, attr, 50}});
        // Upper half tile $24 solid colour 1; lower half $25 with one colour-2
        // pixel at position r; the first table holds decoys of colour 3.
        VramTile(
            0x1000, 0x24, [](int) { return 0xFF; }, [](int) { return 0; });
        VramTile(
            0x1000, 0x25, [](int) { return 0; }, [](int r) { return 0x80 >> r; });
        VramTile(
            0, 0x24, [](int) { return 0xFF; }, [](int) { return 0xFF; });
        VramTile(
            0, 0x25, [](int) { return 0xFF; }, [](int) { return 0xFF; });
        PpuSetScroll(0, 0);  // the $2006 writes above moved it
        DrawFrame();
        const bool flipped = attr & 0x80;
        EXPECT_EQ(At(50, 9), 16);
        EXPECT_EQ(At(50, 26), 16);
        for (int r = 0; r < 16; ++r) {
            int y = 10 + r;
            bool solidHalf = flipped ? r >= 8 : r < 8;
            for (int c = 0; c < 8; ++c) {
                int pixelRow = flipped ? 7 - (r & 7) : (r & 7);
                int expected = solidHalf ? 17 : (c == pixelRow ? 18 : 16);
                EXPECT_EQ(At(50 + c, y), expected) << int(attr) << " row " << r << " col " << c;
            }
        }
    }
}

TEST(PpuSprites, PriorityAgainstBackgroundAndLowerSprites) {
    SetUpScene(0x10, 0,
               {{3, 15, 5, 0x20, 16},    // behind, over the opaque tile at 16-23
                {5, 15, 6, 0x01, 20},    // in front, partly under sprite 3
                {7, 15, 5, 0x20, 40},    // behind, over the backdrop
                {8, 15, 4, 0x00, 60},    // one opaque pixel a row, at X + row
                {9, 15, 6, 0x01, 60}});  // under sprite 8, shows where 8 is transparent
    DrawFrame();
    for (int y : {16, 23}) {
        for (int x = 16; x < 24; ++x) EXPECT_EQ(At(x, y), 3) << x;  // sprite 3 claims, hidden
        for (int x = 24; x < 28; ++x) EXPECT_EQ(At(x, y), 22) << x;
        EXPECT_EQ(At(40, y), 17);
    }
    for (int r = 0; r < 8; ++r)
        for (int x = 60; x < 68; ++x)
            EXPECT_EQ(At(x, 16 + r), x == 60 + r ? (r == 0 ? 19 : 17) : 22) << x << " row " << r;
}

TEST(PpuSprites, PlacementAndClipping) {
    struct Case {
        const char* name;
        uint8_t mask, y, x;
        int top, bottom, left, right;  // drawn box, or top -1 for nothing
    };
    const Case cases[] = {
        {"Y 0 covers rows 1-8", 0x10, 0, 30, 1, 8, 30, 37},
        {"Y 237 reaches only row 238: row 239 gets no sprites", 0x10, 237, 30, 238, 238, 30, 37},
        {"Y 238 shows nothing", 0x10, 238, 30, -1, 0, 0, 0},
        {"X 7 with the left limit is dropped whole", 0x10, 50, 7, -1, 0, 0, 0},
        {"X 8 with the left limit is drawn", 0x10, 50, 8, 51, 58, 8, 15},
        {"X 0 without the left limit is drawn", 0x18, 50, 0, 51, 58, 0, 7},
        {"X 247 is drawn up to column 254", 0x18, 50, 247, 51, 58, 247, 254},
        {"X 248 is not drawn at all", 0x18, 50, 248, -1, 0, 0, 0},
        {"sprites off: nothing", 0x08, 50, 30, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SetUpScene(c.mask, 0, {{1, c.y, 5, 0, c.x}});
        DrawFrame();
        int top = 999, bottom = -1, left = 999, right = -1, count = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 256; ++x)
                if (At(x, y) == 17) {
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    left = std::min(left, x), right = std::max(right, x);
                    ++count;
                }
        if (c.top < 0) {
            EXPECT_EQ(count, 0) << c.name;
            continue;
        }
        EXPECT_EQ(top, c.top) << c.name;
        EXPECT_EQ(bottom, c.bottom) << c.name;
        EXPECT_EQ(left, c.left) << c.name;
        EXPECT_EQ(right, c.right) << c.name;
        EXPECT_EQ(count, (c.bottom - c.top + 1) * (c.right - c.left + 1)) << c.name;
    }
}

TEST(PpuSprites, SpriteZeroHit) {
    struct Case {
        const char* name;
        uint8_t mask, ctrl;
        Sprite sprite0;
        int firstHitCall;  // scanline call that raises the hit, -1 for none
        int pixelX, pixelY, pixelValue;
    };
    const Case cases[] = {
        {"in front over the opaque tile: hit on the first overlapping row",
         0x10,
         0,
         {0, 15, 5, 0x00, 20},
         17,
         20,
         16,
         17},
        {"behind the opaque tile: hit, the background stays",
         0x10,
         0,
         {0, 15, 5, 0x20, 20},
         17,
         20,
         16,
         3},
        {"over the backdrop: hit only on its last row",
         0x10,
         0,
         {0, 15, 5, 0, 100},
         24,
         100,
         23,
         17},
        {"8x16 over the backdrop: last row is row Y + 16",
         0x10,
         0x20,
         {0, 15, 5, 0, 100},
         32,
         100,
         16,
         16},
        {"X 250 draws nothing but its last row still hits",
         0x18,
         0,
         {0, 15, 5, 0, 250},
         24,
         250,
         16,
         16},
        {"only transparent pixels over the opaque tile: hit only on its last row",
         0x10,
         0,
         {0, 15, 7, 0, 12},
         24,
         12,
         16,
         17},
        {"dropped left of the limit: no hit", 0x10, 0, {0, 15, 5, 0, 5}, -1, 5, 16, 16},
        {"sprites off: no hit", 0x08, 0, {0, 15, 5, 0, 20}, -1, 20, 16, 3},
    };
    for (const Case& c : cases) {
        SetUpScene(c.mask, c.ctrl, {c.sprite0});
        int firstHit = -1;
        for (int line = 0; line < 240; ++line) {
            Ppu_DrawScanline(line);
            if (firstHit < 0 && (Ppu.PpuStatus & 0x40)) firstHit = line;
        }
        EXPECT_EQ(firstHit, c.firstHitCall) << c.name;
        EXPECT_EQ(At(c.pixelX, c.pixelY), c.pixelValue) << c.name;
    }
}

TEST(PpuSprites, PatternTableOfSmallAndTallSprites) {
    // Tile $24 is colour 1 in the first table and colour 2 in the second; $25
    // is blank in both. 8x8 sprites take the table from PpuCtrl bit 3, 8x16
    // sprites from bit 0 of their tile number alone.
    struct Case {
        uint8_t ctrl, tile;
        int value;
    };
    const Case cases[] = {
        {0x00, 0x24, 17}, {0x08, 0x24, 18}, {0x20, 0x24, 17},
        {0x28, 0x24, 17}, {0x20, 0x25, 18}, {0x28, 0x25, 18},
    };
    for (const Case& c : cases) {
        SetUpScene(0x10, c.ctrl, {{1, 49, c.tile, 0, 100}});
        VramTile(
            0, 0x24, [](int) { return 0xFF; }, [](int) { return 0; });
        VramTile(
            0x1000, 0x24, [](int) { return 0; }, [](int) { return 0xFF; });
        PpuSetScroll(0, 0);  // the $2006 writes above moved it
        DrawFrame();
        EXPECT_EQ(At(100, 50), c.value) << int(c.ctrl) << " " << int(c.tile);
    }
}

TEST(PpuSprites, EverySpriteOnARowIsDrawn) {
    // Twenty sprites share rows 101-108: there is no limit per row.
    std::vector<Sprite> sprites;
    for (int n = 0; n < 20; ++n)
        sprites.push_back({n + 10, 100, 5, 0, static_cast<uint8_t>(8 + n * 12)});
    SetUpScene(0x10, 0, sprites);
    DrawFrame();
    for (int n = 0; n < 20; ++n)
        for (int c = 0; c < 8; ++c) EXPECT_EQ(At(8 + n * 12 + c, 104), 17) << n << " " << c;
}

// The renderer built a second time without SSE2, under this name (see
// tests/CMakeLists.txt): the plain path of the sprite-row test.
void Ppu_DrawSpritesPlain(int32_t line);

TEST(PpuSprites, PlainPathDrawsWhatTheSse2PathDraws) {
    struct Case {
        const char* name;
        uint8_t mask, ctrl;
        std::vector<Sprite> sprites;
    };
    std::vector<Sprite> all;
    for (int n = 0; n < 64; ++n)
        all.push_back({n, static_cast<uint8_t>(n * 4 + 1), static_cast<uint8_t>(4 + n % 4),
                       static_cast<uint8_t>(n * 0x25), static_cast<uint8_t>(n * 7)});
    const Case cases[] = {
        {"8x8 at the edges of the rows and columns",
         0x18,
         0,
         {{0, 0, 5, 0, 0},
          {1, 237, 4, 0x41, 100},
          {2, 15, 4, 0x20, 16},
          {3, 238, 5, 0, 30},
          {4, 254, 5, 0, 40},
          {5, 255, 6, 0, 50},
          {6, 100, 7, 0x80, 247},
          {7, 100, 5, 0, 248}}},
        {"8x16, flipped and behind",
         0x18,
         0x20,
         {{0, 9, 0x25, 0x80, 50}, {1, 15, 4, 0xE0, 16}, {2, 230, 5, 0, 60}, {63, 0, 6, 0x43, 8}}},
        {"all sixty-four, left limit on", 0x10, 0, all},
        {"all sixty-four, 8x16", 0x18, 0x20, all},
    };
    for (const Case& c : cases) {
        SetUpScene(c.mask & ~0x10, c.ctrl, c.sprites);
        DrawFrame();  // the background alone
        std::vector<uint8_t> background(Render.IndexFrame, Render.IndexFrame + FramePixels);
        Bus_Write(0x2001, c.mask);
        int rowsWithSprites = 0;
        for (int line = -1; line < 240; ++line) {
            uint8_t status[2];
            std::vector<uint8_t> rows[2];
            for (int path = 0; path < 2; ++path) {
                std::copy(background.begin(), background.end(), Render.IndexFrame);
                Ppu.PpuStatus = 0;
                if (path == 0) {
                    Ppu_DrawSprites(line);
                } else {
                    Ppu_DrawSpritesPlain(line);
                }
                status[path] = Ppu.PpuStatus;
                rows[path].assign(Render.IndexFrame, Render.IndexFrame + FramePixels);
            }
            EXPECT_EQ(rows[1], rows[0]) << c.name << ", line " << line;
            EXPECT_EQ(status[1], status[0]) << c.name << ", line " << line;
            if (rows[0] != background) ++rowsWithSprites;
        }
        EXPECT_GT(rowsWithSprites, 8) << c.name;
    }
}

// Sprite memory and the sprite height change between rows, by direct writes
// (announced, as code outside the machine must) as well as through the ports
// and the DMA: each row must show the sprites as they stand when it is drawn.
// Solid 8x8 and 8x16 tiles in front, so a pixel is colour 1 exactly where
// some sprite covers it.
TEST(PpuSprites, RowsFollowChangesMadeBetweenThem) {
    struct Change {
        int afterLine;  // after the call that draws row afterLine - 1
        std::function<void()> apply;
    };
    auto setY = [](int n, int y) {
        Ppu.SpriteRam[n * 4] = static_cast<uint8_t>(y);
        Ppu_SpriteMemoryWritten();
    };
    const std::vector<Change> changes = {
        {30, [&] { setY(3, 35); }},                    // onto the rows about to be drawn
        {40, [&] { setY(1, 0xF0); }},                  // off, in the middle of its rows
        {50, [] { Bus_Write(0x2000, 0x20); }},         // to 8x16 between two rows
        {56, [] { Ppu.SpriteRam[2 * 4 + 3] = 200; }},  // X alone: the rows stay as they are
        {60, [] { Bus_Write(0x2000, 0x00); }},         // back to 8x8
        {70,
         [&] {
             setY(40, 75);
             setY(41, 62);
         }},  // one below, one already under way
        {90,
         [] {  // sprite 0 by the port
             Bus_Write(0x2003, 0x00);
             Bus_Write(0x2004, 95);
         }},
        {100, [&] { setY(40, 0xFF); }},
        {110,
         [] {  // sprite 5 by the DMA, from a copy of the memory in work RAM
             std::memcpy(&Bus.WorkRam[0x200], Ppu.SpriteRam, 256);
             const uint8_t sprite5[4] = {115, 5, 0, 60};
             std::memcpy(&Bus.WorkRam[0x200 + 5 * 4], sprite5, 4);
             Bus_Write(0x4014, 0x02);
         }},
    };
    SetUpScene(0x08, 0,
               {{0, 0xFF, 5, 0, 8},
                {1, 35, 5, 0, 40},
                {2, 44, 5, 0, 80},
                {3, 0xF8, 5, 0, 120},
                {40, 0xFF, 5, 0, 160},
                {41, 60, 5, 0, 200}});
    VramTile(
        0x1000, 4, [](int) { return 0xFF; }, [](int) { return 0; });
    VramTile(
        0x1000, 5, [](int) { return 0xFF; }, [](int) { return 0; });
    PpuSetScroll(0, 0);
    DrawFrame();  // the background alone
    std::vector<uint8_t> background(Render.IndexFrame, Render.IndexFrame + FramePixels);
    const std::vector<uint8_t> startRam(Ppu.SpriteRam, Ppu.SpriteRam + 256);
    Bus_Write(0x2001, 0x18);
    for (int frame = 0; frame < 2; ++frame) {  // the first frame builds what the second reuses
        std::copy(startRam.begin(), startRam.end(), Ppu.SpriteRam);
        Bus_Write(0x2000, 0x00);
        size_t next = 0;
        for (int line = 0; line < 240; ++line) {
            Ppu_DrawScanline(line);
            int row = line - 1;
            int height = (Ppu.PpuCtrl & 0x20) ? 16 : 8;
            for (int x = 0; row >= 0 && x < 256; ++x) {
                bool covered = false;
                for (int n = 0; n < 64; ++n) {
                    const uint8_t* s = &Ppu.SpriteRam[n * 4];
                    covered |= row - s[0] - 1 >= 0 && row - s[0] - 1 < height && s[3] <= 247 &&
                               x >= s[3] && x < s[3] + 8;
                }
                ASSERT_EQ(At(x, row), covered ? 17 : background[row * 256 + x])
                    << "frame " << frame << ", row " << row << ", x " << x;
            }
            if (next < changes.size() && changes[next].afterLine == line) changes[next++].apply();
        }
        EXPECT_EQ(next, changes.size());
    }
}

// The sprite renderer keeps the rows of what it drew; a pattern written
// afterwards, through the port between frames or directly (announced) between
// two rows, shows from the next row drawn, on every sprite showing the tile.
TEST(PpuSprites, PatternWritesShowOnTheRowsDrawnAfterThem) {
    SetUpScene(0x18, 0, {{1, 39, 5, 0, 100}, {2, 39, 5, 0x40, 140}, {9, 49, 5, 0, 100}});
    DrawFrame();
    EXPECT_EQ(At(100, 40), 17);
    EXPECT_EQ(At(140, 40), 17);

    VramTile(
        0, 5, [](int) { return 0; }, [](int) { return 0xFF; });  // solid colour 2
    PpuSetScroll(0, 0);
    DrawFrame();
    for (int y : {40, 47, 50, 57}) {
        EXPECT_EQ(At(100, y), 18) << "between frames, row " << y;
        EXPECT_EQ(At(147, y < 48 ? y : 40), 18) << "between frames, row " << y;
    }

    for (int line = 0; line <= 43; ++line) Ppu_DrawScanline(line);  // rows up to 42
    for (int r = 0; r < 8; ++r) {
        Ppu.PpuMemory[5 * 16 + r] = 0xFF;  // solid colour 3
        Ppu.PpuMemory[5 * 16 + 8 + r] = 0xFF;
    }
    Ppu_VideoMemoryWritten();
    for (int line = 44; line <= 262; ++line) Ppu_DrawScanline(line);
    for (int y = 40; y < 48; ++y) {
        EXPECT_EQ(At(100, y), y < 43 ? 18 : 19) << "between rows, row " << y;
        EXPECT_EQ(At(140, y), y < 43 ? 18 : 19) << "between rows, row " << y;
    }
    EXPECT_EQ(At(100, 50), 19);
}
