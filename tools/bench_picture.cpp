// One frame's picture work: the 263 scanline calls of the renderer over a busy
// background (every tile a noisy pattern, fine X scroll so both passes draw
// partial tiles) with all 64 sprites on screen as 8x16 sprites, then the
// presentation's conversion of the frame to 32-bit colour.
//
//   Picture/Frame:      background, sprites and presentation, the whole frame
//   Picture/Background: the scanline calls with sprites switched off
//   Picture/Sprites:    the sprite rows alone, over the finished background
//   Picture/Present:    the palette and the 61440-pixel conversion alone, by
//                       the path the processor runs (/Plain, /Ssse3, /Avx2:
//                       the conversion by each path it has)
//
// Times are per frame, in microseconds; Picture/Frame also gives the fastest
// single frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "hardware/nes_hardware.h"
#include "hardware/pixel_paths.h"
#include "platform/double.h"
#include "shell/blank_background.h"

namespace {

uint32_t Noise = 0x12345678u;
uint8_t NextNoise() {
    Noise ^= Noise << 13;
    Noise ^= Noise >> 17;
    Noise ^= Noise << 5;
    return static_cast<uint8_t>(Noise >> 11);
}

void BuildBusyFrame(uint8_t mask) {
    Double.RecordCalls = false;
    Shell_FillBitValue();
    Video_SetPictureArea(683, 698, &Form.FrameBitmapInfo);  // a 1024 x 768 screen's
    Video_BuildColourTables();
    Ppu_BuildPatternDecode();
    Ppu_SetMirroring();
    for (int a = 0; a < 0x2000; ++a) Ppu.PpuMemory[a] = NextNoise() | NextNoise();
    for (uint8_t& b : Ppu.NameTableRam) b = NextNoise();
    for (int k = 0; k < 32; ++k) Ppu.PpuMemory[0x3F00 + k] = NextNoise() & 0x3F;
    for (int n = 0; n < 64; ++n) {
        uint8_t* s = &Ppu.SpriteRam[n * 4];
        s[0] = static_cast<uint8_t>((n * 37) % 220);  // Y
        s[1] = NextNoise();
        s[2] = NextNoise() & 0xE3;                        // flips, priority, palette
        s[3] = static_cast<uint8_t>(8 + (n * 53) % 232);  // X
    }
    Ppu.PpuCtrl = 0x20;  // 8x16 sprites
    Ppu.PpuMask = mask;
    Ppu.ScrollX = 3;
    Ppu.FineX = 3;
    Ppu.ScrollY = 0;
}

void DrawFrame() {
    for (int32_t line = 0; line <= 262; ++line) Ppu_DrawScanline(line);
}

// Also reports the fastest single frame ("fastest_us", wall clock): on a
// shared machine the one frame that ran undisturbed.
void Picture_Frame(benchmark::State& state) {
    BuildBusyFrame(0x18);
    double fastest = 1e9;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        DrawFrame();
        Video_PresentFrame();
        benchmark::DoNotOptimize(Video.RgbFrame);
        benchmark::ClobberMemory();
        std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        fastest = std::min(fastest, took.count());
    }
    state.counters["fastest_us"] = fastest;
}

void Picture_Background(benchmark::State& state) {
    BuildBusyFrame(0x08);
    for (auto _ : state) {
        DrawFrame();
        benchmark::DoNotOptimize(Render.IndexFrame);
        benchmark::ClobberMemory();
    }
}

void Picture_Sprites(benchmark::State& state) {
    BuildBusyFrame(0x18);
    DrawFrame();
    for (auto _ : state) {
        for (int32_t line = 0; line < FrameHeight; ++line) Ppu_DrawSprites(line);
        benchmark::DoNotOptimize(Render.IndexFrame);
        benchmark::ClobberMemory();
    }
}

void Picture_Present(benchmark::State& state) {
    BuildBusyFrame(0x18);
    DrawFrame();
    for (auto _ : state) {
        Video_PresentFrame();
        benchmark::DoNotOptimize(Video.RgbFrame);
        benchmark::ClobberMemory();
    }
}

void Picture_Convert(benchmark::State& state, PixelPath path) {
    BuildBusyFrame(0x18);
    DrawFrame();
    if (!Video_PixelPathRuns(path)) {
        state.SkipWithError("this processor does not run this path");
        return;
    }
    for (auto _ : state) {
        Video_ConvertFrame(path);
        benchmark::DoNotOptimize(Video.RgbFrame);
        benchmark::ClobberMemory();
    }
}

// With --benchmark_repetitions the fastest run is reported too ("_min"): on a
// shared machine it is the figure least disturbed by other work.
double Fastest(const std::vector<double>& runs) {
    return *std::min_element(runs.begin(), runs.end());
}

BENCHMARK(Picture_Frame)
    ->Name("Picture/Frame")
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(Picture_Background)
    ->Name("Picture/Background")
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(Picture_Sprites)
    ->Name("Picture/Sprites")
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(Picture_Present)
    ->Name("Picture/Present")
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(Picture_Convert, Plain, PixelPath::Plain)
    ->Name("Picture/Present/Plain")
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(Picture_Convert, Ssse3, PixelPath::Ssse3)
    ->Name("Picture/Present/Ssse3")
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(Picture_Convert, Avx2, PixelPath::Avx2)
    ->Name("Picture/Present/Avx2")
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);

}  // namespace

BENCHMARK_MAIN();
