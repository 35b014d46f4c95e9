// The window's own artwork, compiled in: Image1 (98 x 63) shown at the window's
// top-left corner, and the 32 x 32 window icon. Pixels are 0xAARRGGBB.
#pragma once

#include <cstdint>

constexpr int Image1Width = 98;
constexpr int Image1Height = 63;
constexpr int IconSize = 32;

extern const uint32_t Image1Pixels[Image1Width * Image1Height];
extern const uint32_t IconPixels[IconSize * IconSize];
