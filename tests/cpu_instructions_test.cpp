// One instruction at a time: program bytes and starting registers in, then
// registers, flags, memory and cycles out. Every case runs twice, once through
// the machine loop's dispatch and once through Cpu_Execute, so the two paths
// cannot drift apart.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "cpu/dispatch.h"
#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"
#include "shell/blank_background.h"
#include "tests/power_on.h"
#include "tests/ppu_fixture.h"

namespace {

// Expected PCs are this plus the instruction length, or plus a branch distance. The code lies in
// program memory, so $C010 serves as a target that ignores writes.
constexpr int32_t Origin = 0xC000;

// -1: leave as reset left it (on input) or do not check (on output).
struct Regs {
    // The fields are int because -1 has to stay distinct from all 256 register values. Designated
    // initialisers name only the registers a case cares about, so an output of {} checks no
    // register, not even P.
    int a = -1, x = -1, y = -1, s = -1, p = -1;
};
using Bytes = std::vector<std::pair<int32_t, uint8_t>>;

// The tables fill this by position, so the field order is part of every row. Unlike the registers,
// pc and cycles have no "do not check" value: each row must give both.
struct Case {
    const char* name;
    std::vector<uint8_t> code;  // at $C000
    Regs in;
    Bytes before;  // RAM set before the instruction
    Regs out;
    Bytes after;  // bytes the bus must read afterwards
    int32_t pc;
    int32_t cycles;
};

// Zero is a real register value, so only negative numbers mean "leave alone".
void Set(uint8_t& reg, int value) {
    if (value >= 0) reg = static_cast<uint8_t>(value);
}

// Registers are compared only where the case names a value. The trace adds the case name and the
// path to each failure, since the same checks run for all rows.
void Check(const Regs& want, const char* name, const char* path) {
    SCOPED_TRACE(testing::Message() << name << " via " << path);
    if (want.a >= 0) {
        EXPECT_EQ(Cpu.RegA, want.a) << "A";
    }
    if (want.x >= 0) {
        EXPECT_EQ(Cpu.RegX, want.x) << "X";
    }
    if (want.y >= 0) {
        EXPECT_EQ(Cpu.RegY, want.y) << "Y";
    }
    if (want.s >= 0) {
        EXPECT_EQ(Cpu.RegS, want.s) << "S";
    }
    if (want.p >= 0) {
        EXPECT_EQ(Cpu.RegP, want.p) << "P";
    }
}

// Runs each row from power-on to the final comparison, first through dispatch and then through
// Cpu_Execute. Both runs face the same expectations, so a difference between the paths fails under
// the name of the path that strayed.
void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        for (bool throughExecute : {false, true}) {
            const char* path = throughExecute ? "Cpu_Execute" : "dispatch";
            // A fresh power-on for each run keeps the bytes the first path wrote from reaching the
            // second. It must come before the register and RAM setup, because it resets both the
            // registers and the machine.
            PowerOnWithProgram(c.code, Origin);
            Set(Cpu.RegA, c.in.a);
            Set(Cpu.RegX, c.in.x);
            Set(Cpu.RegY, c.in.y);
            Set(Cpu.RegS, c.in.s);
            Set(Cpu.RegP, c.in.p);
            // Console RAM is 2 KB and repeats, so the mask lets a row name the address the
            // instruction will use: $1310 is stored at 0x310, and $10FF at 0x0FF.
            for (auto [address, value] : c.before) Bus.WorkRam[address & 0x7FF] = value;
            // Cleared last, so that only the single step below is counted.
            Machine.CycleCount = 0;
            StepOnce(throughExecute);
            Check(c.out, c.name, path);
            EXPECT_EQ(Cpu.RegPC, c.pc) << c.name << " via " << path << ": PC";
            EXPECT_EQ(Machine.CycleCount, c.cycles) << c.name << " via " << path << ": cycles";
            // Read through the bus rather than from WorkRam, so that a row can also check program
            // memory, such as $C010. These reads come after the register, PC and cycle checks and
            // cannot disturb them.
            for (auto [address, value] : c.after) {
                EXPECT_EQ(Bus_Read(address), value)
                    << c.name << " via " << path << ": byte at " << std::hex << address;
            }
        }
    }
}

// `code` with `value` placed at $C010, a byte of program memory to work on.
std::vector<uint8_t> WithProgramByte(std::vector<uint8_t> code, uint8_t value) {
    // Padding with NOPs to 17 bytes makes index 0x10 exist, and that index is $C010 when the code
    // starts at Origin. The instruction must be shorter than 16 bytes, or it would be overwritten
    // or cut off.
    code.resize(0x11, 0xEA);
    code[0x10] = value;
    return code;
}

// Flag values for readability: P after reset is 0x20.
constexpr int P = 0x20, C = 0x01, Z = 0x02, I = 0x04, D = 0x08, B = 0x10, V = 0x40, N = 0x80;

}  // namespace

