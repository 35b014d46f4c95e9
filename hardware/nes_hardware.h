// NES_Hardware: the CPU bus, the picture processor's ports and memory, the
// background and sprite renderers, colours and presentation, the cartridge
// banking and the controller.
#pragma once

#include <cstdint>

#include "platform/facts.h"

// --- CPU address map and I/O ports (bus.cpp) ---------------------------------

struct BusState {
    uint8_t WorkRam[2048];
    uint8_t SaveRam[8192];
    uint8_t PrgWindow[4][8192];
    uint8_t PastProgram[4];  // always 0, as reads past $FFFF return: code reads run on into it
    uint8_t ApuRegisters[22];
    bool NoteRetrigger[4];
    uint8_t ChannelEnable;
    int32_t PadIndex;  // 0..7, never reset
};
extern BusState Bus;

uint8_t Bus_ReadPorts(int32_t address);  // everything above $1FFF
void Bus_WritePorts(int32_t address, uint8_t value);

// $8000-$FFFF: the four 8 KB windows lie one after the other, in one piece.
static_assert(sizeof BusState::PrgWindow == 0x8000);
inline uint8_t Bus_ReadProgram(uint32_t address) {
    return (&Bus.PrgWindow[0][0])[address & 0x7FFF];
}

// Console RAM is tested first, then the program windows: between them they take
// nearly every read, the opcode fetches among them.
inline uint8_t Bus_Read(int32_t address) {
    uint32_t a = static_cast<uint32_t>(address);
    if (a < 0x2000u) return Bus.WorkRam[a & 0x7FF];
    if (a - 0x8000u < 0x8000u) return (&Bus.PrgWindow[0][0])[a - 0x8000u];
    return Bus_ReadPorts(address);
}
inline void Bus_Write(int32_t address, uint8_t value) {
    if (static_cast<uint32_t>(address) < 0x2000u) {
        Bus.WorkRam[address & 0x7FF] = value;
        return;
    }
    Bus_WritePorts(address, value);
}

// --- Picture processor ports and video memory (ppu_ports.cpp) -----------------

// The register bits, as the game's hw.inc names them on its side.
constexpr uint8_t CtrlNameTable = 0x03;       // PpuCtrl: the background's name table
constexpr uint8_t CtrlStep32 = 0x04;          // PpuCtrl: $2007 steps 32
constexpr uint8_t CtrlSpritePatterns = 0x08;  // PpuCtrl: 8x8 sprites from $1000
constexpr uint8_t CtrlBackPatterns = 0x10;    // PpuCtrl: background from $1000
constexpr uint8_t CtrlTallSprites = 0x20;     // PpuCtrl: 8x16 sprites
constexpr uint8_t CtrlNmi = 0x80;             // PpuCtrl: NMI at scanline 240
constexpr uint8_t MaskSpritesLeft = 0x08;     // PpuMask: sprites also in columns 0-7
constexpr uint8_t MaskShowSprites = 0x10;     // PpuMask: also lets $2006 move the scroll
constexpr uint8_t StatusSpriteHit = 0x40;
constexpr uint8_t StatusVBlank = 0x80;

struct PpuState {
    uint8_t PpuCtrl;
    uint8_t PpuMask;
    uint8_t PpuStatus;
    uint8_t PpuLatch;
    int32_t SpriteAddr;  // 0..255
    uint8_t SpriteRam[256];
    int32_t VramAddr;  // 0..$3FFF
    bool FirstWrite;
    uint8_t ScrollX;
    int32_t ScrollY;
    int32_t FineX;
    uint8_t PpuMemory[16384];
    uint8_t NameTableRam[4096];  // four 1 KB slots interleaved: byte o of slot s at o * 4 + s
    uint8_t MirrorMap[4];
};
extern PpuState Ppu;

uint8_t Ppu_ReadPort(int32_t port);  // port = address & 7
void Ppu_WritePort(int32_t port, uint8_t value);
// The fixed mirroring (tables 0 and 1 in slot 0, 2 and 3 in slot 1), set
// again at every scanline.
inline void Ppu_SetMirroring() {
    Ppu.MirrorMap[0] = 0;
    Ppu.MirrorMap[1] = 0;
    Ppu.MirrorMap[2] = 1;
    Ppu.MirrorMap[3] = 1;
}

// --- Background and sprite renderers (background.cpp, sprites.cpp) ------------

// FrameWidth, FrameHeight and FramePixels: platform/facts.h

