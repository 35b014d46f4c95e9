// The machine loop: instructions interleaved with scanline and frame events.
#include <cstring>

#include "cpu/dispatch.h"
#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"
#include "platform/declares.h"
#include "platform/facts.h"
#include "shell/shell_state.h"
#include "sound/sound_emulation.h"

MachineState Machine;
CpuTraceHook Cpu_TraceHook = nullptr;

namespace {

constexpr int32_t ScanlineCycles = 100;
constexpr int32_t LastScanline = 262;
constexpr int32_t NmiScanline = 240;
constexpr int32_t StatusClearScanline = 258;
constexpr int32_t SecondSoundTick = 131;

uint32_t LastFrameTime;

void FrameEnd() {
    Machine.FrameCount = (Machine.FrameCount + 1) % FrameCountModulus;
    Machine.CurrentScanline = 0;
    Video_PresentFrame();
    DoEvents();
    Input_Poll();
    uint32_t now = timeGetTime();
    int32_t elapsed = static_cast<int32_t>(now - LastFrameTime);
    if (elapsed < FramePeriodMs) Sleep(static_cast<uint32_t>(FramePeriodMs - elapsed));
    LastFrameTime = timeGetTime();
    Ppu.PpuStatus = 0;
}

// Machine_ScanlineEvents for a line before the vertical blank with no event
// hook: no NMI, no frame end, and nothing that looks at the processor.
CPU_INLINE void EventsBeforeVblank(int32_t line) {
    Ppu_DrawScanline(line);
    if (line == 0 || line == SecondSoundTick) Sound_Tick();
    Machine.CurrentScanline = line + 1;
}

}  // namespace

// --- Idle-loop fast-forward ---------------------------------------------------

bool Machine_IdleFastForward = true;
int32_t Machine_NotIdleLoop[NotIdleLoopSlots];
int32_t Machine_IdleBranchAt;

