// The instruction box, drawn by the program itself: a small window with the
// text in the program's own 8 x 8 font and an OK button. It looks the same on
// every machine and needs nothing beyond the window system itself.
#include <algorithm>
#include <array>
#include <cstdio>

#include "box_game_font.h"
#include "platform/screen_fit.h"
#include "platform/sdl_internal.h"

namespace {

// Printable ASCII from the space on, eight glyphs a row of this sheet; '#' is
// ink. The glyphs the game's font has (its capitals, digits and punctuation)
// come from game/art/font.txt at build time (box_game_font.h) and are blank
// here; lower case and the other signs the box may show are drawn to match.
// clang-format off
constexpr const char* FontSheet[BoxFontRows * 8] = {
    //   ! " # $ % & '
    ".................##.##...##.##....##....##...##..###.......##...",
    ".................##.##...##.##...#####..##..##..##.##......##...",
    ".................#..#...#######.##.........##...##.##.....##....",
    ".........................##.##...####.....##.....###............",
    "........................#######.....##...##.....##.##.#.........",
    ".........................##.##..#####...##..##..##..##..........",
    ".........................##.##....##....#...##...###.##.........",
    "................................................................",
    // ( ) * + , - . /
    "....##....##....................................................",
    "...##......##....##.##..........................................",
    "..##........##....###...........................................",
    "..##........##..#######.........................................",
    "..##........##....###...........................................",
    "...##......##....##.##.............##...........................",
    "....##....##.......................##...........................",
    "..................................##............................",
    // 0 1 2 3 4 5 6 7
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    // 8 9 : ; < = > ?
    "....................................##...........##......#####..",
    "...........................##......##.............##....##...##.",
    "...........................##.....##...............##........##.",
    ".................................##.................##.....###..",
    "...........................##.....##...............##......##...",
    "...........................##......##.............##............",
    "..........................##........##...........##........##...",
    "................................................................",
    // @ A B C D E F G
    ".#####..........................................................",
    "##...##.........................................................",
    "##.####.........................................................",
    "##.####.........................................................",
    "##.###..........................................................",
    "##..............................................................",
    ".#####..........................................................",
    "................................................................",
    // H I J K L M N O
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    // P Q R S T U V W
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    // X Y Z [ \ ] ^ _
    "..........................####..##........####.....#............",
    "..........................##.....##.........##....###...........",
    "..........................##......##........##...##.##..........",
    "..........................##.......##.......##..##...##.........",
    "..........................##........##......##..................",
    "..........................##.........##.....##..................",
    "..........................####........#...####..................",
    "................................................................",
    // ` a b c d e f g
    "..##............##...................##............###..........",
    "...##...........##...................##...........##............",
    "....#....####...######...#####...######..#####...#####...######.",
    "............##..##...##.##......##...##.##...##...##....##...##.",
    ".........#####..##...##.##......##...##.#######...##....##...##.",
    "........##..##..##...##.##......##...##.##........##.....######.",
    ".........######.######...#####...######..#####....##.........##.",
    ".........................................................#####..",
    // h i j k l m n o
    "##........##........##..##.......###............................",
    "##......................##........##............................",
    "######...###.......###..##..##....##....##.##...######...#####..",
    "##...##...##........##..##.##.....##....#######.##...##.##...##.",
    "##...##...##........##..####......##....##.#.##.##...##.##...##.",
    "##...##...##........##..##.##.....##....##.#.##.##...##.##...##.",
    "##...##..####...##..##..##..##...####...##...##.##...##..#####..",
    ".................####...........................................",
    // p q r s t u v w
    "..................................##............................",
    "..................................##............................",
    "######...######.##.###...#####..######..##...##.##...##.##...##.",
    "##...##.##...##.###..##.##........##....##...##.##...##.##.#.##.",
    "##...##.##...##.##.......#####....##....##...##.##...##.##.#.##.",
    "######...######.##...........##...##....##...##..##.##..#######.",
    "##...........##.##......######.....###...######...###....##.##..",
    "##...........##.................................................",
    // x y z { | } ~ DEL
    "............................###....##....###....................",
    "...........................##......##......##...................",
    "##...##.##...##.#######....##......##......##....###.##.........",
    ".##.##..##...##.....##...###.......##.......###.##.###..........",
    "..###...##...##...###......##......##......##...................",
    ".##.##...######..##........##......##......##...................",
    "##...##......##.#######.....###....##....###....................",
    ".........#####..................................................",
};
// clang-format on

// Each character's entry in GameFontGlyphs, or -1.
constexpr auto GameGlyphIndex = [] {
    std::array<int8_t, 95> index{};
    index.fill(-1);
    for (size_t i = 0; i < std::size(GameFontGlyphs); ++i)
        index[GameFontGlyphs[i].Code - 0x20] = static_cast<int8_t>(i);
    return index;
}();

constexpr uint32_t Ground = 0xFFD4D4D4u;
constexpr uint32_t Ink = 0xFF000000u;
constexpr uint32_t Light = 0xFFFFFFFFu;
constexpr uint32_t Shade = 0xFF808080u;

struct BoxLine {
    const char* Start;
    int Length;
};

// Splits the text at LF (a CR before it belongs to the break); returns the count.
int SplitLines(const char* text, BoxLine (&lines)[BoxMaxLines]) {
    int count = 0;
    const char* start = text;
    for (const char* p = text;; ++p) {
        if (*p != '\n' && *p != '\0') continue;
        int length = static_cast<int>(p - start);
        if (length > 0 && start[length - 1] == '\r') --length;
        if (count < BoxMaxLines) lines[count++] = {start, std::min(length, BoxMaxColumns)};
        if (*p == '\0') break;
        start = p + 1;
    }
    return count;
}

void Fill(uint32_t* pixels, int pitch, SDL_Rect r, uint32_t colour) {
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) pixels[y * pitch + x] = colour;
}

