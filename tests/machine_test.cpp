// The machine loop's timing: scanline budget, events, frame end and pacing.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"
#include "platform/double.h"
#include "shell/blank_background.h"
#include "sound/sound_emulation.h"
#include "tests/power_on.h"

namespace {

// State seen before each instruction's fetch, that is, after the one before it.
struct Snapshot {
    int32_t scanline, cycles, budget, frame;
    uint8_t status;
    int32_t pc;
};
std::vector<Snapshot> Seen;
size_t StopAfter;

void RecordAndStop() {
    Seen.push_back({Machine.CurrentScanline, Machine.CycleCount, Machine.CycleBudget,
                    Machine.FrameCount, Ppu.PpuStatus, Cpu.RegPC});
    if (Seen.size() > StopAfter) Shell.EmulationRunning = false;
}

// Runs until `count` instructions have completed; Seen[k] is the state after
// instruction k (Seen[0] the state before the first).
void RunInstructions(size_t count) {
    Seen.clear();
    StopAfter = count;
    Cpu_TraceHook = RecordAndStop;
    Machine_Run();
    Cpu_TraceHook = nullptr;
}

// `times` one-byte NOPs, then `tail`.
std::vector<uint8_t> Nops(int times, const std::vector<uint8_t>& tail = {}) {
    std::vector<uint8_t> out(times + tail.size(), 0xEA);
    for (size_t i = 0; i < tail.size(); ++i) out[times + i] = tail[i];
    return out;
}

}  // namespace

TEST(MachineLoop, FirstInstructionEndsScanlineZeroAndKeepsItsCycles) {
    PowerOnWithProgram({0xEA, 0xEA});
    RunInstructions(1);
    EXPECT_EQ(Seen[1].scanline, 1);
    EXPECT_EQ(Seen[1].cycles, 2);
    EXPECT_EQ(Seen[1].budget, 100);
}

TEST(MachineLoop, ScanlineEndsOnlyWhenMoreThanTheBudgetIsSpent) {
    struct Case {
        const char* name;
        std::vector<uint8_t> program;  // after the first NOP, which leaves 2 cycles
        size_t instructions;
        int32_t scanline, cycles;
    };
    const std::vector<Case> cases = {
        {"exactly 100 stays", Nops(49), 50, 1, 100},
        {"101 ends it", Nops(48, {0x04}), 50, 2, 1},
        // 48 NOPs reach 98; ASL $0200,X (7 cycles) takes it to 105.
        {"98 to 105 leaves 5", Nops(48, {0x1E, 0x00, 0x02}), 50, 2, 5},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> program = Nops(1, c.program);
        PowerOnWithProgram(program);
        RunInstructions(c.instructions);
        EXPECT_EQ(Seen[c.instructions].scanline, c.scanline) << c.name;
        EXPECT_EQ(Seen[c.instructions].cycles, c.cycles) << c.name;
    }
}

TEST(MachineLoop, StatusBitsByScanline) {
    // Sprite 0 (Y 100, a blank tile) raises the hit when its last row, 108, is
    // drawn at the end of scanline 109. What instructions charged to each
    // scanline of the second frame find: the status itself, and what a $2002
    // read at the start of every scanline returns (the read clears bit 7; the
    // scanline events of 240 to 261 set it again, and the store at the end of
    // 240 clears the hit).
    for (bool readStatus : {false, true}) {
        PowerOnWithProgram({0x4C, 0x00, 0xC0});  // JMP $C000
        Bus_Write(0x2001, 0x10);
        Bus_Write(0x2003, 0);
        for (uint8_t b : {100, 0, 0, 100}) Bus_Write(0x2004, b);
        static bool reading;
        static int32_t lastLine;
        static std::vector<int> found;
        reading = readStatus;
        lastLine = -1;
        found.assign(263, -1);
        Cpu_TraceHook = [] {
            if (Machine.FrameCount == 2) Shell.EmulationRunning = false;
            if (Machine.FrameCount != 1) return;
            int32_t line = Machine.CurrentScanline;
            if (!reading) {
                found[line] = Ppu.PpuStatus;
            } else if (line != lastLine) {
                found[line] = Bus_Read(0x2002) & 0xE0;
            }
            lastLine = line;
        };
        Machine_Run();
        Cpu_TraceHook = nullptr;
        for (int line = 0; line < 263; ++line) {
            bool vblank = (line >= 240 && line <= 258) || line >= 260;
            bool hit = line >= 110 && line <= 240;
            EXPECT_EQ(found[line], (vblank ? 0x80 : 0) | (hit ? 0x40 : 0))
                << (readStatus ? "read" : "status") << " at scanline " << line;
        }
    }
}