// Many rows plant a decoy byte at the address a different wrapping rule would reach. For zero
// page,X, 0xF0 + 0x20 wraps to $10, which holds 0x11, while $0110 holds 0x99. The zero page,Y row
// has the same two bytes and expects 0x99, as that mode carries on into page 1. A changed wrap
// therefore yields a wrong value and not a chance match.
TEST(CpuInstructions, LoadsStoresAndAddressingModes) {
    // Indexed reads cost one more cycle when the high byte of the address changes: $1200 + $20
    // takes 4, $12F0 + $20 = $1310 takes 5. Stores pay the higher price regardless. A pointer at
    // $FF takes its high byte from $0100, giving $0320; the 0x04 at $00 would lead to $0420
    // instead. $FFF0 + $20 = $10010 lies outside the address space: a load there gives 0, a store
    // is dropped, and the 0x55 at $10 shows that neither wraps into RAM.
    RunCases({
        {"LDA # negative, 3 cycles", {0xA9, 0x80}, {}, {}, {.a = 0x80, .p = P | N}, {}, 0xC002, 3},
        {"LDA # zero", {0xA9, 0x00}, {.a = 5}, {}, {.a = 0, .p = P | Z}, {}, 0xC002, 3},
        {"LDX #", {0xA2, 0x7F}, {}, {}, {.x = 0x7F, .p = P}, {}, 0xC002, 3},
        {"LDY #", {0xA0, 0xFF}, {}, {}, {.y = 0xFF, .p = P | N}, {}, 0xC002, 3},
        {"LDA zp", {0xA5, 0x10}, {}, {{0x10, 0x42}}, {.a = 0x42}, {}, 0xC002, 3},
        {"LDA zp,X wraps in page 0",
         {0xB5, 0xF0},
         {.x = 0x20},
         {{0x10, 0x11}, {0x110, 0x99}},
         {.a = 0x11},
         {},
         0xC002,
         4},
        {"LDX zp,Y does not wrap",
         {0xB6, 0xF0},
         {.y = 0x20},
         {{0x10, 0x11}, {0x110, 0x99}},
         {.x = 0x99, .p = P | N},
         {},
         0xC002,
         4},
        {"LDY zp,X", {0xB4, 0x10}, {.x = 1}, {{0x11, 0x05}}, {.y = 5}, {}, 0xC002, 4},
        {"LDA abs", {0xAD, 0x34, 0x02}, {}, {{0x234, 0x66}}, {.a = 0x66}, {}, 0xC003, 4},
        {"LDX abs", {0xAE, 0x34, 0x02}, {}, {{0x234, 0x66}}, {.x = 0x66}, {}, 0xC003, 4},
        {"LDY abs", {0xAC, 0x34, 0x02}, {}, {{0x234, 0x66}}, {.y = 0x66}, {}, 0xC003, 4},
        {"LDA abs,X same page",
         {0xBD, 0x00, 0x12},
         {.x = 0x20},
         {{0x1220, 0x01}},
         {.a = 1},
         {},
         0xC003,
         4},
        {"LDA abs,X page crossed",
         {0xBD, 0xF0, 0x12},
         {.x = 0x20},
         {{0x1310, 0x02}},
         {.a = 2},
         {},
         0xC003,
         5},
        {"LDA abs,X ending on the next page's first byte",
         {0xBD, 0xF0, 0x12},
         {.x = 0x10},
         {{0x1300, 0x04}},
         {.a = 4},
         {},
         0xC003,
         5},
        {"LDY abs,X page crossed",
         {0xBC, 0xF0, 0x12},
         {.x = 0x20},
         {{0x1310, 0x02}},
         {.y = 2},
         {},
         0xC003,
         5},
        {"LDA abs,Y page crossed",
         {0xB9, 0xF0, 0x12},
         {.y = 0x20},
         {{0x1310, 0x03}},
         {.a = 3},
         {},
         0xC003,
         5},
        {"LDX abs,Y page crossed",
         {0xBE, 0xF0, 0x12},
         {.y = 0x20},
         {{0x1310, 0x03}},
         {.x = 3},
         {},
         0xC003,
         5},
        {"LDA abs,X past $FFFF reads 0",
         {0xBD, 0xF0, 0xFF},
         {.a = 9, .x = 0x20},
         {{0x10, 0x55}},
         {.a = 0, .p = P | Z},
         {},
         0xC003,
         5},
        {"LDA (zp,X)",
         {0xA1, 0xF0},
         {.x = 0x20},
         {{0x10, 0x00}, {0x11, 0x03}, {0x300, 0x44}},
         {.a = 0x44},
         {},
         0xC002,
         6},
        {"LDA (zp),Y same page",
         {0xB1, 0x40},
         {.y = 0x10},
         {{0x40, 0x00}, {0x41, 0x03}, {0x310, 7}},
         {.a = 7},
         {},
         0xC002,
         5},
        {"LDA (zp),Y page crossed",
         {0xB1, 0x40},
         {.y = 0x20},
         {{0x40, 0xF0}, {0x41, 0x02}, {0x310, 8}},
         {.a = 8},
         {},
         0xC002,
         6},
        {"LDA ($FF),Y takes the high byte from $0100",
         {0xB1, 0xFF},
         {.y = 0},
         {{0xFF, 0x20}, {0x100, 0x03}, {0x00, 0x04}, {0x320, 0x5A}},
         {.a = 0x5A},
         {},
         0xC002,
         5},
        {"LDA ($F0,X) reaching $FF takes the high byte from $0100",
         {0xA1, 0xF0},
         {.x = 0x0F},
         {{0xFF, 0x20}, {0x100, 0x03}, {0x00, 0x04}, {0x320, 0x5A}},
         {.a = 0x5A},
         {},
         0xC002,
         6},
        {"LDA ($FF) takes the high byte from $0100",
         {0xB2, 0xFF},
         {},
         {{0xFF, 0x20}, {0x100, 0x03}, {0x00, 0x04}, {0x320, 0x5B}},
         {.a = 0x5B},
         {},
         0xC002,
         3},
        {"LDA (zp) is 3 cycles",
         {0xB2, 0x40},
         {},
         {{0x40, 0x00}, {0x41, 0x03}, {0x300, 0x21}},
         {.a = 0x21},
         {},
         0xC002,
         3},
        {"STA zp is 2 cycles", {0x85, 0x10}, {.a = 0xAB}, {}, {.p = P}, {{0x10, 0xAB}}, 0xC002, 2},
        {"STX zp is 2 cycles", {0x86, 0x10}, {.x = 0xAB}, {}, {}, {{0x10, 0xAB}}, 0xC002, 2},
        {"STY zp is 2 cycles", {0x84, 0x10}, {.y = 0xAB}, {}, {}, {{0x10, 0xAB}}, 0xC002, 2},
        {"STA zp,X", {0x95, 0xF0}, {.a = 1, .x = 0x20}, {}, {}, {{0x10, 1}}, 0xC002, 4},
        {"STX zp,Y", {0x96, 0xF0}, {.x = 1, .y = 0x20}, {}, {}, {{0x110, 1}}, 0xC002, 4},
        {"STY zp,X", {0x94, 0x10}, {.x = 1, .y = 2}, {}, {}, {{0x11, 2}}, 0xC002, 4},
        {"STA abs", {0x8D, 0x34, 0x02}, {.a = 3}, {}, {}, {{0x234, 3}}, 0xC003, 4},
        {"STX abs", {0x8E, 0x34, 0x02}, {.x = 3}, {}, {}, {{0x234, 3}}, 0xC003, 4},
        {"STY abs", {0x8C, 0x34, 0x02}, {.y = 3}, {}, {}, {{0x234, 3}}, 0xC003, 4},
        {"STA abs,X crossing costs nothing extra",
         {0x9D, 0xF0, 0x12},
         {.a = 4, .x = 0x20},
         {},
         {},
         {{0x1310, 4}},
         0xC003,
         5},
        {"STA abs,Y crossing costs nothing extra",
         {0x99, 0xF0, 0x12},
         {.a = 4, .y = 0x20},
         {},
         {},
         {{0x1310, 4}},
         0xC003,
         5},
        {"STA (zp),Y is 6 either way",
         {0x91, 0x40},
         {.a = 5, .y = 0x20},
         {{0x40, 0xF0}, {0x41, 0x02}},
         {},
         {{0x310, 5}},
         0xC002,
         6},
        {"STA (zp,X)",
         {0x81, 0x00},
         {.a = 6, .x = 0x40},
         {{0x40, 0x10}, {0x41, 0x03}},
         {},
         {{0x310, 6}},
         0xC002,
         6},
        {"STA (zp) is 3 cycles",
         {0x92, 0x40},
         {.a = 7},
         {{0x40, 0x10}, {0x41, 0x03}},
         {},
         {{0x310, 7}},
         0xC002,
         3},
        {"STA past $FFFF changes nothing",
         {0x9D, 0xF0, 0xFF},
         {.a = 7, .x = 0x20},
         {{0x10, 0x55}},
         {},
         {{0x10, 0x55}},
         0xC003,
         5},
        {"STA to program memory changes nothing",
         {0x8D, 0x10, 0xC0},
         {.a = 7},
         {},
         {},
         {{0xC010, 0xEA}},
         0xC003,
         4},
    });
}

