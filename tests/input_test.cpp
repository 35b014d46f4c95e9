// The controller: keys and joystick 1 into the button bytes read at $4016.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>

#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"
#include "platform/double.h"
#include "shell/blank_background.h"
#include "tests/power_on.h"

namespace {

using Pad = std::array<uint8_t, 8>;
// At rest only A and B hold R. Start and the four directions rest at P, so a direction is
// signalled by the opposite direction's byte going to R.
constexpr uint8_t P = PadPressed;
constexpr uint8_t R = PadReleased;
//                      A  B  Sel Start Up Down Left Right
constexpr Pad Resting = {R, R, 0, P, P, P, P, P};

// GameSCRN placed as start-up places it on a 1024 x 768 screen.
void ResetWithScreenGeometry() {
    ResetAllModules();
    Form.FormWidth = static_cast<float>(1024 * TwipsPerPixel);
    Form.FormHeight = static_cast<float>(768 * TwipsPerPixel);
    // Sizes and positions are in twips. The picture is smaller than the form on both axes, and the
    // two lines after the height centre it.
    Form.GameScrnWidth = static_cast<float>(Form.FormWidth / 1.5);
    Form.GameScrnHeight = static_cast<float>(Form.FormHeight / 1.1);
    Form.GameScrnLeft = Form.FormWidth / 2 - Form.GameScrnWidth / 2;
    Form.GameScrnTop = Form.FormHeight / 2 - Form.GameScrnHeight / 2;
}

void AttachJoystick(uint32_t x, uint32_t y, uint32_t buttons) {
    // Both flags are needed: one is the shell's own, the other belongs to the test double. The
    // unplugging test clears only the double's.
    Shell.JoystickPresent = true;
    Double.JoystickPresent = true;
    Double.JoyX = x;
    Double.JoyY = y;
    Double.JoyButtons = buttons;
}

Pad PadNow() {
    Pad pad;
    std::copy(std::begin(Input.PadButtons), std::end(Input.PadButtons), pad.begin());
    return pad;
}

// The pad is taken by value, so Resting itself stays unchanged. A button index must be 0 to 7, as
// nothing checks it here.
Pad With(Pad pad, std::initializer_list<std::pair<int, uint8_t>> changes) {
    for (auto [button, value] : changes) pad[button] = value;
    return pad;
}

}  // namespace

TEST(Input, TheGameReadsTheRestingBytesInOrder) {
    ResetWithScreenGeometry();
    Input_Poll();
    // The second round shows that the ninth read starts again at A, with no write to $4016 in
    // between.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 8; ++i) EXPECT_EQ(Bus_Read(0x4016), Resting[i]) << i;
}

TEST(Input, KeysReleaseTheOppositeDirectionAndFire) {
    struct Case {
        // The list only refers to its keys. They live as long as the cases array it is initialised
        // in, so a Case copied out of the array must not outlive it.
        std::initializer_list<int> held;
        Pad expected;
    };
    const Case cases[] = {
        {{}, Resting},
        {{VK_RIGHT}, With(Resting, {{PadLeft, R}})},
        {{VK_LEFT}, With(Resting, {{PadRight, R}})},
        {{VK_LEFT, VK_RIGHT}, With(Resting, {{PadLeft, R}, {PadRight, R}})},
        {{VK_CONTROL}, With(Resting, {{PadA, P}})},
        {{VK_UP, VK_DOWN}, Resting},
    };
    for (const Case& c : cases) {
        ResetWithScreenGeometry();
        for (int vk : c.held) Double.Held[vk] = true;
        Input_Poll();
        // An empty list has no first element to read, so the resting case is labelled 0.
        EXPECT_EQ(PadNow(), c.expected) << (c.held.size() ? *c.held.begin() : 0);
    }
}

