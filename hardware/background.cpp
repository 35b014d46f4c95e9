// The background scanline renderer: one line of tiles from the name tables at
// the current scroll, drawn into IndexFrame as palette indices.
#include <bit>
#include <cstring>

#include "hardware/nes_hardware.h"
#include "shell/shell_state.h"

RenderState Render;
uint8_t PatternDecode[256 * 256 * 8];

namespace {

constexpr int32_t LastVisibleLine = 239;
constexpr int32_t StripLines = 480;  // two tables stacked vertically
constexpr uint8_t Backdrop = 16;
constexpr uint64_t EveryByte = 0x0101010101010101ull;
// Eight pixels are handled as one 64-bit word, the leftmost in its lowest byte.
static_assert(std::endian::native == std::endian::little);

// One line of one name table: where its tiles, attributes and pattern rows are.
struct TableLine {
    const uint8_t* Names;       // column col's tile at Names[col * 4]
    const uint8_t* Attributes;  // column col's attribute byte at Attributes[(col >> 2) * 4]
    int32_t RowShift;           // 0 for the upper two tile rows of a block, 4 for the lower
    const uint8_t* Patterns;    // tile t's fine-row planes at Patterns[t * 16] and [t * 16 + 8]
};

TableLine TableLineOf(int32_t slot, int32_t row, int32_t fineRow, int32_t patternBase) {
    const uint8_t* names = Ppu.NameTableRam;
    return {&names[row * 32 * 4 + slot], &names[(960 + (row >> 2) * 8) * 4 + slot], (row & 2) << 1,
            &Ppu.PpuMemory[patternBase + fineRow]};
}

// Tile col's pattern row as eight decoded pixel values, leftmost in the lowest
// byte (decode entry k = 7 is the leftmost pixel), and its palette times 4.
// Takes the line by value so that its pointers stay in registers while the
// frame is written.
inline uint64_t TilePixels(TableLine t, int32_t col, uint64_t& paletteBase) {
    int32_t tile = t.Names[col * 4];
    int32_t attr = t.Attributes[(col >> 2) * 4];
    paletteBase = static_cast<uint64_t>(((attr >> ((col & 2) | t.RowShift)) & 3) * 4);
    const uint8_t* planes = &t.Patterns[tile * 16];
    uint64_t values;
    std::memcpy(&values, &PatternDecode[planes[0] * 2048 + planes[8] * 8], 8);
    return __builtin_bswap64(values);
}

// Whole tiles first to last - 1, eight pixels at once from screen column x.
// Colour 0 leaves the pixel underneath.
void DrawWholeTiles(TableLine t, int32_t first, int32_t last, uint8_t* out) {
    for (int32_t col = first; col < last; ++col, out += 8) {
        uint64_t paletteBase;
        uint64_t values = TilePixels(t, col, paletteBase);
        uint64_t opaque = ((values | (values >> 1)) & EveryByte) * 0xFF;
        uint64_t drawn = values + paletteBase * EveryByte;
        uint64_t old;
        std::memcpy(&old, out, 8);
        uint64_t merged = (old & ~opaque) | (drawn & opaque);
        std::memcpy(out, &merged, 8);
    }
}

// Pixels from .. to - 1 of tile col (0 the leftmost), the first at out.
void DrawTilePart(TableLine t, int32_t col, int32_t from, int32_t to, uint8_t* out) {
    uint64_t paletteBase;
    uint64_t values = TilePixels(t, col, paletteBase);
    for (int32_t i = from; i < to; ++i, ++out) {
        uint8_t v = static_cast<uint8_t>(values >> (i * 8));
        if (v) *out = static_cast<uint8_t>(paletteBase + v);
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
    if (line == LastVisibleLine) Ppu.PpuStatus |= StatusVBlank;

    // A mid-frame $2006 write leaves ScrollY relative to the line it was made
    // on, so early lines of the next frame can fall above the strip.
    int32_t e = line + Ppu.ScrollY;
    while (e < 0) e += StripLines;
    if (e >= StripLines) e -= StripLines;

    int32_t row = (e / 8) % 30;
    int32_t fineRow = e & 7;
    int32_t patternBase = (Ppu.PpuCtrl & CtrlBackPatterns) ? 0x1000 : 0;
    int32_t tableA = Ppu.PpuCtrl & CtrlNameTable;
    if (e >= 240) tableA ^= 2;  // the table below
    TableLine a = TableLineOf(Ppu.MirrorMap[tableA], row, fineRow, patternBase);
    TableLine b =
        TableLineOf(Ppu.MirrorMap[tableA ^ 1], row, fineRow, patternBase);  // to the right

    // Table A from coarse column c, its first tile cut by the fine scroll; then
    // table B from column 0, filling the fine-scroll width at the right edge.
    uint8_t* out = &Render.IndexFrame[line * FrameWidth];
    int32_t coarse = Ppu.ScrollX >> 3;
    int32_t fine = Ppu.ScrollX & 7;
    if (fine == 0) {
        DrawWholeTiles(a, coarse, 32, out);
        DrawWholeTiles(b, 0, coarse, out + 256 - coarse * 8);
    } else {
        DrawTilePart(a, coarse, fine, 8, out);
        DrawWholeTiles(a, coarse + 1, 32, out + 8 - fine);
        DrawWholeTiles(b, 0, coarse, out + 256 - Ppu.ScrollX);
        DrawTilePart(b, coarse, 0, fine, out + 256 - fine);
    }

    Ppu_DrawSprites(line - 1);
}