// ORA, AND and EOR leave their result in A and take N and Z from it. BIT leaves A alone and draws
// on two sources: N and V are bits 7 and 6 of the operand, while Z comes from A AND operand. With
// A = 0x3F and operand 0xC0 the AND is 0, so N, V and Z are all set together.
TEST(CpuInstructions, LogicAndBit) {
    // The immediate form of BIT also updates N and V here: operand 0x40 with A = 0x40 sets V and
    // leaves Z clear. It takes 2 cycles where the other immediate rows take 3. The row that starts
    // with N, V, Z and C set proves that BIT clears the first three and keeps C, which an
    // all-clear start could not show.
    RunCases({
        {"ORA #", {0x09, 0x80}, {.a = 0x01}, {}, {.a = 0x81, .p = P | N}, {}, 0xC002, 3},
        {"ORA zp", {0x05, 0x10}, {.a = 0}, {{0x10, 0}}, {.a = 0, .p = P | Z}, {}, 0xC002, 3},
        {"ORA abs,X page crossed",
         {0x1D, 0xF0, 0x12},
         {.a = 1, .x = 0x20},
         {{0x1310, 2}},
         {.a = 3},
         {},
         0xC003,
         5},
        {"AND #", {0x29, 0x0F}, {.a = 0xF0}, {}, {.a = 0, .p = P | Z}, {}, 0xC002, 3},
        {"AND (zp),Y page crossed",
         {0x31, 0x40},
         {.a = 0xFF, .y = 0x20},
         {{0x40, 0xF0}, {0x41, 0x02}, {0x310, 0x81}},
         {.a = 0x81, .p = P | N},
         {},
         0xC002,
         6},
        {"EOR #", {0x49, 0xFF}, {.a = 0x0F}, {}, {.a = 0xF0, .p = P | N}, {}, 0xC002, 3},
        {"EOR (zp)",
         {0x52, 0x40},
         {.a = 0x0F},
         {{0x40, 0x00}, {0x41, 0x03}, {0x300, 0x0F}},
         {.a = 0, .p = P | Z},
         {},
         0xC002,
         3},
        {"BIT zp takes N and V from memory",
         {0x24, 0x10},
         {.a = 0x3F},
         {{0x10, 0xC0}},
         {.a = 0x3F, .p = P | N | V | Z},
         {},
         0xC002,
         3},
        {"BIT abs clears N, V, Z",
         {0x2C, 0x00, 0x03},
         {.a = 0x01, .p = P | N | V | Z | C},
         {{0x300, 0x01}},
         {.p = P | C},
         {},
         0xC003,
         4},
        {"BIT # sets V and N too",
         {0x89, 0x40},
         {.a = 0x40},
         {},
         {.a = 0x40, .p = P | V},
         {},
         0xC002,
         2},
        {"BIT # takes N from bit 7",
         {0x89, 0xC0},
         {.a = 0x01},
         {},
         {.a = 0x01, .p = P | N | V | Z},
         {},
         0xC002,
         2},
        {"BIT zp,X",
         {0x34, 0x0F},
         {.a = 0x80, .x = 1},
         {{0x10, 0x80}},
         {.p = P | N},
         {},
         0xC002,
         4},
        {"BIT abs,X page crossed",
         {0x3C, 0xF0, 0x12},
         {.a = 1, .x = 0x20},
         {{0x1310, 0}},
         {.p = P | Z},
         {},
         0xC003,
         5},
    });
}

