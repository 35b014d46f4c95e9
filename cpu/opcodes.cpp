// The processor state and the opcode table.
#include "cpu/addressing.h"
#include "cpu/m6502.h"
#include "cpu/opcode_grid.h"

// Defines the processor state and Ops, which holds the grids' values only once
// Cpu_BuildOpcodeTable has run.
CpuState Cpu;
OpcodeTables Ops;

void Cpu_BuildOpcodeTable() {
    // An 8-bit counter would wrap from 255 to 0 and never end the loop.
    for (int op = 0; op < 256; ++op) {
        Ops.OpCycles[op] = opcode_grid::CycleGrid[op];
        Ops.OpOperation[op] = opcode_grid::OperationGrid[op];
        Ops.OpMode[op] = opcode_grid::ModeGrid[op];
    }
}
