// Eight pixels of one row handled as one 64-bit word, shared by the background
// and sprite renderers: byte i is the pixel i columns right of the first.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "hardware/nes_hardware.h"

static_assert(std::endian::native == std::endian::little,
              "the leftmost pixel of a word is its lowest byte");

constexpr uint64_t EveryByte = 0x0101010101010101ull;

// 0xFF in each byte whose low two bits are not both 0, else 0x00: the opaque
// pixels of decoded values, or the non-backdrop pixels of IndexFrame bytes.
inline uint64_t NonZeroBytes(uint64_t bytes) {
    return ((bytes | (bytes >> 1)) & EveryByte) * 0xFF;
}

// One plane's eight bits as bytes 0 or 1, bit 7 in the lowest byte: the
// decode of PatternDecode with the other plane 0, small enough to stay in the
// first-level cache. Built with PatternDecode.
extern uint64_t PlaneBits[256];

// A pattern row's eight pixel values 0..3 from its two planes, leftmost pixel
// (bit 7 of the planes) in the lowest byte.
inline uint64_t PixelWord(int32_t lo, int32_t hi) {
    return PlaneBits[lo] + (PlaneBits[hi] << 1);
}

// The same pixels mirrored: the leftmost is bit 0 of the planes.
inline uint64_t MirroredPixelWord(int32_t lo, int32_t hi) {
    return __builtin_bswap64(PixelWord(lo, hi));
}

inline uint64_t LoadWord(const void* at) {
    uint64_t word;
    std::memcpy(&word, at, 8);
    return word;
}

inline void StoreWord(void* at, uint64_t word) {
    std::memcpy(at, &word, 8);
}
