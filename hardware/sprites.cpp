// The sprite scanline renderer: the sprites of one finished background row,
// lowest-numbered sprite first, and the sprite-0 hit.
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "hardware/nes_hardware.h"
#include "hardware/pixel_words.h"

namespace {

constexpr int32_t RightmostSpriteX = 247;  // X of 248 or more is not drawn at all
// Every sprite is tested against the row, without a branch per sprite: bit n
// of the result is set when sprite n covers it (first row Y + 1, height rows).
uint64_t SpritesOnRow(int32_t line, int32_t height) {
    if (line < 1) return 0;  // no sprite starts above row 1
    uint64_t onRow = 0;
#if defined(__SSE2__)
    // Sixteen sprites a step, their Y bytes (the low byte of each 32-bit entry)
    // packed side by side: covered when Y <= line - 1 and line - 1 - Y < height.
    const __m128i yByte = _mm_set1_epi32(0xFF);
    const __m128i lastTop = _mm_set1_epi8(static_cast<char>(line - 1));
    const __m128i deepest = _mm_set1_epi8(static_cast<char>(height - 1));
    const __m128i zero = _mm_setzero_si128();
    const auto* entries = reinterpret_cast<const __m128i*>(Ppu.SpriteRam);
    for (int32_t g = 0; g < 4; ++g, entries += 4) {
        __m128i y01 = _mm_packs_epi32(_mm_and_si128(_mm_loadu_si128(entries), yByte),
                                      _mm_and_si128(_mm_loadu_si128(entries + 1), yByte));
        __m128i y23 = _mm_packs_epi32(_mm_and_si128(_mm_loadu_si128(entries + 2), yByte),
                                      _mm_and_si128(_mm_loadu_si128(entries + 3), yByte));
        __m128i y = _mm_packus_epi16(y01, y23);
        __m128i started = _mm_cmpeq_epi8(_mm_subs_epu8(y, lastTop), zero);
        __m128i notEnded = _mm_cmpeq_epi8(_mm_subs_epu8(_mm_subs_epu8(lastTop, y), deepest), zero);
        uint32_t bits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_and_si128(started, notEnded)));
        onRow |= static_cast<uint64_t>(bits) << (g * 16);
    }
#else
    for (int32_t n = 0; n < 64; ++n) {
        uint32_t r = static_cast<uint32_t>(line - 1 - Ppu.SpriteRam[n * 4]);
        onRow |= static_cast<uint64_t>(r < static_cast<uint32_t>(height)) << n;
    }
#endif
    return onRow;
}

// Every column free again; plain stores, which for a few hundred bytes start
// sooner than a string fill.
void ClearTaken(bool* taken) {
    static_assert(sizeof Render.SpriteTaken <= 272);
#if defined(__SSE2__)
    for (int32_t x = 0; x < 256; x += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(taken + x), _mm_setzero_si128());
    StoreWord(taken + 256, 0);
    taken[264] = false;
#else
    std::memset(taken, 0, sizeof Render.SpriteTaken);
#endif
}

}  // namespace

void Ppu_DrawSprites(int32_t line) {
    if (!(Ppu.PpuMask & MaskShowSprites)) return;
    // No sprite starts above row 1, so row -1 (the call for scanline 0) is empty.
    if (static_cast<uint32_t>(line) >= FrameHeight) return;

    int32_t height = (Ppu.PpuCtrl & CtrlTallSprites) ? 16 : 8;
    int32_t smallBase = (Ppu.PpuCtrl & CtrlSpritePatterns) ? 0x1000 : 0;
    int32_t leftmostX = (Ppu.PpuMask & MaskSpritesLeft) ? 0 : 8;
    uint8_t* row = &Render.IndexFrame[line * FrameWidth];
    uint64_t onRow = SpritesOnRow(line, height);
    if (!onRow) return;
    Render.RowIsBackdrop[line] = false;
    bool* taken = Render.SpriteTaken;
    ClearTaken(taken);

    for (; onRow; onRow &= onRow - 1) {  // lowest number first
        int32_t n = __builtin_ctzll(onRow);
        const uint8_t* sprite = &Ppu.SpriteRam[n * 4];
        int32_t top = sprite[0] + 1;
        int32_t x = sprite[3];
        // Left of the limit the whole sprite goes, not just its first columns.
        if (x < leftmostX) continue;

        if (x <= RightmostSpriteX) {
            int32_t tile = sprite[1];
            int32_t attr = sprite[2];
            int32_t base = smallBase;
            if (height == 16) {
                base = (tile & 1) ? 0x1000 : 0;
                tile &= 0xFE;
            }
            int32_t r = (attr & 0x80) ? top - line - 1 : line - top;
            r &= height - 1;
            if (r >= 8) r += 8;  // the lower half is the next tile
            int32_t pattern = base + tile * 16 + r;
            int32_t lo = Ppu.PpuMemory[pattern];
            int32_t hi = Ppu.PpuMemory[pattern + 8];
            uint64_t palette = static_cast<uint64_t>(16 + (attr & 3) * 4) * EveryByte;
            bool inFront = !(attr & 0x20);

            // Flipped, column X shows bit 0 of the planes.
            uint64_t values = (attr & 0x40) ? MirroredPixelWord(lo, hi) : PixelWord(lo, hi);

            uint8_t* out = row + x;
            bool* owner = taken + x;
            uint64_t under = LoadWord(out);
            uint64_t owned = LoadWord(owner);
            uint64_t opaque = NonZeroBytes(values);
            // The lowest-numbered opaque sprite owns a column even where the
            // background hides it; a behind sprite shows over backdrop only.
            uint64_t claims = opaque & ~(owned * 0xFF);
            uint64_t overBackground = NonZeroBytes(under);  // low two bits, 0 only for backdrop
            if (n == 0 && (claims & overBackground)) Ppu.PpuStatus |= StatusSpriteHit;
            uint64_t draws = inFront ? claims : claims & ~overBackground;
            under = (under & ~draws) | ((values + palette) & draws);
            owned |= opaque & EveryByte;
            StoreWord(out, under);
            StoreWord(owner, owned);
        }
        // Sprite 0 also raises the hit on its last row, over backdrop or not.
        if (n == 0 && line == top + height - 1) Ppu.PpuStatus |= StatusSpriteHit;
    }
}
