// Walking over the map's open exits: the neighbour an exit leads to, the places the hero
// can walk between both ways (a strongly connected component of the exits), and the
// shortest walk from one place to another.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/world/world.h"
#include "kit/source/game_files.h"

namespace kit {

// A place's index in the map, as WorldState::Map (world::MapIndex).
inline int PlaceIndex(world::Place p) { return world::MapIndex(p); }
inline world::Place IndexPlace(int i) { return world::PlaceAtIndex(i); }

// The place an open exit of p leads to, or -1 (the exit is shut or leads off the map).
inline int ExitTarget(const world::WorldState& w, int place, int direction) {
  if (!(w.Map[size_t(place)].exits % 64 & (1 << direction))) return -1;
  const int x = place / world::kMapSide, y = place % world::kMapSide;  // from 0
  switch (direction) {
    case 0: return y > 0 ? place - 1 : -1;
    case 1: return x < world::kMapSide - 1 ? place + world::kMapSide : -1;
    case 2: return y < world::kMapSide - 1 ? place + 1 : -1;
    default: return x > 0 ? place - world::kMapSide : -1;
  }
}

using PlaceSet = std::array<bool, world::kPlaceCount>;

// The places the hero can walk to from place and back again through open exits.
PlaceSet WalkComponent(const world::WorldState& w, int place);
// The component's representative: its lowest place index.
int Representative(const PlaceSet& component);

// The directions of a shortest walk from one place to another through open exits (north
// first among equals); empty when they are the same place or no walk leads there.
std::vector<int> ShortestWalk(const world::WorldState& w, int from, int to);

}  // namespace kit
