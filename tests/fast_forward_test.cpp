// The idle-loop fast-forward against instruction-by-instruction execution:
// the same run twice, once with Machine_IdleFastForward and once without,
// with the whole machine compared before every scanline's events, and again
// with no event hook (the machine loop then runs differently), compared at
// every frame's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <vector>

#include "cpu/m6502.h"
#include "gamedata/game_dat.h"
#include "hardware/nes_hardware.h"
#include "platform/double.h"
#include "shell/blank_background.h"
#include "sound/sound_emulation.h"
#include "tests/power_on.h"

namespace {

uint64_t Mix(uint64_t h, uint64_t v) {
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// Four lanes, so that hashing console RAM at every event stays cheap.
uint64_t MixBytes(uint64_t h, const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint64_t lane[4] = {h, h + 1, h + 2, h + 3};
    size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        for (int k = 0; k < 4; ++k) {
            uint64_t w;
            std::memcpy(&w, p + i + k * 8, 8);
            lane[k] = (lane[k] ^ w) * 0x9E3779B97F4A7C15ull;
        }
    }
    for (int k = 0; k < 4; ++k) h = Mix(h, lane[k]);
    for (; i < size; ++i) h = Mix(h, p[i]);
    return h;
}

// One run's record: a digest of the machine before each scanline's events.
struct Recording {
    std::vector<uint64_t> Events;
    uint64_t Midi;  // every MIDI message with the scanline it was sent in
};
Recording Rec;
int32_t Frame;

void OnMidi(uint32_t message) {
    Rec.Midi = Mix(Mix(Rec.Midi, message), Machine.CurrentScanline);
}

// Registers, timing, ports, console RAM, sound state and MIDI at every event;
// the picture, video memory and sprite memory at the last scanline's.
void OnEvent(int32_t line) {
    uint64_t h = Mix(line, Machine.CycleCount);
    h = Mix(h, Machine.CycleBudget);
    h = Mix(h, Machine.FrameCount);
    // Each field widened before it is shifted: a byte shifted by 24 as an int
    // would spread its bit 7 over the fields packed above it.
    auto pack = [](std::initializer_list<uint64_t> fields) {
        uint64_t packed = 0;
        int shift = 0;
        for (uint64_t f : fields) packed |= f << shift, shift += 8;
        return packed;
    };
    h = Mix(h, pack({Cpu.RegA, Cpu.RegX, Cpu.RegY, Cpu.RegS, Cpu.RegP}));
    h = Mix(h, static_cast<uint32_t>(Cpu.RegPC));
    h = Mix(h, pack({Ppu.PpuCtrl, Ppu.PpuMask, Ppu.PpuStatus, Ppu.PpuLatch, Ppu.FirstWrite}));
    h = Mix(h, static_cast<uint64_t>(Ppu.VramAddr) | static_cast<uint64_t>(Ppu.SpriteAddr) << 16 |
                   static_cast<uint64_t>(Ppu.ScrollX) << 24 |
                   static_cast<uint64_t>(static_cast<uint32_t>(Ppu.ScrollY)) << 32);
    h = Mix(h, Ppu.FineX);
    h = MixBytes(h, Bus.WorkRam, sizeof Bus.WorkRam);
    h = MixBytes(h, Bus.ApuRegisters, sizeof Bus.ApuRegisters);
    h = Mix(h, Bus.ChannelEnable | Bus.PadIndex << 8);
    h = MixBytes(h, &Sound, sizeof Sound);
    h = MixBytes(h, &Input, sizeof Input);
    h = Mix(h, Rec.Midi);
    if (line == 262) {
        h = MixBytes(h, Render.IndexFrame, sizeof Render.IndexFrame);
        h = MixBytes(h, Ppu.SpriteRam, sizeof Ppu.SpriteRam);
        h = MixBytes(h, Ppu.PpuMemory, sizeof Ppu.PpuMemory);
        h = MixBytes(h, Ppu.NameTableRam, sizeof Ppu.NameTableRam);
    }
    Rec.Events.push_back(h);
}

// Runs `frames` frames of what is powered on, holding keys[f] from the window
// turn of frame f on, and records every event, or with `everyEvent` false the
// machine at each frame's end (with no event hook).
void RunFrames(int32_t frames, const std::vector<uint16_t>& keys, bool fastForward,
               bool everyEvent) {
    Rec = {};
    Rec.Events.reserve(static_cast<size_t>(frames) * 263 + 1);
    Frame = 0;
    static const std::vector<uint16_t>* held;
    static bool atFrameEnds;
    held = &keys;
    atFrameEnds = !everyEvent;
    Double.FrameHook = [] {
        if (atFrameEnds) OnEvent(262);
        if (static_cast<size_t>(Frame) < held->size()) Double_HoldKeys((*held)[Frame]);
        ++Frame;
    };
    Double.MidiHook = OnMidi;
    Machine_EventHook = everyEvent ? OnEvent : nullptr;
    Machine_IdleFastForward = fastForward;
    Machine_StartClock();
    for (int32_t f = 0; f < frames && Shell.EmulationRunning; ++f) Machine_RunFrame();
    Machine_EventHook = nullptr;
    Machine_IdleFastForward = true;
    Double.FrameHook = nullptr;
    Double.MidiHook = nullptr;
}

// Runs the same start twice and reports the first event at which the two
// runs differ.
template <typename PowerOn>
void ExpectSameWithAndWithout(const char* name, PowerOn powerOn, int32_t frames,
                              const std::vector<uint16_t>& keys) {
    for (bool everyEvent : {true, false}) {
        powerOn();
        RunFrames(frames, keys, false, everyEvent);
        Recording plain = std::move(Rec);
        powerOn();
        RunFrames(frames, keys, true, everyEvent);
        ASSERT_EQ(Rec.Events.size(), plain.Events.size()) << name;
        size_t least =
            everyEvent ? static_cast<size_t>(frames) * 263 - 263 : static_cast<size_t>(frames) - 1;
        ASSERT_GT(plain.Events.size(), least) << name;
        for (size_t i = 0; i < plain.Events.size(); ++i) {
            if (Rec.Events[i] != plain.Events[i]) {
                // Event 0 ends scanline 0 of frame 1.
                if (everyEvent)
                    ADD_FAILURE() << name << ": the machines differ before the events of scanline "
                                  << i % 263 << " of frame " << i / 263 + 1;
                else
                    ADD_FAILURE() << name << ", no event hook: the machines differ at the end of"
                                  << " frame " << i + 1;
                return;
            }
        }
        EXPECT_EQ(Rec.Midi, plain.Midi) << name << (everyEvent ? "" : ", no event hook");
    }
}

// Random key changes: each holding lasts 1 to 64 frames; F2 now and then,
// Escape never.
std::vector<uint16_t> RandomKeys(uint32_t seed, int32_t frames, bool joystick) {
    std::mt19937 random(seed);
    std::vector<uint16_t> keys;
    while (static_cast<int32_t>(keys.size()) < frames) {
        uint32_t r = random();
        uint16_t k = 0;
        if (r & 1) k |= KeyLeft;
        if (r & 2) k |= KeyRight;
        if (r & 4) k |= KeyCtrl;
        if ((r >> 3) % 40 == 0) k |= KeyF2;
        if (joystick) {
            if (r & 0x100) k |= KeyJoyLeft;
            if (r & 0x200) k |= KeyJoyRight;
            if (r & 0x400) k |= KeyJoy1;
            if (r & 0x800) k |= KeyJoy2;
        }
        keys.insert(keys.end(), 1 + ((r >> 16) & 63), k);
    }
    return keys;
}

void PowerOnGame(bool joystick) {
    ResetAllModules();
    Double.RecordCalls = false;
    Double.JoystickPresent = joystick;
    Form_StartUp();
}

}  // namespace

