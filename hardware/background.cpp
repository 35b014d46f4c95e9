// The background scanline renderer: one line of tiles from the name tables at
// the current scroll, drawn into IndexFrame as palette indices.
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUORIX_X86 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "hardware/nes_hardware.h"
#include "hardware/pixel_words.h"
#include "shell/shell_state.h"

RenderState Render;
uint8_t PatternDecode[256 * 256 * 8];
uint64_t PlaneBits[256];

namespace {

constexpr int32_t LastVisibleLine = 239;
constexpr int32_t StripLines = 480;  // two tables stacked vertically
constexpr uint8_t Backdrop = 16;
constexpr int32_t RowNameBytes = 32 * 4;        // one tile row of all four slots
constexpr int32_t BlockAttributeBytes = 8 * 4;  // one attribute row of all four slots

// The 60 tile rows of the strip (the base table's 30, then the 30 of the
// table below it), each as the eight lines of pixels of the 33 tiles it shows
// of two tables side by side: table A's columns from the coarse scroll on,
// then table B's. Screen column x of a line is byte x + fine scroll. Colour 0
// is stored as palette * 4, so its low two bits mark it transparent.
//
// A tile row is built from whole tiles once and kept while everything it was
// built from stays the same: the tables shown, the pattern table, the coarse
// scroll (its look), the row's name and attribute bytes and its tiles' pattern
// bytes. Every line checks the look before it uses the row, and the bytes when
// the row has not been compared in this round: rounds start at line 0 and
// after each write to video memory. Look and round are one tag, so a line
// that finds its row as it was takes it by one compare.
struct TileRow {
    uint64_t Tag;  // the round in the upper half, the look in the lower; 0 before the first build
    alignas(16) uint8_t Names[RowNameBytes];  // the bytes it was built from
    alignas(16) uint8_t Attributes[BlockAttributeBytes];
    // The row's different tiles, each once: where their pattern bytes are
    // (TileCount used) and those bytes as they were built from.
    alignas(16) uint8_t Planes[33][16];
    uint16_t Offset[33];
    int32_t TileCount;
    alignas(16) uint8_t Pixels[8][33 * 8 + 8];  // 8 spare: whole 16-byte reads from any fine scroll
};
TileRow TileRows[60];
uint32_t CompareRound = 1;
uint32_t LastLookKey = ~0u;  // what LastLook was worked out from, ~0 for nothing
uint32_t LastLook;

// The look of a tile row: never 0.
constexpr uint32_t TileLook(uint32_t slotA, uint32_t slotB, uint32_t patternBase, uint32_t coarse) {
    return 0x80000000u | (patternBase >> 12) << 24 | coarse << 16 | slotB << 8 | slotA;
}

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

bool SamePatterns(const TileRow& r, int32_t patternBase) {
    const uint8_t* patterns = &Ppu.PpuMemory[patternBase];
#if defined(__SSE2__)
    __m128i differ = _mm_setzero_si128();
    for (int32_t i = 0; i < r.TileCount; ++i)
        differ = _mm_or_si128(
            differ,
            _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(patterns + r.Offset[i])),
                          _mm_load_si128(reinterpret_cast<const __m128i*>(r.Planes[i]))));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xFFFF;
#else
    for (int32_t i = 0; i < r.TileCount; ++i)
        if (std::memcmp(&patterns[r.Offset[i]], r.Planes[i], 16) != 0) return false;
    return true;
#endif
}

void BuildTileRow(TileRow& r, int32_t row, int32_t slotA, int32_t slotB, int32_t patternBase,
                  int32_t coarse, const uint8_t* names, const uint8_t* attributes) {
    std::memcpy(r.Names, names, RowNameBytes);
    std::memcpy(r.Attributes, attributes, BlockAttributeBytes);
    int32_t rowShift = (row & 2) << 1;  // the lower two tile rows of a block
    uint64_t seen[4] = {};
    r.TileCount = 0;
    for (int32_t i = 0; i < 33; ++i) {
        int32_t col = (coarse + i) & 31;
        int32_t slot = coarse + i < 32 ? slotA : slotB;
        int32_t tile = names[col * 4 + slot];
        int32_t attr = attributes[(col >> 2) * 4 + slot];
        uint64_t palette =
            static_cast<uint64_t>(((attr >> ((col & 2) | rowShift)) & 3) * 4) * EveryByte;
        const uint8_t* planes = &Ppu.PpuMemory[patternBase + tile * 16];
        if (!(seen[tile >> 6] & (uint64_t{1} << (tile & 63)))) {
            seen[tile >> 6] |= uint64_t{1} << (tile & 63);
            r.Offset[r.TileCount] = static_cast<uint16_t>(tile * 16);
            std::memcpy(r.Planes[r.TileCount], planes, 16);
            r.TileCount += 1;
        }
        for (int32_t f = 0; f < 8; ++f) {
            uint64_t values = PixelWord(planes[f], planes[f + 8]);
            uint64_t opaque = NonZeroBytes(values);
            StoreWord(&r.Pixels[f][i * 8],
                      ((values + palette) & opaque) | (Backdrop * EveryByte & ~opaque));
        }
    }
}

