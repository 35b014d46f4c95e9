// The opcode table seen from outside: what every opcode consumes, charges and
// does, and which instructions pay for crossing a page.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "cpu/dispatch.h"
#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"
#include "tests/power_on.h"

namespace {

// Address of the instruction under test. It lies in the program window rather than console RAM, so
// the instruction survives the clearing of RAM before each run. An instruction that does not jump
// is expected to leave PC at this address plus its length.
constexpr int32_t Origin = 0xC000;
// N and V also serve below as masks that copy bit 7 of a result and bits 7 and 6 of BIT's operand
// straight into P.
constexpr uint8_t C = FlagC, Z = FlagZ, N = FlagN, V = FlagV;

constexpr uint8_t Abs = ModeAbs, AbX = ModeAbsX, AbY = ModeAbsY, Imm = ModeImm, Imp = ModeImplied,
                  AXI = ModeAbsXInd, Ind = ModeInd, ZXI = ModeZpXInd, ZIY = ModeZpIndY,
                  ZpI = ModeZpInd, Rel = ModeRel, Zp_ = ModeZp, ZpX = ModeZpX, ZpY = ModeZpY;

// cycles is the base charge only. Expected adds what depends on the run: one for ADC and SBC in
// binary mode, and one for most branches when taken. Page crossings are left to the second test.
struct Row {
    uint8_t operation, mode, cycles;
};

// The processor's opcode map: operation, addressing mode and base cycles.
// clang-format off
constexpr Row Map[256] = {
    {OpBRK, Imp, 7}, {OpORA, ZXI, 6}, {OpNOP, Imp, 2}, {OpNOP, Imp, 2},  // 00-03
    {OpNOP, Zp_, 3}, {OpORA, Zp_, 3}, {OpASL, Zp_, 5}, {OpNOP, Imp, 2},  // 04-07
    {OpPHP, Imp, 3}, {OpORA, Imm, 3}, {OpASLA, Imp, 2}, {OpNOP, Imp, 2},  // 08-0B
    {OpNOP, Abs, 4}, {OpORA, Abs, 4}, {OpASL, Abs, 6}, {OpNOP, Imp, 2},  // 0C-0F
    {OpBPL, Rel, 2}, {OpORA, ZIY, 5}, {OpORA, ZpI, 3}, {OpNOP, Imp, 2},  // 10-13
    {OpNOP, Zp_, 3}, {OpORA, ZpX, 4}, {OpASL, ZpX, 6}, {OpNOP, Imp, 2},  // 14-17
    {OpCLC, Imp, 2}, {OpORA, AbY, 4}, {OpINCA, Imp, 2}, {OpNOP, Imp, 2},  // 18-1B
    {OpNOP, Abs, 4}, {OpORA, AbX, 4}, {OpASL, AbX, 7}, {OpNOP, Imp, 2},  // 1C-1F
    {OpJSR, Abs, 6}, {OpAND, ZXI, 6}, {OpNOP, Imp, 2}, {OpNOP, Imp, 2},  // 20-23
    {OpBIT, Zp_, 3}, {OpAND, Zp_, 3}, {OpROL, Zp_, 5}, {OpNOP, Imp, 2},  // 24-27
    {OpPLP, Imp, 4}, {OpAND, Imm, 3}, {OpROLA, Imp, 2}, {OpNOP, Imp, 2},  // 28-2B
    {OpBIT, Abs, 4}, {OpAND, Abs, 4}, {OpROL, Abs, 6}, {OpNOP, Imp, 2},  // 2C-2F
    {OpBMI, Rel, 2}, {OpAND, ZIY, 5}, {OpAND, ZpI, 3}, {OpNOP, Imp, 2},  // 30-33
    {OpBIT, ZpX, 4}, {OpAND, ZpX, 4}, {OpROL, ZpX, 6}, {OpNOP, Imp, 2},  // 34-37
    {OpSEC, Imp, 2}, {OpAND, AbY, 4}, {OpDECA, Imp, 2}, {OpNOP, Imp, 2},  // 38-3B
    {OpBIT, AbX, 4}, {OpAND, AbX, 4}, {OpROL, AbX, 7}, {OpNOP, Imp, 2},  // 3C-3F
    {OpRTI, Imp, 6}, {OpEOR, ZXI, 6}, {OpNOP, Imp, 2}, {OpNOP, Imp, 2},  // 40-43
    {OpNOP, Imp, 2}, {OpEOR, Zp_, 3}, {OpLSR, Zp_, 5}, {OpNOP, Imp, 2},  // 44-47
    {OpPHA, Imp, 3}, {OpEOR, Imm, 3}, {OpLSRA, Imp, 2}, {OpNOP, Imp, 2},  // 48-4B
    {OpJMP, Abs, 3}, {OpEOR, Abs, 4}, {OpLSR, Abs, 6}, {OpNOP, Imp, 2},  // 4C-4F
    {OpBVC, Rel, 2}, {OpEOR, ZIY, 5}, {OpEOR, ZpI, 3}, {OpNOP, Imp, 2},  // 50-53
    {OpNOP, Imp, 2}, {OpEOR, ZpX, 4}, {OpLSR, ZpX, 6}, {OpNOP, Imp, 2},  // 54-57
    {OpCLI, Imp, 2}, {OpEOR, AbY, 4}, {OpPHY, Imp, 3}, {OpNOP, Imp, 2},  // 58-5B
    {OpNOP, Imp, 2}, {OpEOR, AbX, 4}, {OpLSR, AbX, 7}, {OpNOP, Imp, 2},  // 5C-5F
    {OpRTS, Imp, 6}, {OpADC, ZXI, 6}, {OpNOP, Imp, 2}, {OpNOP, Imp, 2},  // 60-63
    {OpNOP, Zp_, 3}, {OpADC, Zp_, 3}, {OpROR, Zp_, 5}, {OpNOP, Imp, 2},  // 64-67
    {OpPLA, Imp, 4}, {OpADC, Imm, 3}, {OpRORA, Imp, 2}, {OpNOP, Imp, 2},  // 68-6B
    {OpJMP, Ind, 5}, {OpADC, Abs, 4}, {OpROR, Abs, 6}, {OpNOP, Imp, 2},  // 6C-6F
    {OpBVS, Rel, 2}, {OpADC, ZIY, 5}, {OpADC, ZpI, 3}, {OpNOP, Imp, 2},  // 70-73
    {OpNOP, ZpX, 4}, {OpADC, ZpX, 4}, {OpROR, ZpX, 6}, {OpNOP, Imp, 2},  // 74-77
    {OpSEI, Imp, 2}, {OpADC, AbY, 4}, {OpPLY, Imp, 4}, {OpNOP, Imp, 2},  // 78-7B
    {OpJMP, AXI, 6}, {OpADC, AbX, 4}, {OpROR, AbX, 7}, {OpNOP, Imp, 2},  // 7C-7F
    {OpBRA, Rel, 2}, {OpSTA, ZXI, 6}, {OpNOP, Imp, 2}, {OpNOP, Imp, 2},  // 80-83
    {OpSTY, Zp_, 2}, {OpSTA, Zp_, 2}, {OpSTX, Zp_, 2}, {OpNOP, Imp, 2},  // 84-87
    {OpDEY, Imp, 2}, {OpBIT, Imm, 2}, {OpTXA, Imp, 2}, {OpNOP, Imp, 2},  // 88-8B
    {OpSTY, Abs, 4}, {OpSTA, Abs, 4}, {OpSTX, Abs, 4}, {OpNOP, Imp, 2},  // 8C-8F
    {OpBCC, Rel, 2}, {OpSTA, ZIY, 6}, {OpSTA, ZpI, 3}, {OpNOP, Imp, 2},  // 90-93
    {OpSTY, ZpX, 4}, {OpSTA, ZpX, 4}, {OpSTX, ZpY, 4}, {OpNOP, Imp, 2},  // 94-97
    {OpTYA, Imp, 2}, {OpSTA, AbY, 5}, {OpTXS, Imp, 2}, {OpNOP, Imp, 2},  // 98-9B
    {OpNOP, Abs, 4}, {OpSTA, AbX, 5}, {OpNOP, AbX, 5}, {OpNOP, Imp, 2},  // 9C-9F
    {OpLDY, Imm, 3}, {OpLDA, ZXI, 6}, {OpLDX, Imm, 3}, {OpNOP, Imp, 2},  // A0-A3
    {OpLDY, Zp_, 3}, {OpLDA, Zp_, 3}, {OpLDX, Zp_, 3}, {OpNOP, Imp, 2},  // A4-A7
    {OpTAY, Imp, 2}, {OpLDA, Imm, 3}, {OpTAX, Imp, 2}, {OpNOP, Imp, 2},  // A8-AB
    {OpLDY, Abs, 4}, {OpLDA, Abs, 4}, {OpLDX, Abs, 4}, {OpNOP, Imp, 2},  // AC-AF
    {OpBCS, Rel, 2}, {OpLDA, ZIY, 5}, {OpLDA, ZpI, 3}, {OpNOP, Imp, 2},  // B0-B3
    {OpLDY, ZpX, 4}, {OpLDA, ZpX, 4}, {OpLDX, ZpY, 4}, {OpNOP, Imp, 2},  // B4-B7
    {OpCLV, Imp, 2}, {OpLDA, AbY, 4}, {OpTSX, Imp, 2}, {OpNOP, Imp, 2},  // B8-BB
    {OpLDY, AbX, 4}, {OpLDA, AbX, 4}, {OpLDX, AbY, 4}, {OpNOP, Imp, 2},  // BC-BF
    {OpCPY, Imm, 3}, {OpCMP, ZXI, 6}, {OpNOP, Imp, 2}, {OpNOP, Imp, 2},  // C0-C3
    {OpCPY, Zp_, 3}, {OpCMP, Zp_, 3}, {OpDEC, Zp_, 5}, {OpNOP, Imp, 2},  // C4-C7
    {OpINY, Imp, 2}, {OpCMP, Imm, 3}, {OpDEX, Imp, 2}, {OpNOP, Imp, 2},  // C8-CB
    {OpCPY, Abs, 4}, {OpCMP, Abs, 4}, {OpDEC, Abs, 6}, {OpNOP, Imp, 2},  // CC-CF
    {OpBNE, Rel, 2}, {OpCMP, ZIY, 5}, {OpCMP, ZpI, 3}, {OpNOP, Imp, 2},  // D0-D3
    {OpNOP, Imp, 2}, {OpCMP, ZpX, 4}, {OpDEC, ZpX, 6}, {OpNOP, Imp, 2},  // D4-D7
    {OpCLD, Imp, 2}, {OpCMP, AbY, 4}, {OpPHX, Imp, 3}, {OpNOP, Imp, 2},  // D8-DB
    {OpNOP, Imp, 2}, {OpCMP, AbX, 4}, {OpDEC, AbX, 7}, {OpNOP, Imp, 2},  // DC-DF
    {OpCPX, Imm, 3}, {OpSBC, ZXI, 6}, {OpNOP, Imp, 2}, {OpNOP, Imp, 2},  // E0-E3
    {OpCPX, Zp_, 3}, {OpSBC, Zp_, 3}, {OpINC, Zp_, 5}, {OpNOP, Imp, 2},  // E4-E7
    {OpINX, Imp, 2}, {OpSBC, Imm, 3}, {OpNOP, Imp, 2}, {OpNOP, Imp, 2},  // E8-EB
    {OpCPX, Abs, 4}, {OpSBC, Abs, 4}, {OpINC, Abs, 6}, {OpNOP, Imp, 2},  // EC-EF
    {OpBEQ, Rel, 2}, {OpSBC, ZIY, 5}, {OpSBC, ZpI, 3}, {OpNOP, Imp, 2},  // F0-F3
    {OpNOP, Imp, 2}, {OpSBC, ZpX, 4}, {OpINC, ZpX, 6}, {OpNOP, Imp, 2},  // F4-F7
    {OpSED, Imp, 2}, {OpSBC, AbY, 4}, {OpPLX, Imp, 4}, {OpNOP, Imp, 2},  // F8-FB
    {OpNOP, Imp, 2}, {OpSBC, AbX, 4}, {OpINC, AbX, 7}, {OpNOP, Imp, 2},  // FC-FF
};
// clang-format on

// A starting state in which every addressing mode reaches its own address,
// holding its own byte (value[mode]; for #imm the operand byte itself). The
// values are chosen so that a different operation, or the same operation in a
// different mode with the same length and cycles, gives a different result in
// at least one of the two fixtures.
struct Fixture {
    // The operand must keep each indexed sum below $100, so that no absolute access crosses a page
    // and the base cycles hold: $1E + $78 = $96 in the first fixture, $A3 + $22 = $C5 in the
    // second.
    uint8_t a, x, y, operand;
    // Indexed by the mode constants; modes without a data byte, such as implied and relative, hold
    // 0. The zp and zp,X entries serve twice, as data and as the low byte of the pointer at the
    // same address.
    uint8_t value[14];
};
constexpr Fixture Fixtures[] = {
    {0xE8,
     0x08,
     0x78,
     0x1E,
     {0x37, 0xCF, 0xF4, 0x1E, 0, 0, 0, 0x36, 0x49, 0xF7, 0, 0x75, 0x64, 0xC1}},
    {0xFA,
     0x1B,
     0x22,
     0xA3,
     {0x3D, 0x8C, 0x27, 0xA3, 0, 0, 0, 0xDD, 0x39, 0xE0, 0, 0x80, 0x31, 0xBF}},
};
// The instruction is op, operand, $03: absolute operands are $03xx. The zero
// page pointers lead to $05xx ((zp) and (zp),Y) and $06xx ((zp,X)), the
// indirect jumps to $07xx. The stack holds $C3, $12, $C1 above S = $FB.
constexpr uint8_t StartS = 0xFB;

// Where a mode finds its data byte. LoadFixture and Expected both use this, so the byte stored and
// the byte expected share one address. Returns -1 for modes without a data byte: implied, relative
// and the two indirect jumps.
int32_t OperandAddress(const Fixture& f, uint8_t mode) {
    const int32_t abs = 0x0300 + f.operand;
    switch (mode) {
        case ModeAbs: return abs;
        case ModeAbsX: return abs + f.x;
        case ModeAbsY: return abs + f.y;
        case ModeImm: return Origin + 1;
        // The pointer for (zp,X) sits at the zp,X address, so its low byte is that mode's own
        // value.
        case ModeZpXInd: return 0x0600 + f.value[ModeZpX];
        // This form and (zp) read the same pointer at the operand address; Y is added only after
        // the pointer has been fetched.
        case ModeZpIndY: return 0x0500 + f.value[ModeZp] + f.y;
        case ModeZpInd: return 0x0500 + f.value[ModeZp];
        case ModeZp: return f.operand;
        // zp,X wraps within page zero. The sums here are $26 and $BE.
        case ModeZpX: return (f.operand + f.x) & 0xFF;
        case ModeZpY: return f.operand + f.y;
        default: return -1;
    }
}

// Writes only the bytes the modes use, so the caller must clear console RAM first. The pointer
// high bytes go in after the values and must not land on any of them: in page zero the first
// fixture has values at $1E, $26 and $96, and high bytes at $1F and $27.
void LoadFixture(const Fixture& f, uint8_t p) {
    for (uint8_t mode : {Abs, AbX, AbY, ZXI, ZIY, ZpI, Zp_, ZpX, ZpY})
        Bus.WorkRam[OperandAddress(f, mode)] = f.value[mode];
    Bus.WorkRam[f.operand + 1] = 0x05;               // (zp) pointer, high byte
    Bus.WorkRam[OperandAddress(f, ZpX) + 1] = 0x06;  // (zp,X) pointer, high byte
    Bus.WorkRam[OperandAddress(f, Abs) + 1] = 0x07;  // JMP (abs) target, high byte
    Bus.WorkRam[OperandAddress(f, AbX) + 1] = 0x07;  // JMP (abs,X) target, high byte
    // A pull raises S before it reads, so with S = $FB the first byte comes from $01FC. The single
    // pulls take $C3; RTS takes $C3 and $12 as the low and high byte of PC; RTI takes $C3 as P,
    // then $12 and $C1 as PC.
    Bus.WorkRam[0x1FC] = 0xC3;
    Bus.WorkRam[0x1FD] = 0x12;
    Bus.WorkRam[0x1FE] = 0xC1;
    Cpu.RegA = f.a;
    Cpu.RegX = f.x;
    Cpu.RegY = f.y;
    Cpu.RegS = StartS;
    Cpu.RegP = p;
    Cpu.RegPC = Origin;
    // Counting from zero makes the count afterwards the cost of the one instruction.
    Machine.CycleCount = 0;
}

// Holds every register, so that one the instruction should leave alone is checked as well; the
// byte list names only what the instruction writes.
struct Outcome {
    uint8_t a, x, y, s, p;
    int32_t pc, cycles;
    std::vector<std::pair<int32_t, uint8_t>> bytes;  // what the bus must read afterwards
};

// Replaces N and Z in p with those of v and keeps the other flags. $C9 sets N and clears Z; 0 does
// the reverse.
uint8_t WithNZ(uint8_t p, uint8_t v) {
    return static_cast<uint8_t>((p & ~(N | Z)) | (v & N) | (v == 0 ? Z : 0));
}

// What one instruction must leave behind, worked out from the map row alone.
Outcome Expected(const Row& row, const Fixture& f, uint8_t p) {
    // Instruction length by mode constant. Jumps, taken branches, returns, BRK and NOP overwrite
    // the PC worked out from it.
    static const int length[14] = {3, 3, 3, 2, 1, 3, 3, 2, 2, 2, 2, 2, 2, 2};
    // Begins as the starting state with PC and cycles already advanced, so each case below states
    // only its own changes.
    Outcome o{f.a, f.x, f.y, StartS, p, Origin + length[row.mode], row.cycles, {}};
    const int32_t address = OperandAddress(f, row.mode);
    // Modes without an address give 0 here, and no operation that uses those modes reads m.
    const uint8_t m = row.mode == Imm ? f.operand : address >= 0 ? f.value[row.mode] : 0;
    // The carry from before the instruction. The rotates call setC first, and by then o.p no
    // longer holds the bit that must be shifted in.
    const int32_t carry = p & C;
    auto setC = [&](bool on) { o.p = static_cast<uint8_t>((o.p & ~C) | (on ? C : 0)); };
    // For the read-modify-write operations, whose result sets N and Z. The stores list their byte
    // directly instead, because they leave the flags alone.
    auto write = [&](uint8_t r) {
        o.bytes.push_back({address, r});
        o.p = WithNZ(o.p, r);
    };
    auto load = [&](uint8_t& reg, uint8_t v) {
        reg = v;
        o.p = WithNZ(o.p, v);
    };
    // An unsigned subtraction that keeps only its flags. CPX #$1E with X = $08 clears C, and the
    // difference $EA sets N.
    auto compare = [&](uint8_t reg) {
        setC(reg >= m);
        o.p = WithNZ(o.p, static_cast<uint8_t>(reg - m));
    };
    // Serves ADC and SBC alike: SBC passes the complement of its operand, so a clear carry
    // subtracts one more. In the first fixture, with C clear, ADC #$1E makes $E8 + $1E = $106, so
    // A = $06 with C set; SBC #$1E makes $E8 + $E1 = $1C9, so A = $C9 with C set, one below the
    // plain difference $CA.
    auto add = [&](uint8_t operand) {
        int32_t s = f.a + operand + carry;
        o.p = static_cast<uint8_t>(o.p & ~V);
        // V is set when the sum differs in bit 7 from both inputs, which takes two inputs of the
        // same sign. $E8 + $1E has unlike signs and leaves V clear.
        if (((f.a ^ s) & (operand ^ s) & 0x80) != 0) o.p |= V;
        setC(s > 0xFF);
        load(o.a, static_cast<uint8_t>(s));
        // ADC and SBC start with D clear, so the extra cycle is due on each run: immediate ADC
        // costs 3 + 1 = 4.
        o.cycles += 1;  // binary mode
    };
    // The displacement is signed and counts from the byte after the branch: $1E leads to $C020,
    // and $A3, which is -93, to $BFA5. The second target lies in another page, yet extra is the
    // whole surcharge. A branch not taken keeps the PC and cycles already set.
    auto branch = [&](bool taken, int extra) {
        if (!taken) return;
        o.pc = Origin + 2 + static_cast<int8_t>(f.operand);
        o.cycles += extra;
    };
    // The byte is stored at S before S drops: it lands at $01FB and S ends at $FA. The flags stay
    // as they were.
    auto push = [&](uint8_t v) {
        o.bytes.push_back({0x100 + StartS, v});
        o.s = StartS - 1;
    };
    // The pulled $C3 has bit 7 set, so a pull into A, X or Y must set N and clear Z.
    auto pull = [&](uint8_t& reg) {
        load(reg, 0xC3);
        o.s = StartS + 1;
    };
    switch (row.operation) {
        case OpADC: add(m); break;
        case OpSBC: add(static_cast<uint8_t>(~m)); break;
        case OpAND: load(o.a, f.a & m); break;
        case OpORA: load(o.a, f.a | m); break;
        case OpEOR: load(o.a, f.a ^ m); break;
        // N and V come from bits 7 and 6 of the operand; only Z depends on A. The immediate form,
        // $89, follows the same rule: in the second fixture #$A3 sets N and clears V, and $FA &
        // $A3 = $A2 clears Z.
        case OpBIT:
            o.p = static_cast<uint8_t>((p & ~(N | V | Z)) | (m & (N | V)) | ((f.a & m) ? 0 : Z));
            break;
        case OpCMP: compare(f.a); break;
        case OpCPX: compare(f.x); break;
        case OpCPY: compare(f.y); break;
        case OpLDA: load(o.a, m); break;
        case OpLDX: load(o.x, m); break;
        case OpLDY: load(o.y, m); break;
        case OpSTA: o.bytes.push_back({address, f.a}); break;
        case OpSTX: o.bytes.push_back({address, f.x}); break;
        case OpSTY: o.bytes.push_back({address, f.y}); break;
        case OpINC: write(static_cast<uint8_t>(m + 1)); break;
        case OpDEC: write(static_cast<uint8_t>(m - 1)); break;
        case OpASL: setC(m & 0x80), write(static_cast<uint8_t>(m << 1)); break;
        case OpLSR: setC(m & 1), write(static_cast<uint8_t>(m >> 1)); break;
        case OpROL: setC(m & 0x80), write(static_cast<uint8_t>((m << 1) | carry)); break;
        case OpROR: setC(m & 1), write(static_cast<uint8_t>((m >> 1) | (carry << 7))); break;
        case OpASLA: setC(f.a & 0x80), load(o.a, static_cast<uint8_t>(f.a << 1)); break;
        case OpLSRA: setC(f.a & 1), load(o.a, static_cast<uint8_t>(f.a >> 1)); break;
        // With C set at the start, $E8 becomes $D1 here but $D0 under ASLA, which is how the two
        // are told apart.
        case OpROLA: setC(f.a & 0x80), load(o.a, static_cast<uint8_t>((f.a << 1) | carry)); break;
        case OpRORA:
            setC(f.a & 1), load(o.a, static_cast<uint8_t>((f.a >> 1) | (carry << 7)));
            break;
        case OpINCA: load(o.a, static_cast<uint8_t>(f.a + 1)); break;
        case OpDECA: load(o.a, static_cast<uint8_t>(f.a - 1)); break;
        case OpINX: load(o.x, static_cast<uint8_t>(f.x + 1)); break;
        case OpDEX: load(o.x, static_cast<uint8_t>(f.x - 1)); break;
        case OpINY: load(o.y, static_cast<uint8_t>(f.y + 1)); break;
        case OpDEY: load(o.y, static_cast<uint8_t>(f.y - 1)); break;
        case OpTAX: load(o.x, f.a); break;
        case OpTAY: load(o.y, f.a); break;
        case OpTXA: load(o.a, f.x); break;
        case OpTYA: load(o.a, f.y); break;
        case OpTSX: load(o.x, StartS); break;
        // Unlike TSX and the other transfers, TXS leaves the flags alone.
        case OpTXS: o.s = f.x; break;
        case OpCLC: o.p &= ~C; break;
        case OpCLD: o.p &= ~FlagD; break;
        case OpCLI: o.p &= ~FlagI; break;
        case OpCLV: o.p &= ~V; break;
        case OpSEC: o.p |= C; break;
        case OpSED: o.p |= FlagD; break;
        case OpSEI: o.p |= FlagI; break;
        case OpBCC: branch(!(p & C), 1); break;
        case OpBCS: branch(p & C, 1); break;
        case OpBEQ: branch(p & Z, 1); break;
        case OpBMI: branch(p & N, 1); break;
        // BNE and BPL add no cycle when taken, unlike the other branches: either way they cost the
        // 2 of their row.
        case OpBNE: branch(!(p & Z), 0); break;
        case OpBPL: branch(!(p & N), 0); break;
        case OpBVC: branch(!(p & V), 1); break;
        case OpBVS: branch(p & V, 1); break;
        case OpBRA: branch(true, 1); break;
        // Only the absolute form jumps to the operand itself. The indirect forms go through a
        // pointer whose low byte is the value stored at that address and whose high byte is the
        // $07 after it.
        case OpJMP:
            o.pc = row.mode == Abs   ? OperandAddress(f, Abs)
                   : row.mode == Ind ? 0x0700 + f.value[Abs]
                                     : 0x0700 + f.value[AbX];
            break;
        // JSR pushes the address of its own last byte, $C002, high byte first, and leaves S at
        // $F9.
        case OpJSR:
            o.bytes = {{0x1FB, 0xC0}, {0x1FA, 0x02}};
            o.s = StartS - 2;
            o.pc = OperandAddress(f, Abs);
            break;
        // The pulled address is that of the last byte of a JSR, so execution resumes one past it:
        // $12C3 gives $12C4.
        case OpRTS:
            o.s = StartS + 2;
            o.pc = 0x12C3 + 1;
            break;
        // Unlike RTS, RTI adds nothing to the pulled PC. Bit 5 of P comes out set although $C3
        // lacks it, which gives $E3; PLP does the same.
        case OpRTI:
            o.s = StartS + 3;
            o.p = 0xC3 | 0x20;
            o.pc = 0xC112;
            break;
        case OpBRK:
            o.bytes = {{0x1FB, 0xC0}, {0x1FA, 0x02}, {0x1F9, p}};
            o.s = StartS - 3;
            o.p |= FlagB | FlagI;
            o.pc = 0xEAEA;  // the test image's filler byte
            break;
        case OpPHA: push(f.a); break;
        case OpPHX: push(f.x); break;
        case OpPHY: push(f.y); break;
        case OpPHP: push(p); break;
        case OpPLA: pull(o.a); break;
        case OpPLX: pull(o.x); break;
        case OpPLY: pull(o.y); break;
        // Does not go through pull, which would work out N and Z from the byte instead of taking P
        // from it.
        case OpPLP:
            o.p = 0xC3 | 0x20;
            o.s = StartS + 1;
            break;
        case OpNOP: o.pc = Origin + 1; break;  // one byte, whatever mode its row names
        // An operation in the map without a case above is recorded as a failure here; the
        // comparison still goes on.
        default: ADD_FAILURE() << "operation " << int(row.operation); break;
    }
    return o;
}

// The flags each operation starts from: the flag instructions and the NOPs
// from both sides, each branch with its own flag clear and set, the shifts
// with C set so that ASL and ROL (LSR and ROR) differ.
std::vector<uint8_t> StartingFlags(uint8_t operation) {
    // All flags but the fixed bit 5 are clear. Operations that need no special start get this
    // alone, including SEC, SED and SEI, whose flag must then appear.
    constexpr uint8_t p = FlagOne;
    switch (operation) {
        case OpCLC:
        case OpCLD:
        case OpCLI:
        // Starting with every bit set shows that the instruction clears its own flag and no other.
        case OpCLV: return {0xFF};
        case OpNOP:
        case OpBRA: return {p, 0xFF};
        case OpBCC:
        case OpBCS: return {p, p | C};
        case OpBEQ:
        case OpBNE: return {p, p | Z};
        case OpBMI:
        case OpBPL: return {p, p | N};
        case OpBVC:
        case OpBVS: return {p, p | V};
        case OpASL:
        case OpASLA:
        case OpLSR:
        case OpLSRA:
        case OpROL:
        case OpROLA:
        case OpROR:
        case OpRORA: return {p | C};
        default: return {p};
    }
}

}  // namespace

