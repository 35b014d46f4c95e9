// Placeholder: the cartridge image and its banks.
#include <cstring>

#include "cpu/m6502.h"
#include "gamedata/game_dat.h"
#include "hardware/nes_hardware.h"

CartState Cart;

void Cart_PowerOn() {
    std::memset(Cart.PrgImage, 0xFF, 0x3E00);
    Cart_LoadImage();
    for (int w = 0; w < 4; ++w) std::memcpy(Bus.PrgWindow[w], &Cart.PrgImage[w * 8192], 8192);
    std::memcpy(Ppu.PpuMemory, Cart.ChrImage, 8192);
    Cpu_Reset();
    Ppu_SetMirroring();
}
void Cart_LoadImage() {
    std::memcpy(&Cart.PrgImage[32768 - GameImage.ProgramSize], GameImage.ProgramData,
                GameImage.ProgramSize);
    std::memcpy(Cart.ChrImage, GameImage.PatternData, 8192);
}
void Cart_ResetBankCache() {}
void Cart_RefreshPrgWindows() {}
void Cart_SelectChr(uint8_t&) {}
uint8_t Prg_WrapBank(uint8_t bank) { return bank; }
int32_t Chr_WrapBank(int32_t bank, int32_t) { return bank; }
void Chr_SyncSlots(int32_t, int32_t, int32_t) {}
void Chr_CopyUnits(int32_t, int32_t, int32_t) {}