TEST(Input, ATapBetweenPollsIsSeenOnce) {
    ResetWithScreenGeometry();
    Double.Tap(VK_RIGHT);
    Input_Poll();
    EXPECT_EQ(Input.PadButtons[PadLeft], R);
    Input_Poll();
    EXPECT_EQ(PadNow(), Resting);
}

TEST(Input, F2PulsesStartTwiceAndFreezesTheRest) {
    ResetWithScreenGeometry();
    Window_SetUnloadHandler(Form_Unload);
    Shell.EmulationRunning = true;
    // A count other than 0 lets the check in frame 0 show that F2 clears it.
    Machine.FrameCount = 500;
    // A tap, not a held key: held, F2 would start a new pulse in frame 3, as the next test shows.
    Double.Tap(VK_F2);
    Double.Held[VK_RIGHT] = true;
    Double.Held[VK_ESCAPE] = true;
    AttachJoystick(100, 32768, 2);  // pushed left, button 2
    // Start rests at P, so the pulse is R, P, R in frames 0 to 2. The P in frame 3 is the resting
    // value again.
    const uint8_t start[] = {R, P, R, P};
    // Right, Escape and the joystick are only taken once the pulse is over.
    const uint8_t left[] = {P, P, P, R};
    const uint8_t right[] = {P, P, P, R};
    const uint8_t b[] = {R, R, R, P};
    for (int frame = 0; frame < 4; ++frame) {
        Input_Poll();
        EXPECT_EQ(Input.PadButtons[PadStart], start[frame]) << frame;
        EXPECT_EQ(Input.PadButtons[PadLeft], left[frame]) << frame;
        EXPECT_EQ(Input.PadButtons[PadRight], right[frame]) << frame;
        EXPECT_EQ(Input.PadButtons[PadB], b[frame]) << frame;
        EXPECT_EQ(Double.UnloadRan, frame == 3) << frame;
        if (frame == 0) {
            EXPECT_EQ(Machine.FrameCount, 0);
        }
        if (frame < 3) {
            EXPECT_EQ(Double.CursorX, -1) << frame;  // the pointer is left alone
        }
    }
    EXPECT_FALSE(Input.StartPulseActive);
}

TEST(Input, F2HeldRestartsThePulseEveryThirdFrame) {
    ResetWithScreenGeometry();
    Double.Held[VK_F2] = true;
    // One pulse takes three polls, so with F2 still down the fourth poll gives R again, where a
    // tap gives P.
    const uint8_t start[] = {R, P, R, R, P, R};
    for (int frame = 0; frame < 6; ++frame) {
        Input_Poll();
        EXPECT_EQ(Input.PadButtons[PadStart], start[frame]) << frame;
    }
}

TEST(Input, PointerIsHeldTenPixelsInsideThePicture) {
    ResetWithScreenGeometry();
    Input_Poll();
    // The picture's left edge is (1024 - 1024 / 1.5) / 2 = 170.67 pixels and its top (768 - 768 /
    // 1.1) / 2 = 34.91. Ten more give 180.67 and 44.91, rounded to 181 and 45.
    EXPECT_EQ(Double.CursorX, 181);
    EXPECT_EQ(Double.CursorY, 45);
}

