// The page's sound against the desktop's. The cut-down soundfont, read by
// FluidSynth, holds exactly the instruments the game selects and plays them
// sample for sample as the full General MIDI soundfont does; the page's own
// synthesiser, run under node, plays them at FluidSynth's pitch and level.
#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/double.h"
#include "platform/fluid_shared.h"
#include "sound/sound_emulation.h"
#include "tests/power_on.h"

namespace {

using Preset = std::pair<int, int>;  // bank, program

struct Synth {
    fluid_settings_t* Settings = nullptr;
    fluid_synth_t* Handle = nullptr;
    int Font = FLUID_FAILED;

    explicit Synth(const char* path, int rate = 22050) {
        Fluid_SilenceLog();
        Settings = new_fluid_settings();
        fluid_settings_setnum(Settings, "synth.sample-rate", rate);
        Handle = new_fluid_synth(Settings);
        Font = fluid_synth_sfload(Handle, path, 1);
    }
    ~Synth() {
        delete_fluid_synth(Handle);
        delete_fluid_settings(Settings);
    }

    std::set<Preset> Presets() {
        std::set<Preset> found;
        fluid_sfont_t* font = fluid_synth_get_sfont_by_id(Handle, Font);
        fluid_sfont_iteration_start(font);
        while (fluid_preset_t* p = fluid_sfont_iteration_next(font))
            found.insert({fluid_preset_get_banknum(p), fluid_preset_get_num(p)});
        return found;
    }

    // A note held for 0.2 s of a 0.4 s rendering, left channel.
    std::vector<float> Note(int program, int key, int velocity) {
        fluid_synth_program_change(Handle, 0, program);
        std::vector<float> left(22050 * 4 / 10), right(left.size());
        fluid_synth_noteon(Handle, 0, key, velocity);
        fluid_synth_write_float(Handle, left.size() / 2, left.data(), 0, 1, right.data(), 0, 1);
        fluid_synth_noteoff(Handle, 0, key);
        size_t half = left.size() / 2;
        fluid_synth_write_float(Handle, left.size() - half, left.data(), half, 1, right.data(),
                                half, 1);
        return left;
    }
};

constexpr int PageRate = 44100;

// A note held for the whole rendering, rendered by the page's synthesiser:
// interleaved stereo; empty when node could not run it.
std::vector<float> PageNote(int program, int key, int velocity, double seconds) {
    std::string out = std::string(QUORIX_WEB_SOUND_DIR) + "/page_note.raw";
    std::string command = std::string("node ") + QUORIX_TEST_DIR + "/render_offline.js " +
                          QUORIX_WEB_SOUND_DIR + "/sound_worklet.js " + QUORIX_WEB_SOUNDFONT + " " +
                          out + " " + std::to_string(seconds) + " 192:" + std::to_string(program) +
                          ":0@0 144:" + std::to_string(key) + ":" + std::to_string(velocity) + "@0";
    std::remove(out.c_str());
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(out, std::ios::binary);
    std::vector<float> samples(static_cast<size_t>(seconds * PageRate) * 2);
    in.read(reinterpret_cast<char*>(samples.data()), samples.size() * sizeof(float));
    samples.resize(in.gcount() / sizeof(float));
    return samples;
}

// The same note from a fresh FluidSynth with its default effects, interleaved.
std::vector<float> DesktopNote(int program, int key, int velocity, double seconds) {
    Synth synth(QUORIX_WEB_SOUNDFONT, PageRate);
    size_t frames = static_cast<size_t>(seconds * PageRate);
    std::vector<float> samples(frames * 2);
    fluid_synth_program_change(synth.Handle, 0, program);
    fluid_synth_noteon(synth.Handle, 0, key, velocity);
    fluid_synth_write_float(synth.Handle, frames, samples.data(), 0, 2, samples.data(), 1, 2);
    return samples;
}

float Peak(const std::vector<float>& s) {
    float peak = 0;
    for (float x : s) peak = std::max(peak, std::abs(x));
    return peak;
}

// The MIDI note, 24 to 108, whose pitch carries the most energy (left + right).
int StrongestNote(const std::vector<float>& s) {
    int best = 0;
    double bestPower = -1;
    for (int note = 24; note <= 108; ++note) {
        double f = 440 * std::pow(2, (note - 69) / 12.0);
        double coeff = 2 * std::cos(2 * M_PI * f / PageRate), s1 = 0, s2 = 0;
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            double s0 = s[i] + s[i + 1] + coeff * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
        if (power > bestPower) bestPower = power, best = note;
    }
    return best;
}

// The programs the game's start-up selects, as bank 0 presets.
std::set<Preset> GamePresets() {
    ResetAllModules();
    Midi_Open();
    Sound_Init();
    std::set<Preset> programs;
    for (uint32_t m : Double.MidiMessages)
        if ((m & 0xF0) == 0xC0) programs.insert({0, static_cast<int>((m >> 8) & 0x7F)});
    return programs;
}

}  // namespace

