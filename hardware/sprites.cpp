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
    // The row expected next times 256, plus the control register's height bit
    // the table was built with: a row that matches needs no checks but the
    // write flags.
    uint32_t Expected = ~0u;
    bool Built;
    bool Tall;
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

// The rows of the sprite looks last drawn: a pattern's pixel words with the
// palette added (0 where clear) and their opaque bytes, top row first, the
// flips applied. A look (tag bits 0-23: the tile, the attributes, the sprite
// height and pattern table) has one slot, shared by whichever sprite shows
// it; its rows hold while its pattern bytes are those of Planes, compared
// again (the tag's Epoch behind) at the first row of a frame and after a
// write to video memory.
constexpr int32_t LookSlots = 128;

inline int32_t LookSlot(uint64_t tag) {
    return static_cast<int32_t>((static_cast<uint32_t>(tag) * 0x9E3779B1u) >> 25);
}

// Bits 0-7 the tile, 8-15 the attributes, 16-23 the control register's
// height and pattern table bits, 31 set, 32-63 the Epoch.
uint64_t LookTag[LookSlots];
alignas(16) uint8_t LookPlanes[LookSlots][32];
uint64_t LookRows[LookSlots][16][2];  // pixels, opaque bytes
uint32_t Epoch = 1;

__attribute__((noinline)) uint64_t SpritesOnRowAfresh(int32_t line, bool tall) {
    bool same = true;
    bool newRun = static_cast<int32_t>(Rows.Expected >> 8) != line;
    if (Render.SpriteMemoryWritten || newRun) {
        Render.SpriteMemoryWritten = false;
        same = SameSpriteYs();  // it also brings the copy up to date
    }
    if (Render.SpritePatternsWritten || newRun) {
        Render.SpritePatternsWritten = false;
        Epoch += 1;
    }
    Rows.Expected = (static_cast<uint32_t>(line + 1) << 8) | (tall ? CtrlTallSprites : 0);
    if (!same || !Rows.Built || Rows.Tall != tall) BuildSpriteRows(tall);
    return Rows.OnRow[line];
}

inline uint64_t SpritesOnRow(int32_t line, uint32_t tallBit) {
    uint32_t now = (static_cast<uint32_t>(line) << 8) | tallBit;
    if (Render.SpriteMemoryWritten | Render.SpritePatternsWritten | (now != Rows.Expected))
        return SpritesOnRowAfresh(line, tallBit != 0);
    Rows.Expected = now + 256;
    return Rows.OnRow[line];
}

bool SamePlanes(const uint8_t* a, const uint8_t* b) {
#if defined(__SSE2__)
    __m128i differ =
        _mm_or_si128(_mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(b))),
                     _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16))));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xFFFF;
#else
    return std::memcmp(a, b, 32) == 0;
#endif
}

// Key: the tile in bits 0-7, the attributes in 8-15, the height and pattern
// table bits of the control register in 16-23.
__attribute__((noinline)) void DecodeSprite(int32_t slot, uint64_t tag) {
    int32_t tile = tag & 0xFF;
    int32_t attr = (tag >> 8) & 0xFF;
    uint32_t ctrl = (tag >> 16) & 0xFF;
    int32_t height = (ctrl & CtrlTallSprites) ? 16 : 8;
    int32_t base = (ctrl & CtrlSpritePatterns) ? 0x1000 : 0;
    if (height == 16) {
        base = (tile & 1) ? 0x1000 : 0;
        tile &= 0xFE;
    }
    const uint8_t* planes = &Ppu.PpuMemory[base + tile * 16];
    bool sameLook = static_cast<uint32_t>(LookTag[slot]) == static_cast<uint32_t>(tag);
    LookTag[slot] = tag;
    if (sameLook && SamePlanes(LookPlanes[slot], planes)) return;
    std::memcpy(LookPlanes[slot], planes, sizeof LookPlanes[slot]);
    uint64_t palette = static_cast<uint64_t>(16 + (attr & 3) * 4) * EveryByte;
    for (int32_t row = 0; row < height; ++row) {
        int32_t r = (attr & 0x80) ? height - 1 - row : row;
        if (r >= 8) r += 8;  // the lower half is the next tile
        // Flipped, column X shows bit 0 of the planes.
        uint64_t values = (attr & 0x40) ? MirroredPixelWord(planes[r], planes[r + 8])
                                        : PixelWord(planes[r], planes[r + 8]);
        uint64_t opaque = NonZeroBytes(values);
        LookRows[slot][row][0] = (values + palette) & opaque;
        LookRows[slot][row][1] = opaque;
    }
}

