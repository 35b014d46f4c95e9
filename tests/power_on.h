// Puts every module back to its state at load, as at program start.
#pragma once

void ResetAllModules();

// Power-on with a program of the test's own: `program` is copied to $8000 + offset
// in a 32 KB image whose vectors point NMI at nmi and reset at reset; the opcode
// table and the colour and pattern tables are built, and the processor reset.
#include <cstdint>
#include <vector>
void PowerOnWithProgram(const std::vector<uint8_t>& program, int32_t at = 0xC000,
                        int32_t nmi = 0xC000);

// One instruction: fetched, charged and dispatched exactly as the machine loop
// does (or run through Cpu_Execute), without scanline events.
void StepOnce(bool throughExecute);
