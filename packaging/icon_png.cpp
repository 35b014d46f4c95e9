// Writes the window icon as a PNG of any size, for the installed icon theme.
//   quorix_icon_png SIZE OUT.png      the icon, SIZE x SIZE
//   quorix_icon_png badge OUT.png     the window's badge picture, as drawn
// Sizes from the icon's own 32 up are scaled by repeating pixels; smaller ones
// average each block so that the ship does not lose whole rows.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/artwork.h"

namespace {

struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgba;
};

void Put(Picture& p, int x, int y, uint32_t argb) {
    uint8_t* px = &p.Rgba[(static_cast<size_t>(y) * p.Width + x) * 4];
    px[0] = (argb >> 16) & 0xFF;
    px[1] = (argb >> 8) & 0xFF;
    px[2] = argb & 0xFF;
    px[3] = argb >> 24;
}

Picture Scaled(const uint32_t* src, int srcW, int srcH, int w, int h) {
    Picture p{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (w >= srcW) {
                Put(p, x, y, src[(y * srcH / h) * srcW + x * srcW / w]);
                continue;
            }
            // Average the block behind this pixel, weighting colour by coverage.
            int x0 = x * srcW / w, x1 = (x + 1) * srcW / w;
            int y0 = y * srcH / h, y1 = (y + 1) * srcH / h;
            uint32_t a = 0, r = 0, g = 0, b = 0, n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    uint32_t c = src[sy * srcW + sx];
                    uint32_t ca = c >> 24;
                    a += ca;
                    r += ((c >> 16) & 0xFF) * ca;
                    g += ((c >> 8) & 0xFF) * ca;
                    b += (c & 0xFF) * ca;
                    ++n;
                }
            uint32_t argb = 0;
            if (a > 0) argb = ((a / n) << 24) | ((r / a) << 16) | ((g / a) << 8) | (b / a);
            Put(p, x, y, argb);
        }
    return p;
}

bool WritePng(const Picture& p, const char* path) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, p.Width, p.Height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < p.Height; ++y)
        png_write_row(png, &p.Rgba[static_cast<size_t>(y) * p.Width * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SIZE|badge OUT.png\n", argv[0]);
        return 2;
    }
    Picture p;
    if (std::strcmp(argv[1], "badge") == 0) {
        p = Scaled(Image1Pixels, Image1Width, Image1Height, Image1Width, Image1Height);
    } else {
        int size = std::atoi(argv[1]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "%s: size %s out of 8..1024\n", argv[0], argv[1]);
            return 2;
        }
        p = Scaled(IconPixels, IconSize, IconSize, size, size);
    }
    if (!WritePng(p, argv[2])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
