// What the live MIDI device and the offline renderer share: finding the
// General MIDI soundfont, keeping FluidSynth quiet, and playing a short message.
#pragma once

#include <fluidsynth.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>

// Where Debian's soundfont packages put a General MIDI set, best first; the
// small TimGM6mb (pulled in by libfluidsynth alone) is the last resort.
inline constexpr const char* FluidSoundfontPlaces[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

inline bool Fluid_IsFile(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The soundfont FluidSynth itself names as its default when that file exists,
// otherwise the first of the standard places that exists; empty when none.
inline std::string Fluid_FindSoundfont(fluid_settings_t* settings) {
    char* configured = nullptr;
    if (settings &&
        fluid_settings_dupstr(settings, "synth.default-soundfont", &configured) == FLUID_OK &&
        configured) {
        std::string path = configured;
        fluid_free(configured);
        if (Fluid_IsFile(path)) return path;
    }
    for (const char* place : FluidSoundfontPlaces)
        if (Fluid_IsFile(place)) return place;
    return {};
}

inline void Fluid_DiscardLog(int, const char*, void*) {}

// FluidSynth reports to standard error by default; the program reports nothing.
inline void Fluid_SilenceLog() {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, Fluid_DiscardLog, nullptr);
}

// A short message: status in bits 0-7, data bytes in bits 8-15 and 16-23.
inline void Fluid_PlayShortMessage(fluid_synth_t* synth, uint32_t message) {
    int channel = static_cast<int>(message & 0x0F);
    int data1 = static_cast<int>((message >> 8) & 0x7F);
    int data2 = static_cast<int>((message >> 16) & 0x7F);
    switch (message & 0xF0) {
        case 0x80: fluid_synth_noteoff(synth, channel, data1); break;
        case 0x90:
            // Velocity 0 is a note-off by MIDI's running convention.
            if (data2 == 0)
                fluid_synth_noteoff(synth, channel, data1);
            else
                fluid_synth_noteon(synth, channel, data1, data2);
            break;
        case 0xB0: fluid_synth_cc(synth, channel, data1, data2); break;
        case 0xC0: fluid_synth_program_change(synth, channel, data1); break;
        case 0xE0: fluid_synth_pitch_bend(synth, channel, data2 << 7 | data1); break;
        default: break;
    }
}
