// The opcode map: for each of the 256 opcodes its operation, addressing mode
// and base cycle count, laid out like the datasheet's map (row = high nibble,
// column = low nibble). Cpu_BuildOpcodeTable copies these into Ops.
//
// Where this processor departs from the published NMOS map: the immediate
// forms take 3 cycles and the zero-page stores 84/85/86 take 2; it has BRA,
// BIT #/zp,X/abs,X, INC A, DEC A, PHX/PLX/PHY/PLY, JMP (abs,X) and the (zp)
// forms of the 65C02 (3 cycles each); every other opcode is a NOP that
// consumes only its opcode byte, whatever mode its row names.
#pragma once

#include <cstdint>

#include "cpu/m6502.h"

namespace opcode_grid {

constexpr uint8_t Abs = ModeAbs, AbX = ModeAbsX, AbY = ModeAbsY, Imm = ModeImm, Imp = ModeImplied,
                  AXI = ModeAbsXInd, Ind = ModeInd, ZXI = ModeZpXInd, ZIY = ModeZpIndY,
                  ZpI = ModeZpInd, Rel = ModeRel, Zp_ = ModeZp, ZpX = ModeZpX, ZpY = ModeZpY;

// clang-format off
inline constexpr uint8_t OperationGrid[256] = {
    // -0      -1      -2      -3      -4      -5      -6      -7      -8      -9      -A      -B      -C      -D      -E      -F
    OpBRK,  OpORA,  OpNOP,  OpNOP,  OpNOP,  OpORA,  OpASL,  OpNOP,  OpPHP,  OpORA,  OpASLA, OpNOP,  OpNOP,  OpORA,  OpASL,  OpNOP,  // 0-
    OpBPL,  OpORA,  OpORA,  OpNOP,  OpNOP,  OpORA,  OpASL,  OpNOP,  OpCLC,  OpORA,  OpINCA, OpNOP,  OpNOP,  OpORA,  OpASL,  OpNOP,  // 1-
    OpJSR,  OpAND,  OpNOP,  OpNOP,  OpBIT,  OpAND,  OpROL,  OpNOP,  OpPLP,  OpAND,  OpROLA, OpNOP,  OpBIT,  OpAND,  OpROL,  OpNOP,  // 2-
    OpBMI,  OpAND,  OpAND,  OpNOP,  OpBIT,  OpAND,  OpROL,  OpNOP,  OpSEC,  OpAND,  OpDECA, OpNOP,  OpBIT,  OpAND,  OpROL,  OpNOP,  // 3-
    OpRTI,  OpEOR,  OpNOP,  OpNOP,  OpNOP,  OpEOR,  OpLSR,  OpNOP,  OpPHA,  OpEOR,  OpLSRA, OpNOP,  OpJMP,  OpEOR,  OpLSR,  OpNOP,  // 4-
    OpBVC,  OpEOR,  OpEOR,  OpNOP,  OpNOP,  OpEOR,  OpLSR,  OpNOP,  OpCLI,  OpEOR,  OpPHY,  OpNOP,  OpNOP,  OpEOR,  OpLSR,  OpNOP,  // 5-
    OpRTS,  OpADC,  OpNOP,  OpNOP,  OpNOP,  OpADC,  OpROR,  OpNOP,  OpPLA,  OpADC,  OpRORA, OpNOP,  OpJMP,  OpADC,  OpROR,  OpNOP,  // 6-
    OpBVS,  OpADC,  OpADC,  OpNOP,  OpNOP,  OpADC,  OpROR,  OpNOP,  OpSEI,  OpADC,  OpPLY,  OpNOP,  OpJMP,  OpADC,  OpROR,  OpNOP,  // 7-
    OpBRA,  OpSTA,  OpNOP,  OpNOP,  OpSTY,  OpSTA,  OpSTX,  OpNOP,  OpDEY,  OpBIT,  OpTXA,  OpNOP,  OpSTY,  OpSTA,  OpSTX,  OpNOP,  // 8-
    OpBCC,  OpSTA,  OpSTA,  OpNOP,  OpSTY,  OpSTA,  OpSTX,  OpNOP,  OpTYA,  OpSTA,  OpTXS,  OpNOP,  OpNOP,  OpSTA,  OpNOP,  OpNOP,  // 9-
    OpLDY,  OpLDA,  OpLDX,  OpNOP,  OpLDY,  OpLDA,  OpLDX,  OpNOP,  OpTAY,  OpLDA,  OpTAX,  OpNOP,  OpLDY,  OpLDA,  OpLDX,  OpNOP,  // A-
    OpBCS,  OpLDA,  OpLDA,  OpNOP,  OpLDY,  OpLDA,  OpLDX,  OpNOP,  OpCLV,  OpLDA,  OpTSX,  OpNOP,  OpLDY,  OpLDA,  OpLDX,  OpNOP,  // B-
    OpCPY,  OpCMP,  OpNOP,  OpNOP,  OpCPY,  OpCMP,  OpDEC,  OpNOP,  OpINY,  OpCMP,  OpDEX,  OpNOP,  OpCPY,  OpCMP,  OpDEC,  OpNOP,  // C-
    OpBNE,  OpCMP,  OpCMP,  OpNOP,  OpNOP,  OpCMP,  OpDEC,  OpNOP,  OpCLD,  OpCMP,  OpPHX,  OpNOP,  OpNOP,  OpCMP,  OpDEC,  OpNOP,  // D-
    OpCPX,  OpSBC,  OpNOP,  OpNOP,  OpCPX,  OpSBC,  OpINC,  OpNOP,  OpINX,  OpSBC,  OpNOP,  OpNOP,  OpCPX,  OpSBC,  OpINC,  OpNOP,  // E-
    OpBEQ,  OpSBC,  OpSBC,  OpNOP,  OpNOP,  OpSBC,  OpINC,  OpNOP,  OpSED,  OpSBC,  OpPLX,  OpNOP,  OpNOP,  OpSBC,  OpINC,  OpNOP,  // F-
};

inline constexpr uint8_t ModeGrid[256] = {
    // -0   -1   -2   -3   -4   -5   -6   -7   -8   -9   -A   -B   -C   -D   -E   -F
    Imp, ZXI, Imp, Imp, Zp_, Zp_, Zp_, Imp, Imp, Imm, Imp, Imp, Abs, Abs, Abs, Imp,  // 0-
    Rel, ZIY, ZpI, Imp, Zp_, ZpX, ZpX, Imp, Imp, AbY, Imp, Imp, Abs, AbX, AbX, Imp,  // 1-
    Abs, ZXI, Imp, Imp, Zp_, Zp_, Zp_, Imp, Imp, Imm, Imp, Imp, Abs, Abs, Abs, Imp,  // 2-
    Rel, ZIY, ZpI, Imp, ZpX, ZpX, ZpX, Imp, Imp, AbY, Imp, Imp, AbX, AbX, AbX, Imp,  // 3-
    Imp, ZXI, Imp, Imp, Imp, Zp_, Zp_, Imp, Imp, Imm, Imp, Imp, Abs, Abs, Abs, Imp,  // 4-
    Rel, ZIY, ZpI, Imp, Imp, ZpX, ZpX, Imp, Imp, AbY, Imp, Imp, Imp, AbX, AbX, Imp,  // 5-
    Imp, ZXI, Imp, Imp, Zp_, Zp_, Zp_, Imp, Imp, Imm, Imp, Imp, Ind, Abs, Abs, Imp,  // 6-
    Rel, ZIY, ZpI, Imp, ZpX, ZpX, ZpX, Imp, Imp, AbY, Imp, Imp, AXI, AbX, AbX, Imp,  // 7-
    Rel, ZXI, Imp, Imp, Zp_, Zp_, Zp_, Imp, Imp, Imm, Imp, Imp, Abs, Abs, Abs, Imp,  // 8-
    Rel, ZIY, ZpI, Imp, ZpX, ZpX, ZpY, Imp, Imp, AbY, Imp, Imp, Abs, AbX, AbX, Imp,  // 9-
    Imm, ZXI, Imm, Imp, Zp_, Zp_, Zp_, Imp, Imp, Imm, Imp, Imp, Abs, Abs, Abs, Imp,  // A-
    Rel, ZIY, ZpI, Imp, ZpX, ZpX, ZpY, Imp, Imp, AbY, Imp, Imp, AbX, AbX, AbY, Imp,  // B-
    Imm, ZXI, Imp, Imp, Zp_, Zp_, Zp_, Imp, Imp, Imm, Imp, Imp, Abs, Abs, Abs, Imp,  // C-
    Rel, ZIY, ZpI, Imp, Imp, ZpX, ZpX, Imp, Imp, AbY, Imp, Imp, Imp, AbX, AbX, Imp,  // D-
    Imm, ZXI, Imp, Imp, Zp_, Zp_, Zp_, Imp, Imp, Imm, Imp, Imp, Abs, Abs, Abs, Imp,  // E-
    Rel, ZIY, ZpI, Imp, Imp, ZpX, ZpX, Imp, Imp, AbY, Imp, Imp, Imp, AbX, AbX, Imp,  // F-
};

inline constexpr uint8_t CycleGrid[256] = {
    // -0 -1 -2 -3 -4 -5 -6 -7 -8 -9 -A -B -C -D -E -F
    7, 6, 2, 2, 3, 3, 5, 2, 3, 3, 2, 2, 4, 4, 6, 2,  // 0-
    2, 5, 3, 2, 3, 4, 6, 2, 2, 4, 2, 2, 4, 4, 7, 2,  // 1-
    6, 6, 2, 2, 3, 3, 5, 2, 4, 3, 2, 2, 4, 4, 6, 2,  // 2-
    2, 5, 3, 2, 4, 4, 6, 2, 2, 4, 2, 2, 4, 4, 7, 2,  // 3-
    6, 6, 2, 2, 2, 3, 5, 2, 3, 3, 2, 2, 3, 4, 6, 2,  // 4-
    2, 5, 3, 2, 2, 4, 6, 2, 2, 4, 3, 2, 2, 4, 7, 2,  // 5-
    6, 6, 2, 2, 3, 3, 5, 2, 4, 3, 2, 2, 5, 4, 6, 2,  // 6-
    2, 5, 3, 2, 4, 4, 6, 2, 2, 4, 4, 2, 6, 4, 7, 2,  // 7-
    2, 6, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 4, 4, 4, 2,  // 8-
    2, 6, 3, 2, 4, 4, 4, 2, 2, 5, 2, 2, 4, 5, 5, 2,  // 9-
    3, 6, 3, 2, 3, 3, 3, 2, 2, 3, 2, 2, 4, 4, 4, 2,  // A-
    2, 5, 3, 2, 4, 4, 4, 2, 2, 4, 2, 2, 4, 4, 4, 2,  // B-
    3, 6, 2, 2, 3, 3, 5, 2, 2, 3, 2, 2, 4, 4, 6, 2,  // C-
    2, 5, 3, 2, 2, 4, 6, 2, 2, 4, 3, 2, 2, 4, 7, 2,  // D-
    3, 6, 2, 2, 3, 3, 5, 2, 2, 3, 2, 2, 4, 4, 6, 2,  // E-
    2, 5, 3, 2, 2, 4, 6, 2, 2, 4, 4, 2, 2, 4, 7, 2,  // F-
};
// clang-format on

}  // namespace opcode_grid
