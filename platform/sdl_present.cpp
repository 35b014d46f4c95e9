// The picture in the window over SDL2: the frame scaled sharply into
// GameSCRN, Image1 in the window's corner and the window icon.
//
// The frame is scaled on the processor straight into the window's own surface:
// nearest-neighbour to the largest whole multiple of 256 x 240 that fits, then
// smoothly to the exact size, so that every frame pixel is as wide and as tall
// as every other and only the seams between them are blended. Each frame
// redraws and sends only the picture's rectangle; the black background and
// Image1 are drawn when the window's surface is new or exposed. A system whose
// video driver has no window surface keeps the window's renderer and gets the
// same picture through a streaming texture.
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/artwork.h"
#include "platform/declares.h"
#include "platform/sdl_internal.h"

namespace {

constexpr int FrameWidthPx = 256;
constexpr int FrameHeightPx = 240;
constexpr int MaxSide = 8192;  // the largest picture side scaled; larger boxes are not filled

// Where one output column (or row) takes its colour: source pixel From, blended
// with From + 1 by Weight / 256 (0 on the nearest-neighbour stretches).
struct Tap {
    int16_t From;
    uint16_t Weight;
};

struct ScaleState {
    int Width = 0, Height = 0;  // the output the taps are for
    Tap Columns[MaxSide];
    Tap Rows[MaxSide];
    // Two source rows scaled across, by the parity of the source row.
    alignas(16) uint32_t Across[2][MaxSide + 4];
    int AcrossRow[2] = {-1, -1};
};
ScaleState Scale;

struct SdlVideoState {
    bool IconSet = false;
    bool Probed = false;           // the window surface tried once
    bool UseSurface = false;       // drawing into the window's surface, no renderer
    SDL_Surface* Shown = nullptr;  // the window surface the background was drawn on
    SDL_Surface* Image1 = nullptr;
    SDL_Texture* Image1Texture = nullptr;
    SDL_Texture* PictureTexture = nullptr;  // the renderer's way: the scaled picture
    int PictureWidth = 0, PictureHeight = 0;
    const uint32_t* Frame = nullptr;    // the last frame handed over, kept by the caller
    SDL_Rect FrameDest = {0, 0, 0, 0};  // window pixels
};
SdlVideoState Present;

// 0xAARRGGBB pixels, as the artwork is stored.
SDL_Surface* SurfaceOf(const uint32_t* pixels, int width, int height) {
    return SDL_CreateRGBSurfaceFrom(const_cast<uint32_t*>(pixels), width, height, 32, width * 4,
                                    0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u);
}

void SetIconOnce() {
    if (Present.IconSet || !Sdl.Window) return;
    Present.IconSet = true;
    SDL_Surface* icon = SurfaceOf(IconPixels, IconSize, IconSize);
    if (!icon) return;
    SDL_SetWindowIcon(Sdl.Window, icon);
    SDL_FreeSurface(icon);
}

// --- Sharp scaling ----------------------------------------------------------------

// Taps for `out` output pixels from `in` source pixels enlarged `whole` times.
void MakeTaps(Tap* taps, int out, int in, int whole) {
    int enlarged = in * whole;
    for (int i = 0; i < out; ++i) {
        // The output pixel's centre in enlarged pixels, less half a pixel: the
        // blend is between the enlarged pixels either side of it.
        double at = (i + 0.5) * enlarged / out - 0.5;
        at = std::clamp(at, 0.0, enlarged - 1.0);
        int left = static_cast<int>(at);
        int right = std::min(left + 1, enlarged - 1);
        int weight = static_cast<int>((at - left) * 256 + 0.5);
        int from = left / whole;
        if (right / whole == from || weight == 0) weight = 0;  // inside one source pixel
        if (weight == 256) {
            from = right / whole;
            weight = 0;
        }
        taps[i] = {static_cast<int16_t>(from), static_cast<uint16_t>(weight)};
    }
}

void PrepareScale(int width, int height) {
    if (Scale.Width == width && Scale.Height == height) return;
    int whole = std::max(1, std::min(width / FrameWidthPx, height / FrameHeightPx));
    MakeTaps(Scale.Columns, width, FrameWidthPx, whole);
    MakeTaps(Scale.Rows, height, FrameHeightPx, whole);
    Scale.Width = width;
    Scale.Height = height;
    Scale.AcrossRow[0] = Scale.AcrossRow[1] = -1;
}

// a and b (0x00RRGGBB) mixed by weight / 256 of b.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight) {
    uint32_t keep = 256 - weight;
    uint32_t redBlue = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8;
    uint32_t green = ((a & 0xFF00u) * keep + (b & 0xFF00u) * weight) >> 8;
    return (redBlue & 0xFF00FFu) | (green & 0xFF00u);
}

