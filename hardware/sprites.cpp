// The sprite scanline renderer: the sprites of one finished background row,
// lowest-numbered sprite first, and the sprite-0 hit.
#include <cstring>

#include "hardware/nes_hardware.h"
#include "shell/blank_background.h"

namespace {

constexpr uint8_t SpriteHitBit = 0x40;
constexpr int32_t RightmostSpriteX = 247;  // X of 248 or more is not drawn at all

}  // namespace

void Ppu_DrawSprites(int32_t line) {
    if (!(Ppu.PpuMask & 0x10)) return;
    // No sprite starts above row 1, so row -1 (the call for scanline 0) is empty.
    if (static_cast<uint32_t>(line) >= FrameHeight) return;

    int32_t height = (Ppu.PpuCtrl & 0x20) ? 16 : 8;
    int32_t smallBase = (Ppu.PpuCtrl & 0x08) ? 0x1000 : 0;
    int32_t leftmostX = (Ppu.PpuMask & 0x08) ? 0 : 8;
    const int32_t* bit = Shell.BitValue;
    uint8_t* row = &Render.IndexFrame[line * FrameWidth];
    bool* taken = Render.SpriteTaken;
    std::memset(taken, 0, sizeof Render.SpriteTaken);

    for (int32_t n = 0; n < 64; ++n) {
        const uint8_t* sprite = &Ppu.SpriteRam[n * 4];
        int32_t top = sprite[0] + 1;  // a sprite starts on the row after its Y
        if (line < top || line >= top + height) continue;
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
            uint8_t palette = static_cast<uint8_t>(16 + (attr & 3) * 4);
            bool inFront = !(attr & 0x20);
            bool flipX = attr & 0x40;

            for (int32_t c = 0; c < 8; ++c) {
                int32_t b = flipX ? c : 7 - c;
                uint8_t v = static_cast<uint8_t>(((lo & bit[b]) ? 1 : 0) + ((hi & bit[b]) ? 2 : 0));
                if (!v) continue;
                int32_t column = x + c;
                // The lowest-numbered opaque sprite owns the column even where
                // the background hides it.
                if (taken[column]) continue;
                uint8_t under = row[column];
                if (n == 0 && (under & 3)) Ppu.PpuStatus |= SpriteHitBit;
                if (inFront || !(under & 3)) row[column] = palette + v;
                taken[column] = true;
            }
        }
        // Sprite 0 also raises the hit on its last row, over backdrop or not.
        if (n == 0 && line == top + height - 1) Ppu.PpuStatus |= SpriteHitBit;
    }
}
