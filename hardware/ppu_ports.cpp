// The picture processor's eight ports, its video memory and the name-table
// storage. Every write has already been stored in PpuLatch by the bus.
#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"

PpuState Ppu;

namespace {

constexpr int32_t VisibleLines = 240;

bool InNameTables(int32_t address) {
    return (address & 0x3000) == 0x2000;
}

uint8_t& NameTableByte(int32_t address) {
    int32_t table = (address >> 10) & 3;
    int32_t offset = address & 0x3FF;
    return Ppu.NameTableRam[offset * 4 + Ppu.MirrorMap[table]];
}

void StepVramAddr() {
    int32_t step = (Ppu.PpuCtrl & CtrlStep32) ? 32 : 1;
    Ppu.VramAddr = (Ppu.VramAddr + step) & 0x3FFF;
}

uint8_t ReadStatus() {
    uint8_t result = Ppu.PpuStatus | (Ppu.PpuLatch & 0x1F);
    Ppu.FirstWrite = true;
    if (result & StatusVBlank) Ppu.PpuStatus &= 0x60;
    return result;
}

// Buffered: a read returns what the previous read (or write) left in the latch.
uint8_t ReadData() {
    uint8_t result = Ppu.PpuLatch;
    int32_t address = Ppu.VramAddr & 0x3FFF;
    Ppu.PpuLatch = InNameTables(address) ? NameTableByte(address) : Ppu.PpuMemory[address];
    StepVramAddr();
    return result;
}

uint8_t ReadSpriteData() {
    uint8_t result = Ppu.PpuLatch;
    Ppu.PpuLatch = Ppu.SpriteRam[Ppu.SpriteAddr & 0xFF];
    Ppu.SpriteAddr = (Ppu.SpriteAddr + 1) & 0xFF;
    return result;
}

void WriteScroll(uint8_t value) {
    if (Ppu.FirstWrite) {
        Ppu.FineX = value & 7;
        Ppu.ScrollX = value;
        Ppu.FirstWrite = false;
    } else {
        Ppu.ScrollY = value > 240 ? 0 : value;
        Ppu.FirstWrite = true;
    }
}

void WriteAddress(uint8_t value) {
    if (Ppu.FirstWrite) {
        Ppu.VramAddr = ((value & 0x3F) << 8) | (Ppu.VramAddr & 0xFF);
        Ppu.FirstWrite = false;
    } else {
        Ppu.VramAddr = (Ppu.VramAddr & 0x7F00) | value;
        Ppu.FirstWrite = true;
    }
    if (!(Ppu.PpuMask & MaskShowSprites)) return;
    // The address doubles as the scroll: coarse column and row, fine row in
    // bits 12-14. The renderer adds the scanline, so a mid-frame write is taken
    // relative to the line it happens on, which can leave ScrollY negative.
    Ppu.ScrollX = static_cast<uint8_t>(((Ppu.VramAddr & 0x1F) << 3) + Ppu.FineX);
    Ppu.ScrollY = (((Ppu.VramAddr >> 5) & 0x1F) << 3) | ((Ppu.VramAddr >> 12) & 7);
    if (Machine.CurrentScanline < VisibleLines) Ppu.ScrollY -= Machine.CurrentScanline;
}

void WriteData(uint8_t value) {
    int32_t address = Ppu.VramAddr & 0x3FFF;
    if (InNameTables(address)) {
        NameTableByte(address) = value;
    } else {
        Ppu.PpuMemory[address] = value;
        // $3F00 and $3F10 are one entry: the backdrop.
        if ((address & 0xFFEF) == 0x3F00) Ppu.PpuMemory[address ^ 0x10] = value;
    }
    Render.VideoMemoryWritten = true;
    Render.SpritePatternsWritten = true;
    StepVramAddr();
    Ppu.FirstWrite = true;
}

}  // namespace

uint8_t Ppu_ReadPort(int32_t port) {
    switch (port & 7) {
        case 2: return ReadStatus();
        case 3: return 0;
        case 4: return ReadSpriteData();
        case 7: return ReadData();
        default: return Ppu.PpuLatch;
    }
}

void Ppu_WritePort(int32_t port, uint8_t value) {
    switch (port & 7) {
        case 0: Ppu.PpuCtrl = value; break;
        case 1: Ppu.PpuMask = value; break;
        case 3: Ppu.SpriteAddr = value; break;
        case 4:
            Ppu.SpriteRam[Ppu.SpriteAddr & 0xFF] = value;
            Ppu.SpriteAddr = (Ppu.SpriteAddr + 1) & 0xFF;
            Render.SpriteMemoryWritten = true;
            break;
        case 5: WriteScroll(value); break;
        case 6: WriteAddress(value); break;
        case 7: WriteData(value); break;
        default: break;  // $2002: the status is not writable
    }
}
