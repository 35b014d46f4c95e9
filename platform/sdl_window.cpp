// The window system over SDL2: the one borderless window, full screen once
// it covers the screen, its picture area, the message step with the pauses,
// the clock and the sleep.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/declares.h"
#include "platform/sdl_internal.h"

SdlPlatform Sdl;

namespace {

// An environment variable's value; an empty one names nothing.
const char* Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value ? value : nullptr;
}

bool DriverChosen() {
    return Named("SDL_VIDEODRIVER") != nullptr;
}

// Nothing names a display to connect to (asking SDL would only have the
// Wayland client complain on standard error first).
bool NoDisplayNamed() {
    return !DriverChosen() && !Named("DISPLAY") && !Named("WAYLAND_DISPLAY");
}

// SDL falls back to an offscreen driver when there is no display; unless that
// driver was asked for, it means there is nowhere to show the game.
bool NoDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return true;
    std::string name = driver;
    if (name != "offscreen" && name != "dummy") return false;
    return !DriverChosen();
}

[[noreturn]] void FailNoWindow(const char* reason) {
    std::fprintf(stderr, "quorix: cannot open a window: %s\n", reason);
    std::exit(1);
}

// An X display is named and no Wayland one: use X11 alone, so that a display
// that is not there is reported as such rather than by other drivers' attempts.
void PreferNamedDisplay() {
    if (!DriverChosen() && Named("DISPLAY") && !Named("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
}

void EnsureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (NoDisplayNamed())
        FailNoWindow(std::getenv("DISPLAY") ? "no display (DISPLAY is empty)"
                                            : "no display (DISPLAY is not set)");
    PreferNamedDisplay();
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // SDL's quit event then means a signal (Ctrl+C, kill) or the session
    // ending; a window's close comes as that window's own event.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The full screen is the desktop's own size: nothing to give back when
    // another window takes the focus, and the game must stay findable.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        std::string reason = SDL_GetError();
        if (const char* display = Named("DISPLAY"))
            reason = std::string("display ") + display + " cannot be opened (" + reason + ")";
        FailNoWindow(reason.c_str());
    }
    if (NoDisplay()) FailNoWindow("no display (is DISPLAY set?)");
}

// A 32 x 32 pointer, opaque black except one transparent corner pixel.
SDL_Cursor* MakeBlankCursor() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) pixels[y * (surface->pitch / 4) + x] = 0xFF000000u;
    pixels[0] = 0;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, 0, 0);
    SDL_FreeSurface(surface);
    return cursor;
}

}  // namespace

// A quit asked for while the box is up ends the program before the game
// window is ever shown.
void MessageBox(const char* text, const char* title) {
    if (NoDisplayNamed()) return;  // nowhere to show it; the window step reports that
    EnsureVideo();
    switch (SdlBox_Show(text, title)) {
        case BoxOutcome::Dismissed: break;
        case BoxOutcome::Quit: std::exit(0);
        case BoxOutcome::NoWindow:
            std::fprintf(stderr, "quorix: cannot show the instruction box: %s\n", SDL_GetError());
            break;
    }
}

