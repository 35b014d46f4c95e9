// The ways the frame's conversion to colour can run: the plain loop, which
// every x86-64 processor (and every other) runs, and table look-ups on 16 or 32
// pixels at once where the processor has SSSE3 or AVX2. All give the same
// RgbFrame; the fastest one the processor has is chosen on first use.
#pragma once

#include <cstdint>

enum class PixelPath : int32_t { Plain, Ssse3, Avx2 };

// Whether this processor (and this build) can run the path.
bool Video_PixelPathRuns(PixelPath path);
// The path Video_PresentFrame uses.
PixelPath Video_FastestPixelPath();
// RgbFrame[p] = FramePalette[IndexFrame[p] & 31] for every pixel, by the given
// path, which must run here. FramePalette's entries have 0 in their top byte,
// as every ColourTable entry has.
// The next Video_ConvertChanges then converts the whole frame.
void Video_ConvertFrame(PixelPath path);
// The presentation's conversion: RgbFrame as Video_ConvertFrame gives it,
// converting only the pixels whose indices changed since its last call. The
// whole frame is converted after a change of FramePalette, after
// Video_ConvertFrame and when Video is new. Video_PresentFrame runs it on the
// fastest path.
void Video_ConvertChanges(PixelPath path);
