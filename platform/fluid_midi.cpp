// MIDI output device 0: FluidSynth in this process with the General MIDI
// soundfont, played through an SDL audio device whose callback pulls samples
// from the synth. The synth's own API is thread-safe; it is the only thing the
// machine loop's thread and the audio thread share.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "platform/declares.h"
#include "platform/fluid_shared.h"
#include "platform/sdl_internal.h"

namespace {

constexpr uint32_t MmsyserrInvalidHandle = 5;
constexpr uint32_t MmsyserrNoDriver = 6;
constexpr uint32_t MidiDeviceHandle = 1;

constexpr int SampleRate = 44100;
// 512 frames at 44.1 kHz: about 12 ms a buffer, so a note-on is heard within
// a buffer or two.
constexpr int BufferFrames = 512;

struct FluidDevice {
    fluid_settings_t* Settings;
    fluid_synth_t* Synth;
    SDL_AudioDeviceID Audio;
    bool AudioStarted;  // the SDL audio subsystem was initialised here
    void* AlsaLibrary;
    bool Open;
};
FluidDevice Fluid;

void FillAudio(void* userdata, Uint8* stream, int length) {
    auto* synth = static_cast<fluid_synth_t*>(userdata);
    int frames = length / 4;  // 16-bit stereo
    fluid_synth_write_s16(synth, frames, stream, 0, 2, stream, 1, 2);
}

void DiscardAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// SDL reaches ALSA through the same shared library, which reports a missing
// sound card on standard error unless it is given a handler of its own.
void SilenceAlsa() {
    Fluid.AlsaLibrary = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!Fluid.AlsaLibrary) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto set = reinterpret_cast<SetHandler>(dlsym(Fluid.AlsaLibrary, "snd_lib_error_set_handler"));
    if (set) set(DiscardAlsaMessage);
}

void FreeDevice() {
    if (Fluid.Audio) SDL_CloseAudioDevice(Fluid.Audio);  // waits for the callback to end
    if (Fluid.Synth) delete_fluid_synth(Fluid.Synth);
    if (Fluid.Settings) delete_fluid_settings(Fluid.Settings);
    if (Fluid.AudioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (Fluid.AlsaLibrary) dlclose(Fluid.AlsaLibrary);
    Fluid = {};
}

// The one line the player is told when the game will be silent.
uint32_t Fail(const std::string& reason) {
    std::fprintf(stderr, "quorix: no sound: %s\n", reason.c_str());
    return MmsyserrNoDriver;
}

uint32_t OpenDevice() {
    Fluid_SilenceLog();
    SilenceAlsa();

    // The audio output first: without one, the soundfont is not worth loading.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return Fail(std::string("no audio output (") + SDL_GetError() + ")");
    Fluid.AudioStarted = true;

    Fluid.Settings = new_fluid_settings();
    if (!Fluid.Settings) return Fail("FluidSynth cannot be set up");
    std::string soundfont = Fluid_FindSoundfont(Fluid.Settings);
    if (soundfont.empty()) return Fail("no General MIDI soundfont (install fluid-soundfont-gm)");
    fluid_settings_setnum(Fluid.Settings, "synth.sample-rate", SampleRate);
    // Only the samples of instruments that are selected are loaded and kept.
    fluid_settings_setint(Fluid.Settings, "synth.dynamic-sample-loading", 1);
    Fluid.Synth = new_fluid_synth(Fluid.Settings);
    if (!Fluid.Synth) return Fail("FluidSynth cannot be started");

    SDL_AudioSpec wanted = {};
    wanted.freq = SampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = BufferFrames;
    wanted.callback = FillAudio;
    wanted.userdata = Fluid.Synth;
    SDL_AudioSpec obtained = {};
    // Opened paused, so the callback does not run before the soundfont is in;
    // SDL converts if the output wants another format.
    Fluid.Audio = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (Fluid.Audio == 0) return Fail(std::string("no audio device (") + SDL_GetError() + ")");

    if (fluid_synth_sfload(Fluid.Synth, soundfont.c_str(), 1) == FLUID_FAILED)
        return Fail("the soundfont " + soundfont + " cannot be loaded");
    SDL_PauseAudioDevice(Fluid.Audio, 0);
    return MMSYSERR_NOERROR;
}

}  // namespace

uint32_t midiOutOpen(uint32_t* handle, uint32_t deviceId, uintptr_t, uintptr_t, uint32_t) {
    if (deviceId != 0) return MMSYSERR_BADDEVICEID;
    if (Fluid.Open) return MmsyserrNoDriver;  // one client at a time
    uint32_t result = OpenDevice();
    if (result != MMSYSERR_NOERROR) {
        FreeDevice();
        return result;
    }
    Fluid.Open = true;
    *handle = MidiDeviceHandle;
    return MMSYSERR_NOERROR;
}

uint32_t midiOutShortMsg(uint32_t handle, uint32_t message) {
    if (!Fluid.Open || handle != MidiDeviceHandle) return MmsyserrInvalidHandle;
    Fluid_PlayShortMessage(Fluid.Synth, message);
    return MMSYSERR_NOERROR;
}

uint32_t midiOutClose(uint32_t handle) {
    if (!Fluid.Open || handle != MidiDeviceHandle) return MmsyserrInvalidHandle;
    FreeDevice();
    return MMSYSERR_NOERROR;
}

void SdlMidi_Pause(bool paused) {
    if (Fluid.Open) SDL_PauseAudioDevice(Fluid.Audio, paused ? 1 : 0);
}