// The sprites of onRow (not empty) on row `line`. Render.SpriteTaken is all
// clear between rows: the words a row marks are cleared after it.
__attribute__((noinline)) void DrawSpriteRow(int32_t line, uint64_t onRow) {
    uint32_t ctrl = Ppu.PpuCtrl & (CtrlTallSprites | CtrlSpritePatterns);
    int32_t lastRow = (ctrl & CtrlTallSprites) ? 15 : 7;  // of a sprite
    int32_t leftmostX = (Ppu.PpuMask & MaskSpritesLeft) ? 0 : 8;
    uint64_t tagBase = (uint64_t{Epoch} << 32) | (ctrl << 16) | 0x80000000u;
    uint8_t* row = &Render.IndexFrame[line * FrameWidth];
    if (Render.RowIsBackdrop[line]) {  // not drawn yet in this frame
        Render.RowIsBackdrop[line] = false;
        std::memset(row, Backdrop, FrameWidth);
    }
    bool* taken = Render.SpriteTaken;
    bool* marked[64];
    int32_t markedCount = 0;

    // Sprite 0 comes first, so it owns every column it is opaque in: the hit
    // where one of them is not backdrop, and on its last row regardless.
    if (onRow & 1) {
        uint32_t sprite;
        std::memcpy(&sprite, Ppu.SpriteRam, 4);
        int32_t down = line - 1 - static_cast<int32_t>(sprite & 0xFF);
        int32_t x = static_cast<int32_t>(sprite >> 24);
        if (x >= leftmostX) {
            if (x <= RightmostSpriteX) {
                uint64_t tag = tagBase | ((sprite >> 8) & 0xFFFF);
                int32_t slot = LookSlot(tag);
                if (LookTag[slot] != tag) DecodeSprite(slot, tag);
                if (LookRows[slot][down & lastRow][1] & NonZeroBytes(LoadWord(row + x)))
                    Ppu.PpuStatus |= StatusSpriteHit;
            }
            if (down == lastRow) Ppu.PpuStatus |= StatusSpriteHit;
        }
    }

    for (; onRow; onRow &= onRow - 1) {  // lowest number first
        int32_t n = __builtin_ctzll(onRow);
        uint32_t sprite;
        std::memcpy(&sprite, &Ppu.SpriteRam[n * 4], 4);
        int32_t down = line - 1 - static_cast<int32_t>(sprite & 0xFF);  // rows below its top
        int32_t x = static_cast<int32_t>(sprite >> 24);
        // Left of the limit the whole sprite goes, not just its first columns.
        if (x < leftmostX) continue;

        if (x <= RightmostSpriteX) {
            uint64_t tag = tagBase | ((sprite >> 8) & 0xFFFF);
            int32_t slot = LookSlot(tag);
            if (LookTag[slot] != tag) DecodeSprite(slot, tag);
            const uint64_t* decoded = LookRows[slot][down & lastRow];
            uint64_t opaque = decoded[1];
            // A clear row of the pattern claims no column and shows nothing
            // (the lower halves of tall letters, shots and bombs).
            if (!opaque) goto next;
            bool inFront = !(sprite & 0x200000);  // attribute bit 5

            uint8_t* out = row + x;
            bool* owner = taken + x;
            uint64_t under = LoadWord(out);
            uint64_t owned = LoadWord(owner);
            // The lowest-numbered opaque sprite owns a column even where the
            // background hides it; a behind sprite shows over backdrop only.
            uint64_t claims = opaque & ~(owned * 0xFF);
            uint64_t overBackground = NonZeroBytes(under);  // low two bits, 0 only for backdrop
            uint64_t draws = inFront ? claims : claims & ~overBackground;
            under = (under & ~draws) | (decoded[0] & draws);
            owned |= opaque & EveryByte;
            StoreWord(out, under);
            StoreWord(owner, owned);
            marked[markedCount++] = owner;
        }
    next:;
    }
    while (markedCount) StoreWord(marked[--markedCount], 0);
}

}  // namespace

void Ppu_DrawSprites(int32_t line) {
    if (!(Ppu.PpuMask & MaskShowSprites)) return;
    // No sprite starts above row 1, so row -1 (the call for scanline 0) is empty.
    if (static_cast<uint32_t>(line) >= FrameHeight) return;
    uint64_t onRow = SpritesOnRow(line, Ppu.PpuCtrl & CtrlTallSprites);
    if (onRow) DrawSpriteRow(line, onRow);
}
