// Where the picture and the window's artwork go on screens of every shape and
// size; shared by the SDL2 and Win32 layers.
#pragma once

#include <algorithm>

struct FitRect {
    int X, Y, Width, Height;
};

// The frame's rectangle inside the picture area (x, y, width x height): the
// whole area unless a frame pixel would be wider than 5:4 or narrower than
// 1:1.1 (wide:high), else the largest rectangle inside it that keeps the pixel
// at that bound, centred.
inline FitRect Fit_Picture(int x, int y, int width, int height) {
    // A frame pixel is (width / 256) : (height / 240).
    long wide = 240L * width, high = 256L * height;
    if (wide * 4 > high * 5) {  // too wide: narrower, at 5:4
        int w = static_cast<int>((5L * 256 * height + 2 * 240) / (4 * 240));
        return {x + (width - w) / 2, y, w, height};
    }
    if (wide * 11 < high * 10) {  // too narrow: lower, at 1:1.1
        int h = static_cast<int>((11L * 240 * width + 5 * 256) / (10 * 256));
        return {x, y + (height - h) / 2, width, h};
    }
    return {x, y, width, height};
}

// The whole multiple that the corner picture and the instruction box grow by:
// 1 up to 1920 x 1080, then as many times as the screen holds that size both ways.
inline int Fit_Multiple(int screenWidth, int screenHeight) {
    return std::max(1, std::min(screenWidth / 1920, screenHeight / 1080));
}
