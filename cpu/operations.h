// The 67 operations, one inline procedure each, shared by the machine loop's
// dispatch and by Cpu_Execute. Each runs after the fetch: Cpu.Opcode holds the
// opcode, RegPC points past it and its base cycles are already charged.
#pragma once

#include <cstdint>

#include "cpu/addressing.h"
#include "cpu/m6502.h"

// --- Loads, stores, logic ------------------------------------------------------

template <int Opcode>
CPU_INLINE void Cpu_OpLda() {
    Cpu.RegA = Cpu_ReadOperand<Opcode>();
    Cpu_SetNZ(Cpu.RegA);
}
template <int Opcode>
CPU_INLINE void Cpu_OpLdx() {
    Cpu.RegX = Cpu_ReadOperand<Opcode>();
    Cpu_SetNZ(Cpu.RegX);
}
template <int Opcode>
CPU_INLINE void Cpu_OpLdy() {
    Cpu.RegY = Cpu_ReadOperand<Opcode>();
    Cpu_SetNZ(Cpu.RegY);
}
template <int Opcode>
CPU_INLINE void Cpu_OpSta() {
    Bus_Write(Cpu_ResolveAddress<Opcode>(), Cpu.RegA);
}
template <int Opcode>
CPU_INLINE void Cpu_OpStx() {
    Bus_Write(Cpu_ResolveAddress<Opcode>(), Cpu.RegX);
}
template <int Opcode>
CPU_INLINE void Cpu_OpSty() {
    Bus_Write(Cpu_ResolveAddress<Opcode>(), Cpu.RegY);
}
template <int Opcode>
CPU_INLINE void Cpu_OpOra() {
    Cpu.RegA |= Cpu_ReadOperand<Opcode>();
    Cpu_SetNZ(Cpu.RegA);
}
template <int Opcode>
CPU_INLINE void Cpu_OpAnd() {
    Cpu.RegA &= Cpu_ReadOperand<Opcode>();
    Cpu_SetNZ(Cpu.RegA);
}
template <int Opcode>
CPU_INLINE void Cpu_OpEor() {
    Cpu.RegA ^= Cpu_ReadOperand<Opcode>();
    Cpu_SetNZ(Cpu.RegA);
}
template <int Opcode>
CPU_INLINE void Cpu_OpBit() {
    uint8_t m = Cpu_ReadOperand<Opcode>();
    uint8_t p = static_cast<uint8_t>(Cpu.RegP & ~(FlagZ | FlagN | FlagV));
    if ((Cpu.RegA & m) == 0) p |= FlagZ;
    Cpu.RegP = static_cast<uint8_t>(p | (m & (FlagN | FlagV)));
}
template <int Opcode>
CPU_INLINE void Cpu_OpJmp() {
    Cpu.RegPC = Cpu_ResolveAddress<Opcode>();
}

// --- Arithmetic and compares ----------------------------------------------------

// ADC and SBC share one adder; SBC feeds it the ones' complement. In decimal
// mode the adjustment works on the 8-bit sum alone and recomputes C, and no
// cycle is added; in binary mode the instruction costs one more cycle.
CPU_INLINE void Cpu_AddWithCarry(uint8_t m, bool subtract) {
    int32_t a = Cpu.RegA;
    int32_t c = Cpu.RegP & FlagC;
    int32_t s = a + m + c;
    uint8_t p = static_cast<uint8_t>(Cpu.RegP & ~(FlagC | FlagV));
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
        Machine.CycleCount += 1;
    }
    Cpu.RegP = p;
    Cpu.RegA = static_cast<uint8_t>(r);
    Cpu_SetNZ(Cpu.RegA);
}
template <int Opcode>
CPU_INLINE void Cpu_OpAdc() {
    Cpu_AddWithCarry(Cpu_ReadOperand<Opcode>(), false);
}
template <int Opcode>
CPU_INLINE void Cpu_OpSbc() {
    Cpu_AddWithCarry(static_cast<uint8_t>(Cpu_ReadOperand<Opcode>() ^ 0xFF), true);
}

