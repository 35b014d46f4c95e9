// Colour tables and frame presentation: IndexFrame through the palette into
// RgbFrame, then scaled into GameSCRN.
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUORIX_X86 1
#elif defined(__SSE2__)
#include <emmintrin.h>  // SSE2 on another processor, e.g. WebAssembly's SIMD
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define QUORIX_WASM_SIMD 1
#endif

#include "gamedata/game_dat.h"
#include "hardware/nes_hardware.h"
#include "hardware/pixel_paths.h"
#include "platform/declares.h"

VideoState Video;

namespace {

constexpr int32_t PaletteAddress = 0x3F00;

// With `shown`, the indices the pixels were last converted from, a step of
// the conversions whose indices are all the same there is skipped; the
// others are recorded there.
void ConvertPlain(const uint8_t* in, const uint32_t* palette, uint32_t* out, uint8_t* shown) {
    for (int32_t p = 0; p < FramePixels; p += 4) {
        if (shown) {
            uint32_t now, before;
            std::memcpy(&now, in + p, 4);
            std::memcpy(&before, shown + p, 4);
            if (now == before) continue;
            std::memcpy(shown + p, &now, 4);
            FrameChanges.Pixels[p >> 5] |= 0xFu << (p & 31);
        }
        out[p] = palette[in[p] & 31];
        out[p + 1] = palette[in[p + 1] & 31];
        out[p + 2] = palette[in[p + 2] & 31];
        out[p + 3] = palette[in[p + 3] & 31];
    }
}

#if QUORIX_X86 || QUORIX_WASM_SIMD

// The palette as three byte planes (blue, green, red) of 32 entries each, so
// that a byte shuffle looks up 16 pixels of one plane at once: entries 0..15
// in the first 16 bytes, 16..31 in the second.
struct PalettePlanes {
    alignas(16) uint8_t Plane[3][32];
};

PalettePlanes PlanesOf(const uint32_t* palette) {
    PalettePlanes planes;
    for (int32_t k = 0; k < 32; ++k)
        for (int32_t c = 0; c < 3; ++c)
            planes.Plane[c][k] = static_cast<uint8_t>(palette[k] >> (8 * c));
    return planes;
}

#endif

#if QUORIX_WASM_SIMD

// The 16-pixel path with WebAssembly's byte swizzle, which gives 0 for an
// index of 16 or more: i picks from the lower 16 entries, i - 16 (which wraps
// to 240 and up below 16) from the upper.
void ConvertSimd128(const uint8_t* in, const uint32_t* palette, uint32_t* out, uint8_t* shown) {
    PalettePlanes planes = PlanesOf(palette);
    v128_t lower[3], upper[3];
    for (int32_t c = 0; c < 3; ++c) {
        lower[c] = wasm_v128_load(planes.Plane[c]);
        upper[c] = wasm_v128_load(planes.Plane[c] + 16);
    }
    const v128_t indexBits = wasm_i8x16_splat(31);
    const v128_t sixteen = wasm_i8x16_splat(16);
    const v128_t zero = wasm_i8x16_splat(0);
    for (int32_t p = 0; p < FramePixels; p += 16) {
        v128_t raw = wasm_v128_load(in + p);
        if (shown) {
            if (wasm_i8x16_all_true(wasm_i8x16_eq(raw, wasm_v128_load(shown + p)))) continue;
            wasm_v128_store(shown + p, raw);
            FrameChanges.Pixels[p >> 5] |= 0xFFFFu << (p & 31);
        }
        v128_t index = wasm_v128_and(raw, indexBits);
        v128_t high = wasm_i8x16_sub(index, sixteen);
        v128_t plane[3];
        for (int32_t c = 0; c < 3; ++c)
            plane[c] = wasm_v128_or(wasm_i8x16_swizzle(lower[c], index),
                                    wasm_i8x16_swizzle(upper[c], high));
        v128_t blueGreen0 = wasm_i8x16_shuffle(plane[0], plane[1], 0, 16, 1, 17, 2, 18, 3, 19, 4,
                                               20, 5, 21, 6, 22, 7, 23);
        v128_t blueGreen1 = wasm_i8x16_shuffle(plane[0], plane[1], 8, 24, 9, 25, 10, 26, 11, 27, 12,
                                               28, 13, 29, 14, 30, 15, 31);
        v128_t red0 = wasm_i8x16_shuffle(plane[2], zero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21,
                                         6, 22, 7, 23);
        v128_t red1 = wasm_i8x16_shuffle(plane[2], zero, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13,
                                         29, 14, 30, 15, 31);
        uint32_t* to = out + p;
        wasm_v128_store(to, wasm_i16x8_shuffle(blueGreen0, red0, 0, 8, 1, 9, 2, 10, 3, 11));
        wasm_v128_store(to + 4, wasm_i16x8_shuffle(blueGreen0, red0, 4, 12, 5, 13, 6, 14, 7, 15));
        wasm_v128_store(to + 8, wasm_i16x8_shuffle(blueGreen1, red1, 0, 8, 1, 9, 2, 10, 3, 11));
        wasm_v128_store(to + 12, wasm_i16x8_shuffle(blueGreen1, red1, 4, 12, 5, 13, 6, 14, 7, 15));
    }
}

#endif  // QUORIX_WASM_SIMD

#if QUORIX_X86

// An index i (0..31) plus 0x70 has bit 7 clear and i in its low four bits when
// i < 16, and bit 7 set (a shuffle gives 0) otherwise; with bit 7 flipped it
// picks from the upper 16 entries instead.
__attribute__((target("ssse3"))) void ConvertSsse3(const uint8_t* in, const uint32_t* palette,
                                                   uint32_t* out, uint8_t* shown) {
    PalettePlanes planes = PlanesOf(palette);
    __m128i lower[3], upper[3];
    for (int32_t c = 0; c < 3; ++c) {
        lower[c] = _mm_load_si128(reinterpret_cast<const __m128i*>(planes.Plane[c]));
        upper[c] = _mm_load_si128(reinterpret_cast<const __m128i*>(planes.Plane[c] + 16));
    }
    const __m128i indexBits = _mm_set1_epi8(31);
    const __m128i bias = _mm_set1_epi8(0x70);
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i zero = _mm_setzero_si128();
    for (int32_t p = 0; p < FramePixels; p += 16) {
        __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + p));
        if (shown) {
            auto* before = reinterpret_cast<__m128i*>(shown + p);
            auto same = static_cast<uint32_t>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(raw, _mm_loadu_si128(before))));
            if (same == 0xFFFFu) continue;
            _mm_storeu_si128(before, raw);
            FrameChanges.Pixels[p >> 5] |= (same ^ 0xFFFFu) << (p & 31);
        }
        __m128i index = _mm_and_si128(raw, indexBits);
        __m128i first = _mm_add_epi8(index, bias);
        __m128i second = _mm_xor_si128(first, flip);
        __m128i plane[3];
        for (int32_t c = 0; c < 3; ++c)
            plane[c] =
                _mm_or_si128(_mm_shuffle_epi8(lower[c], first), _mm_shuffle_epi8(upper[c], second));
        __m128i blueGreen0 = _mm_unpacklo_epi8(plane[0], plane[1]);
        __m128i blueGreen1 = _mm_unpackhi_epi8(plane[0], plane[1]);
        __m128i red0 = _mm_unpacklo_epi8(plane[2], zero);
        __m128i red1 = _mm_unpackhi_epi8(plane[2], zero);
        auto* to = reinterpret_cast<__m128i*>(out + p);
        _mm_storeu_si128(to, _mm_unpacklo_epi16(blueGreen0, red0));
        _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(blueGreen0, red0));
        _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(blueGreen1, red1));
        _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(blueGreen1, red1));
    }
}

