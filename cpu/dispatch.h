// The dispatch of one fetched opcode on its operation number. Every operation
// is a procedure of cpu/operations.h (or, for the flag and transfer forms, a
// helper there), inlined into the machine loop.
//
// Cpu_Dispatch switches on the opcode itself and runs an instance of
// Cpu_RunOperation made for that opcode, so the operation, its addressing mode
// and its base count are constants there (taken from the same grids that fill
// Ops) and each instruction costs one jump. Cpu_Execute runs the generic
// instance, which reads mode and count from Ops at run time.
#pragma once

#include <cstdint>

#include "cpu/addressing.h"
#include "cpu/m6502.h"
#include "cpu/opcode_grid.h"
#include "cpu/operations.h"

template <int Opcode = -1>
CPU_INLINE void Cpu_RunOperation(CpuState& cpu, uint8_t operation) {
    switch (operation) {
        case OpJMP: Cpu_OpJmp<Opcode>(cpu); break;
        case OpLDA: Cpu_OpLda<Opcode>(cpu); break;
        case OpLDX: Cpu_OpLdx<Opcode>(cpu); break;
        case OpLDY: Cpu_OpLdy<Opcode>(cpu); break;
        case OpSTA: Cpu_OpSta<Opcode>(cpu); break;
        case OpSTX: Cpu_OpStx<Opcode>(cpu); break;
        case OpSTY: Cpu_OpSty<Opcode>(cpu); break;
        case OpORA: Cpu_OpOra<Opcode>(cpu); break;
        case OpNOP: break;  // consumes only its opcode byte, whatever its mode
        case OpCLC: Cpu_ClearFlag(cpu, FlagC); break;
        case OpCLD: Cpu_ClearFlag(cpu, FlagD); break;
        case OpCLI: Cpu_ClearFlag(cpu, FlagI); break;
        case OpCLV: Cpu_ClearFlag(cpu, FlagV); break;
        case OpSEC: Cpu_SetFlag(cpu, FlagC); break;
        case OpSED: Cpu_SetFlag(cpu, FlagD); break;
        case OpSEI: Cpu_SetFlag(cpu, FlagI); break;

        case OpADC: Cpu_OpAdc<Opcode>(cpu); break;
        case OpAND: Cpu_OpAnd<Opcode>(cpu); break;
        case OpASL: Cpu_OpAsl<Opcode>(cpu); break;
        case OpASLA: Cpu_OpAslA(cpu); break;
        case OpBCC: Cpu_OpBcc<Opcode>(cpu); break;
        case OpBCS: Cpu_OpBcs<Opcode>(cpu); break;
        case OpBEQ: Cpu_OpBeq<Opcode>(cpu); break;
        case OpBIT: Cpu_OpBit<Opcode>(cpu); break;
        case OpBMI: Cpu_OpBmi<Opcode>(cpu); break;
        case OpBNE: Cpu_OpBne<Opcode>(cpu); break;
        case OpBPL: Cpu_OpBpl<Opcode>(cpu); break;
        case OpBRK: Cpu_OpBrk(cpu); break;
        case OpBVC: Cpu_OpBvc<Opcode>(cpu); break;
        case OpBVS: Cpu_OpBvs<Opcode>(cpu); break;
        case OpCMP: Cpu_OpCmp<Opcode>(cpu); break;
        case OpCPX: Cpu_OpCpx<Opcode>(cpu); break;
        case OpCPY: Cpu_OpCpy<Opcode>(cpu); break;
        case OpDEC: Cpu_OpDec<Opcode>(cpu); break;
        case OpDECA: Cpu_OpDecA(cpu); break;
        case OpDEX: Cpu_OpDex(cpu); break;
        case OpDEY: Cpu_OpDey(cpu); break;
        case OpEOR: Cpu_OpEor<Opcode>(cpu); break;
        case OpINC: Cpu_OpInc<Opcode>(cpu); break;
        case OpINX: Cpu_OpInx(cpu); break;
        case OpINY: Cpu_OpIny(cpu); break;
        case OpJSR: Cpu_OpJsr<Opcode>(cpu); break;
        case OpLSR: Cpu_OpLsr<Opcode>(cpu); break;
        case OpLSRA: Cpu_OpLsrA(cpu); break;
        case OpPHA: Cpu_Push(cpu, cpu.RegA); break;
        case OpPHP: Cpu_Push(cpu, Cpu_PackedP(cpu)); break;  // B included
        case OpPLA: Cpu_OpPla(cpu); break;
        case OpPLP: Cpu_OpPlp(cpu); break;
        case OpROL: Cpu_OpRol<Opcode>(cpu); break;
        case OpROLA: Cpu_OpRolA(cpu); break;
        case OpROR: Cpu_OpRor<Opcode>(cpu); break;
        case OpRORA: Cpu_OpRorA(cpu); break;
        case OpRTI: Cpu_OpRti(cpu); break;
        case OpRTS: Cpu_OpRts(cpu); break;
        case OpSBC: Cpu_OpSbc<Opcode>(cpu); break;
        case OpTAX: Cpu_Transfer(cpu, cpu.RegX, cpu.RegA); break;
        case OpTAY: Cpu_Transfer(cpu, cpu.RegY, cpu.RegA); break;
        case OpTSX: Cpu_Transfer(cpu, cpu.RegX, cpu.RegS); break;
        case OpTXA: Cpu_Transfer(cpu, cpu.RegA, cpu.RegX); break;
        case OpTXS: cpu.RegS = cpu.RegX; break;
        case OpTYA: Cpu_Transfer(cpu, cpu.RegA, cpu.RegY); break;
        case OpBRA: Cpu_OpBra<Opcode>(cpu); break;
        case OpINCA: Cpu_OpIncA(cpu); break;
        case OpPHX: Cpu_Push(cpu, cpu.RegX); break;
        case OpPLX: Cpu_OpPlx(cpu); break;
        case OpPHY: Cpu_Push(cpu, cpu.RegY); break;
        case OpPLY: Cpu_OpPly(cpu); break;
        default: break;
    }
}

