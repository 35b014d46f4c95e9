// The opcode table seen from outside: which instructions pay for crossing a
// page.
#include <gtest/gtest.h>

#include <set>

#include "cpu/dispatch.h"
#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"
#include "tests/power_on.h"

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
        Bus.WorkRam[0x40] = 0xF0;
        Bus.WorkRam[0x41] = 0x02;
        Cpu.RegX = Cpu.RegY = 0x20;
        Cpu.RegP |= FlagD;  // keeps ADC and SBC from adding their binary-mode cycle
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
    EXPECT_EQ(charged, expected);
}
