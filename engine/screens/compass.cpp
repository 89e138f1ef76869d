// The compass: the cross of arrows over the hero's exits and the panel that names the
// neighbouring places behind the open ones.
#include "common/graph.h"
#include "engine/action/action.h"
#include "engine/screens/play_screen.h"
#include "engine/screens/record_image.h"
#include "engine/world/game_data.h"

namespace screens {

namespace {

// CrossPictures entry n (1..9) at (x, y).
void PutCrossPicture(int n, int x, int y) {
  const world::CrossPicture& picture = world::Data.CrossPictures[size_t(n - 1)];
  PutRecordImage(x, y, picture.data(), picture.size());
}

// One direction: its flag, the picture places and numbers, the neighbour's offset and
// where its name goes.
struct Direction {
  bool action::ExitFlagsState::*open;
  int crossX, crossY;
  int openPicture, closedPicture;
  int dx, dy;
  int nameY;
};
// In the order the panel fills: north, south, east, west.
constexpr Direction kDirections[4] = {
    {&action::ExitFlagsState::North, 302, 6, 2, 6, 0, -1, 266},
    {&action::ExitFlagsState::South, 302, 66, 4, 8, 0, 1, 286},
    {&action::ExitFlagsState::East, 332, 36, 3, 7, 1, 0, 306},
    {&action::ExitFlagsState::West, 272, 36, 5, 9, -1, 0, 326},
};

// The cross draws its arms clockwise from north.
constexpr int kCrossOrder[4] = {0, 2, 1, 3};

}  // namespace

void DrawCross() {
  PutCrossPicture(1, 302, 36);
  for (int i : kCrossOrder) {
    const Direction& d = kDirections[i];
    PutCrossPicture(action::ExitFlags.*d.open ? d.openPicture : d.closedPicture, d.crossX, d.crossY);
  }
}

void DrawCompassPanel() {
  graph::setfillstyle(graph::kSolidFill, 1);
  graph::setcolor(9);
  graph::bar3d(420, 250, 566, 346, 0, 1);
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, 5);
  graph::settextjustify(graph::kCenterText, graph::kCenterText);
  graph::setcolor(9);
  graph::outtextxy(430, 265, "S");  // sever, north
  graph::outtextxy(430, 285, "J");  // jih, south
  graph::outtextxy(430, 305, "V");  // východ, east
  graph::outtextxy(430, 325, "Z");  // západ, west
}

// An exit that leads off the map (only damaged map data has one) names nothing.
void DrawNeighbourNames() {
  graph::setfillstyle(graph::kSolidFill, 1);
  graph::bar(438, 251, 565, 345);
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, 4);
  graph::setcolor(9);
  graph::settextjustify(graph::kCenterText, graph::kCenterText);
  const world::Place hero = world::World.Hero;
  for (const Direction& d : kDirections) {
    if (!(action::ExitFlags.*d.open)) continue;
    const world::Place next{uint8_t(hero.x + d.dx), uint8_t(hero.y + d.dy)};
    if (!world::IsValidPlace(next)) continue;
    graph::outtextxy(501, d.nameY, world::PlaceName(next));
  }
}

}  // namespace screens
