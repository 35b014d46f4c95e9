// The hot helpers of the processor, inline so that the machine loop's dispatch
// can use them without calls: the N/Z rule, the stack and the addressing step.
// Memory is reached through Bus_Read and Bus_Write, themselves inline.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "cpu/m6502.h"
#include "cpu/opcode_grid.h"
#include "hardware/nes_hardware.h"

// The interpreter's helpers are small but many; left to its own judgement the
// compiler stops inlining them inside the dispatch, which costs calls and
// loses the per-opcode constants. Unoptimised builds leave them as calls:
// forced into one function there, the dispatch takes many minutes to compile
// (far longer still with the sanitizers).
#if defined(__OPTIMIZE__)
#define CPU_INLINE inline __attribute__((always_inline))
#else
#define CPU_INLINE inline
#endif

// Two bytes read high first, as the hardware's vector and pointer fetches do:
// the order matters when one of them is a port.
CPU_INLINE int32_t Cpu_ReadWordHighFirst(int32_t address) {
    int32_t high = Bus_Read(address + 1);
    int32_t low = Bus_Read(address);
    return high * 256 + low;
}

// The instruction stream: the opcode and its operand bytes, read with the
// program windows tested first, where nearly all code runs. Reading there has
// no effect, so an operand's two bytes are one load; elsewhere they are read
// as Bus_Read and Cpu_ReadWordHighFirst read them. InWindow: the caller has
// found the bytes in the program windows or in the zeros just past them.
// The byte at `address` in the program windows ($8000 up to the zeros past
// $FFFF), indexed by the address itself: the loop's program counter indexes
// it without an offset.
CPU_INLINE const uint8_t* Cpu_ProgramBytes() {
    return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(&Bus.PrgWindow[0][0]) -
                                            0x8000u);
}
template <bool InWindow = false>
CPU_INLINE uint8_t Cpu_ReadCode(int32_t address) {
    uint32_t a = static_cast<uint32_t>(address);
    if (InWindow) return Cpu_ProgramBytes()[a];
    if (a - 0x8000u < 0x8000u) return (&Bus.PrgWindow[0][0])[a - 0x8000u];
    return Bus_Read(address);
}
template <bool InWindow = false>
CPU_INLINE int32_t Cpu_ReadCodeWord(int32_t address) {
    uint32_t a = static_cast<uint32_t>(address);
    if (InWindow || a - 0x8000u < 0x7FFFu) {
        uint16_t word;
        std::memcpy(&word, Cpu_ProgramBytes() + a, 2);
        return word;
    }
    return Cpu_ReadWordHighFirst(address);
}

// N and Z as each value sets them, kept lazily (CpuState::NZ).
CPU_INLINE void Cpu_SetNZ(CpuState& cpu, uint8_t value) {
    cpu.NZ = value;
}
CPU_INLINE bool Cpu_FlagZ(const CpuState& cpu) {
    return (cpu.NZ & 0xFF) == 0;
}
CPU_INLINE bool Cpu_FlagN(const CpuState& cpu) {
    return (cpu.NZ & 0x180) != 0;
}
// RegP's N and Z bits for each NZ (0..$1FF), and the NZ that stands for each RegP.
inline constexpr std::array<uint8_t, 512> Cpu_NZBits = [] {
    std::array<uint8_t, 512> bits{};
    for (int32_t v = 0; v < 512; ++v)
        bits[v] = static_cast<uint8_t>(((v & 0x180) ? FlagN : 0) | ((v & 0xFF) == 0 ? FlagZ : 0));
    return bits;
}();
inline constexpr std::array<uint16_t, 256> Cpu_NZOfP = [] {
    std::array<uint16_t, 256> nz{};
    for (int32_t p = 0; p < 256; ++p)
        nz[p] = static_cast<uint16_t>(((p & FlagZ) ? 0 : 1) | ((p & FlagN) ? 0x100 : 0));
    return nz;
}();
CPU_INLINE uint8_t Cpu_PackedP(const CpuState& cpu) {
    return static_cast<uint8_t>((cpu.RegP & ~(FlagN | FlagZ)) | Cpu_NZBits[cpu.NZ & 0x1FF]);
}
CPU_INLINE void Cpu_PackNZ(CpuState& cpu) {
    cpu.RegP = Cpu_PackedP(cpu);
}
CPU_INLINE void Cpu_UnpackNZ(CpuState& cpu) {
    cpu.NZ = Cpu_NZOfP[cpu.RegP];
}

// The stack lives in page $0100 and wraps within it.
CPU_INLINE void Cpu_Push(CpuState& cpu, uint8_t value) {
    Bus.WorkRam[0x100 + cpu.RegS] = value;
    cpu.RegS = static_cast<uint8_t>(cpu.RegS - 1);
}
CPU_INLINE uint8_t Cpu_Pull(CpuState& cpu) {
    cpu.RegS = static_cast<uint8_t>(cpu.RegS + 1);
    return Bus.WorkRam[0x100 + cpu.RegS];
}

// Pushes the high then the low byte of RegPC; above $FFFF the high byte is
// still taken modulo 256.
CPU_INLINE void Cpu_PushPC(CpuState& cpu) {
    Cpu_Push(cpu, static_cast<uint8_t>((cpu.RegPC >> 8) & 0xFF));
    Cpu_Push(cpu, static_cast<uint8_t>(cpu.RegPC & 0xFF));
}

