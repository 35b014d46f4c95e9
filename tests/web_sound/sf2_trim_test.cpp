// The page's cut-down soundfont, read by FluidSynth: it holds exactly the
// instruments the game selects, and they play sample for sample as they do
// from the full General MIDI soundfont it was cut from.
#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <set>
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

    explicit Synth(const char* path) {
        Fluid_SilenceLog();
        Settings = new_fluid_settings();
        fluid_settings_setnum(Settings, "synth.sample-rate", 22050);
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