template <int Opcode>
CPU_INLINE void Cpu_Compare(uint8_t reg) {
    int32_t d = reg + 256 - Cpu_ReadOperand<Opcode>();
    Cpu.RegP = static_cast<uint8_t>((Cpu.RegP & ~FlagC) | (d > 0xFF ? FlagC : 0));
    Cpu_SetNZ(static_cast<uint8_t>(d));
}
template <int Opcode>
CPU_INLINE void Cpu_OpCmp() {
    Cpu_Compare<Opcode>(Cpu.RegA);
}
template <int Opcode>
CPU_INLINE void Cpu_OpCpx() {
    Cpu_Compare<Opcode>(Cpu.RegX);
}
template <int Opcode>
CPU_INLINE void Cpu_OpCpy() {
    Cpu_Compare<Opcode>(Cpu.RegY);
}

// --- Increments and decrements ---------------------------------------------------

// INC and DEC on memory read the location back after the write and take N
// and Z from what the bus returns: for program memory or a port that is not
// the value written.
template <int Opcode>
CPU_INLINE void Cpu_StepMemory(int32_t delta) {
    int32_t address = Cpu_ResolveAddress<Opcode>();
    uint8_t m = Bus_Read(address);
    Bus_Write(address, static_cast<uint8_t>(m + delta));
    Cpu_SetNZ(Bus_Read(address));
}
template <int Opcode>
CPU_INLINE void Cpu_OpInc() {
    Cpu_StepMemory<Opcode>(1);
}
template <int Opcode>
CPU_INLINE void Cpu_OpDec() {
    Cpu_StepMemory<Opcode>(-1);
}

CPU_INLINE void Cpu_StepRegister(uint8_t& reg, int32_t delta) {
    reg = static_cast<uint8_t>(reg + delta);
    Cpu_SetNZ(reg);
}
CPU_INLINE void Cpu_OpInx() {
    Cpu_StepRegister(Cpu.RegX, 1);
}
CPU_INLINE void Cpu_OpIny() {
    Cpu_StepRegister(Cpu.RegY, 1);
}
CPU_INLINE void Cpu_OpIncA() {
    Cpu_StepRegister(Cpu.RegA, 1);
}
CPU_INLINE void Cpu_OpDex() {
    Cpu_StepRegister(Cpu.RegX, -1);
}
CPU_INLINE void Cpu_OpDey() {
    Cpu_StepRegister(Cpu.RegY, -1);
}
CPU_INLINE void Cpu_OpDecA() {
    Cpu_StepRegister(Cpu.RegA, -1);
}

// --- Shifts and rotates -------------------------------------------------------------

// kind: 0 ASL, 1 LSR, 2 ROL, 3 ROR. Returns the result and sets C, N, Z.
CPU_INLINE uint8_t Cpu_Shift(uint8_t value, int kind) {
    int32_t carryIn = Cpu.RegP & FlagC;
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
    Cpu.RegP = static_cast<uint8_t>((Cpu.RegP & ~FlagC) | carryOut);
    Cpu_SetNZ(result);
    return result;
}
// Read once, write once: no second write of the old value.
template <int Opcode>
CPU_INLINE void Cpu_ShiftMemory(int kind) {
    int32_t address = Cpu_ResolveAddress<Opcode>();
    uint8_t m = Bus_Read(address);
    Bus_Write(address, Cpu_Shift(m, kind));
}
template <int Opcode>
CPU_INLINE void Cpu_OpAsl() {
    Cpu_ShiftMemory<Opcode>(0);
}
template <int Opcode>
CPU_INLINE void Cpu_OpLsr() {
    Cpu_ShiftMemory<Opcode>(1);
}
template <int Opcode>
CPU_INLINE void Cpu_OpRol() {
    Cpu_ShiftMemory<Opcode>(2);
}
template <int Opcode>
CPU_INLINE void Cpu_OpRor() {
    Cpu_ShiftMemory<Opcode>(3);
}
CPU_INLINE void Cpu_OpAslA() {
    Cpu.RegA = Cpu_Shift(Cpu.RegA, 0);
}
CPU_INLINE void Cpu_OpLsrA() {
    Cpu.RegA = Cpu_Shift(Cpu.RegA, 1);
}
CPU_INLINE void Cpu_OpRolA() {
    Cpu.RegA = Cpu_Shift(Cpu.RegA, 2);
}
CPU_INLINE void Cpu_OpRorA() {
    Cpu.RegA = Cpu_Shift(Cpu.RegA, 3);
}

// --- Branches --------------------------------------------------------------------------