void Window_Show(int widthPx, int heightPx) {
    EnsureVideo();
    // An OpenGL window only where its renderer will scale the picture: SDL
    // would replace a window shown without it by another one when the
    // renderer is made.
    // Listed in the task bar and the window switcher: a game paused by another
    // window taking the focus must be found again.
    const uint32_t flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN;
    const uint32_t gl = SdlVideo_WindowFlags();
    Sdl.Window = SDL_CreateWindow("Quorix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, widthPx,
                                  heightPx, flags | gl);
    if (!Sdl.Window && gl)
        Sdl.Window = SDL_CreateWindow("Quorix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      widthPx, heightPx, flags);
    if (!Sdl.Window) FailNoWindow(SDL_GetError());
    // Asks the window manager, if any, for the focus: the player has just
    // dismissed the box and means to play.
    SDL_RaiseWindow(Sdl.Window);
    // No renderer here: the first repaint takes the graphics hardware's
    // renderer, the window's own surface, or a renderer fed by the processor.
    Sdl.BlankCursor = MakeBlankCursor();
    if (Sdl.BlankCursor) SDL_SetCursor(Sdl.BlankCursor);
    SdlVideo_Repaint();
}

void Window_Move(int leftPx, int topPx, int widthPx, int heightPx) {
    if (!Sdl.Window || Sdl.Destroyed) return;
    SDL_SetWindowPosition(Sdl.Window, leftPx, topPx);
    SDL_SetWindowSize(Sdl.Window, widthPx, heightPx);
    // A borderless window of the screen's size is full screen to some window
    // managers only; the others keep their panels over it, or push it below
    // them, until it asks (_NET_WM_STATE_FULLSCREEN on X11). Without a window
    // manager the request changes nothing.
    SDL_Rect screen = {0, 0, 0, 0};
    int display = SDL_GetWindowDisplayIndex(Sdl.Window);
    if (display >= 0 && SDL_GetDisplayBounds(display, &screen) == 0 && leftPx == screen.x &&
        topPx == screen.y && widthPx == screen.w && heightPx == screen.h)
        SDL_SetWindowFullscreen(Sdl.Window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SdlVideo_Repaint();
}

void GameScrn_Place(int leftPx, int topPx, int widthPx, int heightPx) {
    Sdl.GameScrn = {leftPx, topPx, widthPx, heightPx};
}

namespace {

SDL_DisplayMode DesktopMode() {
    SDL_DisplayMode mode = {};
    EnsureVideo();
    int display = Sdl.Window ? SDL_GetWindowDisplayIndex(Sdl.Window) : 0;
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) {
        mode.w = 1024;
        mode.h = 768;
    }
    return mode;
}

}  // namespace

int Screen_WidthPx() {
    return DesktopMode().w;
}
int Screen_HeightPx() {
    return DesktopMode().h;
}

void Window_SetUnloadHandler(void (*handler)()) {
    Sdl.UnloadHandler = handler;
}

void Window_RequestClose() {
    if (Sdl.UnloadRan || Sdl.Destroyed) return;
    Sdl.UnloadRan = true;
    if (Sdl.UnloadHandler) Sdl.UnloadHandler();
}

void Window_Destroy() {
    if (Sdl.Destroyed) return;
    Sdl.Destroyed = true;
    SdlVideo_Shutdown();
    if (Sdl.BlankCursor) SDL_FreeCursor(Sdl.BlankCursor);
    Sdl.BlankCursor = nullptr;
    if (Sdl.Renderer) SDL_DestroyRenderer(Sdl.Renderer);
    Sdl.Renderer = nullptr;
    if (Sdl.Window) SDL_DestroyWindow(Sdl.Window);
    Sdl.Window = nullptr;
}

namespace {

bool PauseKey(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || event.key.repeat) return false;
    SDL_Scancode key = event.key.keysym.scancode;
    return key == SDL_SCANCODE_P || key == SDL_SCANCODE_PAUSE;
}

}  // namespace

void SdlWindow_HandleEvent(const SDL_Event& event) {
    SdlInput_HandleEvent(event);
    bool game = Sdl.Window && !Sdl.Destroyed;
    if (game && PauseKey(event) && !Sdl.FocusLost) Sdl.KeyPaused = !Sdl.KeyPaused;
    if (game && event.type == SDL_MOUSEBUTTONDOWN &&
        event.button.windowID == SDL_GetWindowID(Sdl.Window))
        Sdl.KeyPaused = false;
    if (event.type == SDL_QUIT) {
        Window_RequestClose();
    } else if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) Window_RequestClose();
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED && !Sdl.Destroyed) SdlVideo_Repaint();
        bool ours = Sdl.Window && event.window.windowID == SDL_GetWindowID(Sdl.Window);
        if (ours && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Sdl.FocusLost = true;
        if (ours && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Sdl.FocusLost = false;
    }
}

bool SdlWindow_Paused() {
    return (Sdl.FocusLost || Sdl.KeyPaused) && Sdl.Window && !Sdl.Destroyed && !Sdl.UnloadRan;
}

// While the window lacks the focus, or the player has pressed P (or Pause),
// the game waits here, asleep on the event queue: the machine does not run,
// the sound is stopped, the pointer is the system's own and free. The focus
// coming back (P again, a click on the game) ends the wait, and so do a close
// of the window and a quit request. P shows "PAUSED" over the picture.
void DoEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) SdlWindow_HandleEvent(event);
    if (!SdlWindow_Paused()) return;

    SdlMidi_Pause(true);
    SDL_SetCursor(SDL_GetDefaultCursor());
    bool shown = false;
    while (SdlWindow_Paused()) {
        if (Sdl.KeyPaused != shown) {
            shown = Sdl.KeyPaused;
            SdlPause_Show(shown);
        }
        // Bounded, so that a signal that came between two waits is seen soon.
        if (SDL_WaitEventTimeout(&event, 200)) SdlWindow_HandleEvent(event);
    }
    if (shown && !Sdl.Destroyed) SdlPause_Show(false);
    // The keys the window system reports as down with the focus are taken off
    // the queue here, and left out of the first poll.
    while (SDL_PollEvent(&event)) SdlWindow_HandleEvent(event);
    SdlInput_IgnoreHeldKeys();
    if (Sdl.BlankCursor && !Sdl.Destroyed) SDL_SetCursor(Sdl.BlankCursor);
    SdlMidi_Pause(false);
}

uint32_t timeGetTime() {
    return SDL_GetTicks();
}

void Sleep(uint32_t ms) {
    SDL_Delay(ms);
}