// C means "carry" for ADC and "no borrow" for SBC. With C clear, 0x05 - 0x03 gives 1 and not 2,
// because one more is taken away; C is set afterwards since the result did not go below zero. V
// marks a signed overflow: 0x50 + 0x50 = 0xA0 turns two positive numbers into a negative one.
TEST(CpuInstructions, AddAndSubtract) {
    // The binary surcharge adds to the page-crossing cycle: ADC abs,Y costs 4 + 1 + 1 = 6. In
    // decimal mode each nibble is a digit, and N and Z describe the adjusted result. V agrees with
    // the plain binary sum: 0x58 + 0x46 + 1 = 0x9F has changed sign, so V is set although A ends
    // as 0x05. 05 - 10 leaves 95 with C clear, the borrow for a next digit pair.
    RunCases({
        // Binary mode charges one cycle beyond the table.
        {"ADC overflow to negative",
         {0x69, 0x50},
         {.a = 0x50},
         {},
         {.a = 0xA0, .p = P | N | V},
         {},
         0xC002,
         4},
        {"ADC carry out to zero",
         {0x69, 0x01},
         {.a = 0xFF},
         {},
         {.a = 0x00, .p = P | Z | C},
         {},
         0xC002,
         4},
        {"ADC adds the carry in",
         {0x65, 0x10},
         {.a = 0x01, .p = P | C},
         {{0x10, 0x01}},
         {.a = 0x03, .p = P},
         {},
         0xC002,
         4},
        {"ADC (zp,X) wraps the pointer",
         {0x61, 0xF0},
         {.a = 1, .x = 0x20},
         {{0x10, 0x00}, {0x11, 0x03}, {0x300, 0x02}},
         {.a = 3},
         {},
         0xC002,
         7},
        {"ADC abs,Y page crossed",
         {0x79, 0xF0, 0x12},
         {.a = 1, .y = 0x20},
         {{0x1310, 1}},
         {.a = 2},
         {},
         0xC003,
         6},
        {"SBC overflow",
         {0xE9, 0xB0},
         {.a = 0x50, .p = P | C},
         {},
         {.a = 0xA0, .p = P | N | V},
         {},
         0xC002,
         4},
        {"SBC borrows when C is clear",
         {0xE9, 0x03},
         {.a = 0x05},
         {},
         {.a = 0x01, .p = P | C},
         {},
         0xC002,
         4},
        {"SBC (zp)",
         {0xF2, 0x40},
         {.a = 0x10, .p = P | C},
         {{0x40, 0x00}, {0x41, 0x03}, {0x300, 0x10}},
         {.a = 0, .p = P | Z | C},
         {},
         0xC002,
         4},
        // Decimal mode: no extra cycle.
        {"ADC decimal 15+27",
         {0x69, 0x27},
         {.a = 0x15, .p = P | D},
         {},
         {.a = 0x42, .p = P | D},
         {},
         0xC002,
         3},
        {"ADC decimal 99+01",
         {0x69, 0x01},
         {.a = 0x99, .p = P | D},
         {},
         {.a = 0x00, .p = P | D | Z | C},
         {},
         0xC002,
         3},
        {"ADC decimal 90+90 drops the carry",
         {0x69, 0x90},
         {.a = 0x90, .p = P | D},
         {},
         {.a = 0x20, .p = P | D | V},
         {},
         0xC002,
         3},
        {"ADC decimal adds the carry in: 15+27+1",
         {0x69, 0x27},
         {.a = 0x15, .p = P | D | C},
         {},
         {.a = 0x43, .p = P | D},
         {},
         0xC002,
         3},
        {"ADC decimal 58+46+1 carries out",
         {0x69, 0x46},
         {.a = 0x58, .p = P | D | C},
         {},
         {.a = 0x05, .p = P | D | V | C},
         {},
         0xC002,
         3},
        {"SBC decimal with C clear borrows one more: 50-25-1",
         {0xE9, 0x25},
         {.a = 0x50, .p = P | D},
         {},
         {.a = 0x24, .p = P | D | C},
         {},
         0xC002,
         3},
        {"SBC decimal 50-25",
         {0xE9, 0x25},
         {.a = 0x50, .p = P | D | C},
         {},
         {.a = 0x25, .p = P | D | C},
         {},
         0xC002,
         3},
        {"SBC decimal 05-10",
         {0xE9, 0x10},
         {.a = 0x05, .p = P | D | C},
         {},
         {.a = 0x95, .p = P | D | N},
         {},
         0xC002,
         3},
        {"SBC decimal 00-01",
         {0xE9, 0x01},
         {.a = 0x00, .p = P | D | C},
         {},
         {.a = 0x99, .p = P | D | N},
         {},
         0xC002,
         3},
    });
}

// A compare subtracts without storing and ignores the incoming carry, unlike SBC: 0x20 against
// 0x20 with C clear still gives Z and C, where an extra borrow would give 0xFF. Register and
// operand are compared as unsigned numbers for C, which is set when the register is greater or
// equal.
TEST(CpuInstructions, Compares) {
    // N is only bit 7 of the difference and does not mean "less": 0xFF - 0x00 sets both N and C,
    // and 0x80 - 0x7F = 1 sets C alone. V is left as it was, which the row that starts with V set
    // shows. Compares pay no binary-mode surcharge, so the immediate form stays at 3 cycles.
    RunCases({
        {"CMP less", {0xC9, 0x20}, {.a = 0x10}, {}, {.a = 0x10, .p = P | N}, {}, 0xC002, 3},
        {"CMP equal", {0xC9, 0x20}, {.a = 0x20}, {}, {.p = P | Z | C}, {}, 0xC002, 3},
        {"CMP greater keeps V",
         {0xC5, 0x10},
         {.a = 0x30, .p = P | V},
         {{0x10, 0x20}},
         {.p = P | V | C},
         {},
         0xC002,
         3},
        {"CMP abs,X page crossed",
         {0xDD, 0xF0, 0x12},
         {.a = 1, .x = 0x20},
         {{0x1310, 1}},
         {.p = P | Z | C},
         {},
         0xC003,
         5},
        {"CPX #", {0xE0, 0x01}, {.x = 0x00}, {}, {.x = 0, .p = P | N}, {}, 0xC002, 3},
        {"CPX abs", {0xEC, 0x00, 0x03}, {.x = 0x80}, {{0x300, 0x7F}}, {.p = P | C}, {}, 0xC003, 4},
        {"CPY #", {0xC0, 0x05}, {.y = 0x05}, {}, {.p = P | Z | C}, {}, 0xC002, 3},
        {"CPY zp", {0xC4, 0x10}, {.y = 0xFF}, {{0x10, 0x00}}, {.p = P | N | C}, {}, 0xC002, 3},
    });
}

