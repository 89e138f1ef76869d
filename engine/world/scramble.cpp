// The ".ctx" line scramble: stored = plain + d(i) mod 256.
#include "engine/world/scramble.h"

#include <array>

namespace world {
namespace {

constexpr std::array<int, 7> kOffsets = {3, 1, 4, 1, 5, 9, 2};

}  // namespace

// Positions count from 1: position 8 gives index 7 % 7 = 0, so offset 3 as at position 1.
int ScrambleOffset(size_t position) { return kOffsets[(position - 1) % kOffsets.size()]; }

std::string ScrambleLine(std::string_view plain) {
  std::string out(plain);
  for (size_t i = 0; i < out.size(); ++i) out[i] = char(uint8_t(uint8_t(out[i]) + ScrambleOffset(i + 1)));
  return out;
}

std::string UnscrambleLine(std::string_view stored) {
  std::string out(stored);
  // The cast to uint8_t wraps below zero: 254 + 3 is stored as 1, and 1 - 3 = -2 becomes 254
  // again.
  for (size_t i = 0; i < out.size(); ++i) out[i] = char(uint8_t(uint8_t(out[i]) - ScrambleOffset(i + 1)));
  return out;
}

}  // namespace world