// Every opcode, run once from each fixture through both paths: the bytes it
// consumes, the cycles it charges and what it does to registers, flags and
// memory.
TEST(CpuTable, EveryOpcodeConsumesItsBytesChargesItsCyclesAndDoesItsOperation) {
    // One power-on serves all opcodes, since each run below resets console RAM, the registers and
    // the cycle count for itself.
    PowerOnWithProgram({}, Origin);
    // The program window is read-only to the processor; the test places each
    // instruction there directly instead of powering on for every one.
    uint8_t* code = &Bus.PrgWindow[(Origin >> 13) & 3][Origin & 0x1FFF];
    for (int op = 0; op < 256; ++op) {
        const Row& row = Map[op];
        for (int fi = 0; fi < 2; ++fi) {
            const Fixture& f = Fixtures[fi];
            // Each opcode gets three bytes whatever its length; the PC check shows how many it
            // consumed.
            code[0] = static_cast<uint8_t>(op);
            code[1] = f.operand;
            code[2] = 0x03;
            for (uint8_t p : StartingFlags(row.operation)) {
                // Worked out once for both paths, so if the two disagree, at least one of them
                // fails.
                const Outcome want = Expected(row, f, p);
                for (bool throughExecute : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << "opcode " << std::hex << op << ", fixture " << fi << ", P "
                                 << int(p) << (throughExecute ? ", Cpu_Execute" : ", dispatch"));
                    // The run before may have written to RAM or the stack. Clearing must come
                    // ahead of LoadFixture, which fills in only the bytes it needs.
                    std::memset(Bus.WorkRam, 0, sizeof Bus.WorkRam);
                    LoadFixture(f, p);
                    StepOnce(throughExecute);
                    EXPECT_EQ(Cpu.RegPC, want.pc) << "PC";
                    EXPECT_EQ(Machine.CycleCount, want.cycles) << "cycles";
                    EXPECT_EQ(Cpu.RegA, want.a) << "A";
                    EXPECT_EQ(Cpu.RegX, want.x) << "X";
                    EXPECT_EQ(Cpu.RegY, want.y) << "Y";
                    EXPECT_EQ(Cpu.RegS, want.s) << "S";
                    EXPECT_EQ(Cpu.RegP, want.p) << "P";
                    // The registers and the cycle count have been compared by now, so these reads
                    // cannot affect those checks.
                    for (auto [address, value] : want.bytes)
                        EXPECT_EQ(Bus_Read(address), value) << "byte at " << address;
                }
            }
        }
    }
}

