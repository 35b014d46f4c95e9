// The picture that StretchDIBits leaves in the window, pixel by pixel, against
// the sharp scaling worked out here: the frame enlarged nearest-neighbour by
// the whole factor min(width / 256, height / 240) (at least 1), then resampled
// linearly to the picture area's exact size; nothing drawn outside the area.
//   picture_check surface   the processor's way, in the window's own surface
//                           (run on SDL's dummy video driver)
//   picture_check gpu       the renderer's way, read back from the X server
//                           (run on Xvfb with QUORIX_FORCE_GPU_SCALING=1)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/declares.h"
#include "platform/sdl_internal.h"

namespace {

constexpr int FrameW = 256, FrameH = 240;
constexpr int WindowW = 2700, WindowH = 2100;
constexpr int AreaLeft = 110, AreaTop = 70;  // clear of Image1 in the corner

using Frame = std::vector<uint32_t>;

// Neighbouring pixels of unrelated colours, so that any wrong blend shows.
Frame Pattern(uint32_t seed) {
    Frame frame(FrameW * FrameH);
    uint32_t state = seed * 2654435761u + 1;
    for (uint32_t& pixel : frame) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        pixel = state & 0xFFFFFFu;
    }
    return frame;
}

// One axis of the scaling: output pixel i of out samples enlarged pixel
// position `at`, between source pixels First and Second, Weight of the second.
struct Sample {
    int First, Second;
    double Weight;
};
Sample Along(int i, int out, int in, int whole) {
    int enlarged = in * whole;
    double at = std::clamp((i + 0.5) * enlarged / out - 0.5, 0.0, enlarged - 1.0);
    int left = static_cast<int>(std::floor(at));
    int right = std::min(left + 1, enlarged - 1);
    return {left / whole, right / whole, at - left};
}

int Channel(uint32_t pixel, int c) {
    return static_cast<int>((pixel >> (8 * c)) & 0xFF);
}

// The picture as it should be, width x height, 0x00RRGGBB rounded.
Frame Expected(const Frame& frame, int width, int height) {
    int whole = std::max(1, std::min(width / FrameW, height / FrameH));
    std::vector<Sample> across(width), down(height);
    for (int x = 0; x < width; ++x) across[x] = Along(x, width, FrameW, whole);
    for (int y = 0; y < height; ++y) down[y] = Along(y, height, FrameH, whole);
    Frame out(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const Sample& v = down[y];
        for (int x = 0; x < width; ++x) {
            const Sample& h = across[x];
            uint32_t pixel = 0;
            for (int c = 0; c < 3; ++c) {
                auto at = [&](int sx, int sy) { return Channel(frame[sy * FrameW + sx], c); };
                double top =
                    (1 - h.Weight) * at(h.First, v.First) + h.Weight * at(h.Second, v.First);
                double bottom =
                    (1 - h.Weight) * at(h.First, v.Second) + h.Weight * at(h.Second, v.Second);
                double value = (1 - v.Weight) * top + v.Weight * bottom;
                pixel |= static_cast<uint32_t>(std::lround(value)) << (8 * c);
            }
            out[static_cast<size_t>(y) * width + x] = pixel;
        }
    }
    return out;
}

// The window's pixels inside r, 0x00RRGGBB row by row; empty when unreadable.
Frame ReadSurface(SDL_Rect r) {
    SDL_Surface* surface = SDL_GetWindowSurface(Sdl.Window);
    if (!surface || surface->w < r.x + r.w || surface->h < r.y + r.h) return {};
    Frame out(static_cast<size_t>(r.w) * r.h);
    for (int y = 0; y < r.h; ++y)
        std::memcpy(
            &out[static_cast<size_t>(y) * r.w],
            static_cast<const uint8_t*>(surface->pixels) + (r.y + y) * surface->pitch + r.x * 4,
            r.w * 4);
    for (uint32_t& pixel : out) pixel &= 0xFFFFFFu;
    return out;
}

Frame ReadX(SDL_Rect r) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(Sdl.Window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    XSync(info.info.x11.display, False);
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, r.x, r.y, r.w, r.h,
                              AllPlanes, ZPixmap);
    if (!image) return {};
    Frame out(static_cast<size_t>(r.w) * r.h);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            out[static_cast<size_t>(y) * r.w + x] = XGetPixel(image, x, y) & 0xFFFFFFu;
    XDestroyImage(image);
    return out;
}

bool Gpu = false;

