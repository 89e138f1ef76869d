// The world's vocabulary: item numbers, places on the 10 x 10 map, slot rows and the bits
// of a place's exits byte.
#pragma once

#include <array>
#include <cstdint>

namespace world {

using ItemId = uint8_t;  // 0 = no item; the game's items are 1..150 (icons up to 152)

constexpr int kSlots = 10;       // item slots of a place, and of the inventory
constexpr int kMapSide = 10;     // x and y run 1..10
constexpr int kPlaceCount = 100;

// The exits byte of a place.
constexpr uint8_t kExitNorth = 1, kExitEast = 2, kExitSouth = 4, kExitWest = 8;
constexpr uint8_t kVisitedMark = 64;

// Slot k (1..10) is slots[k - 1].
using Slots = std::array<ItemId, kSlots>;

struct Place {
  uint8_t x = 0, y = 0;  // 1..10; y grows southward
  bool operator==(const Place&) const = default;
};

}  // namespace world