namespace {

constexpr int IdleLoopMaxInstructions = 8;

// A loop's instructions, from the branch target to the branch that closes it.
struct IdleLoop {
    int32_t Pc[IdleLoopMaxInstructions];
    int32_t Count;
    int32_t Operand[IdleLoopMaxInstructions];  // memory operands outside the picture ports
    int32_t OperandCount;
    bool ReadsPicturePorts;
    uint8_t* Counter;  // the register stepped once an iteration, or null
    int32_t Step;      // +1 or -1, 0 without a counter
};

// Reading these has an effect (the sprite-memory and video-memory ports move
// their address, the controller port its bit). $2002 is allowed: its first
// read clears the vertical-blank bit, and the iteration that is run before any
// is skipped shows whether the reads still change anything.
bool ReadHasEffect(int32_t address) {
    if (address >= 0x2000 && address < 0x4000) return (address & 7) == 4 || (address & 7) == 7;
    return address == 0x4016;
}

// Code in console RAM or a program window, read without touching a port.
bool InPlainMemory(int32_t from, int32_t to) {
    return (from >= 0 && to < 0x2000) || (from >= 0x8000 && to <= 0xFFFF);
}

// Decodes the loop from target to the branch at branchAt. False when an
// instruction stores, reads through an index or pointer, reads a port with an
// effect, branches back anywhere but the end, or uses the counter register
// other than stepping it.
bool DecodeIdleLoop(int32_t target, int32_t branchAt, IdleLoop* loop) {
    if (!InPlainMemory(target, branchAt + 1)) return false;
    loop->Count = 0;
    loop->OperandCount = 0;
    loop->ReadsPicturePorts = false;
    loop->Counter = nullptr;
    loop->Step = 0;
    bool readsX = false, readsY = false;
    int32_t pc = target;
    while (pc != branchAt) {
        if (pc > branchAt || loop->Count == IdleLoopMaxInstructions - 1) return false;
        loop->Pc[loop->Count++] = pc;
        uint8_t op = Bus_Read(pc);
        uint8_t operation = Ops.OpOperation[op];
        uint8_t mode = Ops.OpMode[op];
        switch (operation) {
            case OpNOP:  // one byte, whatever its mode
            case OpCLC:
            case OpSEC:
            case OpCLV:
            case OpCLD:
            case OpSED:
            case OpCLI:
            case OpSEI: pc += 1; break;
            case OpDEX:
            case OpINX:
            case OpDEY:
            case OpINY:
                if (loop->Counter) return false;
                loop->Counter = (operation == OpDEX || operation == OpINX) ? &Cpu.RegX : &Cpu.RegY;
                loop->Step = (operation == OpINX || operation == OpINY) ? 1 : -1;
                pc += 1;
                break;
            case OpLDX:
            case OpCPX: readsX = true; [[fallthrough]];
            case OpLDY:
            case OpCPY:
                if (operation == OpLDY || operation == OpCPY) readsY = true;
                [[fallthrough]];
            case OpLDA:
            case OpCMP:
            case OpBIT:
            case OpAND:
            case OpORA:
            case OpEOR:
                if (mode == ModeImm) {
                    pc += 2;
                } else if (mode == ModeZp) {
                    loop->Operand[loop->OperandCount++] = Bus_Read(pc + 1);
                    pc += 2;
                } else if (mode == ModeAbs) {
                    int32_t address = Bus_Read(pc + 1) | Bus_Read(pc + 2) << 8;
                    if (ReadHasEffect(address)) return false;
                    // The picture ports are watched through PpuStatus, PpuLatch and FirstWrite.
                    if (address >= 0x2000 && address < 0x4000)
                        loop->ReadsPicturePorts = true;
                    else
                        loop->Operand[loop->OperandCount++] = address;
                    pc += 3;
                } else {
                    return false;
                }
                break;
            case OpBCC:
            case OpBCS:
            case OpBEQ:
            case OpBMI:
            case OpBNE:
            case OpBPL:
            case OpBVC:
            case OpBVS:
            case OpBRA: {
                // Only a way out of the loop.
                int32_t to = pc + 2 + static_cast<int8_t>(Bus_Read(pc + 1));
                if (to >= target && to <= branchAt + 1) return false;
                pc += 2;
                break;
            }
            default: return false;
        }
    }
    loop->Pc[loop->Count++] = branchAt;
    if (loop->Counter == &Cpu.RegX && readsX) return false;
    if (loop->Counter == &Cpu.RegY && readsY) return false;
    return true;
}

// Loops found idle, by Machine_LoopSlot, each with a copy of the
// code bytes it was decoded from: a loop whose bytes are all still the same
// decodes the same, so it is not decoded again. Only loops whose bytes lie in
// one piece of memory are kept (not across the end of console RAM's 2 KB).
struct KnownLoop {
    int32_t Key;  // the branch address plus one, 0 for none
    int32_t Target;
    IdleLoop Loop;
    uint8_t Code[IdleLoopMaxBytes + 2];
};
KnownLoop KnownLoops[IdleLoopCacheSize];

// The loop's code bytes in memory, or null where they are not in one piece.
const uint8_t* LoopCode(int32_t target, int32_t branchAt) {
    int32_t length = branchAt + 2 - target;
    if (target >= 0x8000) return &Bus.PrgWindow[0][0] + (target & 0x7FFF);
    if ((target & 0x7FF) + length > 0x800) return nullptr;
    return &Bus.WorkRam[target & 0x7FF];
}

// Decodes the loop, or takes the decode kept for the same bytes.
bool FindIdleLoop(int32_t target, int32_t branchAt, IdleLoop* loop) {
    KnownLoop& known = KnownLoops[Machine_LoopSlot(branchAt, IdleLoopCacheSize)];
    int32_t length = branchAt + 2 - target;
    const uint8_t* code =
        InPlainMemory(target, branchAt + 1) ? LoopCode(target, branchAt) : nullptr;
    if (code && known.Key == branchAt + 1 && known.Target == target &&
        std::memcmp(known.Code, code, static_cast<size_t>(length)) == 0) {
        *loop = known.Loop;
        return true;
    }
    if (!DecodeIdleLoop(target, branchAt, loop)) return false;
    if (code) {
        known.Key = branchAt + 1;
        known.Target = target;
        known.Loop = *loop;
        std::memcpy(known.Code, code, static_cast<size_t>(length));
    }
    return true;
}

// A change in the picture ports a scanline's events made, met at instruction
// J of the loop's iteration, which the rest of that iteration and one more
// took in, coming back to the loop's steady state, in Cycles cycles. What
// they did hangs on nothing else: the registers at J are those of every
// iteration, the counter's N and Z are those measured while they hold, and
// the loop stores nothing.
struct Retake {
    int32_t J;
    uint8_t Status, Latch;
    bool FirstWrite;
    int32_t Cycles;
    bool SameChange(const Retake& other) const {
        return J == other.J && Status == other.Status && Latch == other.Latch &&
               FirstWrite == other.FirstWrite;
    }
};
constexpr int32_t MaxRetakes = IdleLoopMaxInstructions;

// How many more iterations leave the counter's N and Z as the last one left
// them, with v the counter after that one.
int32_t CounterIterations(uint8_t v, int32_t step) {
    if (v == 0) return 0;
    if (step < 0) return (v & 0x80) ? v - 0x80 : v - 1;
    return (v & 0x80) ? 0xFF - v : 0x7F - v;
}

// A loop's memory operand, read in place where it is console RAM, as the
// operands compared at every scanline nearly always are.
CPU_INLINE uint8_t ReadLoopOperand(int32_t address) {
    if (static_cast<uint32_t>(address) < 0x2000u) return Bus.WorkRam[address & 0x7FF];
    return Bus_Read(address);
}

// One instruction of a loop being fast-forwarded, as the machine loop runs it.
// In the program windows its bytes are plain loads, as in the loop's run;
// Cpu.Opcode is left as it is (only Cpu_Execute reads it).
__attribute__((noinline)) void StepLoopInstruction() {
    uint32_t pc = static_cast<uint32_t>(Cpu.RegPC);
    Cpu.RegPC += 1;
    Cpu_UnpackNZ(Cpu);
    // The loop's instances of the dispatch charge the base count themselves;
    // what they say of the next fetch is of no use here.
    if (pc - 0x8000u < 0x8000u)
        Cpu_Dispatch<true, Cpu_InWindow>(Cpu, Cpu_ReadCode<true>(static_cast<int32_t>(pc)));
    else
        Cpu_Dispatch<true>(Cpu, Bus_Read(static_cast<int32_t>(pc)));
    Cpu_PackNZ(Cpu);
    Machine.CycleCount += Cpu.Cycles;
    Cpu.Cycles = 0;
}

}  // namespace

