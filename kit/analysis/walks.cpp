// Walking over open exits: components and shortest walks, as the solver and its way's
// writer need them.
#include "kit/analysis/walks.h"

#include <algorithm>

namespace kit {

namespace {

// In the order north, east, south, west, with y growing to the south, as ExitTarget has it; (d +
// 2) % kDirections is then the opposite direction.
constexpr int kDx[kDirections] = {0, 1, 0, -1}, kDy[kDirections] = {-1, 0, 1, 0};

// Breadth first from place, forward along exits or backward against them.
PlaceSet Reach(const world::WorldState& w, int place, bool forward) {
  PlaceSet seen{};
  // A place is queued only when it is first seen, so one entry per place is room enough.
  std::array<int, world::kPlaceCount> queue{};
  int head = 0, tail = 0;
  seen[size_t(place)] = true;
  queue[size_t(tail++)] = place;
  while (head < tail) {
    const int i = queue[size_t(head++)];
    const world::Place p = IndexPlace(i);
    for (int d = 0; d < kDirections; ++d) {
      const int nx = p.x + kDx[d], ny = p.y + kDy[d];
      if (nx < 1 || nx > world::kMapSide || ny < 1 || ny > world::kMapSide) continue;
      const int n = PlaceIndex({uint8_t(nx), uint8_t(ny)});
      // Backward, the exit tested is the neighbour's own one towards i: an exit may be open on one
      // side only, so i's exits do not tell whether the hero can come from there.
      const bool open = forward ? ExitTarget(w, i, d) == n : ExitTarget(w, n, (d + 2) % kDirections) == i;
      if (open && !seen[size_t(n)]) {
        seen[size_t(n)] = true;
        queue[size_t(tail++)] = n;
      }
    }
  }
  return seen;
}

}  // namespace

PlaceSet WalkComponent(const world::WorldState& w, int place) {
  PlaceSet there = Reach(w, place, true);
  const PlaceSet back = Reach(w, place, false);
  for (size_t i = 0; i < there.size(); ++i) there[i] = there[i] && back[i];
  return there;
}

int Representative(const PlaceSet& component) {
  // The component must not be empty; WalkComponent's always holds at least its own place.
  return int(std::find(component.begin(), component.end(), true) - component.begin());
}

std::vector<int> ShortestWalk(const world::WorldState& w, int from, int to) {
  if (from == to) return {};
  std::array<int, world::kPlaceCount> came{}, how{};
  came.fill(-1);
  std::array<int, world::kPlaceCount> queue{};
  int head = 0, tail = 0;
  // The start is its own predecessor, which marks it as seen; -1 means not reached yet.
  came[size_t(from)] = from;
  queue[size_t(tail++)] = from;
  // The search may stop once the target is seen, since breadth first sees each place first by a
  // shortest walk.
  while (head < tail && came[size_t(to)] < 0) {
    const int i = queue[size_t(head++)];
    for (int d = 0; d < kDirections; ++d) {
      const int n = ExitTarget(w, i, d);
      if (n < 0 || came[size_t(n)] >= 0) continue;
      came[size_t(n)] = i;
      how[size_t(n)] = d;
      queue[size_t(tail++)] = n;
    }
  }
  std::vector<int> walk;
  if (came[size_t(to)] < 0) return walk;
  // The steps are gathered from the target back to the start, hence the reversal after it.
  for (int i = to; i != from; i = came[size_t(i)]) walk.push_back(how[size_t(i)]);
  std::reverse(walk.begin(), walk.end());
  return walk;
}

}  // namespace kit