TEST(MachineLoop, SoundTicksAtTheEndOfScanlines0And131) {
    // Channel 0 enabled with a tone: every tick takes its retrigger flag. The
    // hook raises the flag again and notes where it found it taken.
    PowerOnWithProgram({0x4C, 0x00, 0xC0});
    Bus_Write(0x4015, 0x01);
    Bus_Write(0x4002, 0x80);
    Bus_Write(0x4003, 0x08);
    static std::vector<std::pair<int32_t, int32_t>> taken;  // frame, scanline
    taken.clear();
    Cpu_TraceHook = [] {
        if (Machine.FrameCount == 2) Shell.EmulationRunning = false;
        if (Bus.NoteRetrigger[0]) return;
        taken.push_back({Machine.FrameCount, Machine.CurrentScanline});
        Bus.NoteRetrigger[0] = true;
    };
    Machine_Run();
    Cpu_TraceHook = nullptr;
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 1}, {0, 132}, {1, 1}, {1, 132}};
    EXPECT_EQ(taken, expected);
}

TEST(MachineLoop, NmiOnlyWhenEnabledAtTheEndOfScanline240) {
    std::vector<uint8_t> program(0x1003, 0xEA);
    program[0x0000] = 0x4C;  // $C000: JMP $C000
    program[0x0001] = 0x00;
    program[0x0002] = 0xC0;
    program[0x1000] = 0x4C;  // $D000: JMP $D000, the NMI handler
    program[0x1001] = 0x00;
    program[0x1002] = 0xD0;
    PowerOnWithProgram(program, 0xC000, 0xD000);

    // Enabled only from scanline 245 on: no NMI in this frame.
    Cpu_TraceHook = [] {
        if (Machine.CurrentScanline == 245) Ppu.PpuCtrl = 0x80;
        if (Machine.FrameCount == 1) Shell.EmulationRunning = false;
        if (Cpu.RegPC >= 0xD000) Shell.EmulationRunning = false;
    };
    Machine_Run();
    EXPECT_LT(Cpu.RegPC, 0xD000);
    EXPECT_EQ(Machine.FrameCount, 1);

    // Still enabled at the end of scanline 240 of the next frame: taken, even
    // with I set, and its 7 cycles count toward scanline 241.
    Shell.EmulationRunning = true;
    Cpu.RegP |= FlagI;
    Cpu_TraceHook = [] {
        if (Cpu.RegPC >= 0xD000 || Machine.FrameCount == 2) Shell.EmulationRunning = false;
    };
    Machine_Run();
    Cpu_TraceHook = nullptr;
    EXPECT_EQ(Cpu.RegPC, 0xD000);
    EXPECT_EQ(Machine.CurrentScanline, 241);
    EXPECT_EQ(Cpu.RegS, 0xFC);
}

TEST(MachineLoop, FrameCountWrapsAt1024) {
    PowerOnWithProgram({0x4C, 0x00, 0xC0});
    Machine.FrameCount = 1022;
    static std::vector<int32_t> frames;
    frames.clear();
    Double.FrameHook = [] { frames.push_back(Machine.FrameCount); };
    Machine_StartClock();
    for (int i = 0; i < 3; ++i) Machine_RunFrame();
    EXPECT_EQ(frames, (std::vector<int32_t>{1023, 0, 1}));
}