// Source row `row` scaled across, output columns first .. last - 1.
const uint32_t* RowAcross(const uint32_t* frame, int row, int first, int last) {
    int slot = row & 1;
    uint32_t* out = Scale.Across[slot];
    if (Scale.AcrossRow[slot] == row) return out;
    Scale.AcrossRow[slot] = row;
    const uint32_t* in = &frame[row * FrameWidthPx];
    for (int x = first; x < last; ++x) {
        Tap t = Scale.Columns[x];
        out[x] = t.Weight ? Mix(in[t.From], in[t.From + 1], t.Weight) : in[t.From];
    }
    return out;
}

// Two rows mixed by weight / 256 of the second, columns first .. last - 1.
void MixRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* out, int first,
             int last) {
    int x = first;
#if defined(__SSE2__)
    const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(256 - weight));
    const __m128i take = _mm_set1_epi16(static_cast<int16_t>(weight));
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= last; x += 4) {
        __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        __m128i low =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), keep),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), take)),
                           8);
        __m128i high =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), keep),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), take)),
                           8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
    }
#endif
    for (; x < last; ++x) out[x] = Mix(a[x], b[x], weight);
}

// The frame scaled to width x height; only the part inside clip (in output
// pixels) is written, row y of it at pixels + y * pitch bytes.
void ScaleFrame(const uint32_t* frame, int width, int height, SDL_Rect clip, uint8_t* pixels,
                int pitch) {
    PrepareScale(width, height);
    Scale.AcrossRow[0] = Scale.AcrossRow[1] = -1;  // a new frame
    int first = clip.x, last = clip.x + clip.w;
    for (int y = clip.y; y < clip.y + clip.h; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * pitch);
        Tap t = Scale.Rows[y];
        const uint32_t* upper = RowAcross(frame, t.From, first, last);
        if (t.Weight == 0) {
            std::memcpy(out + first, upper + first, static_cast<size_t>(last - first) * 4);
        } else {
            const uint32_t* lower = RowAcross(frame, t.From + 1, first, last);
            MixRows(upper, lower, t.Weight, out, first, last);
        }
    }
}

// The part of the picture's rectangle inside GameSCRN and inside bounds, in
// picture pixels; empty when nothing shows.
SDL_Rect VisiblePart(int boundsWidth, int boundsHeight) {
    SDL_Rect bounds = {0, 0, boundsWidth, boundsHeight};
    SDL_Rect box, shown;
    if (!SDL_IntersectRect(&Sdl.GameScrn, &bounds, &box) ||
        !SDL_IntersectRect(&Present.FrameDest, &box, &shown))
        return {0, 0, 0, 0};
    return {shown.x - Present.FrameDest.x, shown.y - Present.FrameDest.y, shown.w, shown.h};
}

int PictureWidth() {
    return std::min(Present.FrameDest.w, MaxSide);
}
int PictureHeight() {
    return std::min(Present.FrameDest.h, MaxSide);
}

// --- The window's surface ----------------------------------------------------------

// Draws the picture into the surface; returns the window rectangle it covers.
SDL_Rect DrawPictureOn(SDL_Surface* surface) {
    SDL_Rect part = VisiblePart(surface->w, surface->h);
    part.w = std::min(part.w, PictureWidth() - part.x);
    part.h = std::min(part.h, PictureHeight() - part.y);
    if (part.w <= 0 || part.h <= 0) return {0, 0, 0, 0};
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return {0, 0, 0, 0};
    uint8_t* origin = static_cast<uint8_t*>(surface->pixels) +
                      static_cast<ptrdiff_t>(Present.FrameDest.y) * surface->pitch +
                      static_cast<ptrdiff_t>(Present.FrameDest.x) * 4;
    ScaleFrame(Present.Frame, PictureWidth(), PictureHeight(), part, origin, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return {Present.FrameDest.x + part.x, Present.FrameDest.y + part.y, part.w, part.h};
}

// The surface's pixels are 0x00RRGGBB words, the frame's own layout.
bool FrameLayout(const SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u &&
           f->Bmask == 0x000000FFu;
}

// Gives up the window's renderer for its surface when the video driver has
// one in the frame's layout; otherwise the renderer stays.
void ProbeSurface() {
    if (Present.Probed || !Sdl.Window) return;
    Present.Probed = true;
    // The surface itself, not one emulated with a renderer's texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (Sdl.Renderer) SDL_DestroyRenderer(Sdl.Renderer);
    Sdl.Renderer = nullptr;
    SDL_Surface* surface = SDL_GetWindowSurface(Sdl.Window);
    if (surface && FrameLayout(surface)) {
        Present.UseSurface = true;
        return;
    }
    Sdl.Renderer = SDL_CreateRenderer(Sdl.Window, -1, 0);
    if (!Sdl.Renderer) Sdl.Renderer = SDL_CreateRenderer(Sdl.Window, -1, SDL_RENDERER_SOFTWARE);
}

void EnsureImage1Surface() {
    if (!Present.Image1) Present.Image1 = SurfaceOf(Image1Pixels, Image1Width, Image1Height);
    if (Present.Image1) SDL_SetSurfaceBlendMode(Present.Image1, SDL_BLENDMODE_BLEND);
}

// The whole window: black, Image1 and the picture.
void RepaintSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(Sdl.Window);
    if (!surface) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    EnsureImage1Surface();
    if (Present.Image1) {
        SDL_Rect corner = {0, 0, Image1Width, Image1Height};
        SDL_BlitSurface(Present.Image1, nullptr, surface, &corner);
    }
    if (Present.Frame) DrawPictureOn(surface);
    Present.Shown = surface;
    SDL_UpdateWindowSurface(Sdl.Window);
}

