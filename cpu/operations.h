// The 67 operations, one inline procedure each, shared by the machine loop's
// dispatch and by Cpu_Execute, on the processor state they are given (Cpu, or
// the machine loop's copy of it). Each runs after the fetch: Cpu.Opcode holds the
// opcode, RegPC points past it and its base cycles are already charged; the
// extra cycles go to the state's Cycles.
#pragma once

#include <cstdint>

#include "cpu/addressing.h"
#include "cpu/m6502.h"

// --- Loads, stores, logic ------------------------------------------------------

template <int Opcode>
CPU_INLINE void Cpu_OpLda(CpuState& cpu) {
    cpu.RegA = Cpu_ReadOperand<Opcode>(cpu);
    Cpu_SetNZ(cpu, cpu.RegA);
}
template <int Opcode>
CPU_INLINE void Cpu_OpLdx(CpuState& cpu) {
    cpu.RegX = Cpu_ReadOperand<Opcode>(cpu);
    Cpu_SetNZ(cpu, cpu.RegX);
}
template <int Opcode>
CPU_INLINE void Cpu_OpLdy(CpuState& cpu) {
    cpu.RegY = Cpu_ReadOperand<Opcode>(cpu);
    Cpu_SetNZ(cpu, cpu.RegY);
}
template <int Opcode>
CPU_INLINE void Cpu_OpSta(CpuState& cpu) {
    Bus_Write(Cpu_ResolveAddress<Opcode>(cpu), cpu.RegA);
}
template <int Opcode>
CPU_INLINE void Cpu_OpStx(CpuState& cpu) {
    Bus_Write(Cpu_ResolveAddress<Opcode>(cpu), cpu.RegX);
}
template <int Opcode>
CPU_INLINE void Cpu_OpSty(CpuState& cpu) {
    Bus_Write(Cpu_ResolveAddress<Opcode>(cpu), cpu.RegY);
}
template <int Opcode>
CPU_INLINE void Cpu_OpOra(CpuState& cpu) {
    cpu.RegA |= Cpu_ReadOperand<Opcode>(cpu);
    Cpu_SetNZ(cpu, cpu.RegA);
}
template <int Opcode>
CPU_INLINE void Cpu_OpAnd(CpuState& cpu) {
    cpu.RegA &= Cpu_ReadOperand<Opcode>(cpu);
    Cpu_SetNZ(cpu, cpu.RegA);
}
template <int Opcode>
CPU_INLINE void Cpu_OpEor(CpuState& cpu) {
    cpu.RegA ^= Cpu_ReadOperand<Opcode>(cpu);
    Cpu_SetNZ(cpu, cpu.RegA);
}
template <int Opcode>
CPU_INLINE void Cpu_OpBit(CpuState& cpu) {
    uint8_t m = Cpu_ReadOperand<Opcode>(cpu);
    cpu.RegP = static_cast<uint8_t>((cpu.RegP & ~FlagV) | (m & FlagV));
    cpu.NZ = ((cpu.RegA & m) != 0 ? 1 : 0) | ((m & FlagN) << 1);
}
template <int Opcode>
CPU_INLINE void Cpu_OpJmp(CpuState& cpu) {
    cpu.RegPC = Cpu_ResolveAddress<Opcode>(cpu);
}

// --- Arithmetic and compares ----------------------------------------------------

