// Sharp scaling on the processor: the 256 x 240 frame enlarged nearest-
// neighbour to the largest whole multiple that fits, then resampled linearly
// to the exact size, so that every frame pixel is as wide and as tall as every
// other and only the seams between them are blended.
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/sdl_internal.h"

namespace {

// Where one output column (or row) takes its colour: source pixel From, blended
// with From + 1 by Weight / 256 (0 on the nearest-neighbour stretches).
struct Tap {
    int16_t From;
    uint16_t Weight;
};

struct Span {
    int First, Last;
};

struct ScaleState {
    int Width = 0, Height = 0;  // the output the taps are for
    Tap Columns[ScaleMaxSide];
    Tap Rows[ScaleMaxSide];
    // For a column of a nearest-neighbour stretch, the column after the stretch.
    int16_t StretchEnd[ScaleMaxSide];
    // The output columns (rows) First .. Last - 1 that read each source column
    // (row); Last 0 for one that none reads.
    Span ColumnSpans[ScaleFrameWidth];
    Span RowSpans[ScaleFrameHeight];
    // Two source rows scaled across, by the parity of the source row.
    alignas(16) uint32_t Across[2][ScaleMaxSide + 4];
    int AcrossRow[2] = {-1, -1};
};
ScaleState Scale;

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

// Which output pixels read each of `in` source pixels.
void MakeSpans(Span* spans, int in, const Tap* taps, int out) {
    for (int s = 0; s < in; ++s) spans[s] = {out, 0};
    for (int i = 0; i < out; ++i) {
        int low = taps[i].From, high = low + (taps[i].Weight ? 1 : 0);
        for (int s = low; s <= high; ++s) {
            spans[s].First = std::min(spans[s].First, i);
            spans[s].Last = i + 1;
        }
    }
}

// The output pixels that read any of the source pixels from .. to - 1.
Span SpanOf(const Span* spans, int from, int to) {
    Span all = spans[from];
    for (int s = from + 1; s < to; ++s) {
        all.First = std::min(all.First, spans[s].First);
        all.Last = std::max(all.Last, spans[s].Last);
    }
    return all;
}

void PrepareScale(int width, int height) {
    if (Scale.Width == width && Scale.Height == height) return;
    int whole = Scale_WholeFactor(width, height);
    MakeTaps(Scale.Columns, width, ScaleFrameWidth, whole);
    MakeTaps(Scale.Rows, height, ScaleFrameHeight, whole);
    for (int x = width - 1; x >= 0; --x) {
        const Tap& t = Scale.Columns[x];
        bool joins = x + 1 < width && Scale.Columns[x + 1].From == t.From &&
                     Scale.Columns[x + 1].Weight == 0;
        Scale.StretchEnd[x] = static_cast<int16_t>(joins ? Scale.StretchEnd[x + 1] : x + 1);
    }
    MakeSpans(Scale.ColumnSpans, ScaleFrameWidth, Scale.Columns, width);
    MakeSpans(Scale.RowSpans, ScaleFrameHeight, Scale.Rows, height);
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
    const uint32_t* in = &frame[row * ScaleFrameWidth];
    for (int x = first; x < last;) {
        Tap t = Scale.Columns[x];
        if (t.Weight) {
            out[x] = Mix(in[t.From], in[t.From + 1], t.Weight);
            ++x;
            continue;
        }
        uint32_t colour = in[t.From];
        int end = std::min<int>(last, Scale.StretchEnd[x]);
        for (; x < end; ++x) out[x] = colour;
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

}  // namespace

int Scale_WholeFactor(int width, int height) {
    return std::max(1, std::min(width / ScaleFrameWidth, height / ScaleFrameHeight));
}

void Scale_DrawFrame(const uint32_t* frame, int width, int height, SDL_Rect clip, uint8_t* pixels,
                     int pitch) {
    PrepareScale(width, height);
    Scale.AcrossRow[0] = Scale.AcrossRow[1] = -1;  // a new frame, or other columns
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

SDL_Rect Scale_OutputOf(int width, int height, SDL_Rect source) {
    PrepareScale(width, height);
    Span across = SpanOf(Scale.ColumnSpans, source.x, source.x + source.w);
    Span down = SpanOf(Scale.RowSpans, source.y, source.y + source.h);
    if (across.Last <= across.First || down.Last <= down.First) return {0, 0, 0, 0};
    return {across.First, down.First, across.Last - across.First, down.Last - down.First};
}
