// The picture's shortcuts give what the plain rules give: the colour
// conversion on every path the processor has, and the background's tile rows,
// which are worked out once and kept until something they depend on changes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "hardware/nes_hardware.h"
#include "hardware/pixel_paths.h"
#include "platform/declares.h"
#include "tests/ppu_fixture.h"

namespace {

uint32_t Noise = 1;
uint8_t NextNoise() {
    Noise ^= Noise << 13;
    Noise ^= Noise >> 17;
    Noise ^= Noise << 5;
    return static_cast<uint8_t>(Noise >> 7);
}

// Every index 0..31 at every place of a 32-pixel step, several times over.
void FillEveryIndex() {
    for (int32_t p = 0; p < FramePixels; ++p)
        Render.IndexFrame[p] = static_cast<uint8_t>((p + p / 32 + p / 1024) & 31);
}

TEST(PicturePaths, EveryPathGivesThePlainColours) {
    const PixelPath paths[] = {PixelPath::Ssse3, PixelPath::Avx2};
    // Palettes of 32 whole palette bytes, upper bits and all.
    const std::vector<std::function<uint8_t(int)>> palettes = {
        [](int k) { return static_cast<uint8_t>(k); },
        [](int k) { return static_cast<uint8_t>(63 - k * 2); },
        [](int k) { return static_cast<uint8_t>(0x40 * (k & 3) + k * 7); },
        [](int) { return NextNoise(); },
        [](int) { return NextNoise(); },
        [](int) { return static_cast<uint8_t>(0x0D); },
    };
    PpuPowerOn();
    int32_t ran = 0;
    for (size_t t = 0; t < palettes.size(); ++t) {
        for (int k = 0; k < 32; ++k) Video.FramePalette[k] = Video.ColourTable[palettes[t](k)];
        for (int frame = 0; frame < 2; ++frame) {
            // The second frame holds bytes above 31 too: only the low five bits count.
            FillEveryIndex();
            if (frame == 1)
                for (int32_t p = 0; p < FramePixels; p += 3) Render.IndexFrame[p] = NextNoise();
            Video_ConvertFrame(PixelPath::Plain);
            std::vector<uint32_t> plain(Video.RgbFrame, Video.RgbFrame + FramePixels);
            for (int32_t p = 0; p < FramePixels; ++p)
                ASSERT_EQ(plain[p], Video.FramePalette[Render.IndexFrame[p] & 31]) << p;
            for (PixelPath path : paths) {
                if (!Video_PixelPathRuns(path)) continue;
                ++ran;
                std::memset(Video.RgbFrame, 0xAB, sizeof Video.RgbFrame);
                Video_ConvertFrame(path);
                for (int32_t p = 0; p < FramePixels; ++p)
                    ASSERT_EQ(Video.RgbFrame[p], plain[p])
                        << "path " << static_cast<int>(path) << ", palette " << t << ", frame "
                        << frame << ", pixel " << p << ", index " << int{Render.IndexFrame[p]};
            }
        }
    }
    if (ran == 0) GTEST_SKIP() << "this processor runs only the plain path";
}

// The presentation converts only the pixels whose indices changed, unless
// the palette changed: on every path, after each change, RgbFrame must be
// what the plain rule gives for the whole frame, and the record handed to the
// window must name every pixel that changed (a vector path no other, unless
// it converted the whole frame and named every tile).
TEST(PicturePaths, ConvertingChangesMatchesAWholeConversion) {
    auto setRow = [](int32_t y, uint8_t value) {
        std::memset(&Render.IndexFrame[y * FrameWidth], value, FrameWidth);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"nothing", [] {}},
        {"one pixel", [] { Render.IndexFrame[77 * FrameWidth + 200] ^= 5; }},
        {"the first and the last pixel",
         [] { Render.IndexFrame[0] = 3, Render.IndexFrame[61439] = 27; }},
        {"rows apart and side by side", [&] { setRow(5, 1), setRow(6, 2), setRow(100, 17); }},
        {"every pixel", [] { FillEveryIndex(); }},
        {"a byte above 31 with the same low bits", [] { Render.IndexFrame[4000] += 32; }},
        {"a palette entry", [] { VramWrite(0x3F05, {0x16}); }},
        {"the palette entry back", [] { VramWrite(0x3F05, {0x2A}); }},
        {"pixels and the palette", [&] { setRow(50, 9), VramWrite(0x3F09, {0x30}); }},
        {"a whole conversion with another palette in between",
         [] {
             for (uint32_t& c : Video.FramePalette) c = 0x123456;
             Video_ConvertFrame(PixelPath::Plain);
         }},
        {"the module new",
         [] {
             Video = {};
             Video_BuildColourTables();
         }},
    };
    for (PixelPath path : {PixelPath::Plain, PixelPath::Ssse3, PixelPath::Avx2}) {
        if (!Video_PixelPathRuns(path)) continue;
        auto present = [path] {
            for (int32_t k = 0; k < 32; ++k)
                Video.FramePalette[k] = Video.ColourTable[Ppu.PpuMemory[0x3F00 + k]];
            Video_ConvertChanges(path);
        };
        PpuPowerOn();
        for (int32_t k = 0; k < 32; ++k) VramWrite(0x3F00 + k, {static_cast<uint8_t>(k * 2 + 1)});
        VramWrite(0x3F05, {0x2A});
        FillEveryIndex();
        present();
        for (const Case& c : cases) {
            std::vector<uint32_t> before(Video.RgbFrame, Video.RgbFrame + FramePixels);
            std::vector<uint8_t> indicesBefore(Render.IndexFrame, Render.IndexFrame + FramePixels);
            FrameChanges = {};
            c.change();
            present();
            bool tilesNamed = false;
            for (uint32_t tiles : FrameChanges.Rows) tilesNamed |= tiles != 0;
            for (int32_t p = 0; p < FramePixels; ++p) {
                uint8_t entry = Ppu.PpuMemory[0x3F00 + (Render.IndexFrame[p] & 31)];
                ASSERT_EQ(Video.RgbFrame[p], Video.ColourTable[entry])
                    << "path " << static_cast<int>(path) << ", " << c.what << ", pixel " << p;
                bool named = ((FrameChanges.Pixels[p / 32] >> (p % 32)) & 1) ||
                             ((FrameChanges.Rows[p / FrameWidth / 8] >> (p % FrameWidth / 8)) & 1);
                if (Video.RgbFrame[p] != before[p]) {
                    ASSERT_TRUE(named) << "path " << static_cast<int>(path) << ", " << c.what
                                       << ": pixel " << p << " changed, not named";
                }
                if (path != PixelPath::Plain && !tilesNamed &&
                    Render.IndexFrame[p] == indicesBefore[p]) {
                    ASSERT_FALSE(named) << "path " << static_cast<int>(path) << ", " << c.what
                                        << ": pixel " << p << " named, not changed";
                }
            }
        }
    }
}

