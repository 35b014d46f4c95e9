// Placeholder: the sprite scanline renderer.
#include "hardware/nes_hardware.h"

void Ppu_DrawSprites(int32_t) {}
