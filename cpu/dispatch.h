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
CPU_INLINE void Cpu_RunOperation(uint8_t operation) {
    switch (operation) {
        case OpJMP: Cpu_OpJmp<Opcode>(); break;
        case OpLDA: Cpu_OpLda<Opcode>(); break;
        case OpLDX: Cpu_OpLdx<Opcode>(); break;
        case OpLDY: Cpu_OpLdy<Opcode>(); break;
        case OpSTA: Cpu_OpSta<Opcode>(); break;
        case OpSTX: Cpu_OpStx<Opcode>(); break;
        case OpSTY: Cpu_OpSty<Opcode>(); break;
        case OpORA: Cpu_OpOra<Opcode>(); break;
        case OpNOP: break;  // consumes only its opcode byte, whatever its mode
        case OpCLC: Cpu_ClearFlag(FlagC); break;
        case OpCLD: Cpu_ClearFlag(FlagD); break;
        case OpCLI: Cpu_ClearFlag(FlagI); break;
        case OpCLV: Cpu_ClearFlag(FlagV); break;
        case OpSEC: Cpu_SetFlag(FlagC); break;
        case OpSED: Cpu_SetFlag(FlagD); break;
        case OpSEI: Cpu_SetFlag(FlagI); break;

        case OpADC: Cpu_OpAdc<Opcode>(); break;
        case OpAND: Cpu_OpAnd<Opcode>(); break;
        case OpASL: Cpu_OpAsl<Opcode>(); break;
        case OpASLA: Cpu_OpAslA(); break;
        case OpBCC: Cpu_OpBcc<Opcode>(); break;
        case OpBCS: Cpu_OpBcs<Opcode>(); break;
        case OpBEQ: Cpu_OpBeq<Opcode>(); break;
        case OpBIT: Cpu_OpBit<Opcode>(); break;
        case OpBMI: Cpu_OpBmi<Opcode>(); break;
        case OpBNE: Cpu_OpBne<Opcode>(); break;
        case OpBPL: Cpu_OpBpl<Opcode>(); break;
        case OpBRK: Cpu_OpBrk(); break;
        case OpBVC: Cpu_OpBvc<Opcode>(); break;
        case OpBVS: Cpu_OpBvs<Opcode>(); break;
        case OpCMP: Cpu_OpCmp<Opcode>(); break;
        case OpCPX: Cpu_OpCpx<Opcode>(); break;
        case OpCPY: Cpu_OpCpy<Opcode>(); break;
        case OpDEC: Cpu_OpDec<Opcode>(); break;
        case OpDECA: Cpu_OpDecA(); break;
        case OpDEX: Cpu_OpDex(); break;
        case OpDEY: Cpu_OpDey(); break;
        case OpEOR: Cpu_OpEor<Opcode>(); break;
        case OpINC: Cpu_OpInc<Opcode>(); break;
        case OpINX: Cpu_OpInx(); break;
        case OpINY: Cpu_OpIny(); break;
        case OpJSR: Cpu_OpJsr<Opcode>(); break;
        case OpLSR: Cpu_OpLsr<Opcode>(); break;
        case OpLSRA: Cpu_OpLsrA(); break;
        case OpPHA: Cpu_Push(Cpu.RegA); break;
        case OpPHP: Cpu_Push(Cpu.RegP); break;  // RegP as it is, B included
        case OpPLA: Cpu_OpPla(); break;
        case OpPLP: Cpu_OpPlp(); break;
        case OpROL: Cpu_OpRol<Opcode>(); break;
        case OpROLA: Cpu_OpRolA(); break;
        case OpROR: Cpu_OpRor<Opcode>(); break;
        case OpRORA: Cpu_OpRorA(); break;
        case OpRTI: Cpu_OpRti(); break;
        case OpRTS: Cpu_OpRts(); break;
        case OpSBC: Cpu_OpSbc<Opcode>(); break;
        case OpTAX: Cpu_Transfer(Cpu.RegX, Cpu.RegA); break;
        case OpTAY: Cpu_Transfer(Cpu.RegY, Cpu.RegA); break;
        case OpTSX: Cpu_Transfer(Cpu.RegX, Cpu.RegS); break;
        case OpTXA: Cpu_Transfer(Cpu.RegA, Cpu.RegX); break;
        case OpTXS: Cpu.RegS = Cpu.RegX; break;
        case OpTYA: Cpu_Transfer(Cpu.RegA, Cpu.RegY); break;
        case OpBRA: Cpu_OpBra<Opcode>(); break;
        case OpINCA: Cpu_OpIncA(); break;
        case OpPHX: Cpu_Push(Cpu.RegX); break;
        case OpPLX: Cpu_OpPlx(); break;
        case OpPHY: Cpu_Push(Cpu.RegY); break;
        case OpPLY: Cpu_OpPly(); break;
        default: break;
    }
}

