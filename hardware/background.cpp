// Placeholder: the background scanline renderer.
#include "hardware/nes_hardware.h"

RenderState Render;
uint8_t PatternDecode[256 * 256 * 8];

void Ppu_BuildPatternDecode() {}
void Ppu_DrawScanline(int32_t line) {
    Ppu_SetMirroring();
    if (line == 239) Ppu.PpuStatus |= 0x80;
}
