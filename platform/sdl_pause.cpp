// "PAUSED" over the picture while the player holds the game with P: the
// frame shown is a copy with the word on a black band, in the box's font at
// twice its size in frame pixels, and the frame itself comes back after.
#include <cstring>

#include "platform/sdl_internal.h"

namespace {

constexpr int FramePixels = ScaleFrameWidth * ScaleFrameHeight;
constexpr char Word[] = "PAUSED";
constexpr int Letters = sizeof Word - 1;
constexpr int Size = 2;  // frame pixels a font pixel
constexpr int Pad = 4;   // frame pixels of black around the word
constexpr uint32_t Ink = 0x00FFFFFFu;

struct SdlPauseState {
    const uint32_t* Frame = nullptr;  // the frame under the word
    uint32_t Shown[FramePixels];
};
SdlPauseState Pause;

void DrawWord(uint32_t* pixels) {
    const int width = Letters * 8 * Size, height = 8 * Size;
    const int left = (ScaleFrameWidth - width) / 2, top = (ScaleFrameHeight - height) / 2;
    for (int y = top - Pad; y < top + height + Pad; ++y)
        for (int x = left - Pad; x < left + width + Pad; ++x) pixels[y * ScaleFrameWidth + x] = 0;
    for (int i = 0; i < Letters; ++i)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 8 * Size; ++x)
                if (Box_GlyphPixel(Word[i], x / Size, y / Size))
                    pixels[(top + y) * ScaleFrameWidth + left + i * 8 * Size + x] = Ink;
}

}  // namespace

void SdlPause_Show(bool shown) {
    if (shown) {
        Pause.Frame = SdlVideo_Frame();
        if (!Pause.Frame) return;
        std::memcpy(Pause.Shown, Pause.Frame, sizeof Pause.Shown);
        DrawWord(Pause.Shown);
        SdlVideo_ShowFrame(Pause.Shown);
    } else if (Pause.Frame) {
        SdlVideo_ShowFrame(Pause.Frame);
        Pause.Frame = nullptr;
    }
}
