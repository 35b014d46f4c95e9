// Writes a 256 x 240 frame of 0x00RRGGBB pixels as an 8-bit RGB PNG.
#pragma once

#include <cstdint>
#include <string>

bool Png_WriteFrame(const char* path, const uint32_t* pixels, int width, int height,
                    std::string* error);