TEST(MachineLoop, PacingSleepsUpTo18MsAndNeverCatchesUp) {
    struct Case {
        const char* name;
        uint32_t start;
        std::vector<uint32_t> frameCosts;  // each frame's work in ms, up to its window turn
        std::vector<uint32_t> sleeps;
    };
    const Case cases[] = {
        {"short frames", 1000, {5, 5, 5, 5}, {13, 13, 13, 13}},
        {"exactly 18 ms", 1000, {18, 18}, {}},
        {"a slow frame is not made good by the frames after it", 1000, {25, 5, 12}, {13, 6}},
        {"a frame whose interval crosses the clock's wrap", 0xFFFFFFFEu, {5, 5}, {13, 13}},
        {"a slow frame across the wrap", 0xFFFFFFF0u, {30, 5}, {13}},
    };
    static std::vector<uint32_t> costs;
    for (const Case& c : cases) {
        PowerOnWithProgram({0x4C, 0x00, 0xC0});
        costs = c.frameCosts;
        Double.NowMs = c.start;
        Double.FrameCostMs = costs[0];
        Double.FrameHook = [] {
            size_t frame = static_cast<size_t>(Double.DoEventsCount);
            if (frame < costs.size()) {
                Double.FrameCostMs = costs[frame];  // the next frame's
            } else {
                Shell.EmulationRunning = false;  // after this frame end's pacing
            }
        };
        Machine_Run();
        EXPECT_EQ(Double.Sleeps, c.sleeps) << c.name;
    }
}

TEST(MachineLoop, EscapeEndsTheLoopAtThatFrameEndWithNoFurtherInstruction) {
    PowerOnWithProgram({0x4C, 0x00, 0xC0});
    Window_SetUnloadHandler(Form_Unload);
    Midi.MidiIsOpen = true;
    static int instructionsAfterClose;
    instructionsAfterClose = 0;
    Double.FrameHook = [] {
        if (Double.DoEventsCount == 2) Double.Tap(VK_ESCAPE);
    };
    Cpu_TraceHook = [] {
        if (Double.UnloadRan) ++instructionsAfterClose;
    };
    Machine_Run();
    Cpu_TraceHook = nullptr;
    EXPECT_FALSE(Shell.EmulationRunning);
    EXPECT_EQ(Double.DoEventsCount, 2);
    EXPECT_EQ(instructionsAfterClose, 0);
    EXPECT_TRUE(Double.WindowDestroyed);
    EXPECT_EQ(Machine.CurrentScanline, 0);
}

namespace {

CpuState AfterFirst;
int32_t AfterFirstCycles;
int HookCalls;

void KeepStateAfterFirst() {
    if (++HookCalls == 2) {
        AfterFirst = Cpu;
        AfterFirstCycles = Machine.CycleCount;
        Shell.EmulationRunning = false;
    }
}

}  // namespace

TEST(MachineLoop, InstructionsAtTheTopOfTheProgramWindowsRunAsStepped) {
    // The loop reads an instruction's operand bytes without a test where they
    // all lie in the program windows; nearer $FFFF they are read one by one,
    // and a byte past $FFFF reads as 0.
    struct Case {
        const char* name;
        int32_t pc;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"LDA abs ending at $FFFE", 0xFFFC, {0xAD, 0x34, 0x00}},
        {"LDA abs ending at $FFFF", 0xFFFD, {0xAD, 0x34, 0x00}},
        {"LDA abs whose high byte is past $FFFF", 0xFFFE, {0xAD, 0x34}},
        {"LDA abs,X whose high byte is past $FFFF", 0xFFFE, {0xBD, 0x30}},
        {"LDA # whose operand is past $FFFF", 0xFFFF, {0xA9}},
        {"JMP abs whose high byte is past $FFFF", 0xFFFE, {0x4C, 0x34}},
        {"BNE whose offset is past $FFFF", 0xFFFF, {0xD0}},
    };
    for (const Case& c : cases) {
        CpuState stepped{};
        int32_t steppedCycles = 0;
        for (bool inLoop : {false, true}) {
            PowerOnWithProgram({});
            for (size_t i = 0; i < c.bytes.size(); ++i)
                (&Bus.PrgWindow[0][0])[c.pc - 0x8000 + static_cast<int32_t>(i)] = c.bytes[i];
            Bus.WorkRam[0x34] = 0x5A;
            Bus.WorkRam[0x34 + 4] = 0xA5;
            Bus.ApuRegisters[0] = Bus.ApuRegisters[1] = 0x77;  // just past the windows
            Cpu.RegPC = c.pc;
            Cpu.RegX = 4;
            Cpu.RegP &= static_cast<uint8_t>(~0x02);  // Z clear: BNE is taken
            if (!inLoop) {
                StepOnce(false);
                stepped = Cpu;
                steppedCycles = Machine.CycleCount;
                continue;
            }
            HookCalls = 0;
            Cpu_TraceHook = KeepStateAfterFirst;
            Machine_RunFrame();
            Cpu_TraceHook = nullptr;
            EXPECT_EQ(AfterFirst.RegA, stepped.RegA) << c.name;
            EXPECT_EQ(AfterFirst.RegP, stepped.RegP) << c.name;
            EXPECT_EQ(AfterFirst.RegPC, stepped.RegPC) << c.name;
            EXPECT_EQ(AfterFirstCycles, steppedCycles) << c.name;
        }
    }
}

