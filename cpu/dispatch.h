// The dispatch of one fetched opcode on its operation number. The short
// operations (flag clears and sets, JMP, the loads, NOP, ORA and the stores)
// are written out here, in the machine loop; every other operation is a
// procedure of cpu/operations.h.
#pragma once

#include <cstdint>

#include "cpu/addressing.h"
#include "cpu/m6502.h"
#include "cpu/operations.h"

inline void Cpu_DispatchOperation(uint8_t operation) {
    switch (operation) {
        // The short operations.
        case OpJMP:
            Cpu_ResolveFast(Cpu.Opcode);
            Cpu.RegPC = Cpu.EffAddr;
            break;
        case OpLDA:
            Cpu.RegA = Cpu_ReadOperand(Cpu.Opcode);
            Cpu_SetNZFast(Cpu.RegA);
            break;
        case OpLDX:
            Cpu.RegX = Cpu_ReadOperand(Cpu.Opcode);
            Cpu_SetNZFast(Cpu.RegX);
            break;
        case OpLDY:
            Cpu.RegY = Cpu_ReadOperand(Cpu.Opcode);
            Cpu_SetNZFast(Cpu.RegY);
            break;
        case OpSTA:
            Cpu_ResolveFast(Cpu.Opcode);
            Cpu_Write(Cpu.EffAddr, Cpu.RegA);
            break;
        case OpSTX:
            Cpu_ResolveFast(Cpu.Opcode);
            Cpu_Write(Cpu.EffAddr, Cpu.RegX);
            break;
        case OpSTY:
            Cpu_ResolveFast(Cpu.Opcode);
            Cpu_Write(Cpu.EffAddr, Cpu.RegY);
            break;
        case OpORA:
            Cpu.RegA |= Cpu_ReadOperand(Cpu.Opcode);
            Cpu_SetNZFast(Cpu.RegA);
            break;
        case OpNOP: break;  // consumes only its opcode byte, whatever its mode
        case OpCLC: Cpu_ClearFlag(FlagC); break;
        case OpCLD: Cpu_ClearFlag(FlagD); break;
        case OpCLI: Cpu_ClearFlag(FlagI); break;
        case OpCLV: Cpu_ClearFlag(FlagV); break;
        case OpSEC: Cpu_SetFlag(FlagC); break;
        case OpSED: Cpu_SetFlag(FlagD); break;
        case OpSEI: Cpu_SetFlag(FlagI); break;

        // Procedures.
        case OpADC: Cpu_OpAdc(); break;
        case OpAND: Cpu_OpAnd(); break;
        case OpASL: Cpu_OpAsl(); break;
        case OpASLA: Cpu_OpAslA(); break;
        case OpBCC: Cpu_OpBcc(); break;
        case OpBCS: Cpu_OpBcs(); break;
        case OpBEQ: Cpu_OpBeq(); break;
        case OpBIT: Cpu_OpBit(); break;
        case OpBMI: Cpu_OpBmi(); break;
        case OpBNE: Cpu_OpBne(); break;
        case OpBPL: Cpu_OpBpl(); break;
        case OpBRK: Cpu_OpBrk(); break;
        case OpBVC: Cpu_OpBvc(); break;
        case OpBVS: Cpu_OpBvs(); break;
        case OpCMP: Cpu_OpCmp(); break;
        case OpCPX: Cpu_OpCpx(); break;
        case OpCPY: Cpu_OpCpy(); break;
        case OpDEC: Cpu_OpDec(); break;
        case OpDECA: Cpu_OpDecA(); break;
        case OpDEX: Cpu_OpDex(); break;
        case OpDEY: Cpu_OpDey(); break;
        case OpEOR: Cpu_OpEor(); break;
        case OpINC: Cpu_OpInc(); break;
        case OpINX: Cpu_OpInx(); break;
        case OpINY: Cpu_OpIny(); break;
        case OpJSR: Cpu_OpJsr(); break;
        case OpLSR: Cpu_OpLsr(); break;
        case OpLSRA: Cpu_OpLsrA(); break;
        case OpPHA: Cpu_Push(Cpu.RegA); break;
        case OpPHP: Cpu_Push(Cpu.RegP); break;  // RegP as it is, B included
        case OpPLA: Cpu_OpPla(); break;
        case OpPLP: Cpu_OpPlp(); break;
        case OpROL: Cpu_OpRol(); break;
        case OpROLA: Cpu_OpRolA(); break;
        case OpROR: Cpu_OpRor(); break;
        case OpRORA: Cpu_OpRorA(); break;
        case OpRTI: Cpu_OpRti(); break;
        case OpRTS: Cpu_OpRts(); break;
        case OpSBC: Cpu_OpSbc(); break;
        case OpTAX: Cpu_Transfer(Cpu.RegX, Cpu.RegA); break;
        case OpTAY: Cpu_Transfer(Cpu.RegY, Cpu.RegA); break;
        case OpTSX: Cpu_Transfer(Cpu.RegX, Cpu.RegS); break;
        case OpTXA: Cpu_Transfer(Cpu.RegA, Cpu.RegX); break;
        case OpTXS: Cpu.RegS = Cpu.RegX; break;
        case OpTYA: Cpu_Transfer(Cpu.RegA, Cpu.RegY); break;
        case OpBRA: Cpu_OpBra(); break;
        case OpINCA: Cpu_OpIncA(); break;
        case OpPHX: Cpu_Push(Cpu.RegX); break;
        case OpPLX: Cpu_OpPlx(); break;
        case OpPHY: Cpu_Push(Cpu.RegY); break;
        case OpPLY: Cpu_OpPly(); break;
        default: break;
    }
}

// Runs the operation of an opcode already fetched into Cpu.Opcode.
inline void Cpu_Dispatch(uint8_t op) {
    Cpu_DispatchOperation(Ops.OpOperation[op]);
}
