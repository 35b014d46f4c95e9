// Game_Dat: the console's base colours and the cartridge image.
#pragma once

#include <cstdint>

constexpr int32_t GameProgramSize = 16896;  // PrgImage offsets $3E00-$7FFF
constexpr int32_t GamePatternSize = 8192;

// The console's 64 colours, component by component: 64 reds, 64 greens, 64 blues.
extern const uint8_t BaseColourData[192];

// The built-in game, assembled from game/ at build time.
extern const uint8_t BuiltInProgram[GameProgramSize];
extern const uint8_t BuiltInPattern[GamePatternSize];

// Where Cart_LoadImage takes the image from. By default the built-in game; a
// tool may point these at another image of the same layout, or at a whole
// 32 KB program image (CartProgramSize 32768), which then fills PrgImage entirely.
struct CartSource {
    const uint8_t* ProgramData;
    int32_t ProgramSize;         // 16896 or 32768; copied to the top of PrgImage
    const uint8_t* PatternData;  // 8192 bytes
};
extern CartSource GameImage;
