// The picture in a browser page. Each frame is handed to the page as RGBA
// bytes in the program's memory (web/page.js, QuorixPage.drawFrame), with the
// box of pixels that changed since the last frame it was handed; the page
// enlarges that box by the largest whole multiple that fits the picture area
// with nearest-neighbour sampling into the canvas (for its 2D canvas,
// Web_EnlargeFrame below does the enlarging), and lets the browser scale
// that canvas smoothly to the area's exact size: every frame pixel is as wide
// and as tall as every other. A frame the same as the last is not handed over.
#include <emscripten.h>
#include <wasm_simd128.h>

#include <cstring>

#include "platform/artwork.h"
#include "platform/declares.h"
#include "platform/facts.h"
#include "platform/web_internal.h"

namespace {

constexpr int FrameWidthPx = FrameWidth;
constexpr int FrameHeightPx = FrameHeight;

// The largest whole multiple the page's 2D canvas is drawn at from here; a
// larger one enlarges with the canvas's own drawImage.
constexpr int LargestWhole = 4;

struct WebPresentState {
    uint32_t Rgba[FrameWidthPx * FrameHeightPx];  // bytes R, G, B, A
    // The frame enlarged by a whole multiple, FrameWidthPx * whole pixels a row.
    uint32_t Enlarged[FrameWidthPx * LargestWhole * FrameHeightPx * LargestWhole];
    uint32_t Image1Rgba[Image1Width * Image1Height];
    uint32_t IconRgba[IconSize * IconSize];
    bool Packed;  // Rgba is the last frame, packed whole or from the core's changed tiles
};
WebPresentState Present;

// 0x00RRGGBB or 0xAARRGGBB to the bytes R, G, B, A (a little-endian word).
inline uint32_t RgbaOf(uint32_t rgb, uint32_t alpha) {
    return alpha << 24 | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | (rgb >> 16 & 0xFFu);
}

}  // namespace

