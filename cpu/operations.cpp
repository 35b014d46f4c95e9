// The instruction set by operation number, reset and the NMI.
#include <algorithm>
#include <iterator>

#include "cpu/addressing.h"
#include "cpu/dispatch.h"
#include "cpu/m6502.h"

void Cpu_Execute(uint8_t operation) {
    Cpu_UnpackNZ(Cpu);
    Cpu_RunOperation(Cpu, operation);
    Cpu_PackNZ(Cpu);
    Machine.CycleCount += Cpu.Cycles;
    Cpu.Cycles = 0;
}

// Power-on state: I clear and S at $FF, unlike the stock part.
void Cpu_Reset() {
    Cpu.RegA = Cpu.RegX = Cpu.RegY = 0;
    Cpu.RegP = FlagOne;
    Cpu.RegS = 0xFF;
    Cpu.RegPC = Cpu_ReadWordHighFirst(0xFFFC);
    // A new program: what the fast-forward learnt about the last one is void.
    std::fill(std::begin(Machine_NotIdleLoop), std::end(Machine_NotIdleLoop), 0);
}

// Taken whatever I holds; RegP is pushed as it is, B included.
void Cpu_Nmi() {
    Cpu_PushPC(Cpu);
    Cpu_Push(Cpu, Cpu.RegP);
    Cpu.RegP |= FlagI;
    Cpu.RegPC = Cpu_ReadWordHighFirst(0xFFFA);
    Machine.CycleCount += 7;
}
