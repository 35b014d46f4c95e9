// The four tone channels as MIDI notes, driven through the CPU bus and ticks,
// checked against the exact messages the MIDI layer sends.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"
#include "platform/double.h"
#include "shell/blank_background.h"
#include "sound/sound_emulation.h"
#include "tests/power_on.h"

namespace {

uint32_t On(int ch, int note, int velocity) {
    return static_cast<uint32_t>(velocity << 16 | note << 8 | 0x90 | ch);
}
uint32_t Off(int ch, int note) {
    return static_cast<uint32_t>(note << 8 | 0x80 | ch);
}

using Writes = std::vector<std::pair<int32_t, uint8_t>>;
using Messages = std::vector<uint32_t>;

// One tick: the register writes made before it, the frame it runs in, and the
// messages it must send.
struct Tick {
    Writes writes;
    int32_t frame;
    Messages sent;
};

// Power-on state with the device open and the instruments selected.
void StartSound() {
    ResetAllModules();
    Shell_FillBitValue();
    Midi_Open();
    Sound_Init();
    Double.MidiMessages.clear();
}

void Write(const Writes& writes) {
    for (const auto& [address, value] : writes) Bus_Write(address, value);
}

void RunTicks(const std::vector<Tick>& ticks) {
    for (size_t i = 0; i < ticks.size(); ++i) {
        Double.MidiMessages.clear();
        Write(ticks[i].writes);
        Machine.FrameCount = ticks[i].frame;
        Sound_Tick();
        EXPECT_EQ(Double.MidiMessages, ticks[i].sent) << "tick " << i;
    }
}

// Pulse 1 at period 253 (note 69), length index 1 (127 frames).
const Writes PulseA440 = {{0x4015, 0x0F}, {0x4000, 0x0F}, {0x4002, 0xFD}, {0x4003, 0x08}};

}  // namespace

TEST(Sound, InitSelectsTheFourInstruments) {
    StartSound();
    Double.MidiMessages.clear();
    Sound_Init();
    EXPECT_EQ(Double.MidiMessages, (Messages{0x50C0, 0x50C1, 0x4AC2, 0x7FC3}));
}

TEST(Sound, PeriodToNoteRoundsHalvesToEven) {
    const std::pair<int32_t, int32_t> cases[] = {{2047, 33}, {1000, 45}, {253, 69}, {161, 77},
                                                 {100, 85},  {17, 115},  {8, 127},  {7, 129},
                                                 {0, 0},     {-3, 0}};
    for (const auto& [period, note] : cases) EXPECT_EQ(Sound_PeriodToNote(period), note) << period;
}

TEST(Sound, KeepBandAndReStrikes) {
    StartSound();
    RunTicks({
        {PulseA440, 0, {On(0, 69, 127)}},  // volume 15: value 17, velocity 136 limited
        {{{0x4000, 0x0E}}, 1, {}},         // 14, 13, 12: within 3 steps, kept
        {{{0x4000, 0x0D}}, 2, {}},
        {{{0x4000, 0x0C}}, 3, {}},
        {{{0x4000, 0x0B}}, 4, {Off(0, 69), On(0, 69, 104)}},  // 11: value 13, below 17 - 3
        {{{0x4000, 0x0B}}, 5, {}},                            // same again: kept
        {{{0x4000, 0x0C}}, 6, {Off(0, 69), On(0, 69, 112)}},  // louder: re-struck
        {{{0x4002, 0xE8}, {0x4003, 0x0B}}, 7, {Off(0, 69), On(0, 45, 112)}},  // period 1000
        {{}, 8, {}},  // no write: the note simply continues
    });
}

TEST(Sound, TriangleAndNoiseUseFixedVelocities) {
    StartSound();
    RunTicks({
        {{{0x4015, 0x0C}, {0x400A, 0xFD}, {0x400B, 0x08}, {0x400E, 0x02}, {0x400F, 0x08}},
         0,
         {On(2, 69, 16), On(3, 69, 64)}},
        {{{0x400C, 0x3F}, {0x400E, 0x82}, {0x4008, 0xFF}}, 1, {}},  // same index / pitch: kept
        {{{0x400E, 0x03}}, 2, {Off(3, 69), On(3, 62, 64)}},
        {{{0x400E, 0x10}}, 3, {}},  // index 0: released, period 0
        {{}, 4, {Off(3, 62)}},
    });
}

TEST(Sound, NoiseIndicesGiveTheirNotes) {
    const int32_t notes[16] = {0, 81, 69, 62, 57, 53, 50, 47, 45, 43, 41, 39, 38, 36, 35, 34};
    for (int index = 0; index < 16; ++index) {
        StartSound();
        Write({{0x4015, 0x08}, {0x400E, static_cast<uint8_t>(index)}, {0x400F, 0x08}});
        Sound_Tick();
        Messages expected;
        if (notes[index]) expected.push_back(On(3, notes[index], 64));
        EXPECT_EQ(Double.MidiMessages, expected) << index;
    }
}

TEST(Sound, PeriodOneOrLessReleasesAtTheNextTick) {
    for (uint8_t low : {0x00, 0x01}) {
        StartSound();
        RunTicks({
            {PulseA440, 0, {On(0, 69, 127)}},
            {{{0x4002, low}, {0x4003, 0x08}}, 1, {}},
            {{}, 2, {Off(0, 69)}},
        });
        EXPECT_TRUE(Bus.NoteRetrigger[0]) << int(low);  // left for the next valid period
    }
}

