// The cartridge: the program and pattern images, and the bank layer that maps
// them into the program windows and the pattern tables.
//
// The cartridge has no writable register, so banks are chosen once, at power-on.
// The layer still caches what each window and each 1 KB pattern slot holds, so
// that a repeated selection copies only what changed.
#include <cstring>

#include "cpu/m6502.h"
#include "gamedata/game_dat.h"
#include "hardware/nes_hardware.h"

CartState Cart;

namespace {

constexpr int32_t PrgBankSize = 8192;
constexpr int32_t ChrUnitSize = 1024;
constexpr int32_t ChrUnitsPerBank = 8;
constexpr int32_t GameProgramOffset = 0x3E00;  // below it the image is all 0xFF

}  // namespace

void Cart_PowerOn() {
    Cart.PrgBankCount = 2;  // in 16 KB units
    Cart.ChrBankCount = 1;  // in 8 KB units
    std::memset(Cart.PrgImage, 0xFF, GameProgramOffset);
    Cart_LoadImage();
    // 0xFE and 0xFF name the second-last and the last bank.
    Cart.PrgBank[0] = 0;
    Cart.PrgBank[1] = 1;
    Cart.PrgBank[2] = 0xFE;
    Cart.PrgBank[3] = 0xFF;
    Cart_ResetBankCache();
    uint8_t chrBank = 0;
    Cart_SelectChr(chrBank);
    Cart_RefreshPrgWindows();
    Cpu_Reset();  // reads the reset vector through the windows just filled
    Ppu_SetMirroring();
}

// The image normally holds the game's 16,896 bytes at the top of the program
// image; a whole 32 KB image fills it entirely.
void Cart_LoadImage() {
    int32_t size = GameImage.ProgramSize == 32768 ? 32768 : GameProgramSize;
    std::memcpy(&Cart.PrgImage[32768 - size], GameImage.ProgramData, size);
    std::memcpy(Cart.ChrImage, GameImage.PatternData, GamePatternSize);
}

void Cart_ResetBankCache() {
    for (int32_t& bank : Cart.LoadedPrgBank) bank = -1;
    for (int32_t& unit : Cart.ChrSlotSource) unit = -1;
}

void Cart_RefreshPrgWindows() {
    for (uint8_t& bank : Cart.PrgBank) bank = Prg_WrapBank(bank);
    for (int w = 0; w < 4; ++w) {
        if (Cart.LoadedPrgBank[w] == Cart.PrgBank[w]) continue;
        std::memcpy(Bus.PrgWindow[w], &Cart.PrgImage[Cart.PrgBank[w] * PrgBankSize], PrgBankSize);
        ++Cart.PrgCopyCount;
    }
    for (int w = 0; w < 4; ++w) Cart.LoadedPrgBank[w] = Cart.PrgBank[w];
}

void Cart_SelectChr(uint8_t& bank) {
    bank = static_cast<uint8_t>(Chr_WrapBank(bank, Cart.ChrBankCount));
    Chr_SyncSlots(0, bank * ChrUnitsPerBank, ChrUnitsPerBank);
}

// Drops the high bits one at a time, from the top, until the bank fits.
uint8_t Prg_WrapBank(uint8_t bank) {
    int32_t limit = 2 * Cart.PrgBankCount;
    if (bank < limit) return bank;
    uint8_t mask = 0xFF;
    do {
        mask >>= 1;
    } while (mask != 0 && (bank & mask) >= limit);
    return bank & mask;
}

// Masks once to the next power of two, then clamps to the last bank.
int32_t Chr_WrapBank(int32_t bank, int32_t count) {
    if (count == 0) count = 256;
    int32_t pow2 = 1;
    while (pow2 < count) pow2 <<= 1;
    int32_t folded = bank & (pow2 - 1);
    return folded < count ? folded : count - 1;
}

// Each run of consecutive slots that do not hold their unit yet is copied in
// one block.
void Chr_SyncSlots(int32_t firstSlot, int32_t firstUnit, int32_t count) {
    int32_t run = 0;
    int32_t start = 0;
    for (int32_t k = 0; k < count; ++k) {
        int32_t slot = firstSlot + k;
        int32_t unit = firstUnit + k;
        if (Cart.ChrSlotSource[slot] == unit) {
            if (run > 0) {
                Chr_CopyUnits(firstSlot + start, firstUnit + start, run);
                run = 0;
            }
            start = k + 1;
        } else {
            ++run;
            Cart.ChrSlotSource[slot] = unit;
        }
    }
    if (run > 0) Chr_CopyUnits(firstSlot + start, firstUnit + start, run);
}

void Chr_CopyUnits(int32_t slot, int32_t unit, int32_t count) {
    std::memcpy(&Ppu.PpuMemory[slot * ChrUnitSize], &Cart.ChrImage[unit * ChrUnitSize],
                count * ChrUnitSize);
    ++Cart.ChrCopyCount;
    Ppu_VideoMemoryWritten();
}
