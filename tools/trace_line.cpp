/*
 * Turns the processor's current state into one line of text without running the instruction. The
 * opcode at RegPC selects an addressing mode and an operation from the Ops tables; the mode then
 * decides how many operand bytes are fetched. Registers and counters are read live, so the call
 * must come before the instruction executes.
 */
#include "tools/trace_line.h"

#include <cstdio>

#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"

namespace {

// Indexed by the values in Ops.OpOperation, so order matters and repeated names must stay:
// dropping the second ASL would shift every later name.
const char* const OperationNames[] = {
    "ADC", "AND", "ASL", "ASL", "BCC", "BCS", "BEQ", "BIT", "BMI", "BNE", "BPL", "BRK",
    "BVC", "BVS", "CLC", "CLD", "CLI", "CLV", "CMP", "CPX", "CPY", "DEC", "DEC", "DEX",
    "DEY", "EOR", "INC", "INX", "INY", "JMP", "JSR", "LDA", "LDX", "LDY", "LSR", "LSR",
    "NOP", "ORA", "PHA", "PHP", "PLA", "PLP", "ROL", "ROL", "ROR", "ROR", "RTI", "RTS",
    "SBC", "SEC", "SED", "SEI", "STA", "STX", "STY", "TAX", "TAY", "TSX", "TXA", "TXS",
    "TYA", "BRA", "INC", "PHX", "PLX", "PHY", "PLY"};
constexpr int OperationCount = sizeof OperationNames / sizeof OperationNames[0];

// Instruction length by addressing mode.
int Length(uint8_t mode) {
    switch (mode) {
        case ModeImplied: return 1;
        case ModeAbs:
        case ModeAbsX:
        case ModeAbsY:
        case ModeAbsXInd:
        case ModeInd: return 3;
        default: return 2;
    }
}

// Shared scratch copy, overwritten by each port-range peek, so overlapping calls would corrupt the
// restore.
PpuState SavedPpu;

}  // namespace

uint8_t Trace_Peek(int32_t address) {
    if (address >= 0x2000 && address < 0x6000) {
        // Port reads change the picture processor's state and the pad index:
        // read, then put both back.
        SavedPpu = Ppu;
        int32_t padIndex = Bus.PadIndex;
        uint8_t value = Bus_Read(address);
        Ppu = SavedPpu;
        Bus.PadIndex = padIndex;
        return value;
    }
    return Bus_Read(address);
}

int Trace_FormatLine(char* buffer, int32_t frame) {
    int32_t pc = Cpu.RegPC;
    uint8_t op = Trace_Peek(pc);
    int length = Length(Ops.OpMode[op]);
    uint8_t operation = Ops.OpOperation[op];
    // Each form fills eight characters, padding short instructions so the operation column stays
    // aligned.
    char bytes[12] = "        ";
    if (length == 1) std::snprintf(bytes, sizeof bytes, "%02X      ", op);
    if (length == 2) std::snprintf(bytes, sizeof bytes, "%02X %02X   ", op, Trace_Peek(pc + 1));
    if (length == 3)
        std::snprintf(bytes, sizeof bytes, "%02X %02X %02X", op, Trace_Peek(pc + 1),
                      Trace_Peek(pc + 2));
    // snprintf returns the untruncated length, which equals the stored length only while the line
    // fits in 96 bytes.
    return std::snprintf(
        buffer, 96, "%04X  %s  %s  A:%02X X:%02X Y:%02X P:%02X S:%02X  F:%d SL:%d CY:%d\n",
        pc & 0xFFFF, bytes, operation < OperationCount ? OperationNames[operation] : "???",
        Cpu.RegA, Cpu.RegX, Cpu.RegY, Cpu.RegP, Cpu.RegS, frame, Machine.CurrentScanline,
        Machine.CycleCount);
}
