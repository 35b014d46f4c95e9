// Placeholder: the picture in the window.
#include "platform/declares.h"
#include "platform/sdl_internal.h"

void SdlVideo_Repaint() {
    if (!Sdl.Renderer) return;
    SDL_SetRenderDrawColor(Sdl.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Sdl.Renderer);
    SDL_RenderPresent(Sdl.Renderer);
}
void SdlVideo_Shutdown() {}

int StretchDIBits(int, int, int, int, int, int, int, int srcHeight, const void*,
                  const BITMAPINFOHEADER*, uint32_t, uint32_t) {
    return srcHeight;
}