// The same on 32 pixels. The unpacking works within each 16-byte half, so the
// indices are first put in the order that makes the four results come out as
// pixels 0-7, 8-15, 16-23 and 24-31.
__attribute__((target("avx2"))) void ConvertAvx2(const uint8_t* in, const uint32_t* palette,
                                                 uint32_t* out, uint8_t* shown) {
    PalettePlanes planes = PlanesOf(palette);
    __m256i lower[3], upper[3];
    for (int32_t c = 0; c < 3; ++c) {
        lower[c] = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(planes.Plane[c])));
        upper[c] = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(planes.Plane[c] + 16)));
    }
    const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256i indexBits = _mm256_set1_epi8(31);
    const __m256i bias = _mm256_set1_epi8(0x70);
    const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i zero = _mm256_setzero_si256();
    static_assert(FramePixels % 128 == 0);
    for (int32_t block = 0; block < FramePixels; block += 128) {
        if (shown) {  // most of a frame is as shown: 128 pixels a look
            const auto* now = reinterpret_cast<const __m256i*>(in + block);
            const auto* before = reinterpret_cast<const __m256i*>(shown + block);
            __m256i same = _mm256_and_si256(
                _mm256_and_si256(
                    _mm256_cmpeq_epi8(_mm256_loadu_si256(now), _mm256_loadu_si256(before)),
                    _mm256_cmpeq_epi8(_mm256_loadu_si256(now + 1), _mm256_loadu_si256(before + 1))),
                _mm256_and_si256(
                    _mm256_cmpeq_epi8(_mm256_loadu_si256(now + 2), _mm256_loadu_si256(before + 2)),
                    _mm256_cmpeq_epi8(_mm256_loadu_si256(now + 3),
                                      _mm256_loadu_si256(before + 3))));
            if (_mm256_movemask_epi8(same) == -1) continue;
        }
        for (int32_t p = block; p < block + 128; p += 32) {
            __m256i raw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + p));
            if (shown) {
                auto* before = reinterpret_cast<__m256i*>(shown + p);
                auto same = static_cast<uint32_t>(
                    _mm256_movemask_epi8(_mm256_cmpeq_epi8(raw, _mm256_loadu_si256(before))));
                if (same == 0xFFFFFFFFu) continue;
                _mm256_storeu_si256(before, raw);
                FrameChanges.Pixels[p >> 5] |= ~same;
            }
            __m256i index = _mm256_and_si256(_mm256_permutevar8x32_epi32(raw, order), indexBits);
            __m256i first = _mm256_add_epi8(index, bias);
            __m256i second = _mm256_xor_si256(first, flip);
            __m256i plane[3];
            for (int32_t c = 0; c < 3; ++c)
                plane[c] = _mm256_or_si256(_mm256_shuffle_epi8(lower[c], first),
                                           _mm256_shuffle_epi8(upper[c], second));
            __m256i blueGreen0 = _mm256_unpacklo_epi8(plane[0], plane[1]);
            __m256i blueGreen1 = _mm256_unpackhi_epi8(plane[0], plane[1]);
            __m256i red0 = _mm256_unpacklo_epi8(plane[2], zero);
            __m256i red1 = _mm256_unpackhi_epi8(plane[2], zero);
            auto* to = reinterpret_cast<__m256i*>(out + p);
            _mm256_storeu_si256(to, _mm256_unpacklo_epi16(blueGreen0, red0));
            _mm256_storeu_si256(to + 1, _mm256_unpackhi_epi16(blueGreen0, red0));
            _mm256_storeu_si256(to + 2, _mm256_unpacklo_epi16(blueGreen1, red1));
            _mm256_storeu_si256(to + 3, _mm256_unpackhi_epi16(blueGreen1, red1));
        }
    }
}

