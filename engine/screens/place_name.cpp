// The place name box: one line, two lines split at a space, or nothing for a name too
// wide for two lines.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "common/graph.h"
#include "engine/colours.h"
#include "engine/layout.h"
#include "engine/screens/play_screen.h"

namespace screens {

namespace {

constexpr size_t kSpaceTable = 6;        // spaces whose positions are kept
constexpr size_t kFirstLineLimit = 15;   // characters of a split name's first line
constexpr int kNoBreak = 250;            // the break position of a name without spaces

}  // namespace

// Only the first six spaces are kept, and n counts only those. The loop compares each
// space's distance from the target with the position chosen so far, not with that
// position's distance: deliberate, it is how the game has always broken its names.
NameSplit SplitPlaceName(std::string_view name) {
  std::array<int, kSpaceTable> spaces{};
  size_t n = 0;
  for (size_t i = 0; i < name.size() && n < kSpaceTable; ++i) {
    if (name[i] == ' ') spaces[n++] = int(i) + 1;
  }
  const int length = int(name.size());
  int b = kNoBreak;
  if (n > 0) {
    const int target = length / int(n);
    for (size_t j = 0; j < n; ++j) {
      if (std::abs(spaces[j] - target) < b) b = spaces[j];
    }
  }
  NameSplit split;
  split.first = name.substr(0, std::min<size_t>(size_t(b - 1), kFirstLineLimit));
  if (b < length) split.rest = name.substr(size_t(b));
  return split;
}

void DrawPlaceName(std::string_view name) {
  graph::setfillstyle(graph::kSolidFill, colours::kBackground);
  graph::setcolor(colours::kFrameLine);
  const layout::Box& box = layout::kPlaceNameBox;
  graph::bar3d(box.left, box.top, box.right, box.bottom, 0, 1);
  graph::setcolor(colours::kPlaceName);
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, layout::kBoxTextSize);
  graph::settextjustify(graph::kCenterText, graph::kCenterText);
  const unsigned lines = unsigned(graph::textwidth(name)) / layout::kPlaceNameLineWidth;
  if (lines == 0) {
    graph::outtextxy(layout::kPlaceNameX, layout::kPlaceNameY, name);
  } else if (lines == 1) {
    const NameSplit split = SplitPlaceName(name);
    graph::outtextxy(layout::kPlaceNameX, layout::kPlaceNameFirstY, split.first);
    graph::outtextxy(layout::kPlaceNameX, layout::kPlaceNameSecondY, split.rest);
  }
  // Two lines' width or more: the box stays empty.
}

}  // namespace screens
