// Start-up and shutdown, through the recording platform double.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"
#include "platform/double.h"
#include "shell/blank_background.h"
#include "sound/sound_emulation.h"
#include "tests/power_on.h"

namespace {

// Finds the first recorded call whose whole text equals the given string, arguments included, and
// gives -1 when there is none. As -1 is less than any real index, a test of order must first check
// that its earliest call was found.
int IndexOf(const std::string& call) {
    auto it = std::find(Double.Calls.begin(), Double.Calls.end(), call);
    return it == Double.Calls.end() ? -1 : static_cast<int>(it - Double.Calls.begin());
}

// A frame hook. The first DoEvents is step 18 of start-up and each frame then makes one, so a
// count of 3 is the end of the second frame. The close is taken in that same turn, which is why
// the tests expect the count to end at 3.
void CloseAfterTwoFrames() {
    if (Double.DoEventsCount == 3) Double.CloseAtNextDoEvents = true;
}

}  // namespace

// The message box is the first call of start-up, so a close at step 18 comes late enough for its
// text to be recorded.
TEST(Shell, TheInstructionBoxShowsTheExactText) {
    ResetAllModules();
    Double.CloseAtNextDoEvents = true;  // ends start-up at step 18
    Form_Load();
    EXPECT_EQ(Double.MessageText,
              "\r\n\r\n        F2 starts new game\r\n"
              "        Cursor keys to move ship, CTRL to fire\r\n"
              "        ESC key to quit\r\n\r\n"
              "Support for 4 button gamepad too...");
    EXPECT_EQ(Double.MessageTitle, "Quorix");
}

TEST(Shell, StartUpLaysOutTheWindowAndRunsUntilClosed) {
    ResetAllModules();
    // Static, so that the lambda can use it without a capture. It is set to false apart from its
    // declaration because a static is initialised only once, even if the test runs again in the
    // same process.
    static bool firstWriteAtStep18;
    firstWriteAtStep18 = false;
    Double.FrameHook = [] {
        // Step 18's window turn comes before the loop: the picture processor's
        // toggle is already set.
        if (Double.DoEventsCount == 1) firstWriteAtStep18 = Ppu.FirstWrite;
        CloseAfterTwoFrames();
    };
    Form_Load();
    EXPECT_TRUE(firstWriteAtStep18);

    EXPECT_EQ(Double.Calls.front(), "MessageBox");
    int show = IndexOf("Window_Show 286 349");
    int corner = IndexOf("Window_Move 0 0 286 349");
    int open = IndexOf("midiOutOpen 0");
    int full = IndexOf("Window_Move 0 0 1024 768");
    // Pixels are twips over 15, each rounded on its own: 2560 gives 170.67, so 171, and 10240
    // gives 682.67, so 683.
    int scrn = IndexOf("GameScrn_Place 171 35 683 698");
    ASSERT_GE(show, 0);
    EXPECT_LT(show, corner);
    EXPECT_LT(corner, open);
    EXPECT_LT(open, full);
    EXPECT_LT(full, scrn);
    EXPECT_EQ(Double.Calls[scrn + 1], "DoEvents");

    // 1024 x 768 pixels: the window is 15360 x 11520 twips, GameSCRN 10240 x
    // 10472.7 twips at 2560, 523.6.
    EXPECT_FLOAT_EQ(Form.FormWidth, 15360);
    EXPECT_FLOAT_EQ(Form.FormHeight, 11520);
    // The width is 15360 / 1.5 and the height 11520 / 1.1. Half of what remains on each axis is
    // the left and top margin.
    EXPECT_FLOAT_EQ(Form.GameScrnWidth, 10240);
    EXPECT_NEAR(Form.GameScrnHeight, 10472.727, 0.01);
    EXPECT_FLOAT_EQ(Form.GameScrnLeft, 2560);
    EXPECT_NEAR(Form.GameScrnTop, 523.636, 0.01);

    EXPECT_EQ(Shell.BitValue[0], 1);
    EXPECT_EQ(Shell.BitValue[30], 1 << 30);
    EXPECT_EQ(Form.FrameBitmapInfo.biSize, 40u);
    EXPECT_EQ(Form.FrameBitmapInfo.biWidth, 256);
    // A negative height makes the bitmap top-down, with the first row in memory at the top of the
    // picture.
    EXPECT_EQ(Form.FrameBitmapInfo.biHeight, -240);
    EXPECT_EQ(Form.FrameBitmapInfo.biPlanes, 1);
    EXPECT_EQ(Form.FrameBitmapInfo.biBitCount, 32);
    EXPECT_FALSE(Shell.JoystickPresent);
    EXPECT_EQ(Form.JoystickInfo.dwSize, 52u);
    EXPECT_EQ(Form.JoystickInfo.dwFlags, 0xFFu);

    // Closed by the window system at the frame end: MIDI closes before the window.
    EXPECT_FALSE(Shell.EmulationRunning);
    EXPECT_EQ(Double.DoEventsCount, 3);
    int midiClose = IndexOf("midiOutClose");
    int destroy = IndexOf("Window_Destroy");
    ASSERT_GE(midiClose, 0);
    EXPECT_LT(midiClose, destroy);
    // IndexOf sees only the first close, so the count is what rules out a second one.
    EXPECT_EQ(Double.MidiCloseCount, 1);
}