// A new frame: only the picture's rectangle is drawn and sent.
void PresentOnSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(Sdl.Window);
    if (!surface) return;
    if (surface != Present.Shown) {  // new, or resized: everything again
        RepaintSurface();
        return;
    }
    SDL_Rect sent = DrawPictureOn(surface);
    if (sent.w > 0) SDL_UpdateWindowSurfaceRects(Sdl.Window, &sent, 1);
}

// --- The renderer, where there is no window surface ----------------------------------

void EnsureImage1Texture() {
    if (Present.Image1Texture) return;
    EnsureImage1Surface();
    if (!Present.Image1) return;
    Present.Image1Texture = SDL_CreateTextureFromSurface(Sdl.Renderer, Present.Image1);
    if (Present.Image1Texture) SDL_SetTextureBlendMode(Present.Image1Texture, SDL_BLENDMODE_BLEND);
}

// The picture scaled into a streaming texture of its own size, copied 1:1.
void RenderPicture() {
    int width = PictureWidth(), height = PictureHeight();
    if (width <= 0 || height <= 0) return;
    if (!Present.PictureTexture || Present.PictureWidth != width ||
        Present.PictureHeight != height) {
        if (Present.PictureTexture) SDL_DestroyTexture(Present.PictureTexture);
        Present.PictureTexture = SDL_CreateTexture(Sdl.Renderer, SDL_PIXELFORMAT_RGB888,
                                                   SDL_TEXTUREACCESS_STREAMING, width, height);
        Present.PictureWidth = width;
        Present.PictureHeight = height;
        if (!Present.PictureTexture) return;
        SDL_SetTextureBlendMode(Present.PictureTexture, SDL_BLENDMODE_NONE);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(Present.PictureTexture, nullptr, &pixels, &pitch) != 0) return;
    ScaleFrame(Present.Frame, width, height, {0, 0, width, height}, static_cast<uint8_t*>(pixels),
               pitch);
    SDL_UnlockTexture(Present.PictureTexture);
    SDL_Rect dest = {Present.FrameDest.x, Present.FrameDest.y, width, height};
    SDL_RenderSetClipRect(Sdl.Renderer, &Sdl.GameScrn);  // GameSCRN clips what falls outside
    SDL_RenderCopy(Sdl.Renderer, Present.PictureTexture, nullptr, &dest);
    SDL_RenderSetClipRect(Sdl.Renderer, nullptr);
}

void RepaintRenderer() {
    if (!Sdl.Renderer) return;
    EnsureImage1Texture();
    SDL_SetRenderDrawColor(Sdl.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Sdl.Renderer);
    if (Present.Image1Texture) {
        SDL_Rect corner = {0, 0, Image1Width, Image1Height};
        SDL_RenderCopy(Sdl.Renderer, Present.Image1Texture, nullptr, &corner);
    }
    if (Present.Frame) RenderPicture();
    SDL_RenderPresent(Sdl.Renderer);
}

}  // namespace

void SdlVideo_Repaint() {
    if (!Sdl.Window || Sdl.Destroyed) return;
    SetIconOnce();
    ProbeSurface();
    if (Present.UseSurface)
        RepaintSurface();
    else
        RepaintRenderer();
}

void SdlVideo_Shutdown() {
    if (Present.PictureTexture) SDL_DestroyTexture(Present.PictureTexture);
    if (Present.Image1Texture) SDL_DestroyTexture(Present.Image1Texture);
    if (Present.Image1) SDL_FreeSurface(Present.Image1);
    Present = SdlVideoState{};
    Present.IconSet = true;
}

int StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFOHEADER* info,
                  uint32_t, uint32_t) {
    if (!Sdl.Window || Sdl.Destroyed || !bits || !info) return 0;
    // Only the whole 32-bit top-down frame is ever handed here.
    if (info->biBitCount != 32 || info->biWidth != FrameWidthPx ||
        info->biHeight != -FrameHeightPx || xSrc != 0 || ySrc != 0 || srcWidth != FrameWidthPx ||
        srcHeight != FrameHeightPx)
        return 0;
    Present.Frame = static_cast<const uint32_t*>(bits);
    Present.FrameDest = {Sdl.GameScrn.x + xDest, Sdl.GameScrn.y + yDest, destWidth, destHeight};
    SetIconOnce();
    ProbeSurface();
    if (Present.UseSurface)
        PresentOnSurface();
    else
        RepaintRenderer();
    return srcHeight;
}
