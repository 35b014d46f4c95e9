// MIDI output: message layouts, limits, and nothing sent while closed.
#include <gtest/gtest.h>

#include "platform/double.h"
#include "sound/sound_emulation.h"
#include "tests/power_on.h"

TEST(Midi, OpensDeviceZeroAndComposesShortMessages) {
    ResetAllModules();
    Midi_Open();
    ASSERT_TRUE(Midi.MidiIsOpen);
    ASSERT_EQ(Double.Calls, std::vector<std::string>{"midiOutOpen 0"});

    Midi_NoteOn(2, 69, 16);      // 0x92 69 16
    Midi_NoteOn(0, 69, 136);     // velocity limited to 127
    Midi_NoteOn(1, 200, 64);     // note limited to 127
    Midi_NoteOn(0, -1, -8);      // both limited to 0
    Midi_NoteOff(1, -5);         // 0x81 0 0
    Midi_NoteOff(3, 300);        // 0x83 127 0
    Midi_ProgramChange(3, 127);  // 0xC3 127 0
    Midi_ProgramChange(0, 80);
    const std::vector<uint32_t> expected = {0x104592, 0x7F4590, 0x407F91, 0x000090,
                                            0x000081, 0x007F83, 0x007FC3, 0x0050C0};
    EXPECT_EQ(Double.MidiMessages, expected);
}

TEST(Midi, NothingIsSentWhileClosed) {
    auto sendAll = [] {
        Midi_NoteOn(0, 60, 100);
        Midi_NoteOff(0, 60);
        Midi_ProgramChange(0, 80);
    };

    ResetAllModules();
    sendAll();  // before the open
    Double.MidiOpenResult = MMSYSERR_BADDEVICEID;
    Midi_Open();
    EXPECT_FALSE(Midi.MidiIsOpen);
    sendAll();  // after a failed open
    Midi_Close();
    EXPECT_TRUE(Double.MidiMessages.empty());
    EXPECT_EQ(Double.MidiCloseCount, 0);

    ResetAllModules();
    Midi_Open();
    Midi_Close();
    Midi_Close();
    sendAll();  // after the close
    EXPECT_FALSE(Midi.MidiIsOpen);
    EXPECT_EQ(Double.MidiCloseCount, 1);
    EXPECT_TRUE(Double.MidiMessages.empty());
}
