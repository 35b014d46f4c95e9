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
constexpr uint8_t Backdrop = 16;

// Which sprites cover each row (bit n for sprite n), built from the sprite
// memory and the sprite height it was seen with, and built again whenever
// either differs. The memory is compared whole at the first row of a frame
// (any row that does not follow the last one drawn) and after any write
// announced in Render.SpriteMemoryWritten; between consecutive rows with no
// such write it cannot have changed.
struct SpriteRowTable {
    bool Built;
    bool Tall;
    int32_t LastLine;  // the row last looked up
    alignas(16) uint8_t SeenRam[256];
    uint64_t OnRow[FrameHeight];
};
SpriteRowTable Rows;

// True when the sprite memory is as last seen; where only bytes other than
// the Y bytes differ, the copy takes them and the table still holds.
bool SameSpriteYs() {
#if defined(__SSE2__)
    const auto* now = reinterpret_cast<const __m128i*>(Ppu.SpriteRam);
    auto* seen = reinterpret_cast<__m128i*>(Rows.SeenRam);
    __m128i differ = _mm_setzero_si128();
    for (int32_t i = 0; i < 16; ++i)
        differ = _mm_or_si128(differ, _mm_xor_si128(_mm_loadu_si128(now + i), seen[i]));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xFFFF) return true;
    const __m128i yByte = _mm_set1_epi32(0xFF);
    bool sameYs = _mm_movemask_epi8(
                      _mm_cmpeq_epi8(_mm_and_si128(differ, yByte), _mm_setzero_si128())) == 0xFFFF;
    for (int32_t i = 0; i < 16; ++i) seen[i] = _mm_loadu_si128(now + i);
    return sameYs;
#else
    bool sameYs = true;
    for (int32_t n = 0; n < 64; ++n) sameYs &= Rows.SeenRam[n * 4] == Ppu.SpriteRam[n * 4];
    std::memcpy(Rows.SeenRam, Ppu.SpriteRam, sizeof Rows.SeenRam);
    return sameYs;
#endif
}

// Sprite n covers rows Y + 1 to Y + height; no sprite starts above row 1.
void BuildSpriteRows(bool tall) {
    Rows.Built = true;
    Rows.Tall = tall;
    int32_t height = tall ? 16 : 8;
    for (uint64_t& rowBits : Rows.OnRow) rowBits = 0;
    for (int32_t n = 0; n < 64; ++n) {
        int32_t top = Rows.SeenRam[n * 4] + 1;
        int32_t end = top + height < FrameHeight ? top + height : FrameHeight;
        for (int32_t y = top; y < end; ++y) Rows.OnRow[y] |= uint64_t{1} << n;
    }
}

uint64_t SpritesOnRow(int32_t line, bool tall) {
    bool same = true;
    if (Render.SpriteMemoryWritten || line != Rows.LastLine + 1) {
        Render.SpriteMemoryWritten = false;
        same = SameSpriteYs();  // it also brings the copy up to date
    }
    Rows.LastLine = line;
    if (!same || !Rows.Built || Rows.Tall != tall) BuildSpriteRows(tall);
    return Rows.OnRow[line];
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

// The sprites of onRow (not empty) on row `line`.
__attribute__((noinline)) void DrawSpriteRow(int32_t line, uint64_t onRow) {
    int32_t height = (Ppu.PpuCtrl & CtrlTallSprites) ? 16 : 8;
    int32_t smallBase = (Ppu.PpuCtrl & CtrlSpritePatterns) ? 0x1000 : 0;
    int32_t leftmostX = (Ppu.PpuMask & MaskSpritesLeft) ? 0 : 8;
    uint8_t* row = &Render.IndexFrame[line * FrameWidth];
    if (Render.RowIsBackdrop[line]) {  // not drawn yet in this frame
        Render.RowIsBackdrop[line] = false;
        std::memset(row, Backdrop, FrameWidth);
    }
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
            // A clear row of the pattern claims no column and shows nothing
            // (the lower halves of tall letters, shots and bombs).
            if (!(lo | hi)) goto next;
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
    next:
        // Sprite 0 also raises the hit on its last row, over backdrop or not.
        if (n == 0 && line == top + height - 1) Ppu.PpuStatus |= StatusSpriteHit;
    }
}

}  // namespace

void Ppu_DrawSprites(int32_t line) {
    if (!(Ppu.PpuMask & MaskShowSprites)) return;
    // No sprite starts above row 1, so row -1 (the call for scanline 0) is empty.
    if (static_cast<uint32_t>(line) >= FrameHeight) return;
    uint64_t onRow = SpritesOnRow(line, (Ppu.PpuCtrl & CtrlTallSprites) != 0);
    if (onRow) DrawSpriteRow(line, onRow);
}
