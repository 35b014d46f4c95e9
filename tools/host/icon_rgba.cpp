// Writes the window icon's pixels for the browser page's icons
// (tools/web_icons.py): 32 x 32 pixels, rows from the top, bytes R, G, B, A.
//   icon_rgba OUT.rgba
#include <cstdint>
#include <cstdio>

#include "platform/artwork.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_rgba OUT.rgba\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::fprintf(stderr, "icon_rgba: cannot write %s\n", argv[1]);
        return 1;
    }
    for (uint32_t argb : IconPixels) {
        const uint8_t px[4] = {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                               static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)};
        std::fwrite(px, 1, 4, f);
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
