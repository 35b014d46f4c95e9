// Colour tables and frame presentation: IndexFrame through the palette into
// RgbFrame, then scaled into GameSCRN.
#include <cstring>

#include "gamedata/game_dat.h"
#include "hardware/nes_hardware.h"
#include "platform/declares.h"
#include "shell/blank_background.h"

VideoState Video;

namespace {

constexpr int32_t PaletteAddress = 0x3F00;

}  // namespace

void Video_FillBaseColours() {
    std::memcpy(Video.BaseColours, BaseColourData, sizeof Video.BaseColours);
}

void Video_BuildColourTables() {
    Video_FillBaseColours();
    for (int32_t i = 0; i < 64; ++i) {
        uint32_t colour = (uint32_t{Video.BaseColours[i]} << 16) |
                          (uint32_t{Video.BaseColours[64 + i]} << 8) |
                          uint32_t{Video.BaseColours[128 + i]};
        // Repeated four times so that a whole palette byte indexes it.
        for (int32_t copy = 0; copy < 256; copy += 64) Video.ColourTable[copy + i] = colour;
    }
}

void Video_PresentFrame() {
    uint32_t* palette = Video.FramePalette;
    for (int32_t k = 0; k < 32; ++k)
        palette[k] = Video.ColourTable[Ppu.PpuMemory[PaletteAddress + k]];

    const uint8_t* in = Render.IndexFrame;
    uint32_t* out = Video.RgbFrame;
    for (int32_t p = 0; p < FramePixels; p += 4) {
        out[p] = palette[in[p] & 31];
        out[p + 1] = palette[in[p + 1] & 31];
        out[p + 2] = palette[in[p + 2] & 31];
        out[p + 3] = palette[in[p + 3] & 31];
    }

    // The whole frame, scaled to fill the picture area exactly.
    int32_t width = Shell_TwipsToPixels(Form.GameScrnWidth);
    int32_t height = Shell_TwipsToPixels(Form.GameScrnHeight);
    StretchDIBits(0, 0, width, height, 0, 0, FrameWidth, FrameHeight, Video.RgbFrame,
                  &Form.FrameBitmapInfo, DIB_RGB_COLORS, SRCCOPY);
}
