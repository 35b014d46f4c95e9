/*
 * Loads a cartridge image into one static buffer and points GameImage at it, or writes what
 * GameImage holds as an iNES file. The loader tells the two layouts apart by the first four bytes,
 * not by the file name. Each layout is checked in full before anything is copied, so a failed load
 * leaves the previous image in place. A successful load overwrites the buffer that GameImage
 * already points into.
 */
#include "tools/cart_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gamedata/game_dat.h"
#include "tools/input_file.h"

// Static storage, so GameImage's pointers outlive the load call.
CartFileState CartFile;

namespace {

constexpr int32_t OwnLayoutSize = GameProgramSize + GamePatternSize;  // 25,088
constexpr int32_t InesHeaderSize = 16;
constexpr int32_t InesTrainerSize = 512;
constexpr int32_t PrgUnit = 16384;
constexpr int32_t ChrUnit = 8192;
const uint8_t InesMagic[4] = {'N', 'E', 'S', 0x1A};

// Nothing valid is larger than a 32 KB + 8 KB iNES file with a trainer.
constexpr size_t ImageMaxBytes = InesHeaderSize + InesTrainerSize + 2 * PrgUnit + ChrUnit;

// The bytes are copied to an unsigned type so that header values of 128 and above do not turn
// negative.
bool ReadWhole(const char* path, std::vector<uint8_t>* bytes, std::string* error) {
    std::string text;
    if (!InputFile_Read("image", path, ImageMaxBytes, &text, error)) return false;
    bytes->assign(text.begin(), text.end());
    return true;
}

bool LoadInes(const char* path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::string where = "image " + InputFile_Shown(path) + ": ";
    // Must come before the header fields are read; a matching file may hold only the four magic
    // bytes.
    if (bytes.size() < InesHeaderSize) {
        *error = where + "iNES header cut short";
        return false;
    }
    int prgUnits = bytes[4];
    int chrUnits = bytes[5];
    // Byte 6 holds the low four bits of the mapper number and byte 7 the high four: $10 and $40
    // give 65.
    int mapper = (bytes[6] >> 4) | (bytes[7] & 0xF0);
    bool trainer = bytes[6] & 0x04;
    if (mapper != 0) {
        *error = where + "iNES mapper " + std::to_string(mapper) + ", only mapper 0 is supported";
        return false;
    }
    // Two units fill CartFile.Program exactly, so this also bounds the copy below.
    if (prgUnits != 1 && prgUnits != 2) {
        *error = where + "iNES program size " + std::to_string(prgUnits * 16) +
                 " KB, expected 16 or 32 KB";
        return false;
    }
    if (chrUnits != 1) {
        *error = where + "iNES pattern size " + std::to_string(chrUnits * 8) + " KB, expected 8 KB";
        return false;
    }
    // A trainer sits between header and program, moving the program from offset 16 to 528.
    size_t prgAt = InesHeaderSize + (trainer ? InesTrainerSize : 0);
    size_t expected = prgAt + prgUnits * PrgUnit + ChrUnit;
    // An exact match keeps the copies inside the file: one program unit without a trainer needs 16
    // + 16384 + 8192 = 24592 bytes.
    if (bytes.size() != expected) {
        *error = where + "iNES file is " + std::to_string(bytes.size()) +
                 " bytes, its header says " + std::to_string(expected);
        return false;
    }
    // 16 KB of program are seen at both $8000 and $C000.
    std::memcpy(CartFile.Program, &bytes[prgAt], prgUnits * PrgUnit);
    if (prgUnits == 1) std::memcpy(CartFile.Program + PrgUnit, &bytes[prgAt], PrgUnit);
    std::memcpy(CartFile.Pattern, &bytes[prgAt + prgUnits * PrgUnit], ChrUnit);
    // The size is 32 KB even for a 16 KB program, which has just been doubled.
    GameImage = {CartFile.Program, 32768, CartFile.Pattern};
    return true;
}

}  // namespace

bool CartFile_Load(const char* path, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!ReadWhole(path, &bytes, error)) return false;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), InesMagic, 4) == 0)
        return LoadInes(path, bytes, error);
    if (bytes.size() != OwnLayoutSize) {
        *error = "image " + InputFile_Shown(path) + ": " + std::to_string(bytes.size()) +
                 " bytes and no iNES header; expected 25088 bytes (16896 of program, 8192 "
                 "of pattern) or an iNES file";
        return false;
    }
    std::memcpy(CartFile.Program, bytes.data(), GameProgramSize);
    std::memcpy(CartFile.Pattern, bytes.data() + GameProgramSize, GamePatternSize);
    GameImage = {CartFile.Program, GameProgramSize, CartFile.Pattern};
    return true;
}

bool CartFile_WriteInes(const char* path, std::string* error) {
    uint8_t header[InesHeaderSize] = {'N', 'E', 'S', 0x1A, 2, 1};
    uint8_t program[32768];
    std::memset(program, 0xFF, sizeof program);
    // Program data is aligned to the end of the 32 KB: 16896 bytes start at offset 15872, which is
    // $BE00, and end at $FFFF. ProgramSize must not exceed 32768.
    std::memcpy(program + sizeof program - GameImage.ProgramSize, GameImage.ProgramData,
                GameImage.ProgramSize);
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        *error = "cannot write " + InputFile_Shown(path) + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header &&
              std::fwrite(program, 1, sizeof program, f) == sizeof program &&
              std::fwrite(GameImage.PatternData, 1, GamePatternSize, f) == GamePatternSize;
    // fclose comes first so the file is closed even after a failed write; its result counts
    // because buffered data may only reach the disk here.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) *error = "cannot write " + InputFile_Shown(path);
    return ok;
}