// The branch at branchAt has just jumped back to the loop's start. One
// iteration is run here as the machine loop would run it (stopping where the
// loop would end a scanline or leave the loop). If it left every register but
// the counter, the flags and the ports as it found them, the next iterations
// do exactly the same, so whole iterations are charged at once up to the one
// that ends the scanline; the machine is put in the state after that
// iteration's instruction that ends it, and the scanline's events run. When
// they changed nothing the loop reads (no NMI, the same status and operands),
// this goes on into the next scanline; when they changed what it reads, the
// rest of that iteration is run and it starts over with the next. An
// iteration that changed what it found (the first read of $2002 in the
// vertical blank clears its bit) is followed by one more before the machine
// loop takes over. The frame end is left to the machine loop. Where the
// counter's N or Z would change, the next iteration is measured afresh.
void Machine_FastForwardIdleLoop(int32_t branchAt) {
    if (!Machine_IdleFastForward || Cpu_TraceHook) return;
    if (Machine.CycleCount > Machine.CycleBudget) return;  // the branch ends the scanline
    IdleLoop loop;
    const int32_t start = Cpu.RegPC;
    if (!FindIdleLoop(start, branchAt, &loop)) {
        Machine_NotIdleLoop[Machine_LoopSlot(branchAt, NotIdleLoopSlots)] = branchAt + 1;
        return;
    }
    for (int32_t tries = 0;;) {
        const CpuState before = Cpu;
        const uint8_t status = Ppu.PpuStatus;
        const uint8_t latch = Ppu.PpuLatch;
        const bool firstWrite = Ppu.FirstWrite;
        const int32_t startCycles = Machine.CycleCount;
        CpuState after[IdleLoopMaxInstructions];  // after each instruction
        int32_t cost[IdleLoopMaxInstructions];
        for (int i = 0; i < loop.Count; ++i) {
            if (Cpu.RegPC != loop.Pc[i]) return;  // a way out was taken
            int32_t cycles = Machine.CycleCount;
            StepLoopInstruction();
            if (Machine.CycleCount > Machine.CycleBudget) return;
            after[i] = Cpu;
            cost[i] = Machine.CycleCount - cycles;
        }
        if (Cpu.RegPC != start) return;
        int32_t identical = 0x7FFFFFFF;  // iterations still to come that do the same
        uint8_t x = before.RegX, y = before.RegY;
        if (loop.Counter) {
            uint8_t& stepped = loop.Counter == &Cpu.RegX ? x : y;
            stepped = static_cast<uint8_t>(stepped + loop.Step);
            identical = CounterIterations(*loop.Counter, loop.Step);
        }
        const int32_t period = Machine.CycleCount - startCycles;
        if (Ppu.PpuStatus != status || Ppu.FirstWrite != firstWrite || Cpu.RegA != before.RegA ||
            Cpu.RegS != before.RegS || Cpu.RegP != before.RegP || Cpu.RegX != x || Cpu.RegY != y ||
            period <= 0) {
            if (++tries < 2) continue;
            return;
        }
        tries = 0;
        uint8_t operands[IdleLoopMaxInstructions];
        // Where in console RAM, each operand's byte, read in place at every
        // scanline (null: read through the bus).
        const uint8_t* operandByte[IdleLoopMaxInstructions];
        for (int k = 0; k < loop.OperandCount; ++k) {
            operands[k] = ReadLoopOperand(loop.Operand[k]);
            operandByte[k] = static_cast<uint32_t>(loop.Operand[k]) < 0x2000u
                                 ? &Bus.WorkRam[loop.Operand[k] & 0x7FF]
                                 : nullptr;
        }

        // The counter after `done` more iterations, from its value in `state`.
        const CpuState atStart = Cpu;
        auto place = [&](const CpuState& state, int32_t done) {
            Cpu = state;
            if (loop.Counter)
                *loop.Counter = static_cast<uint8_t>(*loop.Counter + done * loop.Step);
        };
        // Between scanlines the processor is left where it was (Cpu is put
        // in place only for events that may look at it, for the stepping and
        // on the way out): it stands at `after[j]`, `done + 1` iterations on.
        int32_t done = 0;
        Retake retakes[MaxRetakes];
        int32_t retakeCount = 0;
        for (;;) {
            int32_t fit = (Machine.CycleBudget - Machine.CycleCount) / period;
            int32_t whole = fit < identical - done ? fit : identical - done;
            Machine.CycleCount += whole * period;
            done += whole;
            if (done >= identical) {
                // The counter's N or Z is about to change: the next iteration
                // is measured afresh.
                place(atStart, done);
                break;
            }
            // The next iteration ends the scanline at instruction j.
            int32_t j = 0;
            int32_t cycles = Machine.CycleCount + cost[0];
            while (cycles <= Machine.CycleBudget) cycles += cost[++j];
            const int32_t rest = period - (cycles - Machine.CycleCount);  // after instruction j
            Machine.CycleCount = cycles;
            const int32_t line = Machine.CurrentScanline;
            // Only the NMI and an event hook look at the processor.
            const bool looks = line >= NmiScanline || Machine_EventHook;
            if (looks) {
                place(after[j], done + 1);
                if (line == LastScanline) return;
                const int32_t pc = Cpu.RegPC;
                const uint8_t s = Cpu.RegS, p = Cpu.RegP;
                Machine_ScanlineEvents(line);
                if (Cpu.RegPC != pc || Cpu.RegS != s || Cpu.RegP != p) {
                    Machine.CycleCount -= Machine.CycleBudget;
                    Machine.CycleBudget = ScanlineCycles;
                    return;
                }
            } else {
                EventsBeforeVblank(line);
            }
            Machine.CycleCount -= Machine.CycleBudget;
            Machine.CycleBudget = ScanlineCycles;
            if (!Shell.EmulationRunning || !Machine_IdleFastForward || Cpu_TraceHook) {
                place(after[j], done + 1);
                return;
            }
            const bool portsSame =
                !loop.ReadsPicturePorts ||
                (Ppu.PpuStatus == status && Ppu.PpuLatch == latch && Ppu.FirstWrite == firstWrite);
            bool operandsSame = true;
            for (int k = 0; k < loop.OperandCount; ++k)
                operandsSame =
                    operandsSame &&
                    (operandByte[k] ? *operandByte[k] : Bus_Read(loop.Operand[k])) == operands[k];
            if (!portsSame || !operandsSame) {
                // What it reads changed: the rest of the iteration runs, then
                // the next is looked at afresh.
                const Retake seen = {j, Ppu.PpuStatus, Ppu.PpuLatch, Ppu.FirstWrite, 0};
                if (operandsSame && done + 2 <= identical) {
                    // The same change in the ports, met at the same
                    // instruction, was taken in before by the two steps below
                    // and came back to the steady state: it does so again,
                    // in as many cycles.
                    const Retake* known = nullptr;
                    for (int k = 0; k < retakeCount; ++k)
                        if (retakes[k].SameChange(seen)) known = &retakes[k];
                    if (known && Machine.CycleCount + known->Cycles <= Machine.CycleBudget) {
                        Ppu.PpuStatus = status;
                        Ppu.PpuLatch = latch;
                        Ppu.FirstWrite = firstWrite;
                        Machine.CycleCount += known->Cycles;
                        done += 2;
                        continue;
                    }
                }
                const int32_t stepsFrom = Machine.CycleCount;
                if (!looks) place(after[j], done + 1);
                for (int k = j + 1; k < loop.Count; ++k) {
                    if (Cpu.RegPC != loop.Pc[k]) return;
                    StepLoopInstruction();
                    if (Machine.CycleCount > Machine.CycleBudget) return;
                }
                if (Cpu.RegPC != start) return;
                // One more iteration takes in the change (a status bit set
                // again is cleared by its first read); when it leaves all as
                // the first iteration found it, the iterations after it are
                // those already measured.
                for (int k = 0; k < loop.Count; ++k) {
                    if (Cpu.RegPC != loop.Pc[k]) return;
                    StepLoopInstruction();
                    if (Machine.CycleCount > Machine.CycleBudget) return;
                }
                if (Cpu.RegPC != start) return;
                done += 2;
                CpuState steady = atStart;
                if (loop.Counter) {
                    uint8_t& c = loop.Counter == &Cpu.RegX ? steady.RegX : steady.RegY;
                    c = static_cast<uint8_t>(c + done * loop.Step);
                }
                bool same = done <= identical && steady.RegA == Cpu.RegA &&
                            steady.RegX == Cpu.RegX && steady.RegY == Cpu.RegY &&
                            steady.RegS == Cpu.RegS && steady.RegP == Cpu.RegP &&
                            Ppu.PpuStatus == status && Ppu.PpuLatch == latch &&
                            Ppu.FirstWrite == firstWrite;
                for (int k = 0; k < loop.OperandCount; ++k)
                    same = same && ReadLoopOperand(loop.Operand[k]) == operands[k];
                if (!same) break;
                if (operandsSame && retakeCount < MaxRetakes) {
                    retakes[retakeCount] = seen;
                    retakes[retakeCount++].Cycles = Machine.CycleCount - stepsFrom;
                }
                continue;
            }
            // The rest of that iteration.
            if (Machine.CycleCount + rest > Machine.CycleBudget) {
                place(after[j], done + 1);
                return;
            }
            Machine.CycleCount += rest;
            done += 1;
        }
    }
}