// What an instruction run by the machine loop leaves for the next fetch: the
// next opcode right after this one's bytes, a program counter moved elsewhere,
// or a branch that has just jumped back over a few bytes, which may close an
// idle loop: the machine loop hands it to the fast-forward in cpu/machine.cpp.
enum CpuNext : int { CpuNextInOrder, CpuNextMoved, CpuNextIdleLoop };

// One opcode of the dispatch. In the machine loop (InLoop) it charges the
// base count to the state's Cycles, where it is a constant (the grid that
// fills OpCycles), and tells a branch back from a loop not yet found to be no
// idle loop.
template <int Opcode, bool InLoop>
CPU_INLINE CpuNext Cpu_RunOpcode(CpuState& cpu) {
    constexpr uint8_t operation = opcode_grid::OperationGrid[Opcode & 0xFF];
    constexpr bool branch = opcode_grid::ModeGrid[Opcode & 0xFF] == ModeRel && operation != OpNOP;
    if constexpr (InLoop) cpu.Cycles += opcode_grid::CycleGrid[Opcode & 0xFF];
    if constexpr (InLoop && branch) {
        int32_t branchAt = cpu.RegPC - 1;
        Cpu_RunOperation<Opcode>(cpu, operation);
        if (cpu.RegPC == branchAt + 2) return CpuNextInOrder;
        if (cpu.RegPC <= branchAt && cpu.RegPC >= branchAt - IdleLoopMaxBytes &&
            Machine_NotIdleLoop[Machine_LoopSlot(branchAt, NotIdleLoopSlots)] != branchAt + 1) {
            Machine_IdleBranchAt = branchAt;
            return CpuNextIdleLoop;
        }
        return CpuNextMoved;
    } else {
        Cpu_RunOperation<Opcode>(cpu, operation);
    }
    if constexpr (branch || operation == OpJMP || operation == OpJSR || operation == OpRTS ||
                  operation == OpRTI || operation == OpBRK)
        return CpuNextMoved;
    return CpuNextInOrder;
}

#define QUORIX_CPU_CASE(n) \
    case n:                \
        return Cpu_RunOpcode<n + Window, InLoop>(cpu);
#define QUORIX_CPU_CASES4(n) \
    QUORIX_CPU_CASE(n) QUORIX_CPU_CASE(n + 1) QUORIX_CPU_CASE(n + 2) QUORIX_CPU_CASE(n + 3)
#define QUORIX_CPU_CASES16(n) \
    QUORIX_CPU_CASES4(n) QUORIX_CPU_CASES4(n + 4) QUORIX_CPU_CASES4(n + 8) QUORIX_CPU_CASES4(n + 12)
#define QUORIX_CPU_CASES64(n) \
    QUORIX_CPU_CASES16(n)     \
    QUORIX_CPU_CASES16(n + 16) QUORIX_CPU_CASES16(n + 32) QUORIX_CPU_CASES16(n + 48)

// Runs the operation of an opcode already fetched into Cpu.Opcode on `cpu`
// (Cpu itself, or the machine loop's copy of it). The machine loop passes
// InLoop = true, which charges the opcode's base count and tells the branches
// back that may close an idle loop; everywhere else the caller has charged it
// and an instruction is exactly one instruction.
template <bool InLoop = false, int Window = 0>
CPU_INLINE CpuNext Cpu_Dispatch(CpuState& cpu, uint8_t op) {
    switch (op) {
        QUORIX_CPU_CASES64(0x00)
        QUORIX_CPU_CASES64(0x40)
        QUORIX_CPU_CASES64(0x80)
        QUORIX_CPU_CASES64(0xC0)
    }
    return CpuNextInOrder;
}

// The same on Cpu, between instructions (N and Z in RegP before and after),
// for one whose base count the caller has charged; its extra cycles are added
// to Machine.CycleCount.
CPU_INLINE void Cpu_Dispatch(uint8_t op) {
    Cpu_UnpackNZ(Cpu);
    Cpu_Dispatch(Cpu, op);
    Cpu_PackNZ(Cpu);
    Machine.CycleCount += Cpu.Cycles;
    Cpu.Cycles = 0;
}

#undef QUORIX_CPU_CASES64
#undef QUORIX_CPU_CASES16
#undef QUORIX_CPU_CASES4
#undef QUORIX_CPU_CASE