// Hands the frame over for an area of width x height and compares the window
// with the expected picture, allowing `tolerance` per channel; the ring of
// pixels around the area must stay black.
// With `record`, the frame goes with the record of its changed pixels, as the
// core hands it over: the pixels that differ from the last frame handed over
// (every tile at first), and a few that do not, one of them a whole tile.
Frame LastHanded;
bool Check(const char* name, const Frame& frame, int width, int height, int tolerance,
           bool record) {
    BITMAPINFOHEADER header = {40, FrameW, -FrameH, 1, 32, 0, 0, 0, 0, 0, 0};
    if (record) {
        FrameChanges = {};
        FrameChanges.Known = true;
        if (LastHanded.empty())
            for (uint32_t& tiles : FrameChanges.Rows) tiles = ~0u;
        for (int p = 0; p < FrameW * FrameH; ++p)
            if (!LastHanded.empty() && LastHanded[p] != frame[p])
                FrameChanges.Pixels[p / 32] |= 1u << (p % 32);
        FrameChanges.Rows[5] |= 1u << 5;
        FrameChanges.Pixels[90 * 8 + 3] |= 0x00F00F00u;
    }
    LastHanded = frame;
    StretchDIBits(0, 0, width, height, 0, 0, FrameW, FrameH, frame.data(), &header, DIB_RGB_COLORS,
                  SRCCOPY);
    SDL_Rect ring = {AreaLeft - 1, AreaTop - 1, width + 2, height + 2};
    Frame shown = Gpu ? ReadX(ring) : ReadSurface(ring);
    if (shown.empty()) {
        std::printf("FAIL: %s: the window's pixels cannot be read\n", name);
        return false;
    }
    Frame want = Expected(frame, width, height);
    int worst = 0, wrong = 0, firstX = -1, firstY = -1;
    for (int y = -1; y <= height; ++y)
        for (int x = -1; x <= width; ++x) {
            bool inside = x >= 0 && y >= 0 && x < width && y < height;
            uint32_t got = shown[static_cast<size_t>(y + 1) * ring.w + x + 1];
            uint32_t expected = inside ? want[static_cast<size_t>(y) * width + x] : 0;
            int off = 0;
            for (int c = 0; c < 3; ++c)
                off = std::max(off, std::abs(Channel(got, c) - Channel(expected, c)));
            worst = std::max(worst, off);
            if (off > tolerance && wrong++ == 0) firstX = x, firstY = y;
        }
    std::printf("%s %s: %d x %d, largest difference %d per channel\n", wrong ? "FAIL:" : "ok  ",
                name, width, height, worst);
    if (wrong)
        std::printf("  %d pixels off by more than %d, first at (%d, %d) of the area\n", wrong,
                    tolerance, firstX, firstY);
    return wrong == 0;
}

struct Area {
    const char* Name;
    int Width, Height;
};
constexpr Area Areas[] = {
    {"1024x768 screen", 683, 698},    // x2 both ways
    {"1920x1080 screen", 1280, 982},  // x4: the height limits it, not the width (x5)
    {"3840x2160 screen", 2560, 1964}, {"exact multiple", 768, 720},
    {"under x2", 400, 300},           {"under x1", 200, 150},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "surface") && std::strcmp(argv[1], "gpu"))) {
        std::fprintf(stderr, "usage: picture_check surface|gpu\n");
        return 2;
    }
    Gpu = std::strcmp(argv[1], "gpu") == 0;
    // Both ways weigh the linear blend in 1/256 steps and round or cut the
    // result; neither is off by more than 3 anywhere.
    const int tolerance = 3;
    Window_Show(WindowW, WindowH);
    Frame first = Pattern(1), second = Pattern(2);
    bool ok = true;
    for (const Area& area : Areas) {
        GameScrn_Place(AreaLeft, AreaTop, area.Width, area.Height);
        Window_Move(0, 0, WindowW, WindowH);  // repainted black around the new area
        if (Gpu && (!Sdl.Renderer || !Sdl.FrameTexture)) {
            std::printf("SKIPPED: the window has no OpenGL renderer scaling the frame\n");
            return 77;
        }
        // The layer finding the changes itself, then told them as by the core.
        for (bool record : {false, true}) {
            ok &= Check(record ? "  with the changed tiles" : area.Name, first, area.Width,
                        area.Height, tolerance, record);
            // A few pixels changed, on and either side of the tiles' edges;
            // then every pixel changed.
            Frame touched = first;
            for (int at : {0, 7, 8, 9, 8 * FrameW + 7, 100 * FrameW + 63, 100 * FrameW + 64,
                           123 * FrameW + 200, FrameW * FrameH - 1, FrameW * (FrameH - 1)})
                touched[at] = ~touched[at] & 0xFFFFFFu;
            ok &= Check("  a few pixels changed", touched, area.Width, area.Height, tolerance,
                        record);
            ok &= Check("  the same again", touched, area.Width, area.Height, tolerance, record);
            // Stars a line lower, sparse and in clusters, as the play field
            // scrolls; then too many scattered pixels for a box each.
            Frame stars = touched;
            for (int k = 0; k < 90; ++k) {
                int x = (k * 37 + k / 9 * 5) % FrameW, y = (k * 53) % (FrameH - 1);
                if (k % 10 < 3) x = (x & ~7) + k % 10 * 3, y = 120 + k % 10;
                stars[y * FrameW + x] = touched[(y + 1) * FrameW + x];
                stars[(y + 1) * FrameW + x] = touched[y * FrameW + x] ^ 0x808080u;
            }
            ok &= Check("  stars a line lower", stars, area.Width, area.Height, tolerance, record);
            Frame scattered = stars;
            for (int k = 0; k < 600; ++k) scattered[(k * 7919) % (FrameW * FrameH)] ^= 0xFFFFFFu;
            ok &= Check("  pixels scattered everywhere", scattered, area.Width, area.Height,
                        tolerance, record);
            ok &= Check("  all changed", second, area.Width, area.Height, tolerance, record);
        }
    }
    Window_Destroy();
    std::printf(ok ? "PASS\n" : "FAIL\n");
    return ok ? 0 : 1;
}