// INC and DEC do not touch C: 0xFF + 1 wraps to 0 and sets Z only. The shifts move the lost bit
// into C, and the rotates also feed the old C in at the other end: ROL of 0x80 with C set gives
// 0x01 with C set, and ROR of 0x01 with C set gives 0x80. LSR always brings in a zero, so it
// clears N.
TEST(CpuInstructions, IncrementsDecrementsAndShifts) {
    // Program memory ignores the write, which reveals where the flags come from. DEC of 0x01 would
    // compute 0, yet Z ends clear because the flags follow the 0x01 still stored there. ASL of
    // 0x80 leaves the byte alone but sets Z, following the computed 0. Merging the two kinds of
    // instruction into one routine would break one group of these rows. The indexed forms cost 7
    // cycles with or without a page crossing.
    RunCases({
        {"INC zp wraps to zero",
         {0xE6, 0x10},
         {},
         {{0x10, 0xFF}},
         {.p = P | Z},
         {{0x10, 0}},
         0xC002,
         5},
        {"INC abs,X crossing costs nothing extra",
         {0xFE, 0xF0, 0x12},
         {.x = 0x20},
         {{0x1310, 0x7F}},
         {.p = P | N},
         {{0x1310, 0x80}},
         0xC003,
         7},
        {"INC of program memory keeps the byte, N and Z from it",
         {0xEE, 0x10, 0xC0},
         {.p = P | Z},
         {},
         {.p = P | N},
         {{0xC010, 0xEA}},
         0xC003,
         6},
        {"DEC of program memory keeps the byte, N and Z from it",
         WithProgramByte({0xCE, 0x10, 0xC0}, 0x01),
         {.p = P | Z | N},
         {},
         {.p = P},
         {{0xC010, 0x01}},
         0xC003,
         6},
        // The shifts read once and take N and Z from the value they computed.
        {"ASL of program memory: N and Z from the shifted value",
         WithProgramByte({0x0E, 0x10, 0xC0}, 0x80),
         {},
         {},
         {.p = P | Z | C},
         {{0xC010, 0x80}},
         0xC003,
         6},
        {"LSR of program memory",
         WithProgramByte({0x4E, 0x10, 0xC0}, 0x01),
         {},
         {},
         {.p = P | Z | C},
         {{0xC010, 0x01}},
         0xC003,
         6},
        {"ROL of program memory",
         WithProgramByte({0x2E, 0x10, 0xC0}, 0x40),
         {},
         {},
         {.p = P | N},
         {{0xC010, 0x40}},
         0xC003,
         6},
        {"ROR of program memory",
         WithProgramByte({0x6E, 0x10, 0xC0}, 0x01),
         {.p = P | N},
         {},
         {.p = P | Z | C},
         {{0xC010, 0x01}},
         0xC003,
         6},
        {"DEC zp,X", {0xD6, 0x0F}, {.x = 1}, {{0x10, 0x01}}, {.p = P | Z}, {{0x10, 0}}, 0xC002, 6},
        {"DEC abs",
         {0xCE, 0x00, 0x03},
         {},
         {{0x300, 0x00}},
         {.p = P | N},
         {{0x300, 0xFF}},
         0xC003,
         6},
        {"INX wraps", {0xE8}, {.x = 0xFF}, {}, {.x = 0, .p = P | Z}, {}, 0xC001, 2},
        {"INY", {0xC8}, {.y = 0x7F}, {}, {.y = 0x80, .p = P | N}, {}, 0xC001, 2},
        {"DEX wraps", {0xCA}, {.x = 0}, {}, {.x = 0xFF, .p = P | N}, {}, 0xC001, 2},
        {"DEY", {0x88}, {.y = 1}, {}, {.y = 0, .p = P | Z}, {}, 0xC001, 2},
        {"INC A", {0x1A}, {.a = 0x7F}, {}, {.a = 0x80, .p = P | N}, {}, 0xC001, 2},
        {"DEC A", {0x3A}, {.a = 0x01}, {}, {.a = 0x00, .p = P | Z}, {}, 0xC001, 2},
        {"ASL A", {0x0A}, {.a = 0x81}, {}, {.a = 0x02, .p = P | C}, {}, 0xC001, 2},
        {"ASL zp", {0x06, 0x10}, {}, {{0x10, 0x40}}, {.p = P | N}, {{0x10, 0x80}}, 0xC002, 5},
        {"ASL abs,X crossing costs nothing extra",
         {0x1E, 0xF0, 0x12},
         {.x = 0x20},
         {{0x1310, 0x80}},
         {.p = P | Z | C},
         {{0x1310, 0}},
         0xC003,
         7},
        {"LSR A of 1", {0x4A}, {.a = 0x01}, {}, {.a = 0x00, .p = P | Z | C}, {}, 0xC001, 2},
        {"LSR zp clears N",
         {0x46, 0x10},
         {.p = P | N},
         {{0x10, 0x81}},
         {.p = P | C},
         {{0x10, 0x40}},
         0xC002,
         5},
        {"ROL A carries through",
         {0x2A},
         {.a = 0x80, .p = P | C},
         {},
         {.a = 0x01, .p = P | C},
         {},
         0xC001,
         2},
        {"ROL zp,X",
         {0x36, 0x0F},
         {.x = 1},
         {{0x10, 0x40}},
         {.p = P | N},
         {{0x10, 0x80}},
         0xC002,
         6},
        {"ROR A with carry in",
         {0x6A},
         {.a = 0x01, .p = P | C},
         {},
         {.a = 0x80, .p = P | N | C},
         {},
         0xC001,
         2},
        {"ROR abs", {0x6E, 0x00, 0x03}, {}, {{0x300, 0x02}}, {.p = P}, {{0x300, 0x01}}, 0xC003, 6},
    });
}

// The offset is a signed byte counted from the end of the two-byte instruction: $C002 + 5 = $C007,
// and 0xFE is -2, which leads back to $C000. A fresh reset leaves Z, N, C and V clear, so BNE,
// BPL, BCC and BVC are taken without any setup, while BEQ, BMI and BVS need their flag set first.
TEST(CpuInstructions, BranchesAndJumps) {
    // BNE and BPL cost 2 cycles even when taken; the other taken branches here cost 3. Moving from
    // page $C0 to $BF adds nothing. JMP ($10FF) reads $10FF and then $1100, which are 0x0FF and
    // 0x100 in RAM, and arrives at $1234. Had the pointer wrapped within its page, it would have
    // met the 0x99 at $1000 and gone to $9934.
    RunCases({
        {"BEQ taken costs 3", {0xF0, 0x05}, {.p = P | Z}, {}, {}, {}, 0xC007, 3},
        {"BEQ untaken costs 2", {0xF0, 0x05}, {}, {}, {}, {}, 0xC002, 2},
        {"BNE taken costs 2", {0xD0, 0x05}, {}, {}, {}, {}, 0xC007, 2},
        {"BPL taken costs 2", {0x10, 0x05}, {}, {}, {}, {}, 0xC007, 2},
        {"BMI taken", {0x30, 0x05}, {.p = P | N}, {}, {}, {}, 0xC007, 3},
        {"BCC taken", {0x90, 0x05}, {}, {}, {}, {}, 0xC007, 3},
        {"BCS untaken", {0xB0, 0x05}, {}, {}, {}, {}, 0xC002, 2},
        {"BVC taken", {0x50, 0x05}, {}, {}, {}, {}, 0xC007, 3},
        {"BVS taken", {0x70, 0x05}, {.p = P | V}, {}, {}, {}, 0xC007, 3},
        {"BRA backward to itself", {0x80, 0xFE}, {}, {}, {}, {}, 0xC000, 3},
        {"offset $80 is -128, no page-crossing cycle",
         {0xF0, 0x80},
         {.p = P | Z},
         {},
         {},
         {},
         0xBF82,
         3},
        {"offset $7F is +127", {0xF0, 0x7F}, {.p = P | Z}, {}, {}, {}, 0xC081, 3},
        {"JMP abs", {0x4C, 0x34, 0x12}, {}, {}, {}, {}, 0x1234, 3},
        {"JMP ($10FF) takes the high byte from $1100",
         {0x6C, 0xFF, 0x10},
         {},
         {{0x0FF, 0x34}, {0x100, 0x12}, {0x000, 0x99}},
         {},
         {},
         0x1234,
         5},
        {"JMP (abs,X)",
         {0x7C, 0x00, 0x02},
         {.x = 4},
         {{0x204, 0x78}, {0x205, 0x56}},
         {},
         {},
         0x5678,
         6},
    });
}

