// State shared by the SDL2 implementation files of the platform layer.
#pragma once

#include <SDL.h>

#include "platform/facts.h"

struct SdlPlatform {
    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* FrameTexture = nullptr;  // 256 x 240 streaming, where the renderer scales
    SDL_Cursor* BlankCursor = nullptr;
    SDL_Rect GameScrn = {0, 0, 0, 0};  // in window pixels
    bool UnloadRan = false;
    bool Destroyed = false;
    // The window system took the keyboard focus away from the game window and
    // has not given it back. Drivers that never report focus (dummy, offscreen,
    // an X server without a window manager that assigns it) leave it false.
    bool FocusLost = false;
    // P (or Pause) pressed and not yet pressed again, nor the game clicked.
    bool KeyPaused = false;
    void (*UnloadHandler)() = nullptr;
};
extern SdlPlatform Sdl;

// What DoEvents does with one event taken off the queue: the input's share
// first, then close requests, repaints and focus changes.
void SdlWindow_HandleEvent(const SDL_Event& event);
// Whether the game is paused: its window is up and lacks the focus.
bool SdlWindow_Paused();

// Called for every event that DoEvents takes off the queue, before the window
// handles it; the key latch lives there.
void SdlInput_HandleEvent(const SDL_Event& event);
// The flags the game window is made with: OpenGL where its renderer is to
// scale the picture.
uint32_t SdlVideo_WindowFlags();
// Keys held at this moment read as up until they have been let go: the keys
// that were down when the focus came back belong to another window's use.
void SdlInput_IgnoreHeldKeys();

// Stops the sound output while the game is paused and starts it again; the
// notes sounding stay where they were and go on when it starts again.
void SdlMidi_Pause(bool paused);
// Draws the window: black background, Image1, then the picture.
void SdlVideo_Repaint();
// The frame the picture shows (nullptr before the first), and the window
// redrawn with another in its place.
const uint32_t* SdlVideo_Frame();
void SdlVideo_ShowFrame(const uint32_t* frame);
// "PAUSED" over the picture, or the picture as it was (platform/sdl_pause.cpp).
void SdlPause_Show(bool shown);
void SdlVideo_Shutdown();

// Sharp scaling on the processor (platform/sdl_scale.cpp).
constexpr int ScaleFrameWidth = FrameWidth;
constexpr int ScaleFrameHeight = FrameHeight;
constexpr int ScaleMaxSide = 8192;  // the largest output side
// The whole multiple of the frame that the picture is enlarged to before it is
// smoothed to width x height: the largest that fits both ways, at least 1.
int Scale_WholeFactor(int width, int height);
// The 256 x 240 frame (0x00RRGGBB) scaled to width x height, sides up to
// ScaleMaxSide; only the part inside clip (output pixels) is written, output
// row y at pixels + y * pitch bytes.
void Scale_DrawFrame(const uint32_t* frame, int width, int height, SDL_Rect clip, uint8_t* pixels,
                     int pitch);
// The output pixels that a change of the frame's pixels inside source (frame
// pixels) can alter; empty when none.
SDL_Rect Scale_OutputOf(int width, int height, SDL_Rect source);

// The instruction box (platform/sdl_box.cpp). Sizes in font pixels; the box
// shows them at Scale screen pixels each.
constexpr int BoxFontRows = 12;  // glyph rows of the font sheet, eight glyphs each
constexpr int BoxMaxLines = 16;
constexpr int BoxMaxColumns = 64;
constexpr int BoxMargin = 12;
constexpr int BoxLinePitch = 10;
constexpr int BoxButtonWidth = 64;
constexpr int BoxButtonHeight = 22;
constexpr int BoxMaxScale = 4;  // screen pixels a font pixel, at most

struct BoxLayout {
    int Scale = 1;
    int Width = 0;  // the window's client area, in screen pixels
    int Height = 0;
    int Lines = 0;
    SDL_Rect Button = {0, 0, 0, 0};  // the OK button, in window pixels
};

// Whether pixel (x, y) of character c's 8 x 8 glyph is ink; characters outside
// printable ASCII show as '?'.
bool Box_GlyphPixel(char c, int x, int y);
// Sizes the box for the text (lines broken at LF or CR LF) on a screen of the
// given size.
BoxLayout Box_Layout(const char* text, int screenWidth, int screenHeight);
// Draws the box into Width x Height 0xAARRGGBB pixels, the button up or held down.
void Box_Draw(const char* text, const BoxLayout& layout, bool pressed, uint32_t* pixels);
enum class BoxOutcome { Dismissed, Quit, NoWindow };
// Shows the box, centred, until it is dismissed (OK, a dismissing key or its
// close button) or the program is asked to quit (a signal, the session ending).
BoxOutcome SdlBox_Show(const char* text, const char* title);
