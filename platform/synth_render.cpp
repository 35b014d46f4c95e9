// Offline rendering through FluidSynth: no audio driver, the synth is asked
// for samples block by block and each message is played at its sample time.
#include "platform/synth_render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/fluid_shared.h"

namespace {

constexpr int WavSampleRate = 44100;
// The most frames asked of the synth in one call; longer stretches are split, so 10000 frames go
// as 4096, 4096 and 1808.
constexpr int RenderBlockFrames = 4096;

// Owns the synth and its settings, so each early return in the renderer frees whatever had been
// created by then.
struct SynthSession {
    fluid_settings_t* Settings = nullptr;
    fluid_synth_t* Synth = nullptr;
    ~SynthSession() {
        // The synth goes first, because FluidSynth needs the settings to outlive a synth made from
        // them.
        if (Synth) delete_fluid_synth(Synth);
        if (Settings) delete_fluid_settings(Settings);
    }
};

// A null error pointer means the caller wants no reason; on success the string is left as it was.
void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// Interleaved stereo frames [from, to) of *samples.
void RenderFrames(fluid_synth_t* synth, std::vector<int16_t>* samples, int64_t from, int64_t to) {
    // An empty range renders nothing, which is how several messages on the same frame are played
    // with no sound between them.
    while (from < to) {
        int count = static_cast<int>(std::min<int64_t>(to - from, RenderBlockFrames));
        int16_t* out = samples->data() + from * 2;
        // Both channels share one buffer: left starts at index 0, right at 1, and each steps by 2.
        fluid_synth_write_s16(synth, count, out, 0, 2, out, 1, 2);
        from += count;
    }
}

// Lowest byte first whatever the host's byte order: 44100 (0xAC44) in 4 bytes is 44 AC 00 00.
void PutLittleEndian(std::FILE* file, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
}

}  // namespace

std::string Synth_FindSoundfont() {
    Fluid_SilenceLog();
    fluid_settings_t* settings = new_fluid_settings();
    std::string path = Fluid_FindSoundfont(settings);
    if (settings) delete_fluid_settings(settings);
    return path;
}

bool Synth_RenderSamples(const std::vector<TimedMidiMessage>& messages, double totalSeconds,
                         int sampleRate, std::vector<int16_t>* samples, std::string* error) {
    Fluid_SilenceLog();
    if (sampleRate <= 0 || !samples) {
        SetError(error, "no sample rate or no output buffer given");
        return false;
    }
    SynthSession session;
    session.Settings = new_fluid_settings();
    if (!session.Settings) {
        SetError(error, "FluidSynth could not create its settings");
        return false;
    }
    std::string soundfont = Fluid_FindSoundfont(session.Settings);
    if (soundfont.empty()) {
        SetError(error,
                 "no General MIDI soundfont found in /usr/share/sounds/sf2 "
                 "(install fluid-soundfont-gm)");
        return false;
    }
    // Settings go in before the synth is created, since it takes its sample rate from them at
    // creation.
    fluid_settings_setnum(session.Settings, "synth.sample-rate", sampleRate);
    fluid_settings_setint(session.Settings, "synth.dynamic-sample-loading", 1);
    session.Synth = new_fluid_synth(session.Settings);
    if (!session.Synth) {
        SetError(error, "FluidSynth could not create a synthesiser");
        return false;
    }
    if (fluid_synth_sfload(session.Synth, soundfont.c_str(), 1) == FLUID_FAILED) {
        SetError(error, "FluidSynth could not load the soundfont " + soundfont);
        return false;
    }

    int64_t totalFrames = std::max<int64_t>(0, std::llround(totalSeconds * sampleRate));
    // Sized before rendering, which writes through a raw pointer; earlier failures leave the
    // caller's samples untouched.
    samples->assign(static_cast<size_t>(totalFrames) * 2, 0);

    // Messages in time order; those at the same time keep their order.
    std::vector<TimedMidiMessage> ordered = messages;
    std::stable_sort(
        ordered.begin(), ordered.end(),
        [](const TimedMidiMessage& a, const TimedMidiMessage& b) { return a.Seconds < b.Seconds; });
    int64_t done = 0;
    for (const TimedMidiMessage& m : ordered) {
        // At 44100 Hz, 0.5 seconds is frame 22050. Negative times become frame 0, and times past
        // the end become totalFrames, where the message no longer affects the output. Sorting
        // keeps this from falling below done.
        int64_t at = std::clamp<int64_t>(std::llround(m.Seconds * sampleRate), 0, totalFrames);
        // Sound up to the message is rendered first, so the message affects only later frames.
        RenderFrames(session.Synth, samples, done, at);
        done = at;
        Fluid_PlayShortMessage(session.Synth, m.Message);
    }
    // Renders the tail after the last message, or the whole length when there are none.
    RenderFrames(session.Synth, samples, done, totalFrames);
    return true;
}

bool Synth_RenderWav(const std::vector<TimedMidiMessage>& messages, double totalSeconds,
                     const char* path, std::string* error) {
    std::vector<int16_t> samples;
    // Rendering comes before the file is opened, so a failed rendering leaves an existing file at
    // path intact.
    if (!Synth_RenderSamples(messages, totalSeconds, WavSampleRate, &samples, error)) return false;

    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        SetError(error, std::string("cannot write ") + path);
        return false;
    }
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const uint32_t channels = 2, bitsPerSample = 16;
    const uint32_t blockAlign = channels * bitsPerSample / 8;
    std::fputs("RIFF", file);
    // The size counts what follows this field: 4 bytes of WAVE, 24 of format chunk, 8 of data
    // header, then the samples. One second gives 176400 + 36 = 176436.
    PutLittleEndian(file, 36 + dataBytes, 4);
    std::fputs("WAVEfmt ", file);
    PutLittleEndian(file, 16, 4);  // format chunk size
    PutLittleEndian(file, 1, 2);   // PCM
    PutLittleEndian(file, channels, 2);
    PutLittleEndian(file, WavSampleRate, 4);
    PutLittleEndian(file, WavSampleRate * blockAlign, 4);
    PutLittleEndian(file, blockAlign, 2);
    PutLittleEndian(file, bitsPerSample, 2);
    std::fputs("data", file);
    PutLittleEndian(file, dataBytes, 4);
    for (int16_t s : samples) PutLittleEndian(file, static_cast<uint16_t>(s), 2);
    // The stream's error flag stays set, so one check covers all the writes above.
    bool written = std::ferror(file) == 0;
    // Closing flushes buffered bytes, so a full disk may show up only here.
    if (std::fclose(file) != 0) written = false;
    if (!written) SetError(error, std::string("cannot write ") + path);
    return written;
}
