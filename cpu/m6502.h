// M_6502: the machine loop, the processor state and its opcode table, the
// instruction set with reset and NMI.
#pragma once

#include <cstdint>

// Flag bits of RegP.
constexpr uint8_t FlagC = 0x01;
constexpr uint8_t FlagZ = 0x02;
constexpr uint8_t FlagI = 0x04;
constexpr uint8_t FlagD = 0x08;
constexpr uint8_t FlagB = 0x10;
constexpr uint8_t FlagOne = 0x20;
constexpr uint8_t FlagV = 0x40;
constexpr uint8_t FlagN = 0x80;

struct CpuState {
    uint8_t RegA;
    uint8_t RegX;
    uint8_t RegY;
    uint8_t RegS;
    uint8_t RegP;
    int32_t RegPC;  // never reduced modulo $10000
    uint8_t Opcode;
    // N and Z while instructions run, kept as the last result rather than
    // folded into RegP at each: Z when the low byte is 0, N when bit 7 or 8
    // is set (bit 8 for N with Z). Cpu_UnpackNZ takes them from RegP,
    // Cpu_PackNZ puts them back; between instructions RegP holds them.
    int32_t NZ;
    // Cycles the instructions run on this state charged that are not in
    // Machine.CycleCount yet: 0 in Cpu between instructions; the machine
    // loop's copy counts from the scanline's budget (above 0: spent).
    int32_t Cycles;
};
extern CpuState Cpu;

struct OpcodeTables {
    uint8_t OpCycles[256];
    uint8_t OpOperation[256];
    uint8_t OpMode[256];
};
extern OpcodeTables Ops;

// The machine loop's timing state.
struct MachineState {
    int32_t CurrentScanline;
    int32_t CycleCount;
    int32_t CycleBudget;
    int32_t FrameCount;  // 0..1023
};
extern MachineState Machine;

// Operation numbers.
// clang-format off
enum Operation : uint8_t {
    OpADC, OpAND, OpASL, OpASLA, OpBCC, OpBCS, OpBEQ, OpBIT, OpBMI, OpBNE,
    OpBPL, OpBRK, OpBVC, OpBVS, OpCLC, OpCLD, OpCLI, OpCLV, OpCMP, OpCPX,
    OpCPY, OpDEC, OpDECA, OpDEX, OpDEY, OpEOR, OpINC, OpINX, OpINY, OpJMP,
    OpJSR, OpLDA, OpLDX, OpLDY, OpLSR, OpLSRA, OpNOP, OpORA, OpPHA, OpPHP,
    OpPLA, OpPLP, OpROL, OpROLA, OpROR, OpRORA, OpRTI, OpRTS, OpSBC, OpSEC,
    OpSED, OpSEI, OpSTA, OpSTX, OpSTY, OpTAX, OpTAY, OpTSX, OpTXA, OpTXS,
    OpTYA, OpBRA, OpINCA, OpPHX, OpPLX, OpPHY, OpPLY
};

// Addressing modes.
enum AddressMode : uint8_t {
    ModeAbs, ModeAbsX, ModeAbsY, ModeImm, ModeImplied, ModeAbsXInd, ModeInd,
    ModeZpXInd, ModeZpIndY, ModeZpInd, ModeRel, ModeZp, ModeZpX, ModeZpY
};
// clang-format on

// Runs instructions and scanline events while EmulationRunning is set.
void Machine_Run();
// Runs instructions and scanline events up to and including the next frame
// end; returns there, or as soon as EmulationRunning is found cleared. The
// frame pacing measures from the last frame end, or from Machine_StartClock.
void Machine_RunFrame();
void Machine_StartClock();
void Machine_ScanlineEvents(int32_t line);

// Called with the scanline number before each scanline's events when set
// (tests compare whole machines there).
using MachineEventHook = void (*)(int32_t line);
extern MachineEventHook Machine_EventHook;

// Idle-loop fast-forward. A short loop that only waits (a backward branch over
// a few instructions that store nothing and read only memory, or ports whose
// repeated reads change nothing, possibly stepping a counter register) has its
// whole iterations up to the next scanline event charged in one step, with the
// registers and flags they would have left: at every scanline event the
// machine is exactly as if each instruction had run. Off while Cpu_TraceHook
// is set, and when Machine_IdleFastForward is cleared.
constexpr int32_t IdleLoopMaxBytes = 32;
constexpr int32_t IdleLoopCacheSize = 64;
constexpr int32_t NotIdleLoopSlots = 256;
extern bool Machine_IdleFastForward;
// A branch address's slot in a table of `slots` (a power of two up to 256):
// hashed, since a program's loops often lie a multiple of 64 bytes apart.
inline int32_t Machine_LoopSlot(int32_t branchAt, int32_t slots) {
    return static_cast<int32_t>((static_cast<uint32_t>(branchAt) * 0x9E3779B1u) >> 24) &
           (slots - 1);
}
// Branch addresses (plus one) of loops found to be no idle loop, by
// Machine_LoopSlot: the dispatch does not ask again.
extern int32_t Machine_NotIdleLoop[NotIdleLoopSlots];
// The branch the machine loop's dispatch last found jumping back to what may
// be an idle loop.
extern int32_t Machine_IdleBranchAt;
// Called by the machine loop (its dispatch names the branch) right after the
// branch at branchAt jumped back to RegPC.
void Machine_FastForwardIdleLoop(int32_t branchAt);

void Cpu_BuildOpcodeTable();
void Cpu_Reset();
void Cpu_Nmi();
// Runs one operation for the opcode already fetched into Cpu.Opcode.
void Cpu_Execute(uint8_t operation);

// Called before each instruction's fetch when set (trace, breakpoints).
// Costs one predictable test per instruction when unset.
using CpuTraceHook = void (*)();
extern CpuTraceHook Cpu_TraceHook;