// ADC and SBC share one adder; SBC feeds it the ones' complement. In decimal
// mode the adjustment works on the 8-bit sum alone and recomputes C, and no
// cycle is added; in binary mode the instruction costs one more cycle.
CPU_INLINE void Cpu_AddWithCarry(CpuState& cpu, uint8_t m, bool subtract) {
    int32_t a = cpu.RegA;
    int32_t c = cpu.RegP & FlagC;
    int32_t s = a + m + c;
    uint8_t p = static_cast<uint8_t>(cpu.RegP & ~(FlagC | FlagV));
    if (((a ^ s) & (m ^ s) & 0x80) != 0) p |= FlagV;
    if (s > 0xFF) p |= FlagC;
    int32_t r = s & 0xFF;
    if (p & FlagD) {
        if (subtract) r = (r - 0x66) & 0xFF;
        p = static_cast<uint8_t>(p & ~FlagC);
        if ((r & 0x0F) > 9) r = (r + 6) & 0xFF;
        if ((r & 0xF0) > 0x90) {
            r = (r + 0x60) & 0xFF;
            p |= FlagC;
        }
    } else {
        cpu.Cycles += 1;
    }
    cpu.RegP = p;
    cpu.RegA = static_cast<uint8_t>(r);
    Cpu_SetNZ(cpu, cpu.RegA);
}
template <int Opcode>
CPU_INLINE void Cpu_OpAdc(CpuState& cpu) {
    Cpu_AddWithCarry(cpu, Cpu_ReadOperand<Opcode>(cpu), false);
}
template <int Opcode>
CPU_INLINE void Cpu_OpSbc(CpuState& cpu) {
    Cpu_AddWithCarry(cpu, static_cast<uint8_t>(Cpu_ReadOperand<Opcode>(cpu) ^ 0xFF), true);
}

template <int Opcode>
CPU_INLINE void Cpu_Compare(CpuState& cpu, uint8_t reg) {
    int32_t d = reg + 256 - Cpu_ReadOperand<Opcode>(cpu);
    cpu.RegP = static_cast<uint8_t>((cpu.RegP & ~FlagC) | (d > 0xFF ? FlagC : 0));
    Cpu_SetNZ(cpu, static_cast<uint8_t>(d));
}
template <int Opcode>
CPU_INLINE void Cpu_OpCmp(CpuState& cpu) {
    Cpu_Compare<Opcode>(cpu, cpu.RegA);
}
template <int Opcode>
CPU_INLINE void Cpu_OpCpx(CpuState& cpu) {
    Cpu_Compare<Opcode>(cpu, cpu.RegX);
}
template <int Opcode>
CPU_INLINE void Cpu_OpCpy(CpuState& cpu) {
    Cpu_Compare<Opcode>(cpu, cpu.RegY);
}

// --- Increments and decrements ---------------------------------------------------

// INC and DEC on memory read the location back after the write and take N
// and Z from what the bus returns: for program memory or a port that is not
// the value written.
template <int Opcode>
CPU_INLINE void Cpu_StepMemory(CpuState& cpu, int32_t delta) {
    int32_t address = Cpu_ResolveAddress<Opcode>(cpu);
    uint8_t m = Bus_Read(address);
    Bus_Write(address, static_cast<uint8_t>(m + delta));
    Cpu_SetNZ(cpu, Bus_Read(address));
}
template <int Opcode>
CPU_INLINE void Cpu_OpInc(CpuState& cpu) {
    Cpu_StepMemory<Opcode>(cpu, 1);
}
template <int Opcode>
CPU_INLINE void Cpu_OpDec(CpuState& cpu) {
    Cpu_StepMemory<Opcode>(cpu, -1);
}

CPU_INLINE void Cpu_StepRegister(CpuState& cpu, uint8_t& reg, int32_t delta) {
    reg = static_cast<uint8_t>(reg + delta);
    Cpu_SetNZ(cpu, reg);
}
CPU_INLINE void Cpu_OpInx(CpuState& cpu) {
    Cpu_StepRegister(cpu, cpu.RegX, 1);
}
CPU_INLINE void Cpu_OpIny(CpuState& cpu) {
    Cpu_StepRegister(cpu, cpu.RegY, 1);
}
CPU_INLINE void Cpu_OpIncA(CpuState& cpu) {
    Cpu_StepRegister(cpu, cpu.RegA, 1);
}
CPU_INLINE void Cpu_OpDex(CpuState& cpu) {
    Cpu_StepRegister(cpu, cpu.RegX, -1);
}
CPU_INLINE void Cpu_OpDey(CpuState& cpu) {
    Cpu_StepRegister(cpu, cpu.RegY, -1);
}
CPU_INLINE void Cpu_OpDecA(CpuState& cpu) {
    Cpu_StepRegister(cpu, cpu.RegA, -1);
}

