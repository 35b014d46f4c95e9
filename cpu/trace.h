// The processor trace: one text line per instruction, for following a run.
//
// Install a hook that formats the line before each fetch, e.g.
//
//   void TraceToFile() {
//       char line[96];
//       int n = Cpu_FormatTrace(line, sizeof line);
//       std::fwrite(line, 1, n, traceFile);  // the line ends in '\n'
//   }
//   Cpu_TraceHook = TraceToFile;
//
// A line shows the state before the instruction at RegPC runs:
//
//   C000  A9 10     LDA   A:00 X:00 Y:00 P:20 S:FF CYC:  0 SL:  0
//   C005  0A        ASL A A:10 X:00 Y:00 P:20 S:FF CYC:  7 SL:  1
//
// RegPC (4 hex digits, 5 once it has run past $FFFF), the instruction's bytes
// (1 to 3; a NOP shows only its opcode, since that is all it consumes), the
// operation's name, RegA, RegX, RegY, RegP, RegS, then CycleCount and
// CurrentScanline in decimal.
//
// The bytes are peeked from RAM, cartridge RAM and the program windows
// directly, never through a port, so tracing changes nothing in the machine;
// bytes anywhere else show as 00.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes one line, '\n'-terminated, into buf (NUL-terminated, truncated to
// size like snprintf). Returns the number of characters written, without the
// NUL: at most size - 1.
int Cpu_FormatTrace(char* buf, size_t size);

// The byte at address as the bus would read it, for RAM, cartridge RAM and the
// program windows; 0 elsewhere. Never touches a port.
uint8_t Cpu_PeekByte(int32_t address);

// "LDA", "ASL", "INC" ... for operation numbers 0 to 66; "???" beyond.
const char* Cpu_OperationName(uint8_t operation);