TEST(IdleFastForward, BuiltInGameUnderRandomKeysMatchesStepByStep) {
    constexpr int32_t Frames = 10000;
    for (uint32_t seed : {1u, 2u}) {
        bool joystick = seed == 2;
        std::vector<uint16_t> keys = RandomKeys(seed, Frames, joystick);
        char name[32];
        std::snprintf(name, sizeof name, "seed %u", seed);
        ExpectSameWithAndWithout(
            name, [&] { PowerOnGame(joystick); }, Frames, keys);
    }
}

TEST(IdleFastForward, FuzzCorpusImagesMatchStepByStep) {
    // Each file: a 25,088-byte cartridge image, a set-up byte, one key byte a
    // frame (see tests/fuzz/cart_fuzz.cpp); here the image alone, with keys of
    // our own.
    constexpr size_t ImageSize = GameProgramSize + GamePatternSize;
    for (const char* file : {"built_in_game", "nop_sled", "ppu_exerciser", "random_code"}) {
        std::ifstream in(std::string(QUORIX_SOURCE_DIR) + "/tests/fuzz/corpus/" + file,
                         std::ios::binary);
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        ASSERT_GE(data.size(), 1u) << file;
        static uint8_t image[ImageSize];
        std::memset(image, 0xFF, sizeof image);
        std::memcpy(image, data.data(), std::min(data.size(), ImageSize));
        auto powerOn = [] {
            ResetAllModules();
            Double.RecordCalls = false;
            GameImage = {image, GameProgramSize, image + GameProgramSize};
            Form_StartUp();
        };
        ExpectSameWithAndWithout(file, powerOn, 300, RandomKeys(7, 300, false));
    }
}