// --- Scanline events and the loop ----------------------------------------------

MachineEventHook Machine_EventHook = nullptr;

void Machine_ScanlineEvents(int32_t line) {
    if (Machine_EventHook) Machine_EventHook(line);
    Ppu_DrawScanline(line);
    if (line >= NmiScanline) {
        Ppu.PpuStatus = StatusVBlank;
        if (line == NmiScanline && (Ppu.PpuCtrl & CtrlNmi)) Cpu_Nmi();
    }
    if (line == 0 || line == SecondSoundTick) Sound_Tick();
    if (line == StatusClearScanline) Ppu.PpuStatus = 0;
    if (line == LastScanline) {
        FrameEnd();
    } else {
        Machine.CurrentScanline = line + 1;
    }
}

void Machine_StartClock() {
    LastFrameTime = timeGetTime();
}

namespace {

// Fetch and dispatch on `cpu`, which charges OpCycles to cpu.Cycles.
// Cpu.Opcode is left as it is: each case of the dispatch has its opcode as a
// constant, and only the table-driven Cpu_Execute reads the field.
CPU_INLINE CpuNext RunInstruction(CpuState& cpu) {
    uint32_t pc = static_cast<uint32_t>(cpu.RegPC);
    cpu.RegPC += 1;
    // From the program windows the opcode and the two bytes after it are
    // plain loads (past $FFFF they read the zeros after the windows).
    if (pc - 0x8000u < 0x8000u)
        return Cpu_Dispatch<true, Cpu_InWindow>(cpu, Cpu_ReadCode<true>(static_cast<int32_t>(pc)));
    return Cpu_Dispatch<true>(cpu, Cpu_ReadCode(static_cast<int32_t>(pc)));
}

}  // namespace

