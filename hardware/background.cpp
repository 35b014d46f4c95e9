// The background scanline renderer: one line of tiles from the name tables at
// the current scroll, drawn into IndexFrame as palette indices.
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "hardware/nes_hardware.h"
#include "hardware/pixel_words.h"
#include "shell/blank_background.h"

RenderState Render;
uint8_t PatternDecode[256 * 256 * 8];
uint64_t PlaneBits[256];

namespace {

constexpr int32_t LastVisibleLine = 239;
constexpr int32_t StripLines = 480;  // two tables stacked vertically
constexpr uint8_t Backdrop = 16;
constexpr int32_t RowNameBytes = 32 * 4;        // one tile row of all four slots
constexpr int32_t BlockAttributeBytes = 8 * 4;  // one attribute row of all four slots

// The 33 tiles that one tile row shows of two tables side by side (table A's
// columns 0..31, then table B's, from the coarse scroll on), worked out once
// and kept while the tables shown, the pattern table, the coarse scroll and
// the row's name and attribute bytes stay the same. The pattern rows
// themselves are read afresh on every line.
struct TileRow {
    bool Built;
    int32_t Row;
    int32_t SlotA, SlotB;
    int32_t PatternBase;
    int32_t Coarse;
    alignas(16) uint8_t Names[RowNameBytes];  // the bytes the tiles were taken from
    alignas(16) uint8_t Attributes[BlockAttributeBytes];
    int32_t Pattern[64];   // the tile's first pattern byte in PpuMemory
    uint64_t Palette[64];  // its palette times 4, in every byte
};
TileRow Tiles;

// One line of the two tables, whole tiles from the coarse scroll on: screen
// column x is byte x + fine scroll. Colour 0 is stored as palette * 4, so its
// low two bits mark it transparent.
alignas(16) uint8_t LineTiles[33 * 8 + 8];

bool SameBytes(const uint8_t* a, const uint8_t* b, int32_t count) {
#if defined(__SSE2__)
    __m128i differ = _mm_setzero_si128();
    for (int32_t i = 0; i < count; i += 16)
        differ = _mm_or_si128(
            differ, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xFFFF;
#else
    return std::memcmp(a, b, static_cast<size_t>(count)) == 0;
#endif
}

void EnsureTileRow(int32_t row, int32_t slotA, int32_t slotB, int32_t patternBase, int32_t coarse) {
    const uint8_t* names = &Ppu.NameTableRam[row * RowNameBytes];
    const uint8_t* attributes = &Ppu.NameTableRam[(960 + (row >> 2) * 8) * 4];
    if (Tiles.Built && Tiles.Row == row && Tiles.SlotA == slotA && Tiles.SlotB == slotB &&
        Tiles.PatternBase == patternBase && Tiles.Coarse == coarse &&
        SameBytes(Tiles.Names, names, RowNameBytes) &&
        SameBytes(Tiles.Attributes, attributes, BlockAttributeBytes))
        return;
    Tiles.Built = true;
    Tiles.Row = row;
    Tiles.SlotA = slotA;
    Tiles.SlotB = slotB;
    Tiles.PatternBase = patternBase;
    Tiles.Coarse = coarse;
    std::memcpy(Tiles.Names, names, RowNameBytes);
    std::memcpy(Tiles.Attributes, attributes, BlockAttributeBytes);
    int32_t rowShift = (row & 2) << 1;  // the lower two tile rows of a block
    for (int32_t i = coarse; i <= coarse + 32; ++i) {
        int32_t col = i & 31;
        int32_t slot = i < 32 ? slotA : slotB;
        int32_t tile = names[col * 4 + slot];
        int32_t attr = attributes[(col >> 2) * 4 + slot];
        Tiles.Pattern[i] = patternBase + tile * 16;
        Tiles.Palette[i] =
            static_cast<uint64_t>(((attr >> ((col & 2) | rowShift)) & 3) * 4) * EveryByte;
    }
}

// Tiles first .. first + count - 1 of the row at fine row f into LineTiles.
void BuildLineTiles(int32_t first, int32_t count, int32_t fineRow) {
    const uint8_t* patterns = &Ppu.PpuMemory[fineRow];
    uint8_t* out = LineTiles;
    for (int32_t i = first; i < first + count; ++i, out += 8) {
        const uint8_t* planes = &patterns[Tiles.Pattern[i]];
        StoreWord(out, PixelWord(planes[0], planes[8]) + Tiles.Palette[i]);
    }
}

// The 256 pixels from LineTiles + fine over the row; colour 0 leaves the pixel
// underneath.
void MergeLine(int32_t fine, uint8_t* row) {
    const uint8_t* in = &LineTiles[fine];
#if defined(__SSE2__)
    const __m128i lowBits = _mm_set1_epi8(3);
    for (int32_t x = 0; x < FrameWidth; x += 16) {
        __m128i drawn = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        __m128i clear = _mm_cmpeq_epi8(_mm_and_si128(drawn, lowBits), _mm_setzero_si128());
        __m128i merged = _mm_or_si128(_mm_and_si128(clear, old), _mm_andnot_si128(clear, drawn));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), merged);
    }
#else
    for (int32_t x = 0; x < FrameWidth; x += 8) {
        uint64_t drawn = LoadWord(in + x);
        uint64_t opaque = NonZeroBytes(drawn);
        StoreWord(row + x, (LoadWord(row + x) & ~opaque) | (drawn & opaque));
    }
#endif
}

}  // namespace

void Ppu_BuildPatternDecode() {
    const int32_t* bit = Shell.BitValue;
    for (int32_t lo = 0; lo < 256; ++lo)
        for (int32_t hi = 0; hi < 256; ++hi)
            for (int32_t k = 0; k < 8; ++k)
                PatternDecode[lo * 2048 + hi * 8 + k] =
                    static_cast<uint8_t>(((lo & bit[k]) ? 1 : 0) + ((hi & bit[k]) ? 2 : 0));
    for (int32_t b = 0; b < 256; ++b)
        PlaneBits[b] = __builtin_bswap64(LoadWord(&PatternDecode[b * 2048]));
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

    int32_t tableA = Ppu.PpuCtrl & 3;
    if (e >= 240) tableA ^= 2;  // the table below; table B is to the right of A
    // Table A from coarse column c, then table B from column 0: screen column
    // x is pixel x + ScrollX of the two tables side by side.
    int32_t coarse = Ppu.ScrollX >> 3;
    int32_t fine = Ppu.ScrollX & 7;
    EnsureTileRow((e / 8) % 30, Ppu.MirrorMap[tableA], Ppu.MirrorMap[tableA ^ 1],
                  (Ppu.PpuCtrl & 0x10) ? 0x1000 : 0, coarse);
    BuildLineTiles(coarse, fine ? 33 : 32, e & 7);
    MergeLine(fine, &Render.IndexFrame[line * FrameWidth]);

    Ppu_DrawSprites(line - 1);
}