// clang-format off
// The frame as handed over stays readable too, for the test hook's hashes.
EM_JS(void, WebPage_DrawFrame, (const void* rgba, const void* bits, int width, int height,
                                int left, int top, int boxWidth, int boxHeight), {
    var size = width * height * 4;
    QuorixPage.drawFrame(HEAPU8.subarray(rgba, rgba + size), width, height,
                         HEAPU8.subarray(bits, bits + size), left, top, boxWidth, boxHeight);
});
EM_JS(void, WebPage_DrawImage1, (const void* rgba, int width, int height), {
    QuorixPage.drawImage1(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, WebPage_SetIcon, (const void* rgba, int size), {
    QuorixPage.setIcon(HEAPU8.subarray(rgba, rgba + size * size * 4), size);
});
// clang-format on

void WebPresent_ShowArtwork() {
    for (int i = 0; i < Image1Width * Image1Height; ++i)
        Present.Image1Rgba[i] = RgbaOf(Image1Pixels[i], Image1Pixels[i] >> 24);
    WebPage_DrawImage1(Present.Image1Rgba, Image1Width, Image1Height);
    for (int i = 0; i < IconSize * IconSize; ++i)
        Present.IconRgba[i] = RgbaOf(IconPixels[i], IconPixels[i] >> 24);
    WebPage_SetIcon(Present.IconRgba, IconSize);
}

// The destination is always the whole picture area, which the page keeps
// sized to the browser window.
int StretchDIBits(int, int, int, int, int, int, int srcWidth, int srcHeight, const void* bits,
                  const BITMAPINFOHEADER* info, uint32_t, uint32_t) {
    if (Web.Destroyed || !bits || !info || info->biBitCount != 32 ||
        info->biWidth != FrameWidthPx || info->biHeight != -FrameHeightPx ||
        srcWidth != FrameWidthPx || srcHeight != FrameHeightPx)
        return 0;
    const uint32_t* from = static_cast<const uint32_t*>(bits);
    int left = 0, top = 0, width = FrameWidthPx, height = FrameHeightPx;
    if (FrameChanges.Known && Present.Packed) {
        // Only the 8 x 8 tiles the core changed are packed again, and only
        // their bounding box drawn.
        uint32_t columns = 0;
        int firstRow = -1, lastRow = -1;
        for (int tileY = 0; tileY < FrameHeightPx / 8; ++tileY) {
            uint32_t row = FrameChangedTiles(tileY);
            if (!row) continue;
            columns |= row;
            if (firstRow < 0) firstRow = tileY;
            lastRow = tileY;
            for (uint32_t tiles = row; tiles; tiles &= tiles - 1) {
                int x = __builtin_ctz(tiles) * 8;
                for (int y = tileY * 8; y < tileY * 8 + 8; ++y)
                    for (int i = y * FrameWidthPx + x; i < y * FrameWidthPx + x + 8; ++i)
                        Present.Rgba[i] = RgbaOf(from[i], 0xFF);
            }
        }
        FrameChanges = {};
        if (firstRow < 0) return FrameHeightPx;
        left = __builtin_ctz(columns) * 8;
        width = (32 - __builtin_clz(columns)) * 8 - left;
        top = firstRow * 8;
        height = (lastRow + 1) * 8 - top;
    } else {
        for (int i = 0; i < FrameWidthPx * FrameHeightPx; ++i)
            Present.Rgba[i] = RgbaOf(from[i], 0xFF);
        Present.Packed = FrameChanges.Known;
        FrameChanges = {};
    }
    WebPage_DrawFrame(Present.Rgba, bits, FrameWidthPx, FrameHeightPx, left, top, width, height);
    return FrameHeightPx;
}

// The page's 2D canvas: a box of the last frame (left and width a multiple of
// 8) enlarged `whole` times nearest-neighbour, for a putImageData into the
// canvas as it is shown. Returns where the enlarged frame lies, 0 for a
// multiple too large.
extern "C" EMSCRIPTEN_KEEPALIVE const uint32_t* Web_EnlargeFrame(int whole, int left, int top,
                                                                 int width, int height) {
    if (whole == 1) return Present.Rgba;
    if (whole < 1 || whole > LargestWhole || left < 0 || top < 0 || width < 0 || height < 0 ||
        left + width > FrameWidthPx || top + height > FrameHeightPx || (left | width) & 7)
        return nullptr;
    const int stride = FrameWidthPx * whole;
    for (int y = top; y < top + height; ++y) {
        const uint32_t* from = Present.Rgba + y * FrameWidthPx + left;
        uint32_t* to = Present.Enlarged + y * whole * stride + left * whole;
        for (int x = 0; x < width; x += 4) {
            v128_t four = wasm_v128_load(from + x);
            uint32_t* at = to + x * whole;
            if (whole == 2) {
                wasm_v128_store(at, wasm_i32x4_shuffle(four, four, 0, 0, 1, 1));
                wasm_v128_store(at + 4, wasm_i32x4_shuffle(four, four, 2, 2, 3, 3));
            } else if (whole == 4) {
                wasm_v128_store(at, wasm_i32x4_shuffle(four, four, 0, 0, 0, 0));
                wasm_v128_store(at + 4, wasm_i32x4_shuffle(four, four, 1, 1, 1, 1));
                wasm_v128_store(at + 8, wasm_i32x4_shuffle(four, four, 2, 2, 2, 2));
                wasm_v128_store(at + 12, wasm_i32x4_shuffle(four, four, 3, 3, 3, 3));
            } else {
                wasm_v128_store(at, wasm_i32x4_shuffle(four, four, 0, 0, 0, 1));
                wasm_v128_store(at + 4, wasm_i32x4_shuffle(four, four, 1, 1, 2, 2));
                wasm_v128_store(at + 8, wasm_i32x4_shuffle(four, four, 2, 3, 3, 3));
            }
        }
        for (int copy = 1; copy < whole; ++copy)
            std::memcpy(to + copy * stride, to,
                        static_cast<size_t>(width * whole) * sizeof(uint32_t));
    }
    return Present.Enlarged;
}