#endif  // QUORIX_X86

}  // namespace

bool Video_PixelPathRuns(PixelPath path) {
    switch (path) {
        case PixelPath::Plain: return true;
#if QUORIX_X86
        case PixelPath::Ssse3: return __builtin_cpu_supports("ssse3");
        case PixelPath::Avx2: return __builtin_cpu_supports("avx2");
#elif QUORIX_WASM_SIMD
        case PixelPath::Ssse3: return true;  // its 16 pixels at once in WebAssembly's SIMD
#endif
        default: return false;
    }
}

PixelPath Video_FastestPixelPath() {
    static const PixelPath fastest = Video_PixelPathRuns(PixelPath::Avx2)    ? PixelPath::Avx2
                                     : Video_PixelPathRuns(PixelPath::Ssse3) ? PixelPath::Ssse3
                                                                             : PixelPath::Plain;
    return fastest;
}

namespace {

// The whole frame; with `shown`, only the pixels whose indices changed.
void ConvertPixels(PixelPath path, uint8_t* shown) {
    const uint8_t* in = Render.IndexFrame;
    const uint32_t* palette = Video.FramePalette;
    uint32_t* out = Video.RgbFrame;
    switch (path) {
#if QUORIX_X86
        case PixelPath::Ssse3: ConvertSsse3(in, palette, out, shown); break;
        case PixelPath::Avx2: ConvertAvx2(in, palette, out, shown); break;
#elif QUORIX_WASM_SIMD
        case PixelPath::Ssse3: ConvertSimd128(in, palette, out, shown); break;
#endif
        default: ConvertPlain(in, palette, out, shown); break;
    }
}

// Plain vector copies: a string copy of this size is counted byte by byte by
// instruction-counting profilers.
void CopyIndices(const uint8_t* from, uint8_t* to) {
#if defined(__SSE2__)
    for (int32_t p = 0; p < FramePixels; p += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + p),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + p)));
