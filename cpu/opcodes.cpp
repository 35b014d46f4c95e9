// Placeholder opcode table (a handful of rows) until the full table lands.
#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"

CpuState Cpu;
OpcodeTables Ops;

void Cpu_BuildOpcodeTable() {
    for (int op = 0; op < 256; ++op) {
        Ops.OpCycles[op] = 2;
        Ops.OpOperation[op] = OpNOP;
        Ops.OpMode[op] = ModeImplied;
    }
    Ops.OpCycles[0x04] = 3;
    Ops.OpCycles[0x0C] = 4;
    Ops.OpCycles[0x9E] = 5;
    Ops.OpCycles[0x4C] = 3;
    Ops.OpOperation[0x4C] = OpJMP;
    Ops.OpMode[0x4C] = ModeAbs;
    Ops.OpCycles[0xA9] = 3;
    Ops.OpOperation[0xA9] = OpLDA;
    Ops.OpMode[0xA9] = ModeImm;
}

void Cpu_ResolveAddress(uint8_t opcode) {
    switch (Ops.OpMode[opcode]) {
        case ModeAbs: {
            int32_t high = Bus_Read(Cpu.RegPC + 1);
            int32_t low = Bus_Read(Cpu.RegPC);
            Cpu.EffAddr = high * 256 + low;
            Cpu.RegPC += 2;
            break;
        }
        case ModeImm:
            Cpu.EffAddr = Cpu.RegPC;
            Cpu.RegPC += 1;
            break;
        default: break;
    }
}

void Cpu_SetNZ(uint8_t value) {
    Cpu.RegP = static_cast<uint8_t>((Cpu.RegP & ~(FlagN | FlagZ)) | (value & FlagN) |
                                    (value == 0 ? FlagZ : 0));
}
