// The game's Start on a console's own controller: there every button reads
// released at rest and Start reads held for as long as it is down, unlike
// this machine's pad (Start held at rest, F2 a short drop). The built-in game
// runs with the pad bytes overwritten after every poll.
#include <gtest/gtest.h>

#include <cstdint>

#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"
#include "platform/double.h"
#include "shell/blank_background.h"
#include "tests/power_on.h"

namespace {

constexpr int ModeAddr = 0x00;  // 0 title, 1 game
constexpr int DemoAddr = 0x01;

void PowerOnGame() {
    ResetAllModules();
    Double.RecordCalls = false;
    Double.JoystickPresent = false;
    Form_StartUp();
}

// Runs `frames` frames with every button released, Start held when `start`.
void RunFrames(int32_t frames, bool start) {
    for (int32_t f = 0; f < frames && Shell.EmulationRunning; ++f) {
        Machine_RunFrame();
        for (uint8_t& b : Input.PadButtons) b = PadReleased;
        if (start) Input.PadButtons[PadStart] = PadPressed;
    }
}

uint8_t Ram(int address) {
    return Bus.WorkRam[address];
}

}  // namespace

TEST(StartButton, OneOrdinaryPressStartsAGame) {
    for (int32_t held : {1, 2, 4, 5, 12, 40}) {
        PowerOnGame();
        RunFrames(300, false);
        ASSERT_EQ(Ram(ModeAddr), 0) << "a controller at rest starts nothing";
        RunFrames(held, true);
        RunFrames(30, false);
        EXPECT_EQ(Ram(ModeAddr), 1) << "Start held for " << held << " frames";
        EXPECT_EQ(Ram(DemoAddr), 0) << "Start held for " << held << " frames";
    }
}

TEST(StartButton, PressDuringTheDemoStartsARealGame) {
    PowerOnGame();
    RunFrames(1300, false);
    ASSERT_EQ(Ram(ModeAddr), 1);
    ASSERT_EQ(Ram(DemoAddr), 1) << "the demo flies";
    RunFrames(6, true);
    RunFrames(30, false);
    EXPECT_EQ(Ram(ModeAddr), 1);
    EXPECT_EQ(Ram(DemoAddr), 0);
}

// Start held from power-on starts nothing until it is let go and pressed.
TEST(StartButton, StartHeldFromPowerOnWaitsForANewPress) {
    PowerOnGame();
    RunFrames(400, true);
    EXPECT_EQ(Ram(ModeAddr), 0);
    RunFrames(10, false);
    RunFrames(4, true);
    RunFrames(2, false);
    EXPECT_EQ(Ram(ModeAddr), 1);
    EXPECT_EQ(Ram(DemoAddr), 0);
}
