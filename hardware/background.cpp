// The background scanline renderer: one line of tiles from the name tables at
// the current scroll, drawn into IndexFrame as palette indices.
#include <cstring>

#include "hardware/nes_hardware.h"
#include "shell/blank_background.h"

RenderState Render;
uint8_t PatternDecode[256 * 256 * 8];

namespace {

constexpr int32_t LastVisibleLine = 239;
constexpr int32_t StripLines = 480;  // two tables stacked vertically
constexpr uint8_t Backdrop = 16;
constexpr uint64_t EveryByte = 0x0101010101010101ull;

struct LineSetup {
    uint8_t* Row;  // IndexFrame row being drawn
    int32_t NameRow;
    int32_t FineRow;
    int32_t PatternBase;
};

// Draws bit numbers kHigh down to kLow of tile (slot, row, col), the first at
// screen column x0. Colour 0 is left undrawn.
inline void DrawTile(const LineSetup& s, int32_t slot, int32_t col, int32_t x0, int32_t kHigh,
                     int32_t kLow) {
    const uint8_t* names = Ppu.NameTableRam;
    int32_t tile = names[(s.NameRow * 32 + col) * 4 + slot];
    int32_t attr = names[(960 + (s.NameRow >> 2) * 8 + (col >> 2)) * 4 + slot];
    int32_t q = (col & 2) | ((s.NameRow & 2) << 1);
    uint8_t paletteBase = static_cast<uint8_t>(((attr >> q) & 3) * 4);
    int32_t pattern = s.PatternBase + tile * 16 + s.FineRow;
    int32_t lo = Ppu.PpuMemory[pattern];
    int32_t hi = Ppu.PpuMemory[pattern + 8];
    const uint8_t* decoded = &PatternDecode[lo * 2048 + hi * 8];
    uint8_t* out = s.Row + x0;

    if (kHigh == 7 && kLow == 0) {
        // A whole tile: eight pixels at once. Entry k = 7 is the leftmost pixel,
        // so the eight decoded bytes are reversed onto the screen.
        uint64_t values;
        std::memcpy(&values, decoded, 8);
        if (values == 0) return;
        values = __builtin_bswap64(values);
        uint64_t opaque = ((values | (values >> 1)) & EveryByte) * 0xFF;
        uint64_t drawn = values + paletteBase * EveryByte;
        uint64_t old;
        std::memcpy(&old, out, 8);
        uint64_t merged = (old & ~opaque) | (drawn & opaque);
        std::memcpy(out, &merged, 8);
        return;
    }
    for (int32_t k = kHigh; k >= kLow; --k, ++out) {
        uint8_t v = decoded[k];
        if (v) *out = paletteBase + v;
    }
}

}  // namespace

void Ppu_BuildPatternDecode() {
    const int32_t* bit = Shell.BitValue;
    for (int32_t lo = 0; lo < 256; ++lo)
        for (int32_t hi = 0; hi < 256; ++hi)
            for (int32_t k = 0; k < 8; ++k)
                PatternDecode[lo * 2048 + hi * 8 + k] =
                    static_cast<uint8_t>(((lo & bit[k]) ? 1 : 0) + ((hi & bit[k]) ? 2 : 0));
}

void Ppu_DrawScanline(int32_t line) {
    Ppu_SetMirroring();
    if (static_cast<uint32_t>(line) > LastVisibleLine) return;
    if (line == 0) std::memset(Render.IndexFrame, Backdrop, FramePixels);
    if (line == LastVisibleLine) Ppu.PpuStatus |= 0x80;

    // A mid-frame $2006 write leaves ScrollY relative to the line it was made
    // on, so early lines of the next frame can fall above the strip.
    int32_t e = line + Ppu.ScrollY;
    while (e < 0) e += StripLines;
    if (e >= StripLines) e -= StripLines;

    LineSetup s;
    s.Row = &Render.IndexFrame[line * FrameWidth];
    s.NameRow = (e / 8) % 30;
    s.FineRow = e & 7;
    s.PatternBase = (Ppu.PpuCtrl & 0x10) ? 0x1000 : 0;

    int32_t tableA = Ppu.PpuCtrl & 3;
    if (e >= 240) tableA ^= 2;  // the table below
    int32_t slotA = Ppu.MirrorMap[tableA];
    int32_t slotB = Ppu.MirrorMap[tableA ^ 1];  // the table to the right

    int32_t scrollX = Ppu.ScrollX;
    int32_t coarse = scrollX >> 3;

    for (int32_t col = coarse; col < 32; ++col) {
        int32_t xRight = col * 8 - scrollX + 7;
        int32_t kTop = xRight < 7 ? xRight : 7;
        DrawTile(s, slotA, col, xRight - kTop, kTop, 0);
    }
    for (int32_t col = 0; col <= coarse; ++col) {
        int32_t xRight = col * 8 - scrollX + 263;
        int32_t kLow = xRight > 255 ? xRight - 255 : 0;
        if (kLow > 7) continue;
        DrawTile(s, slotB, col, xRight - 7, 7, kLow);
    }

    Ppu_DrawSprites(line - 1);
}