// One extra cycle when an indexed read crosses a page. Only the read-only
// forms qualify; they are the rows whose base count is `readCycles`, so the
// stores (5, 6) and the read-modify-write forms (7) never pay it.
CPU_INLINE void Cpu_ChargePageCross(CpuState& cpu, uint8_t baseCycles, int32_t base, int32_t index,
                                    uint8_t readCycles) {
    if (baseCycles == readCycles && ((base ^ (base + index)) & 0xFF00) != 0) cpu.Cycles += 1;
}

// The addressing step for `mode`, which returns the effective address;
// `baseCycles` is the opcode's table count, which decides whether a page
// crossing costs a cycle.
template <bool InWindow = false>
CPU_INLINE int32_t Cpu_ResolveMode(CpuState& cpu, uint8_t mode, uint8_t baseCycles) {
    int32_t pc = cpu.RegPC;
    int32_t address = 0;
    switch (mode) {
        case ModeAbs:
            address = Cpu_ReadCodeWord<InWindow>(pc);
            cpu.RegPC = pc + 2;
            break;
        case ModeAbsX: {
            // The one absolute form that fetches its low byte first.
            int32_t base;
            if (InWindow || static_cast<uint32_t>(pc) - 0x8000u < 0x7FFFu) {
                base = Cpu_ReadCodeWord<InWindow>(pc);
            } else {
                int32_t low = Bus_Read(pc);
                int32_t high = Bus_Read(pc + 1);
                base = high * 256 + low;
            }
            cpu.RegPC = pc + 2;
            Cpu_ChargePageCross(cpu, baseCycles, base, cpu.RegX, 4);
            address = base + cpu.RegX;
            break;
        }
        case ModeAbsY: {
            int32_t base = Cpu_ReadCodeWord<InWindow>(pc);
            cpu.RegPC = pc + 2;
            Cpu_ChargePageCross(cpu, baseCycles, base, cpu.RegY, 4);
            address = base + cpu.RegY;
            break;
        }
        case ModeImm:
            address = pc;
            cpu.RegPC = pc + 1;
            break;
        case ModeImplied: break;
        case ModeAbsXInd: {
            int32_t pointer = Cpu_ReadCodeWord<InWindow>(pc) + cpu.RegX;
            cpu.RegPC = pc + 2;
            address = Cpu_ReadWordHighFirst(pointer);
            break;
        }
        case ModeInd:
            // A pointer at $xxFF takes its high byte from the next page.
            address = Cpu_ReadWordHighFirst(Cpu_ReadCodeWord<InWindow>(pc));
            cpu.RegPC = pc + 2;
            break;
        case ModeZpXInd: {
            // The pointer wraps in the zero page, but its second byte at $FF
            // comes from $0100.
            int32_t p = (Cpu_ReadCode<InWindow>(pc) + cpu.RegX) & 0xFF;
            cpu.RegPC = pc + 1;
            address = Cpu_ReadWordHighFirst(p);
            break;
        }
        case ModeZpIndY: {
            int32_t p = Cpu_ReadCode<InWindow>(pc);
            cpu.RegPC = pc + 1;
            int32_t base = Cpu_ReadWordHighFirst(p);
            Cpu_ChargePageCross(cpu, baseCycles, base, cpu.RegY, 5);
            address = base + cpu.RegY;
            break;
        }
        case ModeZpInd: {
            int32_t p = Cpu_ReadCode<InWindow>(pc);
            cpu.RegPC = pc + 1;
            address = Cpu_ReadWordHighFirst(p);
            break;
        }
        case ModeRel:
            address = static_cast<int8_t>(Cpu_ReadCode<InWindow>(pc));
            cpu.RegPC = pc + 1;
            break;
        case ModeZp:
            address = Cpu_ReadCode<InWindow>(pc);
            cpu.RegPC = pc + 1;
            break;
        case ModeZpX:
            address = (Cpu_ReadCode<InWindow>(pc) + cpu.RegX) & 0xFF;
            cpu.RegPC = pc + 1;
            break;
        case ModeZpY:
            // Not wrapped: $F0,Y with Y = $20 is $0110.
            address = Cpu_ReadCode<InWindow>(pc) + cpu.RegY;
            cpu.RegPC = pc + 1;
            break;
        default: break;
    }
    return address;
}

// The dispatch's instances for an instruction whose operand bytes lie in the
// program windows take the opcode plus Cpu_InWindow.
constexpr int Cpu_InWindow = 256;

// The addressing step of the instruction running: reads the operand bytes at
// RegPC, moves RegPC past them and returns the effective address. With Opcode >= 0 (the
// dispatch, one instance per opcode) mode and base count are constants and the
// step compiles down to that one mode; with Opcode = -1 (Cpu_Execute) they
// come from the tables for Cpu.Opcode.
template <int Opcode>
CPU_INLINE int32_t Cpu_ResolveAddress(CpuState& cpu) {
    if constexpr (Opcode < 0) {
        return Cpu_ResolveMode(cpu, Ops.OpMode[cpu.Opcode], Ops.OpCycles[cpu.Opcode]);
    } else {
        return Cpu_ResolveMode<(Opcode >= Cpu_InWindow)>(cpu, opcode_grid::ModeGrid[Opcode & 0xFF],
                                                         opcode_grid::CycleGrid[Opcode & 0xFF]);
    }
}

// The operand of a reading operation: resolve, then one read at the address.
template <int Opcode>
CPU_INLINE uint8_t Cpu_ReadOperand(CpuState& cpu) {
    int32_t address = Cpu_ResolveAddress<Opcode>(cpu);
    if constexpr (Opcode >= 0 && opcode_grid::ModeGrid[Opcode & 0xFF] == ModeImm) {
        return Cpu_ReadCode<(Opcode >= Cpu_InWindow)>(address);
    } else {
        return Bus_Read(address);
    }
}
