// Writes the window icon as a Windows icon file for the program's resources.
//   icon_ico OUT.ico
// One 32 x 32 image, 32 bits a pixel with alpha, and the one-bit mask that
// older systems draw with.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/artwork.h"

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_ico OUT.ico\n");
        return 2;
    }
    constexpr uint32_t MaskRowBytes = 4;  // 32 bits, already a multiple of four bytes
    constexpr uint32_t ImageBytes = 40 + IconSize * IconSize * 4 + IconSize * MaskRowBytes;
    std::vector<uint8_t> out;
    // The directory: one icon image.
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 1);
    out.push_back(IconSize);
    out.push_back(IconSize);
    out.push_back(0);  // colours: more than 256
    out.push_back(0);
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits a pixel
    Put32(out, ImageBytes);
    Put32(out, 22);  // where the image starts
    // The image: a bitmap header whose height counts the colour rows and the mask rows.
    Put32(out, 40);
    Put32(out, IconSize);
    Put32(out, IconSize * 2);
    Put16(out, 1);
    Put16(out, 32);
    for (int i = 0; i < 6; ++i) Put32(out, 0);
    // Rows run bottom-up; pixels are stored B, G, R, A.
    for (int y = IconSize - 1; y >= 0; --y)
        for (int x = 0; x < IconSize; ++x) Put32(out, IconPixels[y * IconSize + x]);
    for (int y = IconSize - 1; y >= 0; --y) {
        uint32_t bits = 0;  // 1 = transparent, most significant bit first
        for (int x = 0; x < IconSize; ++x)
            if ((IconPixels[y * IconSize + x] >> 24) < 0x80) bits |= 0x80000000u >> x;
        for (int b = 3; b >= 0; --b) out.push_back((bits >> (b * 8)) & 0xFF);
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "icon_ico: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