// Tile row t of the strip made as it stands now, for the look given, and
// marked compared in this round (tag).
__attribute__((noinline)) void RefreshTileRow(TileRow& r, int32_t t, uint32_t look, uint64_t tag) {
    int32_t slotA = look & 0xFF, slotB = (look >> 8) & 0xFF;
    int32_t coarse = (look >> 16) & 0xFF, patternBase = ((look >> 24) & 1) << 12;
    int32_t row = t % 30;
    const uint8_t* names = &Ppu.NameTableRam[row * RowNameBytes];
    const uint8_t* attributes = &Ppu.NameTableRam[(960 + (row >> 2) * 8) * 4];
    if (static_cast<uint32_t>(r.Tag) != look || !SameBytes(r.Names, names, RowNameBytes) ||
        !SameBytes(r.Attributes, attributes, BlockAttributeBytes) || !SamePatterns(r, patternBase))
        BuildTileRow(r, row, slotA, slotB, patternBase, coarse, names, attributes);
    r.Tag = tag;
}

#if QUORIX_X86
// Whether this processor copies lines 32 bytes at a time; set at line 0.
bool CopyWide;

__attribute__((target("avx2"))) void CopyLineAvx2(uint8_t* row, const uint8_t* in) {
    for (int32_t x = 0; x < FrameWidth; x += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x)));
}
#endif

// 256 pixels of a tile row's line over the frame's row; colour 0 leaves the
// pixel underneath.
void MergeLine(const uint8_t* in, int32_t line) {
    uint8_t* row = &Render.IndexFrame[line * FrameWidth];
    if (Render.RowIsBackdrop[line]) {
        Render.RowIsBackdrop[line] = false;
#if QUORIX_X86
        if (CopyWide) {
            CopyLineAvx2(row, in);
            return;
        }
#endif
#if defined(__SSE2__)
        for (int32_t x = 0; x < FrameWidth; x += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)));
#else
        std::memcpy(row, in, FrameWidth);
#endif
        return;
    }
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

// Every row undrawn: a new frame. Each row is filled as it is drawn, not here.
void StartFrame() {
#if QUORIX_X86
    CopyWide = __builtin_cpu_supports("avx2");
#endif
#if defined(__SSE2__)
    static_assert(FrameHeight % 16 == 0);
    for (int32_t y = 0; y < FrameHeight; y += 16)
        _mm_store_si128(reinterpret_cast<__m128i*>(Render.RowIsBackdrop + y), _mm_set1_epi8(1));
#else
    std::memset(Render.RowIsBackdrop, true, FrameHeight);
#endif
}

// Line 0 or a write to video memory: every tile row compares its bytes again
// before its next use.
__attribute__((noinline)) void NewCompareRound(int32_t line) {
    if (line == 0) StartFrame();
    Render.VideoMemoryWritten = false;
    if (++CompareRound == 0) {  // no tag may hold a round that comes again
        for (TileRow& r : TileRows) r.Tag = 0;
        CompareRound = 1;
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
    for (int32_t b = 0; b < 256; ++b)
        PlaneBits[b] = __builtin_bswap64(LoadWord(&PatternDecode[b * 2048]));
}

void Ppu_FillUndrawnRows() {
    for (int32_t y = 0; y < FrameHeight; y += 16) {
#if defined(__SSE2__)
        __m128i undrawn =
            _mm_load_si128(reinterpret_cast<const __m128i*>(Render.RowIsBackdrop + y));
        if (_mm_movemask_epi8(undrawn) == 0 &&
            _mm_movemask_epi8(_mm_cmpeq_epi8(undrawn, _mm_setzero_si128())) == 0xFFFF)
            continue;
#endif
        for (int32_t k = y; k < y + 16; ++k)
            if (Render.RowIsBackdrop[k])
                std::memset(&Render.IndexFrame[k * FrameWidth], Backdrop, FrameWidth);
    }
}

void Ppu_DrawScanline(int32_t line) {
    Ppu_SetMirroring();
    if (static_cast<uint32_t>(line) > LastVisibleLine) return;
    if (line == 0 || Render.VideoMemoryWritten) NewCompareRound(line);
    if (line == LastVisibleLine) Ppu.PpuStatus |= StatusVBlank;

    // A mid-frame $2006 write leaves ScrollY relative to the line it was made
    // on, so early lines of the next frame can fall above the strip.
    int32_t e = line + Ppu.ScrollY;
    while (e < 0) e += StripLines;
    if (e >= StripLines) e -= StripLines;

    // The look hangs on the control register, the scroll and the strip's half
    // alone, the mirroring being set afresh above: kept from the last line.
    uint32_t lookKey = uint32_t{Ppu.PpuCtrl} << 9 | uint32_t{Ppu.ScrollX} << 1 | (e >= 240);
    if (lookKey != LastLookKey) {
        int32_t tableA = Ppu.PpuCtrl & CtrlNameTable;
        if (e >= 240) tableA ^= 2;  // the table below; table B is to the right of A
        // Table A from coarse column c, then table B from column 0: screen
        // column x is pixel x + ScrollX of the two tables side by side.
        LastLook = TileLook(Ppu.MirrorMap[tableA], Ppu.MirrorMap[tableA ^ 1],
                            (Ppu.PpuCtrl & CtrlBackPatterns) ? 0x1000 : 0, Ppu.ScrollX >> 3u);
        LastLookKey = lookKey;
    }
    uint32_t look = LastLook;
    uint64_t tag = uint64_t{CompareRound} << 32 | look;
    TileRow& r = TileRows[e >> 3];
    if (r.Tag != tag) RefreshTileRow(r, e >> 3, look, tag);
    MergeLine(&r.Pixels[e & 7][Ppu.ScrollX & 7], line);

    Ppu_DrawSprites(line - 1);
}