// One opcode of the dispatch. In the machine loop (InLoop) a branch that has
// just jumped back over a few bytes may be the end of an idle loop: the
// fast-forward in cpu/machine.cpp looks at it, unless the loop has already
// been found to be no idle loop. False when the fast-forward ran: it may have
// run scanline events. The machine loop's fetch leaves the base count to be
// charged here, where it is a constant (the grid that fills OpCycles).
template <int Opcode, bool InLoop>
CPU_INLINE bool Cpu_RunOpcode() {
    constexpr uint8_t operation = opcode_grid::OperationGrid[Opcode];
    if constexpr (InLoop) Machine.CycleCount += opcode_grid::CycleGrid[Opcode];
    if constexpr (InLoop && opcode_grid::ModeGrid[Opcode] == ModeRel && operation != OpNOP) {
        int32_t branchAt = Cpu.RegPC - 1;
        Cpu_RunOperation<Opcode>(operation);
        if (Cpu.RegPC <= branchAt && Cpu.RegPC >= branchAt - IdleLoopMaxBytes &&
            Machine_NotIdleLoop[branchAt & (IdleLoopCacheSize - 1)] != branchAt + 1) {
            Machine_FastForwardIdleLoop(branchAt);
            return false;
        }
    } else {
        Cpu_RunOperation<Opcode>(operation);
    }
    return true;
}

#define QUORIX_CPU_CASE(n) \
    case n:                \
        return Cpu_RunOpcode<n, InLoop>();
#define QUORIX_CPU_CASES4(n) \
    QUORIX_CPU_CASE(n) QUORIX_CPU_CASE(n + 1) QUORIX_CPU_CASE(n + 2) QUORIX_CPU_CASE(n + 3)
#define QUORIX_CPU_CASES16(n) \
    QUORIX_CPU_CASES4(n) QUORIX_CPU_CASES4(n + 4) QUORIX_CPU_CASES4(n + 8) QUORIX_CPU_CASES4(n + 12)
#define QUORIX_CPU_CASES64(n) \
    QUORIX_CPU_CASES16(n)     \
    QUORIX_CPU_CASES16(n + 16) QUORIX_CPU_CASES16(n + 32) QUORIX_CPU_CASES16(n + 48)

// Runs the operation of an opcode already fetched into Cpu.Opcode. The
// machine loop passes InLoop = true, which charges the opcode's base count
// and lets idle loops be fast-forwarded; everywhere else the caller has
// charged it and an instruction is exactly one instruction. False when the
// fast-forward ran.
template <bool InLoop = false>
CPU_INLINE bool Cpu_Dispatch(uint8_t op) {
    switch (op) {
        QUORIX_CPU_CASES64(0x00)
        QUORIX_CPU_CASES64(0x40)
        QUORIX_CPU_CASES64(0x80)
        QUORIX_CPU_CASES64(0xC0)
    }
    return true;
}

#undef QUORIX_CPU_CASES64
#undef QUORIX_CPU_CASES16
#undef QUORIX_CPU_CASES4
#undef QUORIX_CPU_CASE
