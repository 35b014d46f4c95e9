// Placeholder operations until the instruction set lands.
#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"

void Cpu_Execute(uint8_t) {}

void Cpu_Reset() {
    Cpu.RegA = Cpu.RegX = Cpu.RegY = 0;
    Cpu.RegP = 0x20;
    Cpu.RegS = 0xFF;
    Cpu.RegPC = Bus_Read(0xFFFD) * 256;
    Cpu.RegPC += Bus_Read(0xFFFC);
}

void Cpu_Nmi() {
    Bus_Write(0x100 + Cpu.RegS, (Cpu.RegPC >> 8) & 0xFF);
    Cpu.RegS--;
    Bus_Write(0x100 + Cpu.RegS, Cpu.RegPC & 0xFF);
    Cpu.RegS--;
    Bus_Write(0x100 + Cpu.RegS, Cpu.RegP);
    Cpu.RegS--;
    Cpu.RegP |= FlagI;
    int32_t high = Bus_Read(0xFFFB);
    Cpu.RegPC = high * 256 + Bus_Read(0xFFFA);
    Machine.CycleCount += 7;
}
