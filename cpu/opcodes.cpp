// The processor state, the opcode table and the addressing step.
#include "cpu/addressing.h"
#include "cpu/m6502.h"
#include "cpu/opcode_grid.h"

CpuState Cpu;
OpcodeTables Ops;

void Cpu_BuildOpcodeTable() {
    for (int op = 0; op < 256; ++op) {
        Ops.OpCycles[op] = opcode_grid::CycleGrid[op];
        Ops.OpOperation[op] = opcode_grid::OperationGrid[op];
        Ops.OpMode[op] = opcode_grid::ModeGrid[op];
    }
}

// The page-crossing test keys on the base count of the instruction running.
void Cpu_ResolveAddress(uint8_t opcode) {
    Cpu_ResolveMode(Ops.OpMode[opcode], Ops.OpCycles[Cpu.Opcode]);
}

void Cpu_SetNZ(uint8_t value) {
    Cpu_SetNZFast(value);
}