void DrawGlyph(uint32_t* pixels, int pitch, int left, int top, int scale, char c) {
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (Box_GlyphPixel(c, x, y))
                Fill(pixels, pitch, {left + x * scale, top + y * scale, scale, scale}, Ink);
}

}  // namespace

bool Box_GlyphPixel(char c, int x, int y) {
    int code = static_cast<unsigned char>(c);
    if (code < 0x20 || code > 0x7E) code = '?';
    code -= 0x20;
    if (GameGlyphIndex[code] >= 0)
        return (GameFontGlyphs[GameGlyphIndex[code]].Rows[y & 7] << (x & 7)) & 0x80;
    return FontSheet[(code / 8) * 8 + (y & 7)][(code % 8) * 8 + (x & 7)] == '#';
}

BoxLayout Box_Layout(const char* text, int screenWidth, int screenHeight) {
    BoxLine lines[BoxMaxLines];
    BoxLayout layout;
    layout.Lines = SplitLines(text, lines);
    int columns = 0;
    for (int i = 0; i < layout.Lines; ++i) columns = std::max(columns, lines[i].Length);
    int width = std::max(columns * 8, BoxButtonWidth) + 2 * BoxMargin;
    int height = BoxMargin + layout.Lines * BoxLinePitch + BoxMargin + BoxButtonHeight + BoxMargin;
    // Twice the size where that still leaves a tenth of the screen free, and
    // on big screens as many times more as the screen holds 1920 x 1080.
    int fits = width * 2 * 10 <= screenWidth * 9 && height * 2 * 10 <= screenHeight * 9 ? 2 : 1;
    layout.Scale = fits * std::min(Fit_Multiple(screenWidth, screenHeight), BoxMaxScale / 2);
    layout.Width = width * layout.Scale;
    layout.Height = height * layout.Scale;
    layout.Button = {(width - BoxButtonWidth) / 2 * layout.Scale,
                     (height - BoxMargin - BoxButtonHeight) * layout.Scale,
                     BoxButtonWidth * layout.Scale, BoxButtonHeight * layout.Scale};
    return layout;
}

void Box_Draw(const char* text, const BoxLayout& layout, bool pressed, uint32_t* pixels) {
    const int s = layout.Scale;
    const int pitch = layout.Width;
    Fill(pixels, pitch, {0, 0, layout.Width, layout.Height}, Ground);
    BoxLine lines[BoxMaxLines];
    int count = SplitLines(text, lines);
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < lines[i].Length; ++j)
            DrawGlyph(pixels, pitch, (BoxMargin + j * 8) * s, (BoxMargin + i * BoxLinePitch) * s, s,
                      lines[i].Start[j]);

    // The button: a black frame, lit from the top left (from the bottom right
    // while it is held down), its label moved by one font pixel when held.
    SDL_Rect b = layout.Button;
    Fill(pixels, pitch, b, Ink);
    Fill(pixels, pitch, {b.x + s, b.y + s, b.w - 2 * s, b.h - 2 * s}, pressed ? Shade : Light);
    Fill(pixels, pitch, {b.x + 2 * s, b.y + 2 * s, b.w - 3 * s, b.h - 3 * s},
         pressed ? Light : Shade);
    Fill(pixels, pitch, {b.x + 2 * s, b.y + 2 * s, b.w - 4 * s, b.h - 4 * s}, Ground);
    int shift = pressed ? s : 0;
    int labelLeft = b.x + (b.w - 16 * s) / 2 + shift;
    int labelTop = b.y + (b.h - 8 * s) / 2 + shift;
    DrawGlyph(pixels, pitch, labelLeft, labelTop, s, 'O');
    DrawGlyph(pixels, pitch, labelLeft + 8 * s, labelTop, s, 'K');
}