#else
    std::memcpy(to, from, FramePixels);
#endif
}

// Every tile, for a whole conversion.
void MarkEveryTile() {
    for (uint32_t& row : FrameChanges.Rows) row = 0xFFFFFFFFu;
}

}  // namespace

void Video_ConvertFrame(PixelPath path) {
    MarkEveryTile();
    ConvertPixels(path, nullptr);
    Video.ShownValid = false;
}

void Video_ConvertChanges(PixelPath path) {
    if (Video.ShownValid &&
        std::memcmp(Video.ShownPalette, Video.FramePalette, sizeof Video.ShownPalette) == 0) {
        ConvertPixels(path, Video.ShownIndices);
        return;
    }
    MarkEveryTile();
    ConvertPixels(path, nullptr);
    CopyIndices(Render.IndexFrame, Video.ShownIndices);
    std::memcpy(Video.ShownPalette, Video.FramePalette, sizeof Video.ShownPalette);
    Video.ShownValid = true;
}

void Video_FillBaseColours() {
    std::memcpy(Video.BaseColours, BaseColourData, sizeof Video.BaseColours);
}

void Video_BuildColourTables() {
    Video_FillBaseColours();
    for (int32_t i = 0; i < 64; ++i) {
        uint32_t colour = (uint32_t{Video.BaseColours[i]} << 16) |
                          (uint32_t{Video.BaseColours[64 + i]} << 8) |
                          uint32_t{Video.BaseColours[128 + i]};
        // Repeated four times so that a whole palette byte indexes it.
        for (int32_t copy = 0; copy < 256; copy += 64) Video.ColourTable[copy + i] = colour;
    }
}

void Video_SetPictureArea(int32_t width, int32_t height, const BITMAPINFOHEADER* frameInfo) {
    Video.PictureWidth = width;
    Video.PictureHeight = height;
    Video.FrameInfo = frameInfo;
}

void Video_PresentFrame() {
    Ppu_FillUndrawnRows();
    uint32_t* palette = Video.FramePalette;
    for (int32_t k = 0; k < 32; ++k)
        palette[k] = Video.ColourTable[Ppu.PpuMemory[PaletteAddress + k]];
    Video_ConvertChanges(Video_FastestPixelPath());

    // The whole frame, scaled to fill the picture area exactly.
    FrameChanges.Known = true;
    StretchDIBits(0, 0, Video.PictureWidth, Video.PictureHeight, 0, 0, FrameWidth, FrameHeight,
                  Video.RgbFrame, Video.FrameInfo, DIB_RGB_COLORS, SRCCOPY);
}
