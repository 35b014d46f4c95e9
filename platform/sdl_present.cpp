// The picture in the window over SDL2: the frame scaled sharply into
// GameSCRN, Image1 in the window's corner and the window icon.
//
// Sharp scaling: nearest-neighbour to the largest whole multiple of 256 x 240
// that fits, then linearly to the exact size, so that every frame pixel is as
// wide and as tall as every other and only the seams between them are blended.
//
// Where OpenGL runs on graphics hardware, the window's renderer does it: the
// frame goes up as a 256 x 240 texture, is copied nearest-neighbour into a
// texture of the whole multiple's size and that one is drawn into the picture's
// rectangle with linear filtering. Elsewhere (a software rasteriser would only
// add work) the processor scales into the window's own surface, redrawing and
// sending only the parts of the picture whose frame pixels changed; the black
// background and Image1 are drawn when the surface is new or exposed. A video
// driver with no window surface gets the processor's picture through a
// streaming texture.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/artwork.h"
#include "platform/declares.h"
#include "platform/screen_fit.h"
#include "platform/sdl_internal.h"

namespace {

constexpr int FramePixels = ScaleFrameWidth * ScaleFrameHeight;
constexpr int TileSide = 8;  // frame pixels compared at a time, each way
constexpr int TilesAcross = ScaleFrameWidth / TileSide;
constexpr int TilesDown = ScaleFrameHeight / TileSide;
constexpr int WordsAcross = ScaleFrameWidth / 32;  // words of a line in the core's record
constexpr int MaxSent = 128;                       // rectangles sent for one frame
// What drawing and sending one more rectangle costs, in window pixels drawn.
constexpr float RectCost = 1024;

// A texture kept while the size asked of it stays the same.
struct SizedTexture {
    SDL_Texture* Texture = nullptr;
    int Width = 0, Height = 0;
};

struct SdlVideoState {
    bool IconSet = false;
    bool GpuWanted = false;        // OpenGL in hardware, or forced
    bool Probed = false;           // the window surface tried once
    bool UseSurface = false;       // drawing into the window's surface, no renderer
    bool UseGpu = false;           // the renderer scales
    SDL_Surface* Shown = nullptr;  // the window surface the background was drawn on
    SDL_Surface* Image1 = nullptr;
    SDL_Texture* Image1Texture = nullptr;
    SizedTexture Picture;               // the processor's picture, for a renderer
    SizedTexture Whole;                 // the whole multiple, on the graphics hardware
    const uint32_t* Frame = nullptr;    // the last frame handed over, kept by the caller
    bool Uploaded = false;              // FrameTexture holds the last frame handed over
    SDL_Rect FrameDest = {0, 0, 0, 0};  // window pixels
};
SdlVideoState Present;

// What the window's surface shows of the picture, to find what a frame changes.
struct ShownFrameState {
    bool Known = false;       // the surface shows the last frame handed over, at Dest
    bool PixelsKept = false;  // and Pixels holds it
    SDL_Rect Dest = {0, 0, 0, 0};
    uint32_t Pixels[FramePixels];
    SDL_Rect Changed[TilesAcross * TilesDown];  // frame pixels
    SDL_Rect Sent[MaxSent];                     // window pixels
};
ShownFrameState ShownFrame;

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

// --- Choosing the way --------------------------------------------------------------

// The OpenGL renderer's name in lower case; empty when OpenGL cannot be had.
std::string GlRendererName() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return "";
    std::string name;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        constexpr unsigned GlRenderer = 0x1F01;
        if (const unsigned char* text = getString ? getString(GlRenderer) : nullptr)
            for (; *text; ++text) name += static_cast<char>(std::tolower(*text));
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return name;
}

// A graphics device that OpenGL may draw with. Without one it can only be a
// software rasteriser, and loading it just to ask costs start-up time, tens of
// megabytes and a handful of threads that stay.
bool GraphicsDevice() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with("renderD") || name.starts_with("card")) return true;
    }
    return std::filesystem::exists("/dev/nvidia0", error);
}

bool SoftwareRasteriser(const std::string& name) {
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "software"})
        if (name.find(word) != std::string::npos) return true;
    return false;
}