TEST(Sound, NoteAbove127TurnsTheOldNoteOffAtOnce) {
    StartSound();
    RunTicks({
        {PulseA440, 0, {On(0, 69, 127)}},
        {{{0x4002, 0x07}, {0x4003, 0x08}}, 1, {Off(0, 69)}},  // period 7: note 129
        {{}, 2, {}},
        {{{0x4002, 0x08}, {0x4003, 0x08}}, 3, {On(0, 127, 127)}},  // period 8: note 127, the top
    });
}

TEST(Sound, DisableReleasesAndReEnableRestartsWithoutAWrite) {
    StartSound();
    RunTicks({
        {{{0x4015, 0x02}, {0x4004, 0x07}, {0x4006, 0xFD}, {0x4007, 0x08}}, 0, {On(1, 69, 72)}},
        {{{0x4015, 0x00}}, 1, {}},
        {{}, 2, {Off(1, 69)}},
        {{}, 3, {}},
        {{{0x4015, 0x02}}, 4, {On(1, 69, 72)}},
        {{}, 5, {}},
    });
}

TEST(Sound, PendingNoteOffsGoOutBeforeThisTicksNoteOns) {
    // Channel 0 is updated before channel 3, yet channel 3's note-off comes first.
    StartSound();
    RunTicks({
        {{{0x4015, 0x08}, {0x400E, 0x02}, {0x400F, 0x08}}, 0, {On(3, 69, 64)}},
        {{{0x4015, 0x00}}, 1, {}},
        {{{0x4015, 0x01}, {0x4000, 0x0F}, {0x4002, 0xFD}, {0x4003, 0x08}},
         2,
         {Off(3, 69), On(0, 69, 127)}},
    });

    // A channel released at one tick may start its next note in the tick that
    // sends the note-off.
    StartSound();
    RunTicks({
        {PulseA440, 0, {On(0, 69, 127)}},
        {{{0x4002, 0x00}}, 1, {}},
        {{{0x4002, 0xE8}, {0x4003, 0x0B}}, 2, {Off(0, 69), On(0, 45, 127)}},
    });
}

TEST(Sound, LengthCountsFramesAcrossTheWrap) {
    struct Case {
        Writes writes;
        int channel;
        int32_t start;
        int32_t frames;
    };
    const Case cases[] = {
        {{{0x4015, 0x01}, {0x4002, 0xFD}, {0x4003, 0x10}}, 0, 1020, 10},  // index 2
        {{{0x4015, 0x01}, {0x4002, 0xFD}, {0x4003, 0x18}}, 0, 5, 1},      // index 3
        {{{0x4015, 0x04}, {0x400A, 0xFD}, {0x400B, 0x18}}, 2, 500, 127},  // triangle: index 1
        {{{0x4015, 0x08}, {0x400E, 0x02}, {0x400F, 0x20}}, 3, 1000, 19},  // index 4: 19, not 20
    };
    for (const Case& c : cases) {
        StartSound();
        Write(c.writes);
        Machine.FrameCount = c.start;
        Sound_Tick();
        ASSERT_NE(Sound.CurrentNote[c.channel], 0);
        for (int32_t f = 1; f < c.frames; ++f) {
            Machine.FrameCount = (c.start + f) % 1024;
            Sound_Tick();
            Sound_Tick();
        }
        EXPECT_NE(Sound.CurrentNote[c.channel], 0) << c.start;
        Machine.FrameCount = (c.start + c.frames) % 1024;
        Sound_Tick();
        EXPECT_EQ(Sound.CurrentNote[c.channel], 0) << c.start;
        EXPECT_EQ(Sound.PendingNoteOff[c.channel], 69) << c.start;
    }
}

TEST(Sound, KeptRewritesRestartTheLength) {
    StartSound();
    Write({{0x4015, 0x01}, {0x4000, 0x0F}, {0x4002, 0xFD}, {0x4003, 0x10}});  // 10 frames
    std::vector<uint32_t> all;
    for (int32_t frame = 0; frame < 30; ++frame) {
        Machine.FrameCount = frame;
        if (frame < 12) Bus_Write(0x4003, 0x10);  // rewritten every frame until frame 11
        Sound_Tick();
        Sound_Tick();
        if (frame == 20) {
            EXPECT_NE(Sound.CurrentNote[0], 0);
        }
    }
    // One note-on, released at frame 21 (11 + 10), its note-off at the next tick.
    EXPECT_EQ(Double.MidiMessages, (Messages{On(0, 69, 127), Off(0, 69)}));
}

TEST(Sound, AllNotesOffSendsAtOnce) {
    StartSound();
    RunTicks({
        {{{0x4015, 0x05},
          {0x4000, 0x0F},
          {0x4002, 0xFD},
          {0x4003, 0x08},
          {0x400A, 0xE8},
          {0x400B, 0x0B}},
         0,
         {On(0, 69, 127), On(2, 45, 16)}},
        {{{0x4015, 0x04}}, 1, {}},  // pulse released, its note-off pending
    });
    Double.MidiMessages.clear();
    Sound_AllNotesOff();
    EXPECT_EQ(Double.MidiMessages, (Messages{Off(0, 69), Off(2, 45)}));
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(Sound.CurrentNote[n], 0);
        EXPECT_EQ(Sound.PendingNoteOff[n], 0);
    }
}

TEST(Sound, StateIsTrackedWithTheDeviceClosed) {
    StartSound();
    Midi_Close();
    Write(PulseA440);
    Sound_Tick();
    EXPECT_EQ(Sound.CurrentNote[0], 69);
    EXPECT_EQ(Sound.CurrentVelocity[0], 17);
    EXPECT_TRUE(Double.MidiMessages.empty());
}