TEST(PicturePaths, PresentationUsesTheFastestPath) {
    PixelPath fastest = Video_FastestPixelPath();
    EXPECT_TRUE(Video_PixelPathRuns(fastest));
    if (Video_PixelPathRuns(PixelPath::Avx2)) {
        EXPECT_EQ(fastest, PixelPath::Avx2);
    } else if (Video_PixelPathRuns(PixelPath::Ssse3)) {
        EXPECT_EQ(fastest, PixelPath::Ssse3);
    }
}

// One background pixel by the plain rules, over the backdrop.
uint8_t ExpectedPixel(int32_t line, int32_t x) {
    int32_t e = line + Ppu.ScrollY;
    while (e < 0) e += 480;
    if (e >= 480) e -= 480;
    int32_t across = x + Ppu.ScrollX;
    int32_t table = (Ppu.PpuCtrl & 3) ^ (e >= 240 ? 2 : 0) ^ (across >= 256 ? 1 : 0);
    int32_t slot = Ppu.MirrorMap[table];
    int32_t row = (e / 8) % 30, col = (across & 255) >> 3;
    int32_t tile = Ppu.NameTableRam[(row * 32 + col) * 4 + slot];
    int32_t attr = Ppu.NameTableRam[(960 + (row >> 2) * 8 + (col >> 2)) * 4 + slot];
    int32_t palette = (attr >> ((col & 2) | ((row & 2) << 1))) & 3;
    int32_t at = ((Ppu.PpuCtrl & 0x10) ? 0x1000 : 0) + tile * 16 + (e & 7);
    int32_t bit = 7 - (across & 7);
    int32_t v = ((Ppu.PpuMemory[at] >> bit) & 1) | (((Ppu.PpuMemory[at + 8] >> bit) & 1) << 1);
    return static_cast<uint8_t>(v ? palette * 4 + v : 16);
}

