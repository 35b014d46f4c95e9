/*
 * Turns logged messages into seconds or into a Standard MIDI File with one track. Both uses go
 * through Tick, which counts scanlines from the start of frame 1, so the two agree on time.
 * MidiFile_Write builds the track in memory first, because its length in bytes must stand in the
 * header before it.
 */
#include "tools/midi_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/facts.h"

namespace {

constexpr int32_t ScanlinesPerFrame = 263;
constexpr double SecondsPerFrame = FramePeriodSeconds;
constexpr uint32_t MicrosecondsPerQuarter = FramePeriodMs * 1000;  // a quarter note a frame

// Frame 2, scanline 10 gives 1 * 263 + 10 = 273; start-up messages, with frame 0, all fall on tick
// 0.
int64_t Tick(const LoggedMidiMessage& m) {
    if (m.Frame <= 0) return 0;
    return static_cast<int64_t>(m.Frame - 1) * ScanlinesPerFrame + m.Scanline;
}

// Seven bits a byte, the highest group first, with bit 7 set on all but the last byte: 200 becomes
// 81 48 in hex.
void PutVarLen(std::vector<uint8_t>* out, uint32_t value) {
    uint8_t bytes[5];
    int n = 0;
    bytes[n++] = value & 0x7F;
    while (value >>= 7) bytes[n++] = 0x80 | (value & 0x7F);
    while (n) out->push_back(bytes[--n]);
}

void PutBig(std::vector<uint8_t>* out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out->push_back(static_cast<uint8_t>(value >> (i * 8)));
}

}  // namespace

int Midi_MessageLength(uint32_t message) {
    uint8_t kind = message & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
}

double Midi_MessageSeconds(const LoggedMidiMessage& m) {
    return static_cast<double>(Tick(m)) * SecondsPerFrame / ScanlinesPerFrame;
}

bool MidiFile_Write(const char* path, const std::vector<LoggedMidiMessage>& messages,
                    std::string* error) {
    std::vector<uint8_t> track;
    track.push_back(0);  // tempo at tick 0
    track.insert(track.end(), {0xFF, 0x51, 0x03});
    PutBig(&track, MicrosecondsPerQuarter, 3);
    int64_t last = 0;
    for (const LoggedMidiMessage& m : messages) {
        int64_t tick = Tick(m);
        // The file holds the time since the previous message, so the messages must come in time
        // order; a step back would wrap to a huge value.
        PutVarLen(&track, static_cast<uint32_t>(tick - last));
        last = tick;
        int length = Midi_MessageLength(m.Message);
        for (int i = 0; i < length; ++i)
            track.push_back(static_cast<uint8_t>(m.Message >> (i * 8)));
    }
    track.push_back(0);  // end of track
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
    PutBig(&file, 6, 4);
    PutBig(&file, 0, 2);  // format 0
    PutBig(&file, 1, 2);  // one track
    PutBig(&file, ScanlinesPerFrame, 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    PutBig(&file, static_cast<uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());

    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        *error = std::string("cannot write ") + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) *error = std::string("cannot write ") + path;
    return ok;
}
