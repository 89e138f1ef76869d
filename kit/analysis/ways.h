// The ways the hero can move in a game, at best: the exits of the start map, the exits
// rules may open, the lock's south exit, and the special pair's carry to row 2 of his
// column. A rule counts once its items can be brought together at a place the hero
// reaches (carried, or lying there: at the start, put down, or added by a rule that
// counts), a spell once the spell book can be read; what rules remove or shut is not
// counted, so a way that is not found here is never there in the game.
#pragma once

#include <array>
#include <bitset>
#include <vector>

#include "engine/world/formats.h"
#include "engine/world/game_data.h"
#include "engine/world/world.h"
#include "kit/analysis/walks.h"

namespace kit {

struct WayRule {
  world::FateRecord r;
  int verb = 0;               // 2..9, or 10 for a pair rule
  world::ItemId picked = 0;   // the single rule's item, or the pair's lower item
  world::ItemId second = 0;   // the pair's higher item
};

struct Ways {
  std::array<uint8_t, world::kPlaceCount> exits{};  // exit bits that may be open at some time
  PlaceSet pairFrom{};   // where the special pair can be used
  PlaceSet reached{};    // the places the hero can reach from the start
  // How each reached place was first entered: kStart, an exit (kByExit + place * 4 +
  // direction of the place it leaves), the special pair (kByPair + the place it is used
  // at), or the lock (kByLock).
  std::array<int, world::kPlaceCount> enteredBy{};
  std::vector<bool> fires;  // for each rule: it can take effect
  std::array<bool, world::kItemIdCount> exists{};  // items that lie somewhere or are carried at some time
  static constexpr int kStart = -1, kByExit = 0, kByPair = 1000, kByLock = 2000;

  // The places from which some way leads to the place given.
  PlaceSet Leading(int to) const;
};

Ways FindWays(const world::WorldState& start, const world::GameData& tables, const std::vector<WayRule>& rules);

}  // namespace kit