TEST(Input, JoystickThresholdsAreStrict) {
    struct Case {
        uint32_t x, y, buttons;
        Pad expected;
    };
    const uint32_t C = 32768;
    // Values from 500 to 50000 count as centred on both axes, so each limit is tried on both
    // sides. In the button mask 1 is A and 2 is B, so 3 presses both.
    const Case cases[] = {
        {499, C, 0, With(Resting, {{PadRight, R}})},
        {500, C, 0, Resting},
        {50000, C, 0, Resting},
        {50001, C, 0, With(Resting, {{PadLeft, R}})},
        {C, 499, 0, With(Resting, {{PadUp, R}})},
        {C, 500, 0, Resting},
        {C, 50000, 0, Resting},
        {C, 50001, 0, With(Resting, {{PadDown, R}})},
        {C, C, 1, With(Resting, {{PadA, P}})},
        {C, C, 2, With(Resting, {{PadB, P}})},
        {0, 65535, 3, With(Resting, {{PadA, P}, {PadB, P}, {PadRight, R}, {PadDown, R}})},
    };
    for (const Case& c : cases) {
        ResetWithScreenGeometry();
        AttachJoystick(c.x, c.y, c.buttons);
        Input_Poll();
        EXPECT_EQ(PadNow(), c.expected) << c.x << " " << c.y << " " << c.buttons;
        // 52 bytes is JOYINFOEX with its thirteen 4-byte fields; Windows needs dwSize filled in
        // before the call.
        EXPECT_EQ(Form.JoystickInfo.dwSize, 52u);
        EXPECT_EQ(Form.JoystickInfo.dwFlags, JOY_RETURNALL);
    }
}

TEST(Input, JoystickOnlyAddsToTheKeys) {
    ResetWithScreenGeometry();
    AttachJoystick(32768, 32768, 0);
    Double.Held[VK_RIGHT] = true;
    Double.Held[VK_CONTROL] = true;
    Input_Poll();
    EXPECT_EQ(PadNow(), With(Resting, {{PadLeft, R}, {PadA, P}}));
}

// A joystick unplugged during play reads as centred with no buttons, so the
// ship stops instead of moving and firing on its last reading.
TEST(Input, UnpluggedJoystickReadsCentredWithNoButtons) {
    ResetWithScreenGeometry();
    AttachJoystick(100, 60000, 3);
    Input_Poll();
    // Without this check the test could pass with a joystick that was never read.
    EXPECT_NE(PadNow(), Resting);

    Double.JoystickPresent = false;
    Input_Poll();
    EXPECT_EQ(PadNow(), Resting);
    // The stored reading is checked too, since the button bytes alone would not show that the old
    // position was replaced.
    EXPECT_EQ(Form.JoystickInfo.dwXpos, 32768u);
    EXPECT_EQ(Form.JoystickInfo.dwYpos, 32768u);
    EXPECT_EQ(Form.JoystickInfo.dwButtons, 0u);
}

TEST(Input, EscapeClosesWithinThePollAndTheJoystickIsStillRead) {
    ResetWithScreenGeometry();
    Window_SetUnloadHandler(Form_Unload);
    Shell.EmulationRunning = true;
    AttachJoystick(100, 32768, 0);
    Double.Held[VK_ESCAPE] = true;
    Input_Poll();
    EXPECT_TRUE(Double.UnloadRan);
    EXPECT_TRUE(Double.WindowDestroyed);
    EXPECT_FALSE(Shell.EmulationRunning);
    // Stick left releases PadRight, which shows the joystick was read in the same poll that closed
    // the window.
    EXPECT_EQ(Input.PadButtons[PadRight], R);
}

// The loop runs no instruction after the frame end in which Escape is seen.
TEST(Input, EscapeStopsTheLoopAtTheEndOfThatFrame) {
    // $C000: INC $10; JMP $C000
    PowerOnWithProgram({0xE6, 0x10, 0x4C, 0x00, 0xC0});
    Window_SetUnloadHandler(Form_Unload);
    Double.Held[VK_ESCAPE] = true;
    // A static can be used in the hook without a capture, which a plain function pointer could not
    // carry. It is set to 0 separately so that a repeated run starts afresh.
    static int afterUnload;
    afterUnload = 0;
    Cpu_TraceHook = [] {
        if (Double.UnloadRan) ++afterUnload;
    };
    // The program loops for ever, so only Escape can end this call.
    Machine_Run();
    Cpu_TraceHook = nullptr;
    EXPECT_TRUE(Double.UnloadRan);
    // One DoEvents means the loop reached a single frame end.
    EXPECT_EQ(Double.DoEventsCount, 1);
    EXPECT_EQ(afterUnload, 0);
}
