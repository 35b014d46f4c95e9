// Offline rendering of MIDI short messages through FluidSynth with the General
// MIDI soundfont: for the headless runner's WAV output and for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TimedMidiMessage {
    double Seconds;    // when the message is sent, from the start of the rendering
    uint32_t Message;  // short message: status in bits 0-7, data bytes in 8-15 and 16-23
};

// The General MIDI soundfont this machine has, or an empty string when none.
std::string Synth_FindSoundfont();

// Renders the messages to interleaved 16-bit stereo samples at sampleRate for
// totalSeconds. False with a reason in *error when FluidSynth or the soundfont
// is not available.
bool Synth_RenderSamples(const std::vector<TimedMidiMessage>& messages, double totalSeconds,
                         int sampleRate, std::vector<int16_t>* samples, std::string* error);

// The same, written as a 44.1 kHz 16-bit stereo WAV file.
bool Synth_RenderWav(const std::vector<TimedMidiMessage>& messages, double totalSeconds,
                     const char* path, std::string* error);
