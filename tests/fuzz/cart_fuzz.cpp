// libFuzzer target: any 25,088-byte cartridge image, played for a few frames
// with any keys. The machine must survive it: the sanitizers catch memory and
// arithmetic faults, and every frame's palette indices must stay in 0..31.
//
// Input: the image (16,896 program bytes, then 8,192 pattern bytes; a short
// input is padded with $FF), then one set-up byte (bit 0 joystick attached,
// bits 1-2 extra frames), then one key byte a frame:
//   bit 0 F2, 1 Left, 2 Right, 3 Control, 4-5 stick (1 left, 2 right),
//   bit 6 stick button 1, bit 7 Escape.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cpu/m6502.h"
#include "gamedata/game_dat.h"
#include "hardware/nes_hardware.h"
#include "platform/double.h"
#include "shell/blank_background.h"
#include "tests/power_on.h"

namespace {

constexpr size_t ImageSize = GameProgramSize + GamePatternSize;
constexpr int BaseFrames = 3;

struct FuzzRun {
    uint8_t Image[ImageSize];
    const uint8_t* Keys;
    size_t KeyCount;
    int Frames;
    int Frame;
    bool Started;
};
FuzzRun Run;

void CheckIndexFrame() {
    for (int i = 0; i < FramePixels; ++i)
        if (Render.IndexFrame[i] > 31) {
            std::fprintf(stderr, "IndexFrame[%d] = %d after frame %d\n", i, Render.IndexFrame[i],
                         Run.Frame);
            std::abort();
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

// The window turn: once in start-up, then at every frame end.
void OnWindowTurn() {
    if (Run.Started) {
        CheckIndexFrame();
        ++Run.Frame;
    }
    Run.Started = true;
    uint8_t k = static_cast<size_t>(Run.Frame) < Run.KeyCount ? Run.Keys[Run.Frame] : 0;
    Double_HoldKeys(KeysOf(k));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetAllModules();
    Run = {};
    std::memset(Run.Image, 0xFF, ImageSize);
    std::memcpy(Run.Image, data, size < ImageSize ? size : ImageSize);
    uint8_t setup = size > ImageSize ? data[ImageSize] : 0;
    Run.Keys = size > ImageSize + 1 ? data + ImageSize + 1 : nullptr;
    Run.KeyCount = size > ImageSize + 1 ? size - ImageSize - 1 : 0;
    Run.Frames = BaseFrames + ((setup >> 1) & 3);

    GameImage = {Run.Image, GameProgramSize, Run.Image + GameProgramSize};
    Double.RecordCalls = false;
    Double.JoystickPresent = setup & 1;
    Double.FrameCostMs = 5;
    Double.FrameHook = OnWindowTurn;
    Form_StartUp();
    Machine_StartClock();
    while (Shell.EmulationRunning && Run.Frame < Run.Frames) Machine_RunFrame();
    CheckIndexFrame();
    return 0;
}
