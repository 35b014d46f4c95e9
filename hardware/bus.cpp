// The CPU address map: console RAM, the picture processor's ports, the sound
// register file, the sprite-memory copy, the controller port and the
// cartridge windows.
#include <cstring>

#include "hardware/nes_hardware.h"

BusState Bus;

namespace {

uint8_t ReadController() {
    uint8_t result = Input.PadButtons[Bus.PadIndex & 7];
    Bus.PadIndex = (Bus.PadIndex + 1) & 7;
    return result;
}

void CopySpriteMemory(uint8_t page) {
    std::memcpy(Ppu.SpriteRam, &Bus.WorkRam[(page & 7) * 256], 256);
    Render.SpriteMemoryWritten = true;
}

}  // namespace

uint8_t Bus_ReadPorts(int32_t address) {
    if (address < 0) return 0;
    if (address < 0x2000) return Bus.WorkRam[address & 0x7FF];
    if (address < 0x4000) return Ppu_ReadPort(address & 7);
    if (address < 0x4014) return Bus.ApuRegisters[address - 0x4000];
    if (address == 0x4015) return Bus.ApuRegisters[21];
    if (address == 0x4016) return ReadController();
    if (address < 0x6000) return 0;
    if (address < 0x8000) return Bus.SaveRam[address & 0x1FFF];
    if (address < 0x10000) return Bus.PrgWindow[(address >> 13) & 3][address & 0x1FFF];
    return 0;
}

void Bus_WritePorts(int32_t address, uint8_t value) {
    if (address < 0) return;
    if (address < 0x2000) {
        Bus.WorkRam[address & 0x7FF] = value;
    } else if (address < 0x4000) {
        Ppu.PpuLatch = value;
        Ppu_WritePort(address & 7, value);
    } else if (address < 0x4014) {
        int32_t index = address - 0x4000;
        Bus.ApuRegisters[index] = value;
        int32_t channel = index / 4;
        if (channel < 4) Bus.NoteRetrigger[channel] = true;
    } else if (address == 0x4014) {
        CopySpriteMemory(value);
    } else if (address == 0x4015) {
        Bus.ChannelEnable = value;
    }
    // $4016-$FFFF: the controller port has no strobe, the cartridge RAM window
    // keeps nothing and the program windows are read-only.
}
