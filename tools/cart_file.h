// Cartridge files for the headless runner: the program's own image layout
// (program data then pattern data) and iNES files of mapper 0.
#pragma once

#include <cstdint>
#include <string>

struct CartFileState {
    uint8_t Program[32768];  // what GameImage.ProgramData points at
    uint8_t Pattern[8192];
};
extern CartFileState CartFile;

// Reads an image and points GameImage at it. False with a one-line reason in
// *error when the file cannot be read or is neither layout.
bool CartFile_Load(const char* path, std::string* error);

// Writes the image GameImage holds as an iNES file (mapper 0, 32 KB program
// image with the fill below the program data, 8 KB pattern).
bool CartFile_WriteInes(const char* path, std::string* error);