// The handlers of the program-window run, one label each (op_0x00 to op_0xFF),
// reached through a table of their addresses: each ends with a fetch of its
// own, which saves the jump back to one shared fetch and the jump table's
// relative offsets.
// clang-format off
#define QUORIX_ROW(h, X)                                                    \
    X(0x##h##0) X(0x##h##1) X(0x##h##2) X(0x##h##3) X(0x##h##4) X(0x##h##5) \
    X(0x##h##6) X(0x##h##7) X(0x##h##8) X(0x##h##9) X(0x##h##A) X(0x##h##B) \
    X(0x##h##C) X(0x##h##D) X(0x##h##E) X(0x##h##F)
#define QUORIX_ALL(X)                                                        \
    QUORIX_ROW(0, X) QUORIX_ROW(1, X) QUORIX_ROW(2, X) QUORIX_ROW(3, X)      \
    QUORIX_ROW(4, X) QUORIX_ROW(5, X) QUORIX_ROW(6, X) QUORIX_ROW(7, X)      \
    QUORIX_ROW(8, X) QUORIX_ROW(9, X) QUORIX_ROW(A, X) QUORIX_ROW(B, X)      \
    QUORIX_ROW(C, X) QUORIX_ROW(D, X) QUORIX_ROW(E, X) QUORIX_ROW(F, X)
// clang-format on
// Left to itself GCC builds the table's address afresh at every fetch, where
// one register could hold it, and then shares a single fetch among the
// handlers; handed the address as a value it cannot see through, it keeps it
// in a register and gives most handlers a fetch of their own. x86 only, where
// that was measured; elsewhere the table is used as it is.
#if defined(__x86_64__) || defined(__i386__)
#define QUORIX_OPAQUE(value) asm("" : "+r"(value))
#else
#define QUORIX_OPAQUE(value) static_cast<void>(value)
#endif
#define QUORIX_LABEL(n) &&op_##n,
#define QUORIX_HANDLER(n)                                          \
    op_##n : {                                                     \
        CpuNext next = Cpu_RunOpcode<n + Cpu_InWindow, true>(cpu); \
        if (next == CpuNextIdleLoop) goto idle;                    \
        if (cpu.Cycles > 0) goto done;                             \
        if (next == CpuNextInOrder) goto fetch;                    \
        goto moved;                                                \
    }

void Machine_RunFrame() {
    if (!Shell.EmulationRunning) return;
    static const void* const Handlers[256] = {QUORIX_ALL(QUORIX_LABEL)};
    for (;;) {
        // An instruction alone can neither set a trace hook nor clear
        // EmulationRunning: only a hook and scanline events can, the
        // fast-forward's among them. Without a hook, both need no look until
        // the scanline ends or the fast-forward has run.
        if (Cpu_TraceHook) {
            Cpu_TraceHook();
            Cpu_UnpackNZ(Cpu);
            CpuNext next = RunInstruction(Cpu);
            Cpu_PackNZ(Cpu);
            Machine.CycleCount += Cpu.Cycles;
            Cpu.Cycles = 0;
            if (next == CpuNextIdleLoop) Machine_FastForwardIdleLoop(Machine_IdleBranchAt);
        } else {
            // Only scanline events change the budget (the fast-forward's too,
            // after which the run ends). The registers and the cycles counted
            // from the budget are a local copy across the run, so that they
            // stay in the host's registers: the ports never look at them, and
            // the fast-forward is handed them in Cpu and Machine.
            // Once the program counter is found in the program windows the
            // instructions that follow in order need no test: each moves it
            // at most three bytes, and one that runs past $FFFF finds a zero
            // there, BRK, which moves it. Only after an instruction that moved
            // it is it looked at again.
            CpuState cpu = Cpu;
            const void* const* handlers = Handlers;
            QUORIX_OPAQUE(handlers);
            Cpu_UnpackNZ(cpu);
            cpu.Cycles = Machine.CycleCount - Machine.CycleBudget;
            int32_t pc;
            bool idle = false;
            for (;;) {
            moved:
                if (static_cast<uint32_t>(cpu.RegPC) - 0x8000u < 0x8000u) goto fetch;
                pc = cpu.RegPC;
                cpu.RegPC += 1;
                CpuNext next = Cpu_Dispatch<true>(cpu, Cpu_ReadCode(pc));
                if (next == CpuNextIdleLoop) goto idle;
                if (cpu.Cycles > 0) goto done;
            }
        fetch:
            pc = cpu.RegPC;
            cpu.RegPC = pc + 1;
            goto* handlers[Cpu_ReadCode<true>(pc)];
            QUORIX_ALL(QUORIX_HANDLER)
        done:
            // Before the vertical blank the scanline events never look at the
            // processor (no NMI, no frame end): without an event hook they run
            // here and the run goes on, its registers still in place.
            if (Machine.CurrentScanline < NmiScanline && !Machine_EventHook) {
                EventsBeforeVblank(Machine.CurrentScanline);
                cpu.Cycles -= ScanlineCycles;  // counted from the next budget
                Machine.CycleBudget = ScanlineCycles;
                if (Shell.EmulationRunning && !Cpu_TraceHook) {
                    if (cpu.Cycles > 0) goto done;
                    goto moved;
                }
            }
            goto out;
        idle:
            idle = true;
        out:
            Cpu_PackNZ(cpu);
            Machine.CycleCount = Machine.CycleBudget + cpu.Cycles;
            cpu.Cycles = 0;
            Cpu = cpu;
            if (idle) Machine_FastForwardIdleLoop(Machine_IdleBranchAt);
        }
        if (Machine.CycleCount > Machine.CycleBudget) {
            int32_t line = Machine.CurrentScanline;
            Machine_ScanlineEvents(line);
            Machine.CycleCount -= Machine.CycleBudget;
            Machine.CycleBudget = ScanlineCycles;
            if (line == LastScanline) return;
        }
        if (!Shell.EmulationRunning) return;
    }
}

#undef QUORIX_HANDLER
#undef QUORIX_OPAQUE
#undef QUORIX_LABEL
#undef QUORIX_ALL
#undef QUORIX_ROW

void Machine_Run() {
    Machine_StartClock();
    while (Shell.EmulationRunning) Machine_RunFrame();
}