// The transfers set N and Z from the value moved, except TXS: it copies 0 into S and Z stays
// clear. TAY starts with Y = 5 so that the expected 0 cannot be a leftover from reset, and TSX
// relies on reset leaving S at 0xFF.
TEST(CpuInstructions, FlagsAndTransfers) {
    // The clearing instructions start from all bits set and the setting ones from the bare reset
    // value, so each row also proves that no other flag changed. CLC, for instance, must turn 0xFF
    // into exactly 0xFE.
    const int all = 0xFF;
    RunCases({
        {"CLC", {0x18}, {.p = all}, {}, {.p = all & ~C}, {}, 0xC001, 2},
        {"CLD", {0xD8}, {.p = all}, {}, {.p = all & ~D}, {}, 0xC001, 2},
        {"CLI", {0x58}, {.p = all}, {}, {.p = all & ~I}, {}, 0xC001, 2},
        {"CLV", {0xB8}, {.p = all}, {}, {.p = all & ~V}, {}, 0xC001, 2},
        {"SEC", {0x38}, {}, {}, {.p = P | C}, {}, 0xC001, 2},
        {"SED", {0xF8}, {}, {}, {.p = P | D}, {}, 0xC001, 2},
        {"SEI", {0x78}, {}, {}, {.p = P | I}, {}, 0xC001, 2},
        {"TAX", {0xAA}, {.a = 0x80}, {}, {.x = 0x80, .p = P | N}, {}, 0xC001, 2},
        {"TAY", {0xA8}, {.a = 0x00, .y = 5}, {}, {.y = 0, .p = P | Z}, {}, 0xC001, 2},
        {"TXA", {0x8A}, {.x = 0x01}, {}, {.a = 0x01, .p = P}, {}, 0xC001, 2},
        {"TYA", {0x98}, {.y = 0x90}, {}, {.a = 0x90, .p = P | N}, {}, 0xC001, 2},
        {"TSX", {0xBA}, {}, {}, {.x = 0xFF, .p = P | N}, {}, 0xC001, 2},
        {"TXS sets no flags", {0x9A}, {.x = 0x00}, {}, {.s = 0x00, .p = P}, {}, 0xC001, 2},
    });
}

// A push stores at $0100 + S and then lowers S; a pull raises S first and then reads. S is a byte,
// so both stay in page 1: a push at S = 0x00 writes $0100 and leaves 0xFF, and a pull at 0xFF
// reads $0100. Addresses go high byte first, so the low byte ends at the lower address.
TEST(CpuInstructions, StackSubroutinesAndBreak) {
    // JSR at $C000 pushes $C002, its own last byte, and RTS makes up for this by adding one: $C002
    // becomes $C003. RTI pulls P first and adds nothing to the address. Bit 5 of P is set on every
    // pull, so $00 loads as 0x20 and $DF as 0xFF. BRK pushes P before it sets B and I: the stack
    // gets 0x29 while the live P gains both bits.
    RunCases({
        {"PHA", {0x48}, {.a = 0x12}, {}, {.s = 0xFE}, {{0x1FF, 0x12}}, 0xC001, 3},
        {"PHA wraps the stack",
         {0x48},
         {.a = 0x12, .s = 0x00},
         {},
         {.s = 0xFF},
         {{0x100, 0x12}},
         0xC001,
         3},
        {"PHP after reset pushes $20", {0x08}, {}, {}, {.s = 0xFE}, {{0x1FF, 0x20}}, 0xC001, 3},
        {"PHP pushes B and I as they are",
         {0x08},
         {.p = P | B | I},
         {},
         {.p = P | B | I},
         {{0x1FF, 0x34}},
         0xC001,
         3},
        {"PHX", {0xDA}, {.x = 0x34}, {}, {.s = 0xFE}, {{0x1FF, 0x34}}, 0xC001, 3},
        {"PHY", {0x5A}, {.y = 0x56}, {}, {.s = 0xFE}, {{0x1FF, 0x56}}, 0xC001, 3},
        {"PLA wraps to $0100",
         {0x68},
         {.s = 0xFF},
         {{0x100, 0x80}},
         {.a = 0x80, .s = 0, .p = P | N},
         {},
         0xC001,
         4},
        {"PLX",
         {0xFA},
         {.s = 0xFE},
         {{0x1FF, 0x00}},
         {.x = 0, .s = 0xFF, .p = P | Z},
         {},
         0xC001,
         4},
        {"PLY", {0x7A}, {.s = 0xFE}, {{0x1FF, 0x05}}, {.y = 5, .s = 0xFF, .p = P}, {}, 0xC001, 4},
        {"PLP of $00 keeps bit 5",
         {0x28},
         {.s = 0xFE},
         {{0x1FF, 0x00}},
         {.s = 0xFF, .p = 0x20},
         {},
         0xC001,
         4},
        {"PLP loads B", {0x28}, {.s = 0xFE}, {{0x1FF, 0xDF}}, {.p = 0xFF}, {}, 0xC001, 4},
        {"JSR pushes the address of its last byte",
         {0x20, 0x00, 0xD0},
         {},
         {},
         {.s = 0xFD},
         {{0x1FF, 0xC0}, {0x1FE, 0x02}},
         0xD000,
         6},
        {"RTS adds one",
         {0x60},
         {.s = 0xFD},
         {{0x1FE, 0x02}, {0x1FF, 0xC0}},
         {.s = 0xFF},
         {},
         0xC003,
         6},
        {"RTS wraps the stack",
         {0x60},
         {.s = 0xFF},
         {{0x100, 0x33}, {0x101, 0x12}},
         {.s = 0x01},
         {},
         0x1234,
         6},
        {"RTI restores P with bit 5 and adds nothing",
         {0x40},
         {.s = 0xFC},
         {{0x1FD, 0x01}, {0x1FE, 0x34}, {0x1FF, 0x12}},
         {.s = 0xFF, .p = 0x21},
         {},
         0x1234,
         6},
        // The test image's BRK vector reads $EAEA (the filler byte).
        {"BRK pushes PC+2 and P, then sets B and I",
         {0x00},
         {.p = P | D | C},
         {},
         {.s = 0xFC, .p = P | D | C | B | I},
         {{0x1FF, 0xC0}, {0x1FE, 0x02}, {0x1FD, 0x29}},
         0xEAEA,
         7},
        {"BRK inside a BRK handler pushes B",
         {0x00},
         {.p = P | B | I},
         {},
         {.s = 0xFC},
         {{0x1FD, 0x34}},
         0xEAEA,
         7},
    });
}