// Draws lines 0..239 of a frame, calling change after line changeAfter, and
// checks every line as it is drawn against the plain rules at that moment.
void DrawAndCheckFrame(const char* what, int32_t frame, int32_t changeAfter,
                       const std::function<void()>& change) {
    for (int32_t line = 0; line < FrameHeight; ++line) {
        Ppu_DrawScanline(line);
        for (int32_t x = 0; x < FrameWidth; ++x)
            ASSERT_EQ(Render.IndexFrame[line * FrameWidth + x], ExpectedPixel(line, x))
                << what << ": frame " << frame << ", line " << line << ", x " << x;
        if (line == changeAfter) change();
    }
}

// Line 99 is fine row 3 of tile row 12 (unscrolled): a change after it must
// show from line 100, in the middle of the tile row.
TEST(PicturePaths, TileRowsFollowEveryChange) {
    constexpr int32_t After = 99;
    auto shownTable = [] { return 0x2000 + (Ppu.PpuCtrl & 3) * 0x400; };
    auto rowOf = [](int32_t line) { return ((line + Ppu.ScrollY) / 8) % 30; };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"nothing", [] {}},
        {"a name-table byte on the row",
         [&] {
             VramWrite(shownTable() + rowOf(After + 1) * 32 + 7,
                       {static_cast<uint8_t>(Ppu.NameTableRam[0] + 1)});
         }},
        {"an attribute byte of the row",
         [&] { VramWrite(shownTable() + 0x3C0 + (rowOf(After + 1) >> 2) * 8 + 1, {0x1B}); }},
        {"a pattern row of a tile on the line",
         [&] {
             int32_t tile = Ppu.NameTableRam[(rowOf(After + 1) * 32 + 9) * 4];
             VramWrite(tile * 16 + ((After + 1 + Ppu.ScrollY) & 7), {0x5A});
         }},
        {"a whole pattern table by a bank switch",
         [] {
             Ppu.PpuMemory[0x0010] ^= 0xFF;
             std::memset(Ppu.PpuMemory, 0x33, 0x800);
             Ppu_VideoMemoryWritten();
         }},
        {"the palette", [] { VramWrite(0x3F01, {0x2A}); }},
        {"the fine horizontal scroll", [] { Ppu.ScrollX = 5; }},
        {"the coarse horizontal scroll", [] { Ppu.ScrollX = 3 + 8 * 11; }},
        {"the vertical scroll by less than a tile", [] { Ppu.ScrollY = 4; }},
        {"the vertical scroll to the table below", [] { Ppu.ScrollY = 200; }},
        {"the base name table", [] { Bus_Write(0x2000, 0x01); }},
        {"the pattern table", [] { Bus_Write(0x2000, 0x10); }},
        {"the name-table mirroring", [] { Ppu.MirrorMap[0] = 2; }},  // put back by every line
    };
    for (const Case& c : cases) {
        PpuPowerOn();
        Noise = 12345;
        for (int32_t a = 0; a < 0x2000; ++a) Ppu.PpuMemory[a] = NextNoise();
        for (uint8_t& b : Ppu.NameTableRam) b = NextNoise();
        PpuSetScroll(3, 0);
        Bus_Write(0x2001, 0x00);  // background only
        DrawAndCheckFrame(c.what, 0, -1, [] {});
        DrawAndCheckFrame(c.what, 1, After, c.change);
        DrawAndCheckFrame(c.what, 2, -1, [] {});
        if (HasFatalFailure()) return;
    }
}

}  // namespace