// --- Shifts and rotates -------------------------------------------------------------

// kind: 0 ASL, 1 LSR, 2 ROL, 3 ROR. Returns the result and sets C, N, Z.
CPU_INLINE uint8_t Cpu_Shift(CpuState& cpu, uint8_t value, int kind) {
    int32_t carryIn = cpu.RegP & FlagC;
    int32_t carryOut;
    int32_t r;
    switch (kind) {
        case 0:
            carryOut = value >> 7;
            r = value << 1;
            break;
        case 1:
            carryOut = value & 1;
            r = value >> 1;
            break;
        case 2:
            carryOut = value >> 7;
            r = (value << 1) | carryIn;
            break;
        default:
            carryOut = value & 1;
            r = (value >> 1) | (carryIn << 7);
            break;
    }
    uint8_t result = static_cast<uint8_t>(r);
    cpu.RegP = static_cast<uint8_t>((cpu.RegP & ~FlagC) | carryOut);
    Cpu_SetNZ(cpu, result);
    return result;
}
// Read once, write once: no second write of the old value.
template <int Opcode>
CPU_INLINE void Cpu_ShiftMemory(CpuState& cpu, int kind) {
    int32_t address = Cpu_ResolveAddress<Opcode>(cpu);
    uint8_t m = Bus_Read(address);
    Bus_Write(address, Cpu_Shift(cpu, m, kind));
}
template <int Opcode>
CPU_INLINE void Cpu_OpAsl(CpuState& cpu) {
    Cpu_ShiftMemory<Opcode>(cpu, 0);
}
template <int Opcode>
CPU_INLINE void Cpu_OpLsr(CpuState& cpu) {
    Cpu_ShiftMemory<Opcode>(cpu, 1);
}
template <int Opcode>
CPU_INLINE void Cpu_OpRol(CpuState& cpu) {
    Cpu_ShiftMemory<Opcode>(cpu, 2);
}
template <int Opcode>
CPU_INLINE void Cpu_OpRor(CpuState& cpu) {
    Cpu_ShiftMemory<Opcode>(cpu, 3);
}
CPU_INLINE void Cpu_OpAslA(CpuState& cpu) {
    cpu.RegA = Cpu_Shift(cpu, cpu.RegA, 0);
}
CPU_INLINE void Cpu_OpLsrA(CpuState& cpu) {
    cpu.RegA = Cpu_Shift(cpu, cpu.RegA, 1);
}
CPU_INLINE void Cpu_OpRolA(CpuState& cpu) {
    cpu.RegA = Cpu_Shift(cpu, cpu.RegA, 2);
}
CPU_INLINE void Cpu_OpRorA(CpuState& cpu) {
    cpu.RegA = Cpu_Shift(cpu, cpu.RegA, 3);
}

// --- Branches --------------------------------------------------------------------------

// An untaken branch skips its offset byte without reading it. A taken one
// costs `takenExtra` more cycles (0 for BNE and BPL, 1 for the rest) and never
// a cycle for landing in another page.
template <int Opcode>
CPU_INLINE void Cpu_Branch(CpuState& cpu, bool taken, int32_t takenExtra) {
    if (!taken) {
        cpu.RegPC += 1;
        return;
    }
    int32_t offset = Cpu_ResolveAddress<Opcode>(cpu);
    cpu.RegPC += offset;
    cpu.Cycles += takenExtra;
}
template <int Opcode>
CPU_INLINE void Cpu_OpBcc(CpuState& cpu) {
    Cpu_Branch<Opcode>(cpu, (cpu.RegP & FlagC) == 0, 1);
}
template <int Opcode>
CPU_INLINE void Cpu_OpBcs(CpuState& cpu) {
    Cpu_Branch<Opcode>(cpu, (cpu.RegP & FlagC) != 0, 1);
}
template <int Opcode>
CPU_INLINE void Cpu_OpBeq(CpuState& cpu) {
    Cpu_Branch<Opcode>(cpu, Cpu_FlagZ(cpu), 1);
}
template <int Opcode>
CPU_INLINE void Cpu_OpBmi(CpuState& cpu) {
    Cpu_Branch<Opcode>(cpu, Cpu_FlagN(cpu), 1);
}
template <int Opcode>
CPU_INLINE void Cpu_OpBne(CpuState& cpu) {
    Cpu_Branch<Opcode>(cpu, !Cpu_FlagZ(cpu), 0);
}
template <int Opcode>
CPU_INLINE void Cpu_OpBpl(CpuState& cpu) {
    Cpu_Branch<Opcode>(cpu, !Cpu_FlagN(cpu), 0);
}
template <int Opcode>
CPU_INLINE void Cpu_OpBvc(CpuState& cpu) {
    Cpu_Branch<Opcode>(cpu, (cpu.RegP & FlagV) == 0, 1);
}
template <int Opcode>
CPU_INLINE void Cpu_OpBvs(CpuState& cpu) {
    Cpu_Branch<Opcode>(cpu, (cpu.RegP & FlagV) != 0, 1);
}
template <int Opcode>
CPU_INLINE void Cpu_OpBra(CpuState& cpu) {
    Cpu_Branch<Opcode>(cpu, true, 1);
}

