// Movement: the exits of the hero's place, the walk verb, the compass cross, travel by the
// minimap and the reachability search that travel uses.
#include <array>

#include "common/devices.h"
#include "engine/action/action.h"
#include "engine/board/board.h"
#include "engine/layout.h"
#include "engine/screens/play_screen.h"
#include "platform/host.h"

namespace action {

ExitFlagsState ExitFlags;

namespace {

using world::Place;

uint8_t ExitBits(Place p) { return world::World.Cell(p).exits % world::kVisitedMark; }

// One step of the hero. The map never opens an exit off the grid; one that bad data
// opens anyway leads nowhere, so the hero never stands outside the map.
bool StepTo(int dx, int dy) {
  auto& hero = world::World.Hero;
  const Place next{uint8_t(hero.x + dx), uint8_t(hero.y + dy)};
  if (!world::IsValidPlace(next)) return false;
  hero = next;
  return true;
}

void AfterMove() {
  Selection.FirstObject = 0;
  screens::ClearMessageBox();
  screens::RedrawPlace();
}

}  // namespace

void DecodeExits() {
  ExitFlags = {};
  int v = world::World.HeroCell().exits;
  if (v > world::kVisitedTest) v -= world::kVisitedMark;
  if (v >= world::kExitWest) {
    ExitFlags.West = true;
    v -= world::kExitWest;
  }
  if (v >= world::kExitSouth) {
    ExitFlags.South = true;
    v -= world::kExitSouth;
  }
  if (v >= world::kExitEast) {
    ExitFlags.East = true;
    v -= world::kExitEast;
  }
  if (v >= world::kExitNorth) ExitFlags.North = true;
}

void WalkWithVerb() {
  auto& host = platform::TheHost();
  for (;;) {
    board::Board.KeyCode = host.ReadKey();
    if (board::Board.KeyCode == platform::keys::kEscape) {
      // Escape leaves the walk without a step (a place without open exits would otherwise
      // keep the walk waiting for ever); the cursor stays on the walk verb. The object
      // picked before the walk is dropped with it, so its row is drawn unpressed too.
      board::Board.KeyCode = 0;
      screens::PlayScreen.FrameMode = screens::kFrameRaised;
      for (int row = 1; row <= layout::kBoardRows; ++row) screens::DrawBoardRow(row);
      board::Board.CursorColumn = 1;
      board::Board.CursorRow = 1;
      return;
    }
    if (board::Board.KeyCode != 0) continue;  // ordinary keys are ignored
    const uint8_t code = host.ReadKey();
    if (code == platform::keys::kUp && ExitFlags.North) {
      if (StepTo(0, -1)) break;
    } else if (code == platform::keys::kDown && ExitFlags.South) {
      if (StepTo(0, 1)) break;
    } else if (code == platform::keys::kLeft && ExitFlags.West) {
      if (StepTo(-1, 0)) break;
    } else if (code == platform::keys::kRight && ExitFlags.East) {
      if (StepTo(1, 0)) break;
    }
  }
  screens::RedrawPlace();
  board::Board.CursorColumn = 1;
  board::Board.CursorRow = 1;
}

void StepByCross(int mx, int my) {
  bool moved = false;
  if (layout::kNorthArm.Holds(mx, my) && ExitFlags.North) {
    moved = StepTo(0, -1);
  } else if (layout::kEastArm.Holds(mx, my) && ExitFlags.East) {
    moved = StepTo(1, 0);
  } else if (layout::kSouthArm.Holds(mx, my) && ExitFlags.South) {
    moved = StepTo(0, 1);
  } else if (layout::kWestArm.Holds(mx, my) && ExitFlags.West) {
    moved = StepTo(-1, 0);
  }
  if (moved) AfterMove();
}

void TravelByMap(int mx, int my) {
  devices::MouseWaitRelease();
  const Place target{uint8_t(layout::MinimapColumnAt(mx)), uint8_t(layout::MinimapRowAt(my))};
  if (!world::IsValidPlace(target) || !world::IsVisited(target)) return;
  if (!CanReach(target)) return;
  world::World.Hero = target;
  AfterMove();
}

// A depth-first search over open exits, each step using the exit of the place it leaves.
// A place is excluded only while it stands on the current path; the target is recognised
// when it is on top of the path with some exits left to try, so a target without exits is
// never reached. Places whose every way on has been tried once are remembered as finished,
// which gives the same answers without the search growing with every path through a large
// open area.
bool CanReach(Place target) {
  struct Entry {
    Place place;
    uint8_t remaining;  // exit bits not yet tried
  };
  std::array<Entry, world::kPlaceCount + 1> path;
  std::array<bool, world::kPlaceCount> finished{};
  std::array<bool, world::kPlaceCount> onPath{};
  auto index = [](Place p) { return world::MapIndex(p); };

  const Place start = world::World.Hero;
  path[0] = {start, ExitBits(start)};
  onPath[index(start)] = true;
  int depth = 1;
  while (depth > 0) {
    Entry& e = path[depth - 1];
    if (e.remaining == 0) {
      onPath[index(e.place)] = false;
      finished[index(e.place)] = true;
      --depth;
      continue;
    }
    if (e.place == target) return true;
    // Directions in the order west, south, east, north.
    static constexpr struct {
      uint8_t bit;
      int dx, dy;
    } kSearchDirections[] = {
        {world::kExitWest, -1, 0}, {world::kExitSouth, 0, 1}, {world::kExitEast, 1, 0}, {world::kExitNorth, 0, -1}};
    for (const auto& d : kSearchDirections) {
      if (!(e.remaining & d.bit)) continue;
      e.remaining &= uint8_t(~d.bit);
      const Place next{uint8_t(e.place.x + d.dx), uint8_t(e.place.y + d.dy)};
      // The map never opens an exit off the grid; bad data that does is not followed.
      if (!world::IsValidPlace(next)) continue;
      const int n = index(next);
      if (onPath[n] || finished[n]) continue;
      path[depth++] = {next, ExitBits(next)};
      onPath[n] = true;
      break;
    }
  }
  return false;
}

}  // namespace action