TEST(WebSoundfont, HoldsExactlyTheGamesInstruments) {
    Synth trimmed(QUORIX_WEB_SOUNDFONT);
    ASSERT_NE(trimmed.Font, FLUID_FAILED) << "FluidSynth cannot read " << QUORIX_WEB_SOUNDFONT;
    std::set<Preset> game = GamePresets();
    ASSERT_FALSE(game.empty());
    EXPECT_EQ(trimmed.Presets(), game);
}

TEST(WebSoundfont, PlaysAsTheFullSoundfont) {
    Synth full(QUORIX_GM_SOUNDFONT);
    Synth trimmed(QUORIX_WEB_SOUNDFONT);
    ASSERT_NE(full.Font, FLUID_FAILED) << "no soundfont at " << QUORIX_GM_SOUNDFONT;
    ASSERT_NE(trimmed.Font, FLUID_FAILED);
    // The ends of the note range the sound channels reach, the middle, and the
    // velocities of a quiet and a loud channel. Every case makes some sound, so
    // equal renderings are not two silences.
    for (const Preset& preset : GamePresets())
        for (int key : {33, 45, 69, 81, 100, 127})
            for (int velocity : {16, 64, 127}) {
                std::vector<float> want = full.Note(preset.second, key, velocity);
                std::vector<float> got = trimmed.Note(preset.second, key, velocity);
                float peak = 0;
                for (float x : want) peak = std::max(peak, std::abs(x));
                EXPECT_GT(peak, 0.0f) << "program " << preset.second << " key " << key;
                EXPECT_EQ(got, want)
                    << "program " << preset.second << " key " << key << " velocity " << velocity;
            }
}

