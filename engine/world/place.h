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
constexpr int kItemIdCount = 256;  // every value an item byte can take, 0..255

// The exits byte of a place.
constexpr uint8_t kExitNorth = 1, kExitEast = 2, kExitSouth = 4, kExitWest = 8;
constexpr uint8_t kVisitedMark = 64;
// Where the game tells a marked byte from an unmarked one: deliberately 60, not 64, as it
// always has (marked above it, unmarked below); with exits bytes kept to 0..15 and 64..79
// the two agree.
constexpr uint8_t kVisitedTest = 60;

// Slot k (1..10) is slots[k - 1].
using Slots = std::array<ItemId, kSlots>;

struct Place {
  uint8_t x = 0, y = 0;  // 1..10; y grows southward
  bool operator==(const Place&) const = default;
};

// The two numberings of the map's places. The map file and every table by place (names,
// picture numbers, the world's cells) go column by column: (x, y) at index
// (x - 1) * 10 + (y - 1). The rules name a place by its number 1..100, row by row:
// (y - 1) * 10 + x.
constexpr int MapIndex(Place p) { return (p.x - 1) * kMapSide + (p.y - 1); }
constexpr int MapIndex(int x, int y) { return (x - 1) * kMapSide + (y - 1); }
constexpr Place PlaceAtIndex(int index) { return Place{uint8_t(index / kMapSide + 1), uint8_t(index % kMapSide + 1)}; }
constexpr int PlaceNumber(Place p) { return (p.y - 1) * kMapSide + p.x; }
constexpr int PlaceNumber(int x, int y) { return (y - 1) * kMapSide + x; }

}  // namespace world
