/*
 * Writes a picture of 32-bit pixels to a PNG file through libpng. Png_WriteFrame owns the file,
 * the libpng structures and the row buffers, and Encode only borrows them. All buffers are
 * therefore ready before Encode sets its jump point, and everything is released after it whether
 * encoding worked or not.
 */
#include "tools/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// libpng reports errors by longjmp to here; nothing local changes after setjmp.
bool Encode(png_structp png, png_infop info, std::FILE* f, int width, int height, png_bytepp rows) {
    // A longjmp runs no destructors, so objects that own memory must stay in the caller.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool Png_WriteFrame(const char* path, const uint32_t* pixels, int width, int height,
                    std::string* error) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        *error = std::string("cannot write ") + path + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 3);
    for (int p = 0; p < width * height; ++p) {
        // The top byte of the pixel is dropped: 0x00123456 gives 12 34 56.
        rows[p * 3 + 0] = static_cast<uint8_t>(pixels[p] >> 16);
        rows[p * 3 + 1] = static_cast<uint8_t>(pixels[p] >> 8);
        rows[p * 3 + 2] = static_cast<uint8_t>(pixels[p]);
    }
    std::vector<png_bytep> rowPointers(height);
    for (int y = 0; y < height; ++y) rowPointers[y] = &rows[static_cast<size_t>(y) * width * 3];

    // If either structure could not be created, Encode is skipped; the destroy call accepts the
    // null pointers.
    bool ok = png && info && Encode(png, info, f, width, height, rowPointers.data());
    png_destroy_write_struct(&png, &info);
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) *error = std::string("cannot write PNG ") + path;
    return ok;
}
