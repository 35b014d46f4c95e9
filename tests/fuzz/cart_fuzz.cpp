// libFuzzer target: any cartridge image, played for 60 to 120 frames with any
// keys. The machine must survive it: the sanitizers catch memory and arithmetic
// faults, every frame's palette indices must stay in 0..31, and the notes sent
// must be well formed, at most one sounding on each of the four channels.
//
// At every 16th frame end each pixel path this processor runs converts the
// frame again, and all must give what the plain loop gives.
//
// Input: the image, then one set-up byte (bit 0 joystick attached, bits 1-2
// extra frames, 20 each, bit 3 the first frame traced), then one key byte a
// frame:
//   bit 0 F2, 1 Left, 2 Right, 3 Control, 4-5 stick (1 left, 2 right),
//   bit 6 stick button 1, bit 7 Escape.
// The image is the game's own layout (16,896 program bytes, then 8,192 pattern
// bytes; a short input is padded with $FF), or, in an input of 40,960 bytes or
// more, a whole 32 KB program image then 8,192 pattern bytes, as an iNES file
// gives it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cpu/m6502.h"
#include "cpu/trace.h"
#include "gamedata/game_dat.h"
#include "hardware/nes_hardware.h"
#include "hardware/pixel_paths.h"
#include "platform/double.h"
#include "shell/blank_background.h"
#include "tests/power_on.h"

namespace {

constexpr size_t ImageSize = GameProgramSize + GamePatternSize;
constexpr size_t WholeProgramSize = 32768;
constexpr size_t WholeImageSize = WholeProgramSize + GamePatternSize;
constexpr int BaseFrames = 60;
constexpr int FramesPerStep = 20;

struct FuzzRun {
    uint8_t Image[WholeImageSize];
    uint8_t Sounding[4];  // the note each channel holds, 0 for none
    const uint8_t* Keys;
    size_t KeyCount;
    int Frames;
    int Frame;
    bool Started;
};
FuzzRun Run;
uint32_t PlainFrame[FramePixels];

void CheckIndexFrame() {
    for (int i = 0; i < FramePixels; ++i)
        if (Render.IndexFrame[i] > 31) {
            std::fprintf(stderr, "IndexFrame[%d] = %d after frame %d\n", i, Render.IndexFrame[i],
                         Run.Frame);
            std::abort();
        }
}

[[noreturn]] void BadMidi(const char* what, uint32_t message) {
    std::fprintf(stderr, "%s: MIDI message %06X in frame %d\n", what, message, Run.Frame);
    std::abort();
}

void OnMidiMessage(uint32_t message) {
    const uint32_t status = message & 0xF0, channel = message & 0x0F;
    const uint8_t note = (message >> 8) & 0xFF, velocity = (message >> 16) & 0xFF;
    if (status == 0xC0) return;
    if (channel > 3 || note > 127 || velocity > 127) BadMidi("out of range", message);
    if (status == 0x90) {
        if (note == 0 || velocity == 0) BadMidi("empty note-on", message);
        if (Run.Sounding[channel] != 0) BadMidi("second note on a channel", message);
        Run.Sounding[channel] = note;
    } else if (status == 0x80) {
        if (Run.Sounding[channel] != note) BadMidi("note-off for no sounding note", message);
        Run.Sounding[channel] = 0;
    } else {
        BadMidi("unexpected status", message);
    }
}

// The input's key byte as held keys.
uint16_t KeysOf(uint8_t k) {
    const int stick = (k >> 4) & 3;
    return static_cast<uint16_t>(((k & 0x01) ? KeyF2 : 0) | ((k & 0x02) ? KeyLeft : 0) |
                                 ((k & 0x04) ? KeyRight : 0) | ((k & 0x08) ? KeyCtrl : 0) |
                                 (stick == 1   ? KeyJoyLeft
                                  : stick == 2 ? KeyJoyRight
                                               : 0) |
                                 ((k & 0x40) ? KeyJoy1 : 0) | ((k & 0x80) ? KeyEsc : 0));
}

void CheckPixelPaths() {
    Video_ConvertFrame(PixelPath::Plain);
    std::memcpy(PlainFrame, Video.RgbFrame, sizeof PlainFrame);
    for (PixelPath path : {PixelPath::Ssse3, PixelPath::Avx2}) {
        if (!Video_PixelPathRuns(path)) continue;
        Video_ConvertFrame(path);
        if (std::memcmp(PlainFrame, Video.RgbFrame, sizeof PlainFrame) != 0) {
            std::fprintf(stderr, "pixel path %d differs from the plain loop in frame %d\n",
                         static_cast<int>(path), Run.Frame);
            std::abort();
        }
    }
}

void OnInstruction() {
    char line[96];
    if (Cpu_FormatTrace(line, sizeof line) <= 0) std::abort();
}

// The window turn: once in start-up, then at every frame end.
void OnWindowTurn() {
    if (Run.Started) {
        CheckIndexFrame();
        if (Run.Frame % 16 == 0) CheckPixelPaths();
        ++Run.Frame;
        Cpu_TraceHook = nullptr;
        if (Run.Frame >= Run.Frames) Shell.EmulationRunning = false;
    }
    Run.Started = true;
    uint8_t k = static_cast<size_t>(Run.Frame) < Run.KeyCount ? Run.Keys[Run.Frame] : 0;
    Double_HoldKeys(KeysOf(k));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetAllModules();
    Run = {};
    const bool whole = size >= WholeImageSize;
    const size_t imageSize = whole ? WholeImageSize : ImageSize;
    const int32_t programSize = whole ? static_cast<int32_t>(WholeProgramSize) : GameProgramSize;
    std::memset(Run.Image, 0xFF, imageSize);
    std::memcpy(Run.Image, data, size < imageSize ? size : imageSize);
    uint8_t setup = size > imageSize ? data[imageSize] : 0;
    Run.Keys = size > imageSize + 1 ? data + imageSize + 1 : nullptr;
    Run.KeyCount = size > imageSize + 1 ? size - imageSize - 1 : 0;
    Run.Frames = BaseFrames + FramesPerStep * ((setup >> 1) & 3);

    GameImage = {Run.Image, programSize, Run.Image + programSize};
    Double.RecordCalls = false;
    Double.MidiHook = OnMidiMessage;
    Double.JoystickPresent = setup & 1;
    Double.FrameCostMs = 5;
    Double.FrameHook = OnWindowTurn;
    Form_StartUp();
    if (setup & 8) Cpu_TraceHook = OnInstruction;
    Machine_Run();
    Cpu_TraceHook = nullptr;
    CheckIndexFrame();
    return 0;
}