// Tests set QUORIX_FORCE_GPU_SCALING=1 to check the renderer's picture on a
// software rasteriser.
bool GpuForced() {
    const char* forced = std::getenv("QUORIX_FORCE_GPU_SCALING");
    return forced && std::strcmp(forced, "1") == 0;
}

bool MakeGpuRenderer() {
    Sdl.Renderer =
        SDL_CreateRenderer(Sdl.Window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!Sdl.Renderer) return false;
    SDL_RendererInfo info;
    const Uint32 needed = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (SDL_GetRendererInfo(Sdl.Renderer, &info) == 0 && (info.flags & needed) == needed)
        Sdl.FrameTexture =
            SDL_CreateTexture(Sdl.Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                              ScaleFrameWidth, ScaleFrameHeight);
    if (!Sdl.FrameTexture) {
        SDL_DestroyRenderer(Sdl.Renderer);
        Sdl.Renderer = nullptr;
        return false;
    }
    SDL_SetTextureScaleMode(Sdl.FrameTexture, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(Sdl.FrameTexture, SDL_BLENDMODE_NONE);
    Present.Uploaded = false;
    return true;
}

// The surface's pixels are 0x00RRGGBB words, the frame's own layout.
bool FrameLayout(const SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u &&
           f->Bmask == 0x000000FFu;
}

// Takes the graphics hardware's renderer where it was wanted and works, else
// the window's surface when the video driver has one in the frame's layout,
// else a renderer fed with the processor's picture.
void ProbeSurface() {
    if (Present.Probed || !Sdl.Window) return;
    Present.Probed = true;
    // The surface itself, not one emulated with a renderer's texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (Sdl.Renderer) SDL_DestroyRenderer(Sdl.Renderer);
    Sdl.Renderer = nullptr;
    bool glWindow = SDL_GetWindowFlags(Sdl.Window) & SDL_WINDOW_OPENGL;
    if (Present.GpuWanted && glWindow && MakeGpuRenderer()) {
        Present.UseGpu = true;
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(Sdl.Window);
    if (surface && FrameLayout(surface)) {
        Present.UseSurface = true;
        return;
    }
    Sdl.Renderer = SDL_CreateRenderer(Sdl.Window, -1, 0);
    if (!Sdl.Renderer) Sdl.Renderer = SDL_CreateRenderer(Sdl.Window, -1, SDL_RENDERER_SOFTWARE);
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
    return std::min(Present.FrameDest.w, ScaleMaxSide);
}
int PictureHeight() {
    return std::min(Present.FrameDest.h, ScaleMaxSide);
}

// --- The window's surface ----------------------------------------------------------

// Draws the picture's pixels inside part (picture pixels) into the surface;
// returns the window rectangle drawn.
SDL_Rect DrawPictureOn(SDL_Surface* surface, SDL_Rect part) {
    SDL_Rect visible = VisiblePart(surface->w, surface->h);
    SDL_Rect scaled = {0, 0, PictureWidth(), PictureHeight()};
    if (!SDL_IntersectRect(&visible, &scaled, &visible) ||
        !SDL_IntersectRect(&part, &visible, &part))
        return {0, 0, 0, 0};
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return {0, 0, 0, 0};
    uint8_t* origin = static_cast<uint8_t*>(surface->pixels) +
                      static_cast<ptrdiff_t>(Present.FrameDest.y) * surface->pitch +
                      static_cast<ptrdiff_t>(Present.FrameDest.x) * 4;
    Scale_DrawFrame(Present.Frame, PictureWidth(), PictureHeight(), part, origin, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return {Present.FrameDest.x + part.x, Present.FrameDest.y + part.y, part.w, part.h};
}

// A tile's pixels against what the surface shows.
bool TileChanged(int tileX, int tileY) {
    for (int y = tileY * TileSide; y < (tileY + 1) * TileSide; ++y) {
        int at = y * ScaleFrameWidth + tileX * TileSide;
        if (std::memcmp(&Present.Frame[at], &ShownFrame.Pixels[at], TileSide * 4) != 0) return true;
    }
    return false;
}

// The changed pixels' bounding box in tiles first .. last - 1 of a row of
// tiles, in frame pixels.
SDL_Rect ChangedBox(int first, int last, int tileY) {
    int left = ScaleFrameWidth, right = 0, top = ScaleFrameHeight, bottom = 0;
    for (int y = tileY * TileSide; y < (tileY + 1) * TileSide; ++y) {
        const uint32_t* now = &Present.Frame[y * ScaleFrameWidth];
        const uint32_t* was = &ShownFrame.Pixels[y * ScaleFrameWidth];
        for (int x = first * TileSide; x < last * TileSide; ++x) {
            if (now[x] == was[x]) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = y + 1;
        }
    }
    return {left, top, right - left, bottom - top};
}

// What the frame changed, found against the pixels shown, as rectangles of
// frame pixels: for each run of changed tiles along a row of tiles, the box
// around its changed pixels, joined to a box just above it that spans the same
// columns; counting stops past MaxSent.
int ChangedRects() {
    int count = 0;
    for (int tileY = 0; tileY < TilesDown; ++tileY) {
        for (int tileX = 0; tileX < TilesAcross; ++tileX) {
            if (!TileChanged(tileX, tileY)) continue;
            int start = tileX;
            while (tileX + 1 < TilesAcross && TileChanged(tileX + 1, tileY)) ++tileX;
            SDL_Rect box = ChangedBox(start, tileX + 1, tileY);
            bool joined = false;
            for (int k = 0; k < count && !joined; ++k) {
                SDL_Rect& above = ShownFrame.Changed[k];
                joined = above.x == box.x && above.w == box.w && above.y + above.h == box.y;
                if (joined) above.h += box.h;
            }
            if (!joined) ShownFrame.Changed[count++] = box;
            if (count > MaxSent) return count;
        }
    }
    return count;
}

SDL_Rect Union(SDL_Rect a, SDL_Rect b) {
    SDL_Rect both;
    SDL_UnionRect(&a, &b, &both);
    return both;
}

// Window pixels drawn and sent for a rectangle of frame pixels, roughly, with
// the rectangle's own share.
float DrawCost(SDL_Rect box) {
    float across = static_cast<float>(PictureWidth()) / ScaleFrameWidth;
    float down = static_cast<float>(PictureHeight()) / ScaleFrameHeight;
    return (box.w * across + 2) * (box.h * down + 2) + RectCost;
}

// Adds box to Changed, into the last box of its own row of tiles (those from
// row on) or a box of the row above (above .. row - 1) where one box around
// both costs less to draw than the two.
void AddRect(int& count, int above, int row, SDL_Rect box) {
    float alone = DrawCost(box);
    auto joined = [&](int k) {
        SDL_Rect& other = ShownFrame.Changed[k];
        SDL_Rect both = Union(other, box);
        if (DrawCost(both) > DrawCost(other) + alone) return false;
        other = both;
        return true;
    };
    if (count > row && joined(count - 1)) return;
    for (int k = above; k < row; ++k)
        if (joined(k)) return;
    ShownFrame.Changed[count++] = box;
}

// What the core's record names, as rectangles of frame pixels: for each tile
// the box around the pixels named in it (the whole tile where the tile is
// named), or with `coarse` one box for each row of tiles, joined where one box
// costs less to draw; counting stops past MaxSent.
int RecordedRects(bool coarse) {
    int count = 0, above = 0;
    for (int tileY = 0; tileY < TilesDown; ++tileY) {
        uint32_t columns[WordsAcross] = {}, seen = 0;
        uint8_t top[TilesAcross], bottom[TilesAcross];  // lines of the row of tiles
        for (int line = 0; line < TileSide; ++line) {
            const uint32_t* words = &FrameChanges.Pixels[(tileY * TileSide + line) * WordsAcross];
            for (int word = 0; word < WordsAcross; ++word) {
                uint32_t bits = words[word];
                if (!bits) continue;
                columns[word] |= bits;
                for (int tile = 0; tile < 4; ++tile) {
                    if (!((bits >> (8 * tile)) & 0xFFu)) continue;
                    int tileX = 4 * word + tile;
                    if (!((seen >> tileX) & 1)) top[tileX] = static_cast<uint8_t>(line);
                    seen |= 1u << tileX;
                    bottom[tileX] = static_cast<uint8_t>(line + 1);
                }
            }
        }
        uint32_t tiles = FrameChanges.Rows[tileY];
        int row = count;
        SDL_Rect rowBox = {0, 0, 0, 0};
        for (uint32_t named = tiles | seen; named; named &= named - 1) {
            int tileX = __builtin_ctz(named);
            SDL_Rect box = {tileX * TileSide, tileY * TileSide, TileSide, TileSide};
            if (!((tiles >> tileX) & 1)) {
                uint32_t pixels = (columns[tileX / 4] >> (8 * (tileX % 4))) & 0xFFu;
                int left = __builtin_ctz(pixels), right = 32 - __builtin_clz(pixels);
                box = {box.x + left, box.y + top[tileX], right - left, bottom[tileX] - top[tileX]};
            }
            if (!coarse)
                AddRect(count, above, row, box);
            else
                rowBox = rowBox.w ? Union(rowBox, box) : box;
        }
        if (rowBox.w) AddRect(count, above, row, rowBox);
        if (count > MaxSent) return count;
        above = row;
    }
    return count;
}

// Draws what the frame changes on the surface (all of the picture when what
// it shows is not known) and returns the number of window rectangles to send.
int DrawChanges(SDL_Surface* surface) {
    SDL_Rect whole = {0, 0, PictureWidth(), PictureHeight()};
    bool partly = ShownFrame.Known && SDL_RectEquals(&ShownFrame.Dest, &Present.FrameDest);
    int changed = MaxSent + 1;
    if (partly && FrameChanges.Known) {
        changed = RecordedRects(false);
        if (changed > MaxSent) changed = RecordedRects(true);
    } else if (partly && ShownFrame.PixelsKept) {
        changed = ChangedRects();
    }
    int count = 0;
    if (changed <= MaxSent) {
        for (int k = 0; k < changed; ++k) {
            SDL_Rect part = Scale_OutputOf(whole.w, whole.h, ShownFrame.Changed[k]);
            SDL_Rect sent = DrawPictureOn(surface, part);
            if (sent.w > 0 && sent.h > 0) ShownFrame.Sent[count++] = sent;
        }
    } else {
        SDL_Rect sent = DrawPictureOn(surface, whole);
        if (sent.w > 0 && sent.h > 0) ShownFrame.Sent[count++] = sent;
    }
    // Where the core tells what changed, the next frame will come with its
    // record too, and the frame need not be kept to compare with.
    ShownFrame.PixelsKept = !FrameChanges.Known;
    if (ShownFrame.PixelsKept)
        std::memcpy(ShownFrame.Pixels, Present.Frame, sizeof ShownFrame.Pixels);
    ShownFrame.Dest = Present.FrameDest;
    ShownFrame.Known = true;
    return count;
}

// Image1 at the window's top-left corner, grown by whole multiples on big screens.
SDL_Rect CornerRect() {
    int width = 0, height = 0;
    SDL_GetWindowSize(Sdl.Window, &width, &height);
    int times = Fit_Multiple(width, height);
    return {0, 0, Image1Width * times, Image1Height * times};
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
        SDL_Rect corner = CornerRect();
        SDL_BlitScaled(Present.Image1, nullptr, surface, &corner);
    }
    ShownFrame.Known = false;
    if (Present.Frame) DrawChanges(surface);
    Present.Shown = surface;
    SDL_UpdateWindowSurface(Sdl.Window);
}

// A new frame: only what changed in the picture is drawn and sent.
void PresentOnSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(Sdl.Window);
    if (!surface) return;
    if (surface != Present.Shown) {  // new, or resized: everything again
        RepaintSurface();
        return;
    }
    int count = DrawChanges(surface);
    if (count > 0) SDL_UpdateWindowSurfaceRects(Sdl.Window, ShownFrame.Sent, count);
}

// --- The renderer ------------------------------------------------------------------

void EnsureImage1Texture() {
    if (Present.Image1Texture) return;
    EnsureImage1Surface();
    if (!Present.Image1) return;
    Present.Image1Texture = SDL_CreateTextureFromSurface(Sdl.Renderer, Present.Image1);
    if (!Present.Image1Texture) return;
    SDL_SetTextureBlendMode(Present.Image1Texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(Present.Image1Texture, SDL_ScaleModeNearest);
}

// KEPT's texture at WIDTH x HEIGHT, made again only when the size changes
// (without blending, scaled with SCALE); nullptr when it cannot be had.
SDL_Texture* TextureOfSize(SizedTexture& kept, int width, int height, int access,
                           SDL_ScaleMode scale) {
    if (kept.Texture && kept.Width == width && kept.Height == height) return kept.Texture;
    if (kept.Texture) SDL_DestroyTexture(kept.Texture);
    kept.Texture = SDL_CreateTexture(Sdl.Renderer, SDL_PIXELFORMAT_RGB888, access, width, height);
    kept.Width = width;
    kept.Height = height;
    if (!kept.Texture) return nullptr;
    SDL_SetTextureScaleMode(kept.Texture, scale);
    SDL_SetTextureBlendMode(kept.Texture, SDL_BLENDMODE_NONE);
    return kept.Texture;
}

// The processor's picture in a streaming texture of its own size; nullptr
// when it cannot be had.
SDL_Texture* ProcessorPicture() {
    int width = PictureWidth(), height = PictureHeight();
    SDL_Texture* texture = TextureOfSize(Present.Picture, width, height,
                                         SDL_TEXTUREACCESS_STREAMING, SDL_ScaleModeNearest);
    if (!texture) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return nullptr;
    Scale_DrawFrame(Present.Frame, width, height, {0, 0, width, height},
                    static_cast<uint8_t*>(pixels), pitch);
    SDL_UnlockTexture(texture);
    return texture;
}

// The frame into FrameTexture: with the core's record of the tiles it
// changed since the frame the texture holds, only boxes around those (one for
// each run of rows of tiles whose changed columns span the same).
bool UploadFrame() {
    if (!FrameChanges.Known || !Present.Uploaded) {
        Present.Uploaded =
            SDL_UpdateTexture(Sdl.FrameTexture, nullptr, Present.Frame, ScaleFrameWidth * 4) == 0;
        return Present.Uploaded;
    }
    uint32_t rows[TilesDown];
    for (int tileY = 0; tileY < TilesDown; ++tileY) rows[tileY] = FrameChangedTiles(tileY);
    for (int tileY = 0; tileY < TilesDown;) {
        uint32_t bits = rows[tileY];
        if (!bits) {
            ++tileY;
            continue;
        }
        int left = __builtin_ctz(bits), right = 32 - __builtin_clz(bits);
        int first = tileY;
        while (++tileY < TilesDown && rows[tileY] && __builtin_ctz(rows[tileY]) == left &&
               32 - __builtin_clz(rows[tileY]) == right) {
        }
        SDL_Rect box = {left * TileSide, first * TileSide, (right - left) * TileSide,
                        (tileY - first) * TileSide};
        if (SDL_UpdateTexture(Sdl.FrameTexture, &box,
                              &Present.Frame[box.y * ScaleFrameWidth + box.x],
                              ScaleFrameWidth * 4) != 0) {
            Present.Uploaded = false;
            return false;
        }
    }
    return true;
}

// The frame on the graphics hardware: the texture to draw into the picture's
// rectangle, the frame itself where that is a whole multiple of it.
SDL_Texture* GpuPicture() {
    if (!UploadFrame()) return nullptr;
    int whole = Scale_WholeFactor(Present.FrameDest.w, Present.FrameDest.h);
    int width = whole * ScaleFrameWidth, height = whole * ScaleFrameHeight;
    if (Present.FrameDest.w == width && Present.FrameDest.h == height) return Sdl.FrameTexture;
    SDL_Texture* target =
        TextureOfSize(Present.Whole, width, height, SDL_TEXTUREACCESS_TARGET, SDL_ScaleModeLinear);
    if (!target) return nullptr;
    if (SDL_SetRenderTarget(Sdl.Renderer, target) != 0) return nullptr;
    SDL_RenderCopy(Sdl.Renderer, Sdl.FrameTexture, nullptr, nullptr);
    SDL_SetRenderTarget(Sdl.Renderer, nullptr);
    return target;
}

void RepaintRenderer() {
    if (!Sdl.Renderer) return;
    SDL_Texture* picture = nullptr;
    if (Present.Frame && PictureWidth() > 0 && PictureHeight() > 0)
        picture = Present.UseGpu ? GpuPicture() : ProcessorPicture();
    if (!picture || !Present.UseGpu) Present.Uploaded = false;  // a frame's changes missed
    EnsureImage1Texture();
    SDL_SetRenderDrawColor(Sdl.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Sdl.Renderer);
    if (Present.Image1Texture) {
        SDL_Rect corner = CornerRect();
        SDL_RenderCopy(Sdl.Renderer, Present.Image1Texture, nullptr, &corner);
    }
    if (picture) {
        SDL_Rect dest = Present.FrameDest;
        if (!Present.UseGpu) dest = {dest.x, dest.y, PictureWidth(), PictureHeight()};
        SDL_RenderSetClipRect(Sdl.Renderer, &Sdl.GameScrn);  // GameSCRN clips what falls outside
        SDL_RenderCopy(Sdl.Renderer, picture, nullptr, &dest);
        SDL_RenderSetClipRect(Sdl.Renderer, nullptr);
    }
    SDL_RenderPresent(Sdl.Renderer);
}

}  // namespace

uint32_t SdlVideo_WindowFlags() {
    if (!GpuForced() && !GraphicsDevice()) return 0;
    std::string name = GlRendererName();
    Present.GpuWanted = !name.empty() && (GpuForced() || !SoftwareRasteriser(name));
    return Present.GpuWanted ? SDL_WINDOW_OPENGL : 0;
}

void SdlVideo_Repaint() {
    if (!Sdl.Window || Sdl.Destroyed) return;
    SetIconOnce();
    ProbeSurface();
    if (Present.UseSurface)
        RepaintSurface();
    else
        RepaintRenderer();
}

const uint32_t* SdlVideo_Frame() {
    return Present.Frame;
}

void SdlVideo_ShowFrame(const uint32_t* frame) {
    Present.Frame = frame;
    SdlVideo_Repaint();
}

void SdlVideo_Shutdown() {
    if (Present.Picture.Texture) SDL_DestroyTexture(Present.Picture.Texture);
    if (Present.Whole.Texture) SDL_DestroyTexture(Present.Whole.Texture);
    if (Sdl.FrameTexture) SDL_DestroyTexture(Sdl.FrameTexture);
    Sdl.FrameTexture = nullptr;
    if (Present.Image1Texture) SDL_DestroyTexture(Present.Image1Texture);
    if (Present.Image1) SDL_FreeSurface(Present.Image1);
    Present = SdlVideoState{};
    Present.IconSet = true;
    ShownFrame.Known = false;
}

int StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFOHEADER* info,
                  uint32_t, uint32_t) {
    if (!Sdl.Window || Sdl.Destroyed || !bits || !info) return 0;
    // Only the whole 32-bit top-down frame is ever handed here.
    if (info->biBitCount != 32 || info->biWidth != ScaleFrameWidth ||
        info->biHeight != -ScaleFrameHeight || xSrc != 0 || ySrc != 0 ||
        srcWidth != ScaleFrameWidth || srcHeight != ScaleFrameHeight)
        return 0;
    Present.Frame = static_cast<const uint32_t*>(bits);
    FitRect fit =
        Fit_Picture(Sdl.GameScrn.x + xDest, Sdl.GameScrn.y + yDest, destWidth, destHeight);
    Present.FrameDest = {fit.X, fit.Y, fit.Width, fit.Height};
    SetIconOnce();
    ProbeSurface();
    if (Present.UseSurface)
        PresentOnSurface();
    else
        RepaintRenderer();
    FrameChanges = {};
    return srcHeight;
}