namespace {

constexpr int BoxMaxPixels = (BoxMaxColumns * 8 + 2 * BoxMargin) * BoxMaxScale *
                             (BoxMaxLines * BoxLinePitch + 3 * BoxMargin + BoxButtonHeight) *
                             BoxMaxScale;

struct SdlBoxState {
    uint32_t Pixels[BoxMaxPixels];
};
SdlBoxState Box;

void Paint(SDL_Window* window, const char* text, const BoxLayout& layout, bool pressed) {
    Box_Draw(text, layout, pressed, Box.Pixels);
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    SDL_Surface* image =
        SDL_CreateRGBSurfaceFrom(Box.Pixels, layout.Width, layout.Height, 32, layout.Width * 4,
                                 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0);
    if (surface && image) {
        SDL_BlitSurface(image, nullptr, surface, nullptr);
        SDL_UpdateWindowSurface(window);
    }
    if (image) SDL_FreeSurface(image);
}

bool Inside(const SDL_Rect& r, int x, int y) {
    SDL_Point p = {x, y};
    return SDL_PointInRect(&p, &r);
}

bool DismissKey(SDL_Scancode key) {
    return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER ||
           key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_SPACE;
}

}  // namespace

BoxOutcome SdlBox_Show(const char* text, const char* title) {
    SDL_DisplayMode mode = {};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode.w = 1024, mode.h = 768;
    BoxLayout layout = Box_Layout(text, mode.w, mode.h);
    // The window system's own image for the pixels: a window surface made
    // through a renderer would have SDL replace the window with an OpenGL one.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          layout.Width, layout.Height, SDL_WINDOW_HIDDEN);
    if (!window) return BoxOutcome::NoWindow;
    if (!SDL_GetWindowSurface(window)) {
        SDL_DestroyWindow(window);
        return BoxOutcome::NoWindow;
    }
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    bool held = false;     // the left button went down on OK and is still down
    bool pressed = false;  // ... and the pointer is over OK
    SDL_Scancode armed = SDL_SCANCODE_UNKNOWN;
    bool quit = false;
    Paint(window, text, layout, pressed);
    for (bool done = false; !done;) {
        // Polled, not waited for: while SDL waits it has each new event wake
        // the waiting window through a second connection to the X server,
        // and a wake-up that reaches the box after it is gone comes back as
        // an error that a later wait (the paused game's) would die of.
        SDL_Event event;
        if (!SDL_PollEvent(&event)) {
            SDL_Delay(10);
            continue;
        }
        bool was = pressed;
        switch (event.type) {
            // Only a signal or the session's end: closing the box is a
            // window event, since the last window's close asks for no quit.
            case SDL_QUIT: done = quit = true; break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) done = true;
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
                    Paint(window, text, layout, pressed);
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) armed = SDL_SCANCODE_UNKNOWN;
                break;
            // A key counts when it goes up after going down here, and no
            // auto-repeat came between: a key held down since before the box
            // (the Return that started the program) first shows up as the window
            // system's auto-repeat, which SDL reports as a fresh press followed
            // by repeats. The key is up again when the game starts. SDL also
            // lets go of every key when the window loses the keyboard; that
            // does not count either.
            case SDL_KEYDOWN: {
                SDL_Scancode key = event.key.keysym.scancode;
                if (!event.key.repeat && DismissKey(key)) armed = key;
                if (event.key.repeat && key == armed) armed = SDL_SCANCODE_UNKNOWN;
                break;
            }
            case SDL_KEYUP:
                if (armed != SDL_SCANCODE_UNKNOWN && event.key.keysym.scancode == armed &&
                    SDL_GetKeyboardFocus() == window)
                    done = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT &&
                    Inside(layout.Button, event.button.x, event.button.y))
                    held = pressed = true;
                break;
            case SDL_MOUSEMOTION:
                if (held) pressed = Inside(layout.Button, event.motion.x, event.motion.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button != SDL_BUTTON_LEFT) break;
                if (held && Inside(layout.Button, event.button.x, event.button.y)) done = true;
                held = pressed = false;
                break;
            default: break;
        }
        if (!done && pressed != was) Paint(window, text, layout, pressed);
    }
    SDL_DestroyWindow(window);
    // What is still queued was meant for the box, apart from a quit request
    // that came just now: the game's first window turn takes that one.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_QUIT - 1);
    SDL_FlushEvents(SDL_QUIT + 1, SDL_LASTEVENT);
    return quit ? BoxOutcome::Quit : BoxOutcome::Dismissed;
}