TEST(IdleFastForward, WaitLoopsAndNearMissesMatchStepByStep) {
    // Programs at $C000; the NMI handler at $C100 counts in $10 unless the
    // program brings its own. Each runs 40 frames, the last 20 with keys
    // changing.
    constexpr uint8_t NmiOn[] = {0xA9, 0x80, 0x8D, 0x00, 0x20};  // LDA #$80, STA $2000
    struct Program {
        const char* name;
        std::vector<uint8_t> code;
        std::vector<uint8_t> nmi = {0xE6, 0x10, 0x40};  // INC $10 / RTI
    };
    auto withNmi = [&](const std::vector<uint8_t>& body) {
        std::vector<uint8_t> code(sizeof NmiOn + body.size());
        std::copy(std::begin(NmiOn), std::end(NmiOn), code.begin());
        std::copy(body.begin(), body.end(), code.begin() + sizeof NmiOn);
        return code;
    };
    const Program programs[] = {
        // C005: LDA $10 / C007: CMP $10 / BEQ C007 / INX / JMP C005
        {"wait for the NMI's count",
         withNmi({0xA5, 0x10, 0xC5, 0x10, 0xF0, 0xFC, 0xE8, 0x4C, 0x05, 0xC0})},
        // C000: BIT $2002 / BPL C000 / INX / JMP C000
        {"vertical-blank poll", {0x2C, 0x02, 0x20, 0x10, 0xFB, 0xE8, 0x4C, 0x00, 0xC0}},
        // C005: LDY #3 / LDX #0 / C009: BIT $2002 / BVS C014 / DEX / BNE C009 / DEY /
        // BNE C009 / C014: INC $20 / JMP C005
        {"sprite-0 poll with a timeout",
         withNmi({0xA0, 0x03, 0xA2, 0x00, 0x2C, 0x02, 0x20, 0x70, 0x06, 0xCA,
                  0xD0, 0xF8, 0x88, 0xD0, 0xF5, 0xE6, 0x20, 0x4C, 0x05, 0xC0})},
        // The same with a NOP, and with an LDA $10, in the loop: the scanline
        // ends fall on each of its instructions in turn.
        {"sprite-0 poll with a timeout and a NOP",
         withNmi({0xA0, 0x03, 0xA2, 0x00, 0x2C, 0x02, 0x20, 0x70, 0x07, 0xEA, 0xCA,
                  0xD0, 0xF7, 0x88, 0xD0, 0xF4, 0xE6, 0x20, 0x4C, 0x05, 0xC0})},
        {"sprite-0 poll with a timeout and a read",
         withNmi({0xA0, 0x03, 0xA2, 0x00, 0x2C, 0x02, 0x20, 0x70, 0x08, 0xA5, 0x10,
                  0xCA, 0xD0, 0xF6, 0x88, 0xD0, 0xF3, 0xE6, 0x20, 0x4C, 0x05, 0xC0})},
        // LDX #0 / DEX / BNE / LDY #0 / INY / BNE / LDY #$85 / DEY / BMI / LDX #$7E /
        // INX / BPL / LDY #$20 / DEY / BPL / JMP C000
        {"counters across N and Z",
         {0xA2, 0x00, 0xCA, 0xD0, 0xFD, 0xA0, 0x00, 0xC8, 0xD0, 0xFD, 0xA0, 0x85, 0x88, 0x30,
          0xFD, 0xA2, 0x7E, 0xE8, 0x10, 0xFD, 0xA0, 0x20, 0x88, 0x10, 0xFD, 0x4C, 0x00, 0xC0}},
        // C005: LDA #1 / C007: BNE C007 (the NMI breaks in and returns to it)
        {"branch to itself", withNmi({0xA9, 0x01, 0xD0, 0xFE})},
        // C005: LDA $10 / AND #3 / BNE C00E / CLC / BCC C005 / C00E: INX / JMP C005
        {"way out in the middle",
         withNmi({0xA5, 0x10, 0x29, 0x03, 0xD0, 0x03, 0x18, 0x90, 0xF7, 0xE8, 0x4C, 0x05, 0xC0})},
        // C005: NOP / LDA $10 / CMP $11 / SEC / BRA C005: never left, only
        // interrupted by the NMI.
        {"always branch", withNmi({0xEA, 0xA5, 0x10, 0xC5, 0x11, 0x38, 0x80, 0xF8})},
        // Near misses, none of them idle: a port read that moves the address,
        // a store, a counter reloaded, a counter compared, an indexed read,
        // the controller port.
        {"video-memory read", {0xA2, 0x10, 0xAD, 0x07, 0x20, 0xCA, 0xD0, 0xFA, 0x4C, 0x00, 0xC0}},
        {"sprite-memory read", {0xA2, 0x10, 0xAD, 0x04, 0x20, 0xCA, 0xD0, 0xFA, 0x4C, 0x00, 0xC0}},
        {"store in the loop", {0xA2, 0x00, 0x85, 0x30, 0xCA, 0xD0, 0xFB, 0x4C, 0x00, 0xC0}},
        {"counter reloaded", {0xA2, 0x05, 0xCA, 0xD0, 0xFB}},
        {"counter compared", {0xA2, 0x00, 0xE0, 0x03, 0xCA, 0xD0, 0xFB, 0x4C, 0x00, 0xC0}},
        // LDY #0 / CPY #$40 / DEY / BNE / JMP C000: C changes halfway down.
        {"counter Y compared", {0xA0, 0x00, 0xC0, 0x40, 0x88, 0xD0, 0xFB, 0x4C, 0x00, 0xC0}},
        {"indexed read", {0xA2, 0x00, 0xB5, 0x10, 0xCA, 0xD0, 0xFB, 0x4C, 0x00, 0xC0}},
        {"controller poll", {0xAD, 0x16, 0x40, 0x29, 0x01, 0xF0, 0xF9, 0xE8, 0x4C, 0x00, 0xC0}},
        // The loop DEX / BNE / JMP $C000 copied to $0200 and run there.
        {"loop in console RAM",
         {0xA9, 0xCA, 0x8D, 0x00, 0x02, 0xA9, 0xD0, 0x8D, 0x01, 0x02, 0xA9, 0xFD,
          0x8D, 0x02, 0x02, 0xA9, 0x4C, 0x8D, 0x03, 0x02, 0xA9, 0x00, 0x8D, 0x04,
          0x02, 0xA9, 0xC0, 0x8D, 0x05, 0x02, 0xA2, 0x00, 0x4C, 0x00, 0x02}},
        // A vertical-blank poll copied to $0200 (BIT $2002 / BPL $0200 / INX /
        // JMP $0200) whose port the NMI switches between $2002 and $2007: a
        // loop once found idle, changed in place into one that is not.
        {"loop in console RAM rewritten",
         {0xA9, 0x2C, 0x8D, 0x00, 0x02, 0xA9, 0x02, 0x8D, 0x01, 0x02, 0xA9, 0x20, 0x8D, 0x02,
          0x02, 0xA9, 0x10, 0x8D, 0x03, 0x02, 0xA9, 0xFB, 0x8D, 0x04, 0x02, 0xA9, 0xE8, 0x8D,
          0x05, 0x02, 0xA9, 0x4C, 0x8D, 0x06, 0x02, 0xA9, 0x00, 0x8D, 0x07, 0x02, 0xA9, 0x02,
          0x8D, 0x08, 0x02, 0xA9, 0x80, 0x8D, 0x00, 0x20, 0x4C, 0x00, 0x02},
         // LDA $0201 / EOR #$05 / STA $0201 / RTI
         {0xAD, 0x01, 0x02, 0x49, 0x05, 0x8D, 0x01, 0x02, 0x40}},
    };
    for (const Program& p : programs) {
        auto powerOn = [&] {
            std::vector<uint8_t> image(0x100 + p.nmi.size(), 0xEA);
            std::copy(p.code.begin(), p.code.end(), image.begin());
            std::copy(p.nmi.begin(), p.nmi.end(), image.begin() + 0x100);
            PowerOnWithProgram(image, 0xC000, 0xC100);
            Double.RecordCalls = false;
        };
        std::vector<uint16_t> keys(20, 0);  // nothing held, then random keys
        std::vector<uint16_t> random = RandomKeys(3, 20, false);
        keys.insert(keys.end(), random.begin(), random.end());
        ExpectSameWithAndWithout(p.name, powerOn, 40, keys);
    }
}

