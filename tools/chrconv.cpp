// chrconv: turns the game's text art into the 8 KB pattern image.
//
//   chrconv out.bin art1.txt [art2.txt ...]
//
// An art file holds blocks of tiles. A block starts with a header line
//
//   tile  INDEX [name]         one 8x8 tile
//   block INDEX W H [name]     W x H tiles, numbered row by row from INDEX
//   tall  INDEX W [name]       W sprites of 8 x 16 side by side: each a pair
//                              of tiles (upper, lower) from INDEX, INDEX even
//
// followed by 8 * H lines (16 for tall) of 8 * W pixels, one character a pixel: '.' is
// colour 0 (transparent), '1', '2' and '3' the three colours. INDEX is decimal
// or $hex, 0 to 511 (256 and up land in the second pattern table). Lines
// starting with '#' and blank lines between blocks are ignored. A tile defined
// twice, a short or long pixel row, or any other character is an error.
//
//   copy FROM COUNT TO STEP    copies COUNT tiles as drawn so far (in this file or
//                              an earlier one; undrawn ones are blank) from FROM
//                              to TO, TO + STEP, ...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kTileCount = 512;
constexpr int kImageSize = kTileCount * 16;

struct Converter {
    std::vector<uint8_t> image = std::vector<uint8_t>(kImageSize, 0);
    std::vector<bool> used = std::vector<bool>(kTileCount, false);
    int errors = 0;
};

Converter Conv;

void Conv_Fail(const std::string& file, int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, what.c_str());
    ++Conv.errors;
}

bool Conv_ParseNumber(const std::string& text, int& value) {
    try {
        size_t end = 0;
        if (!text.empty() && text[0] == '$') {
            value = std::stoi(text.substr(1), &end, 16);
            return end == text.size() - 1;
        }
        value = std::stoi(text, &end, 10);
        return end == text.size();
    } catch (...) {
        return false;
    }
}

bool Conv_IsSkippable(const std::string& line) {
    return line.empty() || line[0] == '#' || line.find_first_not_of(" \t\r") == std::string::npos;
}

// Stores one pixel row of one tile: bit 7 is the leftmost pixel.
void Conv_PutRow(int tile, int row, const std::string& pixels) {
    uint8_t lo = 0;
    uint8_t hi = 0;
    for (int x = 0; x < 8; ++x) {
        const int v = pixels[x] == '.' ? 0 : pixels[x] - '0';
        lo = static_cast<uint8_t>(lo | ((v & 1) << (7 - x)));
        hi = static_cast<uint8_t>(hi | (((v >> 1) & 1) << (7 - x)));
    }
    Conv.image[tile * 16 + row] = lo;
    Conv.image[tile * 16 + row + 8] = hi;
}

void Conv_ReadFile(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        Conv_Fail(file, 0, "cannot open");
        return;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    size_t at = 0;
    while (at < lines.size()) {
        const int lineNo = static_cast<int>(at) + 1;
        if (Conv_IsSkippable(lines[at])) {
            ++at;
            continue;
        }
        std::istringstream header(lines[at]);
        std::string kind, indexText;
        header >> kind >> indexText;
        int index = 0, w = 1, h = 1;
        if (!Conv_ParseNumber(indexText, index) ||
            (kind != "tile" && kind != "block" && kind != "tall" && kind != "copy")) {
            Conv_Fail(file, lineNo, "expected 'tile INDEX', 'block INDEX W H' or 'tall INDEX W'");
            return;
        }
        if (kind == "copy") {
            std::string countText, toText, stepText;
            int count = 0, to = 0, step = 0;
            header >> countText >> toText >> stepText;
            if (!Conv_ParseNumber(countText, count) || !Conv_ParseNumber(toText, to) ||
                !Conv_ParseNumber(stepText, step) || count < 1 || step < 1 || index < 0 ||
                index + count > kTileCount || to < 0 || to + step * (count - 1) >= kTileCount) {
                Conv_Fail(file, lineNo, "copy needs FROM COUNT TO STEP inside the image");
                return;
            }
            for (int t = 0; t < count; ++t) {
                const int dest = to + step * t;
                if (Conv.used[dest]) Conv_Fail(file, lineNo, "tile defined twice");
                Conv.used[dest] = true;
                std::copy_n(&Conv.image[(index + t) * 16], 16, &Conv.image[dest * 16]);
            }
            ++at;
            continue;
        }
        const bool tall = kind == "tall";
        if (kind == "block" && !(header >> w >> h)) {
            Conv_Fail(file, lineNo, "block needs a width and a height in tiles");
            return;
        }
        if (tall) {
            h = 2;
            if (!(header >> w) || index % 2 != 0) {
                Conv_Fail(file, lineNo, "tall needs an even INDEX and a width in sprites");
                return;
            }
        }
        if (w < 1 || h < 1 || index < 0 || index + w * h > kTileCount) {
            Conv_Fail(file, lineNo, "block does not fit in the pattern image");
            return;
        }
        ++at;
        for (int t = 0; t < w * h; ++t) {
            if (Conv.used[index + t]) Conv_Fail(file, lineNo, "tile defined twice");
            Conv.used[index + t] = true;
        }
        for (int y = 0; y < 8 * h; ++y, ++at) {
            if (at >= lines.size()) {
                Conv_Fail(file, static_cast<int>(at), "block ends early");
                return;
            }
            const std::string& row = lines[at];
            if (static_cast<int>(row.size()) != 8 * w ||
                row.find_first_not_of(".123") != std::string::npos) {
                Conv_Fail(file, static_cast<int>(at) + 1,
                          "pixel row must be " + std::to_string(8 * w) + " of '.123'");
                continue;
            }
            for (int tx = 0; tx < w; ++tx) {
                const int t = tall ? index + 2 * tx + y / 8 : index + (y / 8) * w + tx;
                Conv_PutRow(t, y % 8, row.substr(tx * 8, 8));
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: chrconv out.bin art.txt...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) Conv_ReadFile(argv[i]);
    if (Conv.errors != 0) return 1;
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(Conv.image.data()), kImageSize);
    int used = 0;
    for (bool u : Conv.used) used += u ? 1 : 0;
    std::printf("chrconv: %d of %d tiles drawn\n", used, kTileCount);
    return out ? 0 : 1;
}
