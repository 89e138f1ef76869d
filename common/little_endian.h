// 16-bit little-endian words, as every data file of the game stores them.
#pragma once

#include <cstdint>

namespace bytes {

inline uint16_t ReadWord(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

inline void WriteWord(uint8_t* p, uint16_t value) {
  p[0] = uint8_t(value);
  p[1] = uint8_t(value >> 8);
}

}  // namespace bytes
