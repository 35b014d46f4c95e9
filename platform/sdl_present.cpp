// The picture in the window over SDL2: the frame as a streaming texture scaled
// into GameSCRN with nearest-neighbour sampling, Image1 in the window's corner
// and the window icon.
#include "platform/artwork.h"
#include "platform/declares.h"
#include "platform/sdl_internal.h"

namespace {

constexpr int TextureWidth = 256;
constexpr int TextureHeight = 240;

struct SdlVideoState {
    SDL_Texture* Image1Texture = nullptr;
    bool IconSet = false;
    bool HaveFrame = false;
    SDL_Rect FrameSource = {0, 0, 0, 0};
    SDL_Rect FrameDest = {0, 0, 0, 0};  // window pixels
};
SdlVideoState Present;

// 0xAARRGGBB pixels, as the artwork is stored.
SDL_Surface* SurfaceOf(const uint32_t* pixels, int width, int height) {
    return SDL_CreateRGBSurfaceFrom(const_cast<uint32_t*>(pixels), width, height, 32, width * 4,
                                    0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u);
}

void SetIconOnce() {
    if (Present.IconSet || !Sdl.Window) return;
    Present.IconSet = true;
    SDL_Surface* icon = SurfaceOf(IconPixels, IconSize, IconSize);
    if (!icon) return;
    SDL_SetWindowIcon(Sdl.Window, icon);
    SDL_FreeSurface(icon);
}

void EnsureImage1() {
    if (Present.Image1Texture) return;
    SDL_Surface* image = SurfaceOf(Image1Pixels, Image1Width, Image1Height);
    if (!image) return;
    Present.Image1Texture = SDL_CreateTextureFromSurface(Sdl.Renderer, image);
    SDL_FreeSurface(image);
    if (Present.Image1Texture) SDL_SetTextureBlendMode(Present.Image1Texture, SDL_BLENDMODE_BLEND);
}

bool EnsureFrameTexture() {
    if (Sdl.FrameTexture) return true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // RGB888 is 0x00RRGGBB with the top byte ignored, the frame's own layout.
    Sdl.FrameTexture = SDL_CreateTexture(Sdl.Renderer, SDL_PIXELFORMAT_RGB888,
                                         SDL_TEXTUREACCESS_STREAMING, TextureWidth, TextureHeight);
    if (!Sdl.FrameTexture) return false;
    SDL_SetTextureScaleMode(Sdl.FrameTexture, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(Sdl.FrameTexture, SDL_BLENDMODE_NONE);
    return true;
}

}  // namespace

void SdlVideo_Repaint() {
    if (!Sdl.Renderer || Sdl.Destroyed) return;
    SetIconOnce();
    EnsureImage1();
    SDL_SetRenderDrawColor(Sdl.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Sdl.Renderer);
    if (Present.Image1Texture) {
        SDL_Rect corner = {0, 0, Image1Width, Image1Height};
        SDL_RenderCopy(Sdl.Renderer, Present.Image1Texture, nullptr, &corner);
    }
    if (Present.HaveFrame && Sdl.FrameTexture) {
        // GameSCRN clips whatever falls outside it.
        SDL_RenderSetClipRect(Sdl.Renderer, &Sdl.GameScrn);
        SDL_RenderCopy(Sdl.Renderer, Sdl.FrameTexture, &Present.FrameSource, &Present.FrameDest);
        SDL_RenderSetClipRect(Sdl.Renderer, nullptr);
    }
    SDL_RenderPresent(Sdl.Renderer);
}

void SdlVideo_Shutdown() {
    if (Sdl.FrameTexture) SDL_DestroyTexture(Sdl.FrameTexture);
    Sdl.FrameTexture = nullptr;
    if (Present.Image1Texture) SDL_DestroyTexture(Present.Image1Texture);
    Present.Image1Texture = nullptr;
    Present.HaveFrame = false;
}

int StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFOHEADER* info,
                  uint32_t, uint32_t) {
    if (!Sdl.Renderer || Sdl.Destroyed || !bits || !info) return 0;
    // Only the 32-bit top-down frame of the texture's size is ever handed here.
    if (info->biBitCount != 32 || info->biWidth != TextureWidth || info->biHeight != -TextureHeight)
        return 0;
    if (!EnsureFrameTexture()) return 0;
    if (SDL_UpdateTexture(Sdl.FrameTexture, nullptr, bits, TextureWidth * 4) != 0) return 0;
    Present.FrameSource = {xSrc, ySrc, srcWidth, srcHeight};
    Present.FrameDest = {Sdl.GameScrn.x + xDest, Sdl.GameScrn.y + yDest, destWidth, destHeight};
    Present.HaveFrame = true;
    SdlVideo_Repaint();
    return srcHeight;
}