// --- Flags and transfers ---------------------------------------------------------------

CPU_INLINE void Cpu_ClearFlag(CpuState& cpu, uint8_t flag) {
    cpu.RegP = static_cast<uint8_t>(cpu.RegP & ~flag);
}
CPU_INLINE void Cpu_SetFlag(CpuState& cpu, uint8_t flag) {
    cpu.RegP = static_cast<uint8_t>(cpu.RegP | flag);
}

CPU_INLINE void Cpu_Transfer(CpuState& cpu, uint8_t& to, uint8_t from) {
    to = from;
    Cpu_SetNZ(cpu, to);
}

// --- Stack, subroutines, interrupts ---------------------------------------------------

CPU_INLINE void Cpu_OpPla(CpuState& cpu) {
    Cpu_Transfer(cpu, cpu.RegA, Cpu_Pull(cpu));
}
CPU_INLINE void Cpu_OpPlx(CpuState& cpu) {
    Cpu_Transfer(cpu, cpu.RegX, Cpu_Pull(cpu));
}
CPU_INLINE void Cpu_OpPly(CpuState& cpu) {
    Cpu_Transfer(cpu, cpu.RegY, Cpu_Pull(cpu));
}
// Bit 5 always reads back as 1; B is whatever was pulled.
CPU_INLINE void Cpu_OpPlp(CpuState& cpu) {
    cpu.RegP = static_cast<uint8_t>(Cpu_Pull(cpu) | FlagOne);
    Cpu_UnpackNZ(cpu);
}

template <int Opcode>
CPU_INLINE void Cpu_OpJsr(CpuState& cpu) {
    // The pushed return address is that of the JSR's last operand byte.
    cpu.RegPC += 1;
    Cpu_PushPC(cpu);
    cpu.RegPC -= 1;
    cpu.RegPC = Cpu_ResolveAddress<Opcode>(cpu);
}
CPU_INLINE void Cpu_OpRts(CpuState& cpu) {
    int32_t low = Cpu_Pull(cpu);
    int32_t high = Cpu_Pull(cpu);
    cpu.RegPC = high * 256 + low + 1;
}
CPU_INLINE void Cpu_OpRti(CpuState& cpu) {
    cpu.RegP = static_cast<uint8_t>(Cpu_Pull(cpu) | FlagOne);
    Cpu_UnpackNZ(cpu);
    int32_t low = Cpu_Pull(cpu);
    int32_t high = Cpu_Pull(cpu);
    cpu.RegPC = high * 256 + low;
}
// B and I are set after RegP is pushed, so the pushed copy has B only if it
// was already set. D is left alone.
CPU_INLINE void Cpu_OpBrk(CpuState& cpu) {
    cpu.RegPC += 1;
    Cpu_PushPC(cpu);
    Cpu_Push(cpu, Cpu_PackedP(cpu));
    cpu.RegP |= FlagB | FlagI;
    cpu.RegPC = Cpu_ReadWordHighFirst(0xFFFE);
}