namespace {

CpuState AtFirstEvent;
int32_t CyclesAtFirstEvent;
uint8_t StackAtFirstEvent[256];

void KeepStateAtFirstEvent(int32_t line) {
    if (line != 0) return;
    AtFirstEvent = Cpu;
    CyclesAtFirstEvent = Machine.CycleCount;
    std::memcpy(StackAtFirstEvent, &Bus.WorkRam[0x100], sizeof StackAtFirstEvent);
    Shell.EmulationRunning = false;
}

}  // namespace

TEST(MachineLoop, InstructionsRunningInOrderPastTheTopOfTheProgramWindows) {
    // Untraced, the loop tests the program counter only after an instruction
    // that moved it; one running on in order past $FFFF reads zeros there as
    // the stepped instruction does, and the zero it lands on is a BRK. The
    // first scanline's instructions, run by the loop and stepped one by one,
    // must leave the same registers, cycles and stack.
    struct Case {
        const char* name;
        int32_t pc;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"LDA abs, LDX #, LDA abs,X, then LDA abs at $FFFF",
         0xFFF7,
         {0xAD, 0x34, 0x00, 0xA2, 0x04, 0xBD, 0x30, 0x00, 0xAD}},
        {"NOPs, then LDA # at $FFFF", 0xFFFD, {0xEA, 0xEA, 0xA9}},
        {"INX, then LDA zp at $FFFE", 0xFFFD, {0xE8, 0xA5}},
        {"LDY #, then ADC abs,Y ending at $FFFF", 0xFFFB, {0xA0, 0x03, 0x79, 0x31}},
    };
    for (const Case& c : cases) {
        CpuState stepped{};
        int32_t steppedCycles = 0;
        uint8_t steppedStack[256];
        for (bool inLoop : {false, true}) {
            PowerOnWithProgram({});
            for (size_t i = 0; i < c.bytes.size(); ++i)
                (&Bus.PrgWindow[0][0])[c.pc - 0x8000 + static_cast<int32_t>(i)] = c.bytes[i];
            Bus.WorkRam[0] = 0x3C;
            Bus.WorkRam[0x34] = 0x5A;
            Bus.WorkRam[0x34 + 3] = 0x81;
            Bus.WorkRam[0x34 + 4] = 0xA5;
            Bus.ApuRegisters[0] = Bus.ApuRegisters[1] = Bus.ApuRegisters[2] = 0x77;
            Cpu.RegPC = c.pc;
            Machine.CycleBudget = 100;
            if (!inLoop) {
                while (Machine.CycleCount <= Machine.CycleBudget) StepOnce(false);
                stepped = Cpu;
                steppedCycles = Machine.CycleCount;
                std::memcpy(steppedStack, &Bus.WorkRam[0x100], sizeof steppedStack);
                continue;
            }
            Machine_EventHook = KeepStateAtFirstEvent;
            Machine_RunFrame();
            Machine_EventHook = nullptr;
            EXPECT_EQ(AtFirstEvent.RegA, stepped.RegA) << c.name;
            EXPECT_EQ(AtFirstEvent.RegX, stepped.RegX) << c.name;
            EXPECT_EQ(AtFirstEvent.RegY, stepped.RegY) << c.name;
            EXPECT_EQ(AtFirstEvent.RegS, stepped.RegS) << c.name;
            EXPECT_EQ(AtFirstEvent.RegP, stepped.RegP) << c.name;
            EXPECT_EQ(AtFirstEvent.RegPC, stepped.RegPC) << c.name;
            EXPECT_EQ(CyclesAtFirstEvent, steppedCycles) << c.name;
            EXPECT_EQ(std::memcmp(StackAtFirstEvent, steppedStack, sizeof steppedStack), 0)
                << c.name;
        }
    }
}