// Runs each opcode of the three indexed modes once with a sum that crosses a page and collects
// those charged more than their base. Stores, read-modify-write operations and the NOP at $9E run
// too, and must be absent from the set.
TEST(CpuTable, OnlyTheReadingIndexedFormsPayForAPageCrossing) {
    PowerOnWithProgram({}, 0xC000);
    std::set<int> charged;
    for (int op = 0; op < 256; ++op) {
        uint8_t mode = Ops.OpMode[op];
        if (mode != ModeAbsX && mode != ModeAbsY && mode != ModeZpIndY) continue;
        // Operand $12F0 (or pointer $40 -> $02F0), index $20: the sum is in the next page.
        PowerOnWithProgram(
            {static_cast<uint8_t>(op), mode == ModeZpIndY ? uint8_t{0x40} : uint8_t{0xF0}, 0x12},
            0xC000);
        // For (zp),Y the sum is $02F0 + $20 = $0310, and for the absolute forms $12F0 + $20 =
        // $1310. The $12 in the program is no part of a (zp),Y instruction.
        Bus.WorkRam[0x40] = 0xF0;
        Bus.WorkRam[0x41] = 0x02;
        // Equal indexes let one set-up cross the page for X and Y forms alike.
        Cpu.RegX = Cpu.RegY = 0x20;
        Cpu.RegP |= FlagD;  // keeps ADC and SBC from adding their binary-mode cycle
        // The dispatch starts with the opcode already fetched: PC points at the operand and the
        // base cycles are on the count, so whatever it adds is the surcharge.
        Cpu.RegPC = 0xC001;
        Cpu.Opcode = static_cast<uint8_t>(op);
        Machine.CycleCount = Ops.OpCycles[op];
        Cpu_Dispatch(static_cast<uint8_t>(op));
        if (Machine.CycleCount != Ops.OpCycles[op]) {
            EXPECT_EQ(Machine.CycleCount, Ops.OpCycles[op] + 1) << std::hex << op;
            charged.insert(op);
        }
    }
    const std::set<int> expected = {
        0x1D, 0x3C, 0x3D, 0x5D, 0x7D, 0xBC, 0xBD, 0xDD, 0xFD,  // abs,X
        0x19, 0x39, 0x59, 0x79, 0xB9, 0xBE, 0xD9, 0xF9,        // abs,Y
        0x11, 0x31, 0x51, 0x71, 0xB1, 0xD1, 0xF1,              // (zp),Y
    };
    // Comparing whole sets catches an opcode that fails to pay as well as one that pays without
    // cause.
    EXPECT_EQ(charged, expected);
}
