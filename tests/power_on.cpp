/*
 * Puts the emulator's global state into a known condition for a test and steps the CPU by hand.
 * Powering on resets every module listed here, then lays out a program image and starts the
 * cartridge from it. Hooks, registers and memory must therefore be set after power-on, and
 * stepping needs the opcode table built there.
 */
#include "tests/power_on.h"

#include <cstring>

#include "cpu/dispatch.h"
#include "cpu/m6502.h"
#include "gamedata/game_dat.h"
#include "hardware/nes_hardware.h"
#include "platform/double.h"
#include "shell/blank_background.h"
#include "sound/sound_emulation.h"

void ResetAllModules() {
    Cpu = {};
    Machine = {};
    Bus = {};
    Ppu = {};
    Render = {};
    Video = {};
    Cart = {};
    Input = {};
    Midi = {};
    Sound = {};
    Shell = {};
    Form = {};
    GameImage = {BuiltInProgram, GameProgramSize, BuiltInPattern};
    Cpu_TraceHook = nullptr;
    Double_Reset();
}

namespace {
uint8_t TestPrg[32768];
uint8_t TestChr[8192];
}  // namespace

void PowerOnWithProgram(const std::vector<uint8_t>& program, int32_t at, int32_t nmi) {
    ResetAllModules();
    std::memset(TestPrg, 0xEA, sizeof TestPrg);
    std::memset(TestChr, 0, sizeof TestChr);
    // An `at` of $C000 lands at offset 0x4000; the program must fit between there and $FFFF. Bytes
    // reaching $FFFA to $FFFD are overwritten by the vectors below.
    if (!program.empty()) std::memcpy(&TestPrg[at - 0x8000], program.data(), program.size());
    TestPrg[0x7FFA] = nmi & 0xFF;
    TestPrg[0x7FFB] = (nmi >> 8) & 0xFF;
    TestPrg[0x7FFC] = at & 0xFF;
    TestPrg[0x7FFD] = (at >> 8) & 0xFF;
    // Must follow the reset, which selects the built-in image again.
    GameImage = {TestPrg, 32768, TestChr};
    Shell_FillBitValue();
    Ppu.FirstWrite = true;
    Cpu_BuildOpcodeTable();
    Video_BuildColourTables();
    Ppu_BuildPatternDecode();
    Cart_PowerOn();
    Shell.EmulationRunning = true;
}

void StepOnce(bool throughExecute) {
    uint8_t op = Bus_Read(Cpu.RegPC);
    // The operation starts with RegPC already past the opcode, at its first operand byte.
    Cpu.RegPC += 1;
    Cpu.Opcode = op;
    Machine.CycleCount += Ops.OpCycles[op];
    if (throughExecute) {
        Cpu_Execute(Ops.OpOperation[op]);
    } else {
        Cpu_Dispatch(op);
    }
}
