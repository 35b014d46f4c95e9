// The machine loop: instructions interleaved with scanline and frame events.
#include "cpu/dispatch.h"
#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"
#include "platform/declares.h"
#include "shell/blank_background.h"
#include "sound/sound_emulation.h"

MachineState Machine;
CpuTraceHook Cpu_TraceHook = nullptr;

namespace {

constexpr int32_t ScanlineCycles = 100;
constexpr int32_t LastScanline = 262;
constexpr int32_t NmiScanline = 240;
constexpr int32_t StatusClearScanline = 258;
constexpr int32_t SecondSoundTick = 131;
constexpr int32_t FrameCountModulus = 1024;
constexpr int32_t ShortestFrameMs = 18;

uint32_t LastFrameTime;

void FrameEnd() {
    Machine.FrameCount = (Machine.FrameCount + 1) % FrameCountModulus;
    Machine.CurrentScanline = 0;
    Video_PresentFrame();
    DoEvents();
    Input_Poll();
    uint32_t now = timeGetTime();
    int32_t elapsed = static_cast<int32_t>(now - LastFrameTime);
    if (elapsed < ShortestFrameMs) Sleep(static_cast<uint32_t>(ShortestFrameMs - elapsed));
    LastFrameTime = timeGetTime();
    Ppu.PpuStatus = 0;
}

}  // namespace

void Machine_ScanlineEvents(int32_t line) {
    Ppu_DrawScanline(line);
    if (line >= NmiScanline) {
        Ppu.PpuStatus = 0x80;
        if (line == NmiScanline && (Ppu.PpuCtrl & 0x80)) Cpu_Nmi();
    }
    if (line == 0 || line == SecondSoundTick) Sound_Tick();
    if (line == StatusClearScanline) Ppu.PpuStatus = 0;
    if (line == LastScanline) {
        FrameEnd();
    } else {
        Machine.CurrentScanline = line + 1;
    }
}

void Machine_Run() {
    LastFrameTime = timeGetTime();
    if (!Shell.EmulationRunning) return;
    for (;;) {
        if (Cpu_TraceHook) Cpu_TraceHook();
        uint8_t op = Bus_Read(Cpu.RegPC);
        Cpu.RegPC += 1;
        Cpu.Opcode = op;
        Machine.CycleCount += Ops.OpCycles[op];
        Cpu_Dispatch(op);
        if (Machine.CycleCount > Machine.CycleBudget) {
            Machine_ScanlineEvents(Machine.CurrentScanline);
            Machine.CycleCount -= Machine.CycleBudget;
            Machine.CycleBudget = ScanlineCycles;
        }
        if (!Shell.EmulationRunning) return;
    }
}
