// Placeholder: the picture processor's ports.
#include "hardware/nes_hardware.h"

PpuState Ppu;

uint8_t Ppu_ReadPort(int32_t) { return Ppu.PpuLatch; }
void Ppu_WritePort(int32_t port, uint8_t value) {
    if (port == 0) Ppu.PpuCtrl = value;
    if (port == 1) Ppu.PpuMask = value;
}
void Ppu_SetMirroring() {
    Ppu.MirrorMap[0] = 0;
    Ppu.MirrorMap[1] = 0;
    Ppu.MirrorMap[2] = 1;
    Ppu.MirrorMap[3] = 1;
}
