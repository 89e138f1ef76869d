// The compass: the cross of arrows over the hero's exits and the panel that names the
// neighbouring places behind the open ones.
#include "common/graph.h"
#include "engine/action/action.h"
#include "engine/colours.h"
#include "engine/layout.h"
#include "engine/screens/play_screen.h"
#include "engine/world/game_data.h"

namespace screens {

namespace {

// CrossPictures entry n (1..9) at (x, y).
void PutCrossPicture(int n, int x, int y) {
  const world::CrossPicture& picture = world::Data.CrossPictures[size_t(n - 1)];
  graph::putimage(x, y, picture.data(), graph::kCopyPut, picture.size());
}

// One direction: its flag, the picture places and numbers, the neighbour's offset and
// where its name goes.
struct Direction {
  bool action::ExitFlagsState::*open;
  layout::Point cross;
  int openPicture, closedPicture;
  int dx, dy;
  int nameY;
};
// In the order the panel fills: north, south, east, west.
constexpr Direction kPanelDirections[4] = {
    {&action::ExitFlagsState::North, layout::kCrossNorth, 2, 6, 0, -1, layout::kNorthLineY},
    {&action::ExitFlagsState::South, layout::kCrossSouth, 4, 8, 0, 1, layout::kSouthLineY},
    {&action::ExitFlagsState::East, layout::kCrossEast, 3, 7, 1, 0, layout::kEastLineY},
    {&action::ExitFlagsState::West, layout::kCrossWest, 5, 9, -1, 0, layout::kWestLineY},
};

// The cross draws its arms clockwise from north.
constexpr int kCrossOrder[4] = {0, 2, 1, 3};

}  // namespace

void DrawCross() {
  PutCrossPicture(1, layout::kCrossCentre.x, layout::kCrossCentre.y);
  for (int i : kCrossOrder) {
    const Direction& d = kPanelDirections[i];
    PutCrossPicture(action::ExitFlags.*d.open ? d.openPicture : d.closedPicture, d.cross.x, d.cross.y);
  }
}

void DrawCompassPanel() {
  graph::setfillstyle(graph::kSolidFill, colours::kBackground);
  graph::setcolor(colours::kFrameLine);
  const layout::Box& box = layout::kCompassPanel;
  graph::bar3d(box.left, box.top, box.right, box.bottom, 0, 1);
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, layout::kCompassLetterSize);
  graph::settextjustify(graph::kCenterText, graph::kCenterText);
  graph::setcolor(colours::kCompassText);
  // The letters stand one pixel above their neighbour's name.
  graph::outtextxy(layout::kCompassLetterX, layout::kNorthLineY - 1, "S");  // sever, north
  graph::outtextxy(layout::kCompassLetterX, layout::kSouthLineY - 1, "J");  // jih, south
  graph::outtextxy(layout::kCompassLetterX, layout::kEastLineY - 1, "V");   // východ, east
  graph::outtextxy(layout::kCompassLetterX, layout::kWestLineY - 1, "Z");   // západ, west
}

// An exit that leads off the map (only damaged map data has one) names nothing.
void DrawNeighbourNames() {
  graph::setfillstyle(graph::kSolidFill, colours::kBackground);
  // The panel inside its frame, right of the letters.
  const layout::Box& panel = layout::kCompassPanel;
  graph::bar(layout::kNeighbourPanelLeft, panel.top + 1, panel.right - 1, panel.bottom - 1);
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, layout::kNeighbourNameSize);
  graph::setcolor(colours::kCompassText);
  graph::settextjustify(graph::kCenterText, graph::kCenterText);
  const world::Place hero = world::World.Hero;
  for (const Direction& d : kPanelDirections) {
    if (!(action::ExitFlags.*d.open)) continue;
    const world::Place next{uint8_t(hero.x + d.dx), uint8_t(hero.y + d.dy)};
    if (!world::IsValidPlace(next)) continue;
    graph::outtextxy(layout::kNeighbourNameX, d.nameY, world::PlaceName(next));
  }
}

}  // namespace screens
