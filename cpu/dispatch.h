// The dispatch of one fetched opcode. The short operations run here, inline
// in the machine loop; every other operation is a procedure of its own.
#pragma once

#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"

inline void Cpu_Dispatch(uint8_t op) {
    switch (Ops.OpOperation[op]) {
        case OpNOP: break;
        case OpJMP:
            Cpu_ResolveAddress(op);
            Cpu.RegPC = Cpu.EffAddr;
            break;
        case OpLDA:
            Cpu_ResolveAddress(op);
            Cpu.RegA = Bus_Read(Cpu.EffAddr);
            Cpu_SetNZ(Cpu.RegA);
            break;
        default: Cpu_Execute(Ops.OpOperation[op]); break;
    }
}