// Goes by the operation table and not by a fixed opcode list, so an opcode newly mapped to OpNOP
// is tested at once and then upsets the total at the end.
TEST(CpuInstructions, NopsConsumeOnlyTheOpcodeByte) {
    // The loop looks at the operation table before its own power-on, so the machine is brought up
    // once beforehand.
    PowerOnWithProgram({}, Origin);
    int nops = 0;
    for (int op = 0; op < 256; ++op) {
        if (Ops.OpOperation[op] != OpNOP) continue;
        ++nops;
        // The two bytes after the opcode look like an operand. If the instruction consumed them,
        // the PC would end at $C002 or $C003 and not at $C001.
        PowerOnWithProgram({static_cast<uint8_t>(op), 0x10, 0x03}, Origin);
        // Watches the address that the operand-like byte 0x10 names; a NOP must not write there.
        Bus.WorkRam[0x10] = 0x77;
        Machine.CycleCount = 0;
        StepOnce(false);
        EXPECT_EQ(Cpu.RegPC, 0xC001) << std::hex << op;
        // NOPs do not share one cycle count, so the expected number is looked up for each opcode.
        EXPECT_EQ(Machine.CycleCount, Ops.OpCycles[op]) << std::hex << op;
        EXPECT_EQ(Cpu.RegP, 0x20) << std::hex << op;
        EXPECT_EQ(Bus.WorkRam[0x10], 0x77) << std::hex << op;
    }
    EXPECT_EQ(nops, 87);  // 86 undefined opcodes and $EA
    // The loop compares the machine with its own table, so a wrong table entry would pass there.
    // These fixed numbers pin three entries down.
    EXPECT_EQ(Ops.OpCycles[0x04], 3);
    EXPECT_EQ(Ops.OpCycles[0x0C], 4);
    EXPECT_EQ(Ops.OpCycles[0x9E], 5);
}

TEST(CpuInstructions, IncOfAPortTakesNAndZFromASecondRead) {
    // $4016 answers the next controller byte on each read, and keeps no writes.
    PowerOnWithProgram({0xEE, 0x16, 0x40}, Origin);  // INC $4016
    // The two answers differ, so the flags tell which read they came from: the second one returns
    // 0 and sets Z.
    Input.PadButtons[0] = PadPressed;
    Input.PadButtons[1] = 0x00;
    StepOnce(false);
    // Two reads move the index on by two; with a single read it would stand at 1.
    EXPECT_EQ(Bus.PadIndex, 2);
    EXPECT_EQ(Cpu.RegP, 0x20 | Z);
}

TEST(CpuInstructions, ReadModifyWriteOnAPortReadsOnceAndWritesOnce) {
    // $2007 steps the video address on every read and every write, and a write
    // lands where the address stands: the read of the latch (0x41) moves it to
    // $0401, the one write of the new value lands there, and INC and DEC read
    // once more. A second write (of the old value first) would show at $0402.
    struct Case {
        const char* name;
        // The three-byte absolute form of each instruction, so one operand, $2007, fits all rows.
        uint8_t opcode;
        // What the operation makes of 0x41 with C clear: shifted left 0x82, shifted right 0x20,
        // plus one 0x42, minus one 0x40. The rotates match the shifts because no carry comes in.
        uint8_t written;
        // One step for each access from $0400: a read and a write end at $0402, and the further
        // read of INC and DEC ends at $0403.
        int32_t addressAfter;
    };
    const Case cases[] = {
        {"ASL", 0x0E, 0x82, 0x0402}, {"LSR", 0x4E, 0x20, 0x0402}, {"ROL", 0x2E, 0x82, 0x0402},
        {"ROR", 0x6E, 0x20, 0x0402}, {"INC", 0xEE, 0x42, 0x0403}, {"DEC", 0xCE, 0x40, 0x0403},
    };
    for (const Case& c : cases) {
        for (bool throughExecute : {false, true}) {
            // Port accesses change the video state, so each path starts again from power-on;
            // otherwise the second run would begin with the address and bytes left by the first.
            PowerOnWithProgram({c.opcode, 0x07, 0x20}, Origin);  // op $2007
            VramSetAddress(0x0400);
            Bus_Write(0x2003, 0x41);  // the latch, which the first $2007 read returns
            StepOnce(throughExecute);
            EXPECT_EQ(Ppu.VramAddr, c.addressAfter) << c.name;
            // The byte at the starting address must stay untouched, as the read has already moved
            // the address on before the write arrives.
            EXPECT_EQ(Ppu.PpuMemory[0x0400], 0) << c.name;
            EXPECT_EQ(Ppu.PpuMemory[0x0401], c.written) << c.name;
            EXPECT_EQ(Ppu.PpuMemory[0x0402], 0) << c.name;
        }
    }
}

TEST(CpuInstructions, ProgramCounterOutsideTheAddressSpace) {
    // An opcode fetched outside $0000-$FFFF reads as 0, BRK, which pushes the
    // return address as its low 16 bits. Each run has an INX where the address
    // would land if it were wrapped into console RAM.
    struct Case {
        const char* name;
        // Wider than 16 bits and signed, like the PC it is copied to, which may run to $10000 or
        // below zero.
        int32_t start;
        Bytes ram;
        // The return address is the BRK's address plus 2, cut to 16 bits: $10000 + 2 gives $0002,
        // and -126 + 2 = -124 gives $FF84.
        uint8_t pushedHigh, pushedLow;
    };
    const Case cases[] = {
        // The test image's $FFFF (the BRK vector's high byte) is a NOP.
        {"running past $FFFF", 0xFFFF, {{0x0000, 0xE8}}, 0x00, 0x02},
        // BRA -128 at $0000 lands at -126.
        {"a backward branch below $0000",
         0x0000,
         {{0x0000, 0x80}, {0x0001, 0x80}, {0x0782, 0xE8}},
         0xFF,
         0x84},
    };
    for (const Case& c : cases) {
        PowerOnWithProgram({}, Origin);
        for (auto [address, value] : c.ram) Bus.WorkRam[address] = value;
        // Set after the power-on, which loads the PC from the reset vector.
        Cpu.RegPC = c.start;
        // The first step leaves the address space, by the NOP at $FFFF or by the branch, and the
        // second runs the BRK found there.
        StepOnce(false);
        StepOnce(false);
        // Wrapping the address into RAM would reach the planted INX and make X 1. For the branch,
        // -126 wraps to 0x782 in the 2 KB of RAM.
        EXPECT_EQ(Cpu.RegX, 0) << c.name;
        // Arriving at the BRK vector confirms that the second step really was a BRK and not a NOP.
        EXPECT_EQ(Cpu.RegPC, 0xEAEA) << c.name;
        // BRK pushes three bytes, two for the address and one for P, so S drops from 0xFF to 0xFC.
        EXPECT_EQ(Cpu.RegS, 0xFC) << c.name;
        EXPECT_EQ(Bus.WorkRam[0x1FF], c.pushedHigh) << c.name;
        EXPECT_EQ(Bus.WorkRam[0x1FE], c.pushedLow) << c.name;
    }
}

