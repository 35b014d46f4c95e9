// The processor trace line.
#include "cpu/trace.h"

#include <cstdio>

#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"

namespace {

// Indexed by operation number; the accumulator forms carry the "A" operand.
constexpr const char* OperationNames[67] = {
    "ADC", "AND", "ASL",   "ASL A", "BCC", "BCS", "BEQ", "BIT",   "BMI", "BNE",   "BPL",   "BRK",
    "BVC", "BVS", "CLC",   "CLD",   "CLI", "CLV", "CMP", "CPX",   "CPY", "DEC",   "DEC A", "DEX",
    "DEY", "EOR", "INC",   "INX",   "INY", "JMP", "JSR", "LDA",   "LDX", "LDY",   "LSR",   "LSR A",
    "NOP", "ORA", "PHA",   "PHP",   "PLA", "PLP", "ROL", "ROL A", "ROR", "ROR A", "RTI",   "RTS",
    "SBC", "SEC", "SED",   "SEI",   "STA", "STX", "STY", "TAX",   "TAY", "TSX",   "TXA",   "TXS",
    "TYA", "BRA", "INC A", "PHX",   "PLX", "PHY", "PLY"};

// Addressing modes not listed fall to the default of two bytes: the opcode and one operand byte.
int InstructionLength(uint8_t opcode) {
    // Tested before the mode, so a NOP whose table mode is absolute still counts as one byte, not
    // three.
    if (Ops.OpOperation[opcode] == OpNOP) return 1;
    switch (Ops.OpMode[opcode]) {
        case ModeImplied: return 1;
        case ModeAbs:
        case ModeAbsX:
        case ModeAbsY:
        case ModeAbsXInd:
        case ModeInd: return 3;
        default: return 2;
    }
}

}  // namespace

uint8_t Cpu_PeekByte(int32_t address) {
    if (address < 0 || address > 0xFFFF) return 0;
    if (address < 0x2000) return Bus.WorkRam[address & 0x7FF];
    // Bits 13 and 14 pick the 8 KB window: $C005 gives window 2, offset 5.
    if (address >= 0x8000) return Bus.PrgWindow[(address >> 13) & 3][address & 0x1FFF];
    if (address >= 0x6000) return Bus.SaveRam[address & 0x1FFF];
    return 0;
}

const char* Cpu_OperationName(uint8_t operation) {
    return operation < 67 ? OperationNames[operation] : "???";
}

int Cpu_FormatTrace(char* buf, size_t size) {
    // With no room even for the NUL, buf must stay untouched; the clamp below would also return
    // -1.
    if (size == 0) return 0;
    int32_t pc = Cpu.RegPC;
    // Past $FFFF the peek yields 0, so the line then shows opcode 00.
    uint8_t opcode = Cpu_PeekByte(pc);
    int length = InstructionLength(opcode);
    char bytes[12];
    if (length == 1) {
        std::snprintf(bytes, sizeof bytes, "%02X", opcode);
    } else if (length == 2) {
        std::snprintf(bytes, sizeof bytes, "%02X %02X", opcode, Cpu_PeekByte(pc + 1));
    } else {
        // Each operand address is range-checked by the peek, so an instruction at $FFFF shows 00
        // for both operands.
        std::snprintf(bytes, sizeof bytes, "%02X %02X %02X", opcode, Cpu_PeekByte(pc + 1),
                      Cpu_PeekByte(pc + 2));
    }
    int n = std::snprintf(
        buf, size, "%04X  %-8s  %-5s A:%02X X:%02X Y:%02X P:%02X S:%02X CYC:%3d SL:%3d\n",
        static_cast<unsigned>(pc), bytes, Cpu_OperationName(Ops.OpOperation[opcode]), Cpu.RegA,
        Cpu.RegX, Cpu.RegY, Cpu.RegP, Cpu.RegS, Machine.CycleCount, Machine.CurrentScanline);
    if (n < 0) {
        buf[0] = '\0';
        return 0;
    }
    // snprintf returns the untruncated length, so it is clamped: with size 10 a longer line
    // returns 9, the characters actually stored.
    return n < static_cast<int>(size) ? n : static_cast<int>(size) - 1;
}
