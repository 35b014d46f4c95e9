// Standard MIDI Files of the short messages a run sends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A message as the runner logs it: the frame in progress (0 during start-up,
// then 1, 2, ...) and the scanline whose cycles were being spent.
struct LoggedMidiMessage {
    int32_t Frame;
    int32_t Scanline;
    uint32_t Message;  // status in bits 0-7, data bytes in 8-15 and 16-23
};

// Bytes in a short message: 2 for program change and channel pressure, 3 otherwise.
int Midi_MessageLength(uint32_t message);

// Seconds from the start of frame 1: 18 ms a frame, spread evenly over its 263
// scanlines. Start-up messages are at 0.
double Midi_MessageSeconds(const LoggedMidiMessage& m);

// Format 0, one track; one tick is one scanline (division 263 ticks a quarter
// note at 18,000 microseconds a quarter note, i.e. 18 ms a frame).
bool MidiFile_Write(const char* path, const std::vector<LoggedMidiMessage>& messages,
                    std::string* error);
