// The trace line: what it shows, and that formatting it disturbs nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/m6502.h"
#include "cpu/trace.h"
#include "hardware/nes_hardware.h"
#include "shell/blank_background.h"
#include "tests/power_on.h"

namespace {

// The formatter returns the number of characters written, without the terminator, so it serves as
// the string's length.
std::string TraceLine() {
    char line[128];
    int n = Cpu_FormatTrace(line, sizeof line);
    return std::string(line, n);
}

}  // namespace

TEST(CpuTrace, OneLinePerInstructionFromTheMachineLoop) {
    // LDA #$10; STA $0200; ASL A; NOP $44 (one byte); BRA *
    PowerOnWithProgram({0xA9, 0x10, 0x8D, 0x00, 0x02, 0x0A, 0x04, 0x80, 0xFE});
    // Static, so that the hook, a lambda without captures, can reach it; cleared in case the test
    // runs again in the same process.
    static std::vector<std::string> lines;
    lines.clear();
    // The hook runs before each instruction: the first line still shows A:00, the second A:10. The
    // program ends in a branch to itself, so the fifth line stops the machine.
    Cpu_TraceHook = [] {
        lines.push_back(TraceLine());
        if (lines.size() == 5) Shell.EmulationRunning = false;
    };
    Machine_Run();
    Cpu_TraceHook = nullptr;
    const std::vector<std::string> expected = {
        "C000  A9 10     LDA   A:00 X:00 Y:00 P:20 S:FF CYC:  0 SL:  0\n",
        "C002  8D 00 02  STA   A:10 X:00 Y:00 P:20 S:FF CYC:  3 SL:  1\n",
        "C005  0A        ASL A A:10 X:00 Y:00 P:20 S:FF CYC:  7 SL:  1\n",
        "C006  04        NOP   A:20 X:00 Y:00 P:20 S:FF CYC:  9 SL:  1\n",
        "C007  80 FE     BRA   A:20 X:00 Y:00 P:20 S:FF CYC: 12 SL:  1\n",
    };
    EXPECT_EQ(lines, expected);
}

TEST(CpuTrace, PeeksWithoutPortSideEffectsAndTruncates) {
    PowerOnWithProgram({0xEA});
    Cpu.RegPC = 0x4016;  // running through the controller port
    Input.PadButtons[0] = PadPressed;
    EXPECT_EQ(TraceLine().substr(0, 16), "4016  00        ");
    EXPECT_EQ(Bus.PadIndex, 0);

    Cpu.RegPC = 0x10000;  // past the top of memory
    EXPECT_EQ(TraceLine().substr(0, 17), "10000  00        ");

    char small[8];
    Cpu.RegPC = 0xC000;
    // Seven characters and the terminator fill the buffer. The cut falls inside the opcode byte
    // EA, and the result counts only what was kept.
    EXPECT_EQ(Cpu_FormatTrace(small, sizeof small), 7);
    EXPECT_STREQ(small, "C000  E");
}
