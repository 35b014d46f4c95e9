// One line of processor trace for the instruction about to run at Cpu.RegPC:
//   C005  4C 05 C0  JMP  A:00 X:00 Y:00 P:24 S:FD  F:3 SL:17 CY:42
// (address, its bytes, operation, registers, then frame, scanline and the
// cycles already charged to that scanline).
#pragma once

#include <cstdint>

// Reads the processor's address space without the side effects of a read of
// $2002, $2007 or $4016.
uint8_t Trace_Peek(int32_t address);

// Formats the line into buffer (at least 96 bytes) and returns its length,
// newline included.
int Trace_FormatLine(char* buffer, int32_t frame);