TEST(IdleFastForward, LoopEnteredWithOneRegisterOrFlagItSetsMatchesStepByStep) {
    // A loop whose one setting instruction stands after two NOPs, entered past
    // it with that register or flag different: the first whole iteration
    // changes it, and is not idle. Were it taken as idle, the scanline events
    // that land on the NOPs would see the value the loop was entered with.
    //   C000: LDA #$80 / STA $2000 / LDX #x / LDY #y / LDA #p / PHA / LDA #a /
    //         PLP / JMP entry
    //   loop: NOP / NOP / set / entry: NOP / BRA loop
    // The NMI handler drops its frame and enters the loop again:
    //   C100: PLA / PLA / PLA / JMP $C000
    struct Case {
        const char* name;
        std::vector<uint8_t> set;
        uint8_t a, x, y, p;
    };
    const Case cases[] = {
        {"A by LDA #$55", {0xA9, 0x55}, 0x12, 0, 0, 0x20},
        {"X by LDX #$55", {0xA2, 0x55}, 0, 0x12, 0, 0x20},
        {"Y by LDY #$55", {0xA0, 0x55}, 0, 0, 0x12, 0x20},
        {"C by SEC", {0x38}, 0, 0, 0, 0x20},
        {"Z by CMP #$12", {0xC9, 0x12}, 0x12, 0, 0, 0x21},
        {"I by SEI", {0x78}, 0, 0, 0, 0x20},
        {"D by SED", {0xF8}, 0, 0, 0, 0x20},
        {"V by CLV", {0xB8}, 0, 0, 0, 0x60},
        {"N by CMP #$13", {0xC9, 0x13}, 0x12, 0, 0, 0x20},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> code = {0xA9, 0x80, 0x8D, 0x00, 0x20, 0xA2, c.x,  0xA0, c.y,
                                     0xA9, c.p,  0x48, 0xA9, c.a,  0x28, 0x4C, 0x00, 0xC0};
        const int32_t loop = 0xC000 + static_cast<int32_t>(code.size());
        code.insert(code.end(), {0xEA, 0xEA});
        code.insert(code.end(), c.set.begin(), c.set.end());
        const int32_t entry = 0xC000 + static_cast<int32_t>(code.size());
        code[code.size() - c.set.size() - 2 - 2] = static_cast<uint8_t>(entry & 0xFF);
        code.push_back(0xEA);
        code.push_back(0x80);  // BRA loop
        code.push_back(
            static_cast<uint8_t>(loop - (0xC000 + static_cast<int32_t>(code.size()) + 1)));
        auto powerOn = [&] {
            std::vector<uint8_t> image(0x106, 0xEA);
            std::copy(code.begin(), code.end(), image.begin());
            const uint8_t nmi[] = {0x68, 0x68, 0x68, 0x4C, 0x00, 0xC0};
            std::copy(std::begin(nmi), std::end(nmi), image.begin() + 0x100);
            PowerOnWithProgram(image, 0xC000, 0xC100);
            Double.RecordCalls = false;
        };
        ExpectSameWithAndWithout(c.name, powerOn, 20, std::vector<uint16_t>(20, 0));
    }
}