TEST(WebSynth, PlaysTheGamesInstrumentsAsTheDesktopDoes) {
    struct Case {
        int Program, Key, Velocity;
        bool Pitched;
    };
    // The notes and velocities each sound channel reaches in the recorded games.
    const Case cases[] = {
        {80, 35, 64, true}, {80, 69, 127, true},  {80, 96, 104, true},
        {80, 45, 48, true}, {74, 36, 16, true},   {74, 69, 16, true},
        {74, 88, 16, true}, {127, 35, 64, false}, {127, 69, 64, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("program " + std::to_string(c.Program) + " key " + std::to_string(c.Key) +
                     " velocity " + std::to_string(c.Velocity));
        std::vector<float> page = PageNote(c.Program, c.Key, c.Velocity, 0.4);
        ASSERT_FALSE(page.empty()) << "node could not run the page's synthesiser "
                                      "(tools/install-deps.sh --tests installs node)";
        std::vector<float> want = DesktopNote(c.Program, c.Key, c.Velocity, 0.4);
        float ratio = Peak(page) / Peak(want);
        EXPECT_TRUE(ratio > 0.67f && ratio < 1.5f)
            << "peak " << Peak(page) << " on the page, " << Peak(want) << " on the desktop";
        if (c.Pitched) {
            EXPECT_EQ(StrongestNote(page), StrongestNote(want));
        }
    }
}

namespace {

// A note let go at `off` seconds, as the page's synthesiser and as FluidSynth
// play it: interleaved stereo at the page's rate.
std::vector<float> PageReleasedNote(int program, int key, int velocity, double off,
                                    double seconds) {
    std::string out = std::string(QUORIX_WEB_SOUND_DIR) + "/page_release.raw";
    std::string command = std::string("node ") + QUORIX_TEST_DIR + "/render_offline.js " +
                          QUORIX_WEB_SOUND_DIR + "/sound_worklet.js " + QUORIX_WEB_SOUNDFONT + " " +
                          out + " " + std::to_string(seconds) + " 192:" + std::to_string(program) +
                          ":0@0 144:" + std::to_string(key) + ":" + std::to_string(velocity) +
                          "@0 128:" + std::to_string(key) + ":0@" + std::to_string(off);
    std::remove(out.c_str());
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(out, std::ios::binary);
    std::vector<float> samples(static_cast<size_t>(seconds * PageRate) * 2);
    in.read(reinterpret_cast<char*>(samples.data()), samples.size() * sizeof(float));
    samples.resize(in.gcount() / sizeof(float));
    return samples;
}

std::vector<float> DesktopReleasedNote(int program, int key, int velocity, double off,
                                       double seconds) {
    Synth synth(QUORIX_WEB_SOUNDFONT, PageRate);
    fluid_synth_reverb_on(synth.Handle, -1, 0);  // the page has no reverb to ring on
    // The page starts a message at its 128-frame block, as render_offline.js does.
    size_t held = static_cast<size_t>(std::round(off * PageRate / 128)) * 128;
    size_t frames = static_cast<size_t>(seconds * PageRate);
    std::vector<float> samples(frames * 2);
    fluid_synth_program_change(synth.Handle, 0, program);
    fluid_synth_noteon(synth.Handle, 0, key, velocity);
    fluid_synth_write_float(synth.Handle, held, samples.data(), 0, 2, samples.data(), 1, 2);
    fluid_synth_noteoff(synth.Handle, 0, key);
    fluid_synth_write_float(synth.Handle, frames - held, samples.data(), held * 2, 2,
                            samples.data(), held * 2 + 1, 2);
    return samples;
}

// The RMS level in dB over 20 ms from `at` seconds.
double LevelDb(const std::vector<float>& s, double at) {
    size_t from = static_cast<size_t>(at * PageRate) * 2;
    size_t to = std::min(s.size(), from + static_cast<size_t>(0.02 * PageRate) * 2);
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return 10 * std::log10(sum / static_cast<double>(std::max<size_t>(to - from, 1)) + 1e-20);
}

}  // namespace

TEST(WebSynth, ReleasedNotesFallAsFluidSynthsDo) {
    // Each level after the note-off is taken against the note's own level just
    // before it, so the two synthesisers' loudness does not count, only how
    // fast the note dies away; times where FluidSynth's note is still audible.
    constexpr double Off = 0.3;
    const struct {
        int Program, Key, Velocity;
    } cases[] = {{80, 69, 127}, {80, 45, 64}, {74, 69, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE("program " + std::to_string(c.Program) + " key " + std::to_string(c.Key) +
                     " velocity " + std::to_string(c.Velocity));
        std::vector<float> page = PageReleasedNote(c.Program, c.Key, c.Velocity, Off, 1.5);
        ASSERT_FALSE(page.empty()) << "node could not run the page's synthesiser "
                                      "(tools/install-deps.sh --tests installs node)";
        std::vector<float> want = DesktopReleasedNote(c.Program, c.Key, c.Velocity, Off, 1.5);
        const double pageHeld = LevelDb(page, Off - 0.03), wantHeld = LevelDb(want, Off - 0.03);
        int compared = 0;
        for (double after : {0.02, 0.05, 0.1, 0.2, 0.4, 0.8}) {
            const double wantFall = LevelDb(want, Off + after) - wantHeld;
            const double pageFall = LevelDb(page, Off + after) - pageHeld;
            if (wantFall < -60) break;
            ++compared;
            std::printf("    %.2f s after the note-off: FluidSynth %+.1f dB, the page %+.1f dB\n",
                        after, wantFall, pageFall);
            // The page's notes die a little sooner than FluidSynth's (up to 7 dB).
            EXPECT_NEAR(pageFall, wantFall, 9.0) << after << " s after the note-off";
        }
        EXPECT_GE(compared, 2) << "the note dies away before it can be compared";
    }
}
