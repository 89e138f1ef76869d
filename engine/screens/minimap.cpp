// The minimap: a 9 x 9 square for every visited place, light blue walls on its closed
// sides, and the hero's mark on top.
#include "common/graph.h"
#include "engine/colours.h"
#include "engine/layout.h"
#include "engine/screens/play_screen.h"
#include "engine/world/world.h"

namespace screens {

void DrawMinimapFrame() {
  graph::setcolor(colours::kFrameLine);
  graph::setfillstyle(graph::kSolidFill, colours::kBackground);
  const layout::Box& box = layout::kMinimapBox;
  graph::bar3d(box.left, box.top, box.right, box.bottom, 0, 1);
}

// Drawing the minimap is what marks the hero's place visited, deliberately: the place
// counts as visited from its first board redraw on, and travel by the minimap and the
// saved stories rely on that mark.
void DrawMinimap() {
  world::MarkVisited();
  graph::setfillstyle(graph::kEmptyFill, colours::kMinimapFloor);
  for (int y = 1; y <= world::kMapSide; ++y) {
    for (int x = 1; x <= world::kMapSide; ++x) {
      const world::Place p{uint8_t(x), uint8_t(y)};
      if (!world::IsVisited(p)) continue;
      int v = world::World.Cell(p).exits - world::kVisitedMark;
      const int left = layout::MinimapCellLeft(x), top = layout::MinimapCellTop(y);
      const int right = left + layout::kMinimapCellSize - 1, bottom = top + layout::kMinimapCellSize - 1;
      graph::setcolor(colours::kMinimapWall);
      graph::bar(left, top, right, bottom);
      if (v >= world::kExitWest) v -= world::kExitWest;
      else graph::line(left, top, left, bottom);
      if (v >= world::kExitSouth) v -= world::kExitSouth;
      else graph::line(left, bottom, right, bottom);
      if (v >= world::kExitEast) v -= world::kExitEast;
      else graph::line(right, top, right, bottom);
      if (v < world::kExitNorth) graph::line(left, top, right, top);
    }
  }
  const world::Place hero = world::World.Hero;
  const int half = layout::kMinimapCellSize / 2;
  DrawPlusMark(layout::MinimapCellLeft(hero.x) + half, layout::MinimapCellTop(hero.y) + half, colours::kHeroMarkLine,
               colours::kHeroMarkCentre);
}

}  // namespace screens
