// The sound channels played on the real synthesiser: register writes go
// through the bus and the tick, the MIDI messages are rendered offline with
// the General MIDI soundfont, and the result is checked for level and pitch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"
#include "platform/double.h"
#include "platform/synth_render.h"
#include "shell/blank_background.h"
#include "sound/sound_emulation.h"
#include "tests/power_on.h"

namespace {

constexpr int Rate = 22050;
constexpr double FrameSeconds = 0.018;

double Now;
std::vector<TimedMidiMessage> Sent;
void RecordTimed(uint32_t message) {
    Sent.push_back({Now, message});
}

// Largest sample magnitude of the left+right mix in [from, to) seconds.
int Peak(const std::vector<int16_t>& s, double from, double to) {
    int peak = 0;
    for (size_t i = static_cast<size_t>(from * Rate); i < static_cast<size_t>(to * Rate); ++i)
        peak = std::max(peak, std::abs(s[2 * i] + s[2 * i + 1]));
    return peak;
}

// The frequency between 50 and 2000 Hz, in 2 Hz steps, with the most energy
// in [from, to) seconds.
double StrongestFrequency(const std::vector<int16_t>& s, double from, double to) {
    size_t first = static_cast<size_t>(from * Rate), last = static_cast<size_t>(to * Rate);
    double best = 0, bestPower = -1;
    for (double f = 50; f <= 2000; f += 2) {
        // Goertzel filter at f.
        double w = 2 * M_PI * f / Rate, coeff = 2 * std::cos(w), s1 = 0, s2 = 0;
        for (size_t i = first; i < last; ++i) {
            double s0 = (s[2 * i] + s[2 * i + 1]) + coeff * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
        if (power > bestPower) bestPower = power, best = f;
    }
    return best;
}

}  // namespace

TEST(Synth, PulseNotesSoundAtTheirPitch) {
    if (Synth_FindSoundfont().empty())
        GTEST_SKIP() << "no General MIDI soundfont installed (package fluid-soundfont-gm)";

    ResetAllModules();
    Shell_FillBitValue();
    Sent.clear();
    Now = 0;
    Double.MidiHook = RecordTimed;
    Midi_Open();
    Sound_Init();

    // Pulse 1: silence until 0.2 s, period 253 (note 69, 440 Hz) until 0.8 s,
    // period 1000 (note 45, 110 Hz) until 1.4 s, then disabled.
    for (int frame = 0; frame < 100; ++frame) {
        Now = frame * FrameSeconds;
        Machine.FrameCount = frame;
        if (Now >= 0.2 && Now < 0.2 + FrameSeconds)
            for (auto [a, v] :
                 {std::pair{0x4015, 0x01}, {0x4000, 0x0F}, {0x4002, 0xFD}, {0x4003, 0x08}})
                Bus_Write(a, static_cast<uint8_t>(v));
        if (Now >= 0.8 && Now < 0.8 + FrameSeconds) {
            Bus_Write(0x4002, 0xE8);
            Bus_Write(0x4003, 0x0B);
        }
        if (Now >= 1.4 && Now < 1.4 + FrameSeconds) Bus_Write(0x4015, 0x00);
        Sound_Tick();
        Now += FrameSeconds / 2;
        Sound_Tick();
    }
    ASSERT_EQ(Sent.size(), 4u + 4u);  // programs, on 69, off 69, on 45, off 45

    std::vector<int16_t> samples;
    std::string error;
    ASSERT_TRUE(Synth_RenderSamples(Sent, 1.8, Rate, &samples, &error)) << error;
    ASSERT_EQ(samples.size(), static_cast<size_t>(1.8 * Rate) * 2);

    // Dither leaves silence at a few units; a note is thousands.
    EXPECT_LT(Peak(samples, 0.0, 0.19), 16);
    EXPECT_GT(Peak(samples, 0.3, 0.75), 2000);
    EXPECT_GT(Peak(samples, 0.9, 1.35), 2000);
    EXPECT_NEAR(StrongestFrequency(samples, 0.3, 0.75), 440, 8);
    EXPECT_NEAR(StrongestFrequency(samples, 0.9, 1.35), 110, 4);
}
