// Reads the instruction box back from its pixels.
//   box_check font
//       Every printable character's glyph is told apart from every other one,
//       and a box drawn with all of them reads back as the same text.
//   box_check game-font FONT.txt
//       Every glyph of the game's font (game/art/font.txt) is the box's glyph
//       of the same character, pixel for pixel, and every character of the
//       instruction text and the title has ink (the space aside).
//   box_check read SCREEN_W SCREEN_H BOX_W BOX_H < RGB
//       RGB is a screenshot of the box window (8-bit red, green, blue rows, as
//       ImageMagick's `convert shot.png rgb:-` writes them). Prints the text
//       read from it, one line between bars, then the OK button's centre in
//       window pixels; fails when the pixels are not exactly the box drawn for
//       the program's instruction text, or a text cell holds no glyph.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl_internal.h"
#include "shell/blank_background.h"

namespace {

constexpr uint32_t Ink = 0x000000u;

// The character whose glyph is exactly the 8 x 8 cell at (left, top), scaled
// by s, or 0 when none is.
char ReadCell(const std::vector<uint32_t>& rgb, int width, int left, int top, int s) {
    for (int c = 0x20; c <= 0x7E; ++c) {
        bool same = true;
        for (int y = 0; y < 8 * s && same; ++y)
            for (int x = 0; x < 8 * s && same; ++x) {
                bool ink = rgb[(top + y) * width + left + x] == Ink;
                same = ink == Box_GlyphPixel(static_cast<char>(c), x / s, y / s);
            }
        if (same) return static_cast<char>(c);
    }
    return 0;
}

// The text lines of a box of the given layout, trailing spaces dropped; false
// when a cell holds no glyph.
bool ReadText(const std::vector<uint32_t>& rgb, const BoxLayout& layout,
              std::vector<std::string>* lines) {
    const int s = layout.Scale;
    const int columns = (layout.Width / s - 2 * BoxMargin) / 8;
    bool ok = true;
    for (int i = 0; i < layout.Lines; ++i) {
        std::string line;
        for (int j = 0; j < columns; ++j) {
            char c = ReadCell(rgb, layout.Width, (BoxMargin + 8 * j) * s,
                              (BoxMargin + BoxLinePitch * i) * s, s);
            if (!c) {
                std::printf("FAIL: line %d column %d holds no glyph\n", i + 1, j + 1);
                ok = false;
                c = '?';
            }
            line += c;
        }
        line.erase(line.find_last_not_of(' ') + 1);
        lines->push_back(line);
    }
    return ok;
}

std::vector<uint32_t> Draw(const char* text, const BoxLayout& layout) {
    std::vector<uint32_t> argb(static_cast<size_t>(layout.Width) * layout.Height);
    Box_Draw(text, layout, false, argb.data());
    for (uint32_t& p : argb) p &= 0xFFFFFFu;
    return argb;
}

int Font() {
    int failures = 0;
    for (int a = 0x20; a <= 0x7E; ++a)
        for (int b = a + 1; b <= 0x7E; ++b) {
            bool same = true;
            for (int i = 0; i < 64 && same; ++i)
                same = Box_GlyphPixel(static_cast<char>(a), i % 8, i / 8) ==
                       Box_GlyphPixel(static_cast<char>(b), i % 8, i / 8);
            if (same) {
                std::printf("FAIL: '%c' and '%c' have the same glyph\n", a, b);
                ++failures;
            }
        }
    // Every character, CR LF and LF breaks, at both scales.
    std::string text = "\r\n";
    for (int c = 0x21; c <= 0x7E; ++c) {
        text += static_cast<char>(c);
        if (c % 32 == 31) text += c % 64 == 63 ? "\n" : "\r\n";
    }
    for (int screen : {400, 2000}) {
        BoxLayout layout = Box_Layout(text.c_str(), screen, screen);
        std::vector<std::string> lines;
        if (!ReadText(Draw(text.c_str(), layout), layout, &lines)) ++failures;
        std::string back;
        for (size_t i = 0; i < lines.size(); ++i) back += (i ? "\n" : "") + lines[i];
        std::string want;
        for (char c : text)
            if (c != '\r') want += c;
        if (back != want) {
            std::printf("FAIL: at scale %d the box reads back as\n%s\n", layout.Scale,
                        back.c_str());
            ++failures;
        }
    }
    std::printf("%s: the font's 95 glyphs differ and read back at scales 1 and 2\n",
                failures ? "FAIL" : "ok");
    return failures ? 1 : 0;
}

int GameFont(const char* path) {
    std::ifstream in(path);
    if (!in) {
        std::printf("FAIL: cannot read %s\n", path);
        return 1;
    }
    int failures = 0, glyphs = 0, code = -1, row = 0;
    std::string line;
    while (std::getline(in, line)) {
        unsigned hex;
        if (std::sscanf(line.c_str(), "tile $%x", &hex) == 1) {
            code = static_cast<int>(hex);
            row = 0;
            continue;
        }
        if (code < 0x20 || code > 0x7E || line.size() != 8 || line[0] == '#') continue;
        for (int x = 0; x < 8; ++x) {
            bool game = line[x] != '.';
            if (game != Box_GlyphPixel(static_cast<char>(code), x, row)) {
                std::printf("FAIL: '%c' differs from the game's font at x %d, y %d\n", code, x,
                            row);
                ++failures;
            }
        }
        if (++row == 8) {
            ++glyphs;
            code = -1;
        }
    }
    std::string shown = std::string(InstructionText) + WindowTitle;
    for (char c : shown) {
        if (c == ' ' || c == '\r' || c == '\n') continue;
        bool ink = false;
        for (int i = 0; i < 64; ++i) ink |= Box_GlyphPixel(c, i % 8, i / 8);
        if (!ink) {
            std::printf("FAIL: '%c' of the instruction text has no glyph\n", c);
            ++failures;
        }
    }
    if (glyphs < 40) {
        std::printf("FAIL: only %d glyphs read from %s\n", glyphs, path);
        ++failures;
    }
    std::printf("%s: the box draws the game's %d glyphs as the game does\n",
                failures ? "FAIL" : "ok", glyphs);
    return failures ? 1 : 0;
}

int Read(int screenWidth, int screenHeight, int width, int height) {
    BoxLayout layout = Box_Layout(InstructionText, screenWidth, screenHeight);
    if (layout.Width != width || layout.Height != height) {
        std::printf("FAIL: the box is %dx%d, the instruction text's box is %dx%d\n", width, height,
                    layout.Width, layout.Height);
        return 1;
    }
    std::vector<uint32_t> rgb(static_cast<size_t>(width) * height);
    for (uint32_t& p : rgb) {
        unsigned char c[3];
        if (std::fread(c, 1, 3, stdin) != 3) {
            std::printf("FAIL: fewer than %dx%d pixels on standard input\n", width, height);
            return 1;
        }
        p = (c[0] << 16) | (c[1] << 8) | c[2];
    }
    std::vector<std::string> lines;
    bool ok = ReadText(rgb, layout, &lines);
    for (const std::string& line : lines) std::printf("|%s|\n", line.c_str());
    std::vector<uint32_t> want = Draw(InstructionText, layout);
    size_t differ = 0;
    for (size_t i = 0; i < rgb.size(); ++i) differ += rgb[i] != want[i];
    if (differ) {
        std::printf("FAIL: %zu of %zu pixels differ from the box drawn for the text\n", differ,
                    rgb.size());
        ok = false;
    }
    std::printf("button %d %d\n", layout.Button.x + layout.Button.w / 2,
                layout.Button.y + layout.Button.h / 2);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "font") == 0) return Font();
    if (argc == 3 && std::strcmp(argv[1], "game-font") == 0) return GameFont(argv[2]);
    if (argc == 6 && std::strcmp(argv[1], "read") == 0)
        return Read(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    std::fprintf(
        stderr,
        "usage: box_check font | game-font FONT.txt | read SCREEN_W SCREEN_H BOX_W BOX_H < RGB\n");
    return 2;
}
