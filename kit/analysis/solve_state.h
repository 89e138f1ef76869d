// The solver's states: a world brought into a canonical form that keeps only what can
// change the story's future, packed into a few bytes as the difference from the start.
//
// What the canonical form leaves out, each exact for the engine's rules:
// - the hero's place within the places he can walk between both ways (his component): the
//   state keeps the component's representative; walking is free;
// - visited marks (only travel reads them), except the lock's place, whose whole byte the
//   lock tests: it is set once the lock's place lies in the hero's component, since the
//   hero can walk there and the mark only ever lets the lock open;
// - the order of the items packed at the front of the inventory (commands pick them by
//   slot either way, and every slot operation treats them alike);
// - which levers of the combination lock are up, when they are private to the lock (see
//   LeversPrivate): only how many differ from the code matters, and once the lock can no
//   longer open (it is open, and no rule sets its exits) not even that.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/action/action.h"
#include "engine/world/game_data.h"
#include "kit/analysis/walks.h"

namespace kit {

// Calls f(i) for each place i whose cell (exits and slots) differs between two worlds, in
// order. Most cells do not differ: the maps are compared in blocks of 32 bytes, and only
// the cells a differing block touches are compared one by one.
template <typename F>
void ForEachChangedPlace(const world::WorldState& a, const world::WorldState& b, F&& f) {
  static_assert(sizeof(world::MapCell) == 1 + world::kSlots &&
                sizeof(a.Map) == world::kPlaceCount * sizeof(world::MapCell));
  constexpr size_t kCell = sizeof(world::MapCell), kMapBytes = sizeof(a.Map), kBlock = 32;
  const auto* p = reinterpret_cast<const uint8_t*>(a.Map.data());
  const auto* q = reinterpret_cast<const uint8_t*>(b.Map.data());
  size_t next = 0;  // the first place not compared yet
  auto upTo = [&](size_t last) {
    for (; next <= last; ++next)
      if (std::memcmp(p + next * kCell, q + next * kCell, kCell) != 0) f(next);
  };
  for (size_t at = 0; at + kBlock <= kMapBytes; at += kBlock) {
    if (std::memcmp(p + at, q + at, kBlock) == 0) continue;
    next = std::max(next, at / kCell);
    upTo((at + kBlock - 1) / kCell);
  }
  next = std::max(next, (kMapBytes / kBlock * kBlock) / kCell);  // the bytes after the last whole block
  upTo(world::kPlaceCount - 1);
}

class StateCodec {
 public:
  // start: the world of a new game with its CodeFlags.
  // leverClasses: merge the states of private levers (LeversPrivate) as told below.
  StateCodec(const world::WorldState& start, const world::GameData& tables, const action::RuleSource& rules,
             bool leverClasses = true);

  // Brings w into the canonical form for a hero whose component is the given one.
  void Canonical(world::WorldState& w, const PlaceSet& component) const;
  // The bytes of a canonical world with its representative place and free-slot search.
  void Pack(const world::WorldState& w, int representative, uint8_t lastFree, std::string& out) const;
  // The world back, the hero on the representative place.
  void Unpack(std::string_view bytes, world::WorldState& w, int& representative, uint8_t& lastFree) const;

  // The lock's levers are private: they fill its ten slots and lie nowhere else, cannot be
  // taken, no pair names them, no rule adds or removes them, and their own rules only show
  // messages or turn one lever into the other (the same verb turning either way).
  bool LeversPrivate() const { return leversPrivate_; }
  // Besides, no rule sets the lock's exits: once it is open it stays open.
  bool LockStaysOpen() const { return lockStaysOpen_; }

 private:
  void Levers(world::WorldState& w) const;

  world::WorldState base_;  // the start in canonical form
  bool leversPrivate_ = false, lockStaysOpen_ = false;
};

}  // namespace kit