// An untaken branch skips its offset byte without reading it. A taken one
// costs `takenExtra` more cycles (0 for BNE and BPL, 1 for the rest) and never
// a cycle for landing in another page.
template <int Opcode>
CPU_INLINE void Cpu_Branch(bool taken, int32_t takenExtra) {
    if (!taken) {
        Cpu.RegPC += 1;
        return;
    }
    int32_t offset = Cpu_ResolveAddress<Opcode>();
    Cpu.RegPC += offset;
    Machine.CycleCount += takenExtra;
}
template <int Opcode>
CPU_INLINE void Cpu_OpBcc() {
    Cpu_Branch<Opcode>((Cpu.RegP & FlagC) == 0, 1);
}
template <int Opcode>
CPU_INLINE void Cpu_OpBcs() {
    Cpu_Branch<Opcode>((Cpu.RegP & FlagC) != 0, 1);
}
template <int Opcode>
CPU_INLINE void Cpu_OpBeq() {
    Cpu_Branch<Opcode>((Cpu.RegP & FlagZ) != 0, 1);
}
template <int Opcode>
CPU_INLINE void Cpu_OpBmi() {
    Cpu_Branch<Opcode>((Cpu.RegP & FlagN) != 0, 1);
}
template <int Opcode>
CPU_INLINE void Cpu_OpBne() {
    Cpu_Branch<Opcode>((Cpu.RegP & FlagZ) == 0, 0);
}
template <int Opcode>
CPU_INLINE void Cpu_OpBpl() {
    Cpu_Branch<Opcode>((Cpu.RegP & FlagN) == 0, 0);
}
template <int Opcode>
CPU_INLINE void Cpu_OpBvc() {
    Cpu_Branch<Opcode>((Cpu.RegP & FlagV) == 0, 1);
}
template <int Opcode>
CPU_INLINE void Cpu_OpBvs() {
    Cpu_Branch<Opcode>((Cpu.RegP & FlagV) != 0, 1);
}
template <int Opcode>
CPU_INLINE void Cpu_OpBra() {
    Cpu_Branch<Opcode>(true, 1);
}

// --- Flags and transfers ---------------------------------------------------------------

CPU_INLINE void Cpu_ClearFlag(uint8_t flag) {
    Cpu.RegP = static_cast<uint8_t>(Cpu.RegP & ~flag);
}
CPU_INLINE void Cpu_SetFlag(uint8_t flag) {
    Cpu.RegP = static_cast<uint8_t>(Cpu.RegP | flag);
}

CPU_INLINE void Cpu_Transfer(uint8_t& to, uint8_t from) {
    to = from;
    Cpu_SetNZ(to);
}

// --- Stack, subroutines, interrupts ---------------------------------------------------

CPU_INLINE void Cpu_OpPla() {
    Cpu_Transfer(Cpu.RegA, Cpu_Pull());
}
CPU_INLINE void Cpu_OpPlx() {
    Cpu_Transfer(Cpu.RegX, Cpu_Pull());
}
CPU_INLINE void Cpu_OpPly() {
    Cpu_Transfer(Cpu.RegY, Cpu_Pull());
}
// Bit 5 always reads back as 1; B is whatever was pulled.
CPU_INLINE void Cpu_OpPlp() {
    Cpu.RegP = static_cast<uint8_t>(Cpu_Pull() | FlagOne);
}

template <int Opcode>
CPU_INLINE void Cpu_OpJsr() {
    // The pushed return address is that of the JSR's last operand byte.
    Cpu.RegPC += 1;
    Cpu_PushPC();
    Cpu.RegPC -= 1;
    Cpu.RegPC = Cpu_ResolveAddress<Opcode>();
}
CPU_INLINE void Cpu_OpRts() {
    int32_t low = Cpu_Pull();
    int32_t high = Cpu_Pull();
    Cpu.RegPC = high * 256 + low + 1;
}
CPU_INLINE void Cpu_OpRti() {
    Cpu.RegP = static_cast<uint8_t>(Cpu_Pull() | FlagOne);
    int32_t low = Cpu_Pull();
    int32_t high = Cpu_Pull();
    Cpu.RegPC = high * 256 + low;
}
// B and I are set after RegP is pushed, so the pushed copy has B only if it
// was already set. D is left alone.
CPU_INLINE void Cpu_OpBrk() {
    Cpu.RegPC += 1;
    Cpu_PushPC();
    Cpu_Push(Cpu.RegP);
    Cpu.RegP |= FlagB | FlagI;
    Cpu.RegPC = Cpu_ReadWordHighFirst(0xFFFE);
}
