// Small picture fixtures set up the way a game does it: through the ports.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "hardware/nes_hardware.h"
#include "tests/power_on.h"

inline void PpuPowerOn() {
    PowerOnWithProgram({0xEA});
}

inline void VramSetAddress(int32_t address) {
    Bus_Read(0x2002);  // the next $2006 write is a first write
    Bus_Write(0x2006, static_cast<uint8_t>(address >> 8));
    Bus_Write(0x2006, static_cast<uint8_t>(address));
}

inline void VramWrite(int32_t address, std::initializer_list<uint8_t> bytes) {
    VramSetAddress(address);
    for (uint8_t b : bytes) Bus_Write(0x2007, b);
}

inline void VramFill(int32_t address, int32_t count, uint8_t value) {
    VramSetAddress(address);
    for (int32_t i = 0; i < count; ++i) Bus_Write(0x2007, value);
}

// A tile whose row r has the planes lo(r) and hi(r).
template <typename Lo, typename Hi>
void VramTile(int32_t patternBase, int32_t tile, Lo lo, Hi hi) {
    VramSetAddress(patternBase + tile * 16);
    for (int r = 0; r < 8; ++r) Bus_Write(0x2007, static_cast<uint8_t>(lo(r)));
    for (int r = 0; r < 8; ++r) Bus_Write(0x2007, static_cast<uint8_t>(hi(r)));
}

inline void PpuSetScroll(uint8_t x, uint8_t y) {
    Bus_Read(0x2002);
    Bus_Write(0x2005, x);
    Bus_Write(0x2005, y);
}

// Draws the background of one line over a cleared row (and the sprites of the
// line before); returns the row.
inline const uint8_t* DrawLine(int32_t line) {
    std::memset(Render.IndexFrame, 16, FramePixels);
    Ppu_DrawScanline(line);
    return &Render.IndexFrame[line * FrameWidth];
}