TEST(CpuInterrupts, BrkHandlerRtiRoundTripRestoresPAsPushed) {
    // $EAE0: BRK and its padding byte; the handler at the BRK vector ($EAEA in
    // the test image): PHP; PLA; RTI. B, when set before the BRK, survives it.
    std::vector<uint8_t> program(13, 0xEA);
    // Index 0 is $EAE0, and index 10 is $EAEA, where the BRK vector points. The handler therefore
    // sits in the same array, with filler between the two.
    program[0] = 0x00;
    program[10] = 0x08, program[11] = 0x68, program[12] = 0x40;
    // One value has B clear and one has it set, so a B bit forced either way on the stack would
    // fail for one of them. Together the two also cover D, V, C, N and Z.
    for (uint8_t p : {P | D | V | C, P | B | N | Z}) {
        PowerOnWithProgram(program, 0xEAE0);
        Cpu.RegP = p;
        // BRK, PHP, PLA and RTI, one step each.
        for (int i = 0; i < 4; ++i) StepOnce(false);
        // PHP followed by PLA brings the handler's own P into A. PLA then alters N and Z, which
        // does no harm because RTI reloads P from the copy BRK pushed.
        EXPECT_EQ(Cpu.RegA, p | B | I) << int(p);  // inside the handler B and I are set
        // The return skips the padding byte: BRK at $EAE0 pushes $EAE2, and RTI goes to exactly
        // that address.
        EXPECT_EQ(Cpu.RegPC, 0xEAE2) << int(p);
        EXPECT_EQ(Cpu.RegP, p) << int(p);
        EXPECT_EQ(Cpu.RegS, 0xFF) << int(p);
    }
}

TEST(CpuInterrupts, ResetSetsThePowerOnState) {
    PowerOnWithProgram({0xEA}, 0xC000);
    // No register starts at its reset value, so one that Cpu_Reset left out would be found.
    Cpu.RegA = 1, Cpu.RegX = 2, Cpu.RegY = 3, Cpu.RegS = 4, Cpu.RegP = 0xFF, Cpu.RegPC = 5;
    Machine.CycleCount = 9;
    Cpu_Reset();
    EXPECT_EQ(Cpu.RegPC, 0xC000);
    // The OR is zero only if all three registers are zero.
    EXPECT_EQ(Cpu.RegA | Cpu.RegX | Cpu.RegY, 0);
    EXPECT_EQ(Cpu.RegS, 0xFF);
    EXPECT_EQ(Cpu.RegP, 0x20);
    // A reset touches the CPU state only; the machine's running cycle count carries on.
    EXPECT_EQ(Machine.CycleCount, 9);
}

TEST(CpuInterrupts, NmiPushesPcAndPWrapsTheStackAndCosts7) {
    // The third argument gives the address the NMI is expected to jump to. It differs from the
    // program start, so taking the reset vector by mistake would show.
    PowerOnWithProgram({0xEA}, 0xC000, 0xD123);
    Cpu.RegPC = 0xC456;
    // Just enough room for three pushes, at $0102, $0101 and $0100; the last one has to take S
    // from 0x00 round to 0xFF.
    Cpu.RegS = 0x02;
    Cpu.RegP = 0x20 | B | D;
    Machine.CycleCount = 10;
    Cpu_Nmi();
    EXPECT_EQ(Bus.WorkRam[0x102], 0xC4);
    EXPECT_EQ(Bus.WorkRam[0x101], 0x56);
    EXPECT_EQ(Bus.WorkRam[0x100], 0x20 | B | D);
    EXPECT_EQ(Cpu.RegS, 0xFF);
    EXPECT_EQ(Cpu.RegP, 0x20 | B | D | I);
    EXPECT_EQ(Cpu.RegPC, 0xD123);
    // The 7 cycles are added to the count already there: 10 + 7 = 17.
    EXPECT_EQ(Machine.CycleCount, 17);

    // An RTI returns to the interrupted instruction with P as it was.
    PowerOnWithProgram({0x40}, 0xC000);
    Cpu.RegS = 0xFF;
    Cpu.RegP = 0x20 | C;
    // This is also the address the NMI will push, so it is where the RTI has to return.
    Cpu.RegPC = 0xC000;
    Cpu_Nmi();
    EXPECT_EQ(Cpu.RegP, 0x20 | C | I);  // B stays clear inside the handler
    Cpu.RegPC = 0xC000;                 // the handler: RTI at $C000
    StepOnce(false);
    EXPECT_EQ(Cpu.RegPC, 0xC000);
    EXPECT_EQ(Cpu.RegP, 0x20 | C);
    EXPECT_EQ(Cpu.RegS, 0xFF);
}

TEST(CpuInstructions, JsrRtsRoundTripThroughTheMachineLoop) {
    // $C000: JSR $C010; INX; BRA * ... $C010: INY; RTS
    std::vector<uint8_t> program(0x12, 0xEA);
    program[0] = 0x20, program[1] = 0x10, program[2] = 0xC0;
    program[3] = 0xE8;
    program[4] = 0x80, program[5] = 0xFE;
    program[0x10] = 0xC8, program[0x11] = 0x60;
    PowerOnWithProgram(program, Origin);
    // A lambda without captures can still use a static local, so the hook can count its calls
    // through it.
    static int steps;
    // A static initialiser runs only once, so the count is cleared here in case the test is
    // repeated in the same process.
    steps = 0;
    Cpu_TraceHook = [] {
        // JSR, INY, RTS, INX and BRA make five instructions, after which the PC is back at $C004.
        // Stopping on the sixth call gives that same PC even if BRA runs once more, because it
        // branches to itself.
        if (++steps > 5) Shell.EmulationRunning = false;
    };
    // The program ends in an endless loop, so this call returns only because the hook clears the
    // running flag.
    Machine_Run();
    // The hook is global and would otherwise go on counting, and stopping the machine, in later
    // tests.
    Cpu_TraceHook = nullptr;
    EXPECT_EQ(Cpu.RegPC, 0xC004);  // at BRA, about to run it again
    EXPECT_EQ(Cpu.RegX, 1);
    EXPECT_EQ(Cpu.RegY, 1);
    EXPECT_EQ(Cpu.RegS, 0xFF);
}