struct RenderState {
    uint8_t IndexFrame[FramePixels + FrameWidth];  // one spare row, never drawn
    bool SpriteTaken[265];
    // Rows nothing has drawn on since line 0: they count as backdrop (the
    // background line is copied onto them, not merged, and the sprites fill
    // them first), though they still hold the last frame's pixels until
    // drawn; the presentation fills those still undrawn (Ppu_FillUndrawnRows).
    alignas(16) bool RowIsBackdrop[FrameHeight];
    // Set by every write to sprite memory through the ports or the DMA (and
    // by Ppu_SpriteMemoryWritten): the sprite rows look at the memory again.
    bool SpriteMemoryWritten = true;
    // Set by every write to video memory through the data port and by the
    // cartridge's pattern copies (and by Ppu_VideoMemoryWritten): the tile rows
    // compare their bytes again. Line 0 compares them once a frame regardless.
    bool VideoMemoryWritten = true;
    // Set with VideoMemoryWritten; the sprites compare their pattern bytes again.
    bool SpritePatternsWritten = true;
};
extern RenderState Render;

// For code that writes Ppu.SpriteRam directly between two rows of a frame.
inline void Ppu_SpriteMemoryWritten() {
    Render.SpriteMemoryWritten = true;
}

// For code that writes Ppu.PpuMemory or Ppu.NameTableRam directly between two
// lines of a frame.
inline void Ppu_VideoMemoryWritten() {
    Render.VideoMemoryWritten = true;
    Render.SpritePatternsWritten = true;
}

// Fills the rows not drawn since line 0 with the backdrop.
void Ppu_FillUndrawnRows();

// Built once at start-up: lo * 2048 + hi * 8 + k -> pixel value 0..3.
extern uint8_t PatternDecode[256 * 256 * 8];

void Ppu_BuildPatternDecode();
void Ppu_DrawScanline(int32_t line);
void Ppu_DrawSprites(int32_t line);

// --- Colour tables and frame presentation (video.cpp) -------------------------

struct BITMAPINFOHEADER;

struct VideoState {
    uint8_t BaseColours[192];   // 64 reds, then 64 greens, then 64 blues
    uint32_t ColourTable[256];  // 0x00RRGGBB, entry i = colour i mod 64
    uint32_t FramePalette[32];
    uint32_t RgbFrame[FramePixels];
    // What the presentation last converted RgbFrame from, when ShownValid:
    // IndexFrame and FramePalette.
    uint8_t ShownIndices[FramePixels];
    uint32_t ShownPalette[32];
    bool ShownValid;
    // Where each frame goes: the picture area's size in pixels and the record
    // that describes RgbFrame, both handed over by the shell at start-up.
    int32_t PictureWidth;
    int32_t PictureHeight;
    const BITMAPINFOHEADER* FrameInfo;
};
extern VideoState Video;

void Video_BuildColourTables();
void Video_FillBaseColours();
void Video_SetPictureArea(int32_t width, int32_t height, const BITMAPINFOHEADER* frameInfo);
void Video_PresentFrame();

// --- Cartridge image and bank switching (cart.cpp) ----------------------------

struct CartState {
    uint8_t PrgImage[32768];
    uint8_t ChrImage[8192];
    uint8_t PrgBankCount;
    uint8_t ChrBankCount;
    uint8_t PrgBank[4];
    int32_t LoadedPrgBank[4];
    int32_t ChrSlotSource[8];
    // Block copies made into the program windows and into pattern memory.
    int32_t PrgCopyCount;
    int32_t ChrCopyCount;
};
extern CartState Cart;

void Cart_PowerOn();
void Cart_LoadImage();
void Cart_ResetBankCache();
void Cart_RefreshPrgWindows();
void Cart_SelectChr(uint8_t& bank);
uint8_t Prg_WrapBank(uint8_t bank);
int32_t Chr_WrapBank(int32_t bank, int32_t count);
void Chr_SyncSlots(int32_t firstSlot, int32_t firstUnit, int32_t count);
void Chr_CopyUnits(int32_t slot, int32_t unit, int32_t count);

// --- Controller (input.cpp) ------------------------------------------------------

constexpr uint8_t PadPressed = 0x41;
constexpr uint8_t PadReleased = 0x40;
enum PadButton { PadA, PadB, PadSelect, PadStart, PadUp, PadDown, PadLeft, PadRight };

struct InputState {
    uint8_t PadButtons[8];  // A, B, Select, Start, Up, Down, Left, Right
    bool StartPulseActive;
    int16_t StartPulseFrames;
};
extern InputState Input;

void Input_Poll();
void Input_PulseStart();
void Input_PollJoystick();
