// Emulated instructions per second: a loop of ordinary instructions (loads,
// stores, indexed forms, ADC, EOR, DEX, BNE, JMP) run out of console RAM and
// out of a cartridge program window, through the real bus and dispatch.
//
//   Cpu/Ram, Cpu/Prg: the machine loop's per-instruction step alone (fetch,
//     cycle charge, dispatch, budget test), no scanline events.
//   Machine/Ram, Machine/Prg: the machine loop itself, whole frames with the
//     scanline events (renderer included), NMI disabled; the instruction count
//     is derived from the cycles charged, the loop's mix being fixed.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "cpu/dispatch.h"
#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"
#include "platform/double.h"
#include "shell/blank_background.h"

namespace {

// start: LDX #$10
// loop:  LDA $20,X / CLC / ADC #1 / STA $20,X / LDA $0400,X / EOR #$FF
//        STA $0500,X / DEX / BNE loop
//        JMP start
// 146 instructions and 486 cycles per pass.
constexpr double PassInstructions = 146;
constexpr double PassCycles = 486;

std::vector<uint8_t> LoopProgram(int32_t origin) {
    std::vector<uint8_t> p = {0xA2,
                              0x10,  // LDX #$10
                              0xB5,
                              0x20,  // LDA $20,X
                              0x18,  // CLC
                              0x69,
                              0x01,  // ADC #1
                              0x95,
                              0x20,  // STA $20,X
                              0xBD,
                              0x00,
                              0x04,  // LDA $0400,X
                              0x49,
                              0xFF,  // EOR #$FF
                              0x9D,
                              0x00,
                              0x05,  // STA $0500,X
                              0xCA,  // DEX
                              0xD0,
                              0x00,  // BNE loop
                              0x4C,
                              static_cast<uint8_t>(origin & 0xFF),
                              static_cast<uint8_t>(origin >> 8)};  // JMP start
    p[19] = static_cast<uint8_t>(2 - 20);                          // back to loop
    return p;
}

void PowerOnAt(int32_t origin) {
    Cpu = {};
    Machine = {};
    Bus = {};
    Ppu = {};
    Render = {};
    Double_Reset();
    Double.RecordCalls = false;
    Shell_FillBitValue();
    Cpu_BuildOpcodeTable();
    Ppu_BuildPatternDecode();
    Video_BuildColourTables();
    Ppu.FirstWrite = true;
    Ppu_SetMirroring();
    std::vector<uint8_t> program = LoopProgram(origin);
    for (size_t i = 0; i < program.size(); ++i) {
        int32_t a = origin + static_cast<int32_t>(i);
        if (a < 0x2000) {
            Bus.WorkRam[a & 0x7FF] = program[i];
        } else {
            Bus.PrgWindow[(a >> 13) & 3][a & 0x1FFF] = program[i];
        }
    }
    Cpu.RegS = 0xFF;
    Cpu.RegP = FlagOne;
    Cpu.RegPC = origin;
    Shell.EmulationRunning = true;
}

void CpuStep(benchmark::State& state, int32_t origin) {
    PowerOnAt(origin);
    constexpr int Batch = 4096;
    for (auto _ : state) {
        for (int i = 0; i < Batch; ++i) {
            uint8_t op = Bus_Read(Cpu.RegPC);
            Cpu.RegPC += 1;
            Cpu.Opcode = op;
            Machine.CycleCount += Ops.OpCycles[op];
            Cpu_Dispatch(op);
            if (Machine.CycleCount > 100) Machine.CycleCount -= 100;
        }
    }
    benchmark::DoNotOptimize(Bus.WorkRam);
    state.counters["instructions/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * Batch, benchmark::Counter::kIsRate);
}

void MachineRun(benchmark::State& state, int32_t origin) {
    constexpr int Frames = 20;
    double cycles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PowerOnAt(origin);
        state.ResumeTiming();
        Machine_StartClock();
        for (int f = 0; f < Frames; ++f) Machine_RunFrame();
        // Every scanline but the very first spent a budget of 100.
        cycles += 100.0 * (Frames * 263 - 1) + Machine.CycleCount;
    }
    state.counters["instructions/s"] =
        benchmark::Counter(cycles * PassInstructions / PassCycles, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK_CAPTURE(CpuStep, Ram, 0x0300);
BENCHMARK_CAPTURE(CpuStep, Prg, 0xC000);
BENCHMARK_CAPTURE(MachineRun, Ram, 0x0300)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MachineRun, Prg, 0xC000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