TEST(Shell, UnloadClearsTheConsoleMemories) {
    ResetAllModules();
    Double.FrameHook = CloseAfterTwoFrames;
    Form_Load();
    auto allZero = [](const uint8_t* p, size_t n) {
        return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
    };
    for (int w = 0; w < 4; ++w) EXPECT_TRUE(allZero(Bus.PrgWindow[w], 8192));
    EXPECT_TRUE(allZero(Bus.WorkRam, sizeof Bus.WorkRam));
    EXPECT_TRUE(allZero(Ppu.PpuMemory, sizeof Ppu.PpuMemory));
    EXPECT_TRUE(allZero(Cart.PrgImage, sizeof Cart.PrgImage));
    EXPECT_TRUE(allZero(Cart.ChrImage, sizeof Cart.ChrImage));
}

// The single DoEvents is step 18's own; a frame would have added another.
TEST(Shell, CloseDuringStartUpNeverEntersTheLoop) {
    ResetAllModules();
    Double.CloseAtNextDoEvents = true;  // handled by step 18
    Form_Load();
    EXPECT_FALSE(Shell.EmulationRunning);
    EXPECT_EQ(Double.DoEventsCount, 1);
    EXPECT_TRUE(Double.WindowDestroyed);
}

TEST(Shell, MissingMidiDeviceOrJoystickDoesNotStopStartUp) {
    ResetAllModules();
    Double.MidiOpenResult = MMSYSERR_BADDEVICEID;
    Double.FrameHook = CloseAfterTwoFrames;
    Form_Load();
    EXPECT_FALSE(Midi.MidiIsOpen);
    EXPECT_FALSE(Shell.JoystickPresent);
    // Both frames still ran without a MIDI device.
    EXPECT_EQ(Double.DoEventsCount, 3);
    EXPECT_TRUE(Double.MidiMessages.empty());
}

// At 15 twips a pixel, 37.5 is 2.5 pixels and goes down to 2, while 9022.5 is 601.5 and goes up to
// 602. Rounding halves upwards would give 3 for the first and 683 for 10237.5.
TEST(Shell, TwipsRoundHalvesToEven) {
    EXPECT_EQ(Shell_TwipsToPixels(2560), 171);  // 170.67
    EXPECT_EQ(Shell_TwipsToPixels(22.5), 2);    // 1.5 -> 2
    EXPECT_EQ(Shell_TwipsToPixels(37.5), 2);    // 2.5 -> 2
    EXPECT_EQ(Shell_TwipsToPixels(10472.727), 698);
    EXPECT_EQ(Shell_TwipsToPixels(10237.5), 682);  // 682.5
    EXPECT_EQ(Shell_TwipsToPixels(9022.5), 602);   // 601.5
}
