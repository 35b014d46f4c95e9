// State shared by the SDL2 implementation files of the platform layer.
#pragma once

#include <SDL.h>

struct SdlPlatform {
    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* FrameTexture = nullptr;  // 256 x 240 streaming, created on first use
    SDL_Cursor* BlankCursor = nullptr;
    SDL_Rect GameScrn = {0, 0, 0, 0};  // in window pixels
    bool UnloadRan = false;
    bool Destroyed = false;
    void (*UnloadHandler)() = nullptr;
};
extern SdlPlatform Sdl;

// Called for every event that DoEvents takes off the queue, before the window
// handles it; the key latch lives there.
void SdlInput_HandleEvent(const SDL_Event& event);
// Draws the window: black background, Image1, then the frame texture.
void SdlVideo_Repaint();
void SdlVideo_Shutdown();
