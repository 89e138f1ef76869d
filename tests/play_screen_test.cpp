// The play screen pixel by pixel: cell frames and bevels, slot icons, the board rows, the
// corner cursor and its pacing, the minimap, the cross, the neighbour names, the place
// name and its split, the boxes, the whole place view, the background and the logo.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/devices.h"
#include "common/graph.h"
#include "common/packed_image.h"
#include "engine/action/action.h"
#include "engine/board/board.h"
#include "engine/core/flow.h"
#include "engine/screens/play_screen.h"
#include "engine/world/formats.h"
#include "engine/world/game_data.h"
#include "engine/world/world.h"
#include "platform/codepage.h"
#include "tests/support/headless.h"

using platform::Host;
using world::Place;

namespace {

// Colours of the test pictures.
constexpr int kVerbColours[10] = {1, 2, 3, 4, 5, 6, 9, 10, 11, 12};
constexpr int kItemColours[4] = {0, 13, 14, 15};  // items 1..3
constexpr int kCrossColour0 = 5;                   // cross picture n has colour 5 + n
constexpr int kPictureColour = 12;                 // the location picture

template <size_t N>
std::array<uint8_t, N> SolidPicture(int width, int height, int colour) {
  const std::vector<uint8_t> pixels(size_t(width * height), uint8_t(colour));
  const auto packed = graph::PackImage(width, height, pixels, N);
  std::array<uint8_t, N> record{};
  std::copy(packed.begin(), packed.end(), record.begin());
  return record;
}

// A clean world and small tables: icons 41 x 41 in one colour each, cross pictures
// 30 x 30, a cached location picture for picture number 0.
void ResetState() {
  core::ResetEngine();
  for (int v = 0; v < world::kVerbCount; ++v)
    world::Data.VerbIcons[size_t(v)] = SolidPicture<world::kIconImageSize>(41, 41, kVerbColours[v]);
  for (int i = 1; i <= 3; ++i)
    world::Data.ItemIcons[size_t(i)] =
        std::make_unique<world::IconImage>(SolidPicture<world::kIconImageSize>(41, 41, kItemColours[i]));
  for (int n = 1; n <= world::kCrossPictureCount; ++n)
    world::Data.CrossPictures[size_t(n - 1)] =
        SolidPicture<world::kCrossPictureSize>(30, 30, kCrossColour0 + n);
  world::Data.LocationPicture = std::make_unique<std::array<uint8_t, 1 + world::kLocationPictureSize>>();
  const auto picture = SolidPicture<world::kLocationPictureSize>(195, 95, kPictureColour);
  std::copy(picture.begin(), picture.end(), world::Data.LocationPicture->begin() + 1);
  world::Data.LocationPictureHeld = true;  // picture number 0, as every place has here
  board::Board.Pointer = {0, 600, 470};  // far from every cell
}

// Runs a drawing test in graphics mode on a headless host with a clean state.
void OnScreen(const std::function<void(Host&)>& body, std::vector<std::string> options = {}) {
  const int code = testing_support::RunHeadless(
      "",
      [&](Host& host) {
        int driver = 0, mode = 0;
        graph::initgraph(driver, mode, "");
        ResetState();
        body(host);
      },
      std::move(options));
  EXPECT_EQ(code, 0);
}

int Px(int x, int y) { return graph::getpixel(x, y); }

void Fill(int colour) {
  graph::setfillstyle(graph::kSolidFill, colour);
  graph::bar(0, 0, 639, 479);
}

// Pixels of one colour inside a rectangle (both corners included).
int Count(int colour, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += Px(x, y) == colour;
  return n;
}

std::vector<uint8_t> Snapshot(Host& host) { return {host.Pixels(), host.Pixels() + 640 * 480}; }

// ---- the cell ----

struct PixelCase {
  int x, y, colour;
};

TEST(CellFrame, RaisedCellThenPressedBevel) {
  // Cell (3, 2): origin (100, 50), box (170, 150)-(216, 196).
  const PixelCase raised[] = {
      {170, 150, 0}, {216, 196, 0}, {216, 150, 0}, {170, 196, 0},  // black outline
      {171, 151, 7}, {214, 151, 7}, {171, 194, 7},                 // upper and left bevel
      {215, 152, 0}, {215, 195, 0}, {172, 195, 0},                 // right and lower bevel
      {215, 151, 8}, {171, 195, 8}, {190, 170, 8}, {214, 194, 8},  // dark grey between
  };
  const PixelCase pressed[] = {
      {171, 151, 0}, {214, 151, 0}, {171, 194, 0},  // upper and left now dark
      {215, 152, 7}, {215, 195, 7}, {172, 195, 7},  // right and lower now light
      {215, 151, 8}, {171, 195, 8}, {190, 170, 8}, {170, 150, 0},
  };
  OnScreen([&](Host&) {
    Fill(5);
    screens::SetCellOrigin(3, 2);
    EXPECT_EQ(screens::PlayScreen.CellOriginX, 100);
    EXPECT_EQ(screens::PlayScreen.CellOriginY, 50);
    screens::PlayScreen.FrameMode = screens::kFrameRaised;
    screens::DrawCellFrame();
    for (const auto& p : raised) EXPECT_EQ(Px(p.x, p.y), p.colour) << "raised " << p.x << "," << p.y;
    EXPECT_EQ(Px(169, 150), 5);
    EXPECT_EQ(Px(217, 196), 5);
    screens::PlayScreen.FrameMode = screens::kFramePressed;
    screens::DrawCellFrame();
    for (const auto& p : pressed) EXPECT_EQ(Px(p.x, p.y), p.colour) << "pressed " << p.x << "," << p.y;
  });
}

TEST(CellFrame, PressedModeDrawsOnlyTheBevel) {
  OnScreen([](Host&) {
    Fill(5);
    screens::SetCellOrigin(1, 1);
    screens::PlayScreen.FrameMode = screens::kFramePressed;
    screens::DrawCellFrame();
    EXPECT_EQ(Px(71, 101), 0);
    EXPECT_EQ(Px(115, 145), 7);
    EXPECT_EQ(Px(70, 100), 5);  // no box
    EXPECT_EQ(Px(90, 120), 5);
    // Four lines of 44 pixels, each pair sharing its corner pixel.
    EXPECT_EQ(Count(0, 60, 90, 126, 156), 87);
    EXPECT_EQ(Count(7, 60, 90, 126, 156), 87);
  });
}

TEST(SlotIcon, EmptyIconAndMissingIcon) {
  OnScreen([](Host&) {
    Fill(5);
    screens::PlayScreen.FrameMode = screens::kFrameRaised;
    // Item 0 at (2, 3): a dark blue cell with a black outline, origin (50, 100).
    screens::DrawSlotIcon(2, 3, 0);
    EXPECT_EQ(Px(120, 200), 0);
    EXPECT_EQ(Px(166, 246), 0);
    EXPECT_EQ(Px(121, 201), 1);
    EXPECT_EQ(Px(143, 223), 1);
    EXPECT_EQ(Px(165, 245), 1);
    // Item 2 at (5, 2): raised frame, icon from (273, 153) to (313, 193).
    screens::DrawSlotIcon(5, 2, 2);
    EXPECT_EQ(Px(271, 151), 7);
    EXPECT_EQ(Px(273, 153), kItemColours[2]);
    EXPECT_EQ(Px(313, 193), kItemColours[2]);
    EXPECT_EQ(Px(314, 194), 8);
    // An item above 152 and an item whose icon was never loaded: the frame alone.
    for (world::ItemId item : {world::ItemId(200), world::ItemId(151)}) {
      screens::DrawSlotIcon(9, 1, item);
      EXPECT_EQ(Px(471, 101), 7) << int(item);
      EXPECT_EQ(Px(493, 123), 8) << int(item);
      EXPECT_EQ(Px(470, 100), 0) << int(item);
    }
  });
}

TEST(SlotIcon, OversizedIconHeaderDrawsOnlyWhatTheRecordHolds) {
  OnScreen([](Host&) {
    Fill(5);
    // A damaged record claiming 41 x 400 pixels: 41 rows fit in 993 bytes.
    auto icon = std::make_unique<world::IconImage>(SolidPicture<world::kIconImageSize>(41, 41, 14));
    (*icon)[2] = uint8_t(399 & 0xFF);
    (*icon)[3] = uint8_t(399 >> 8);
    world::Data.ItemIcons[1] = std::move(icon);
    screens::PlayScreen.FrameMode = screens::kFrameRaised;
    screens::DrawSlotIcon(1, 1, 1);
    EXPECT_EQ(Px(73, 143), 14);
    EXPECT_EQ(Px(73, 144), 8);  // nothing below the record's last row
  });
}

TEST(BoardRow, VerbsInventoryAndTheHeroPlace) {
  OnScreen([](Host&) {
    Fill(5);
    world::World.Hero = {3, 4};
    world::World.Inventory = {3, 0, 1};
    world::World.Cell({3, 4}).slots = {0, 2, 0, 0, 0, 0, 0, 0, 0, 1};
    screens::PlayScreen.FrameMode = screens::kFrameRaised;
    for (int r = 1; r <= 3; ++r) screens::DrawBoardRow(r);
    auto centre = [](int c, int r) { return Px(50 * (c - 1) + 93, 50 * (r - 1) + 123); };
    for (int c = 1; c <= 10; ++c) EXPECT_EQ(centre(c, 1), kVerbColours[c - 1]) << c;
    EXPECT_EQ(centre(1, 2), kItemColours[3]);
    EXPECT_EQ(centre(2, 2), 1);
    EXPECT_EQ(centre(3, 2), kItemColours[1]);
    for (int c = 4; c <= 10; ++c) EXPECT_EQ(centre(c, 2), 1) << c;
    EXPECT_EQ(centre(1, 3), 1);
    EXPECT_EQ(centre(2, 3), kItemColours[2]);
    EXPECT_EQ(centre(10, 3), kItemColours[1]);
    EXPECT_EQ(Px(566, 246), 0);  // the last cell's outline
    EXPECT_EQ(Px(567, 246), 5);  // the board ends at x 566
  });
}

// ---- the cursor ----

std::set<std::pair<int, int>> CursorPoints(int x0, int y0) {
  const int rel[20][2] = {{70, 100},  {71, 100},  {72, 100},  {70, 101},  {70, 102},
                          {116, 100}, {115, 100}, {114, 100}, {116, 101}, {116, 102},
                          {116, 146}, {115, 146}, {114, 146}, {116, 145}, {116, 144},
                          {70, 146},  {71, 146},  {72, 146},  {70, 145},  {70, 144}};
  std::set<std::pair<int, int>> points;
  for (auto& p : rel) points.insert({x0 + p[0], y0 + p[1]});
  return points;
}

std::set<std::pair<int, int>> PixelsOf(int colour) {
  std::set<std::pair<int, int>> points;
  for (int y = 0; y <= graph::kMaxY; ++y)
    for (int x = 0; x <= graph::kMaxX; ++x)
      if (Px(x, y) == colour) points.insert({x, y});
  return points;
}

TEST(Cursor, TwentyPixelsFivePerCorner) {
  OnScreen([](Host&) {
    Fill(1);
    screens::SetCellOrigin(4, 3);
    screens::DrawCursorMarks(15);
    EXPECT_EQ(PixelsOf(15), CursorPoints(150, 100));
    // FlashCursor sets the origin itself and ends in colour 0.
    Fill(1);
    screens::FlashCursor(7, 2);
    EXPECT_EQ(PixelsOf(0), CursorPoints(300, 50));
    Fill(1);
    screens::PulseCursor(10, 1);
    EXPECT_EQ(PixelsOf(0), CursorPoints(450, 0));
  });
}

TEST(Cursor, PulseAndFlashPaceTheWait) {
  OnScreen([](Host& host) {
    uint32_t start = host.Millis();
    screens::PulseCursor(2, 2);
    EXPECT_EQ(host.Millis() - start, 140u);
    start = host.Millis();
    screens::FlashCursor(2, 2);
    EXPECT_EQ(host.Millis() - start, 40u);
    start = host.Millis();
    screens::SetCellOrigin(1, 1);
    screens::PulseCursorHere();
    screens::FlashCursorHere();
    EXPECT_EQ(host.Millis() - start, 180u);
  });
}

TEST(Cursor, HidesThePointerOnlyNearTheCell) {
  // Cell (1, 1): the pointer is near strictly inside x 50..116, y 80..146.
  const struct {
    int x, y;
    bool near;
  } cases[] = {
      {51, 81, true},    {115, 145, true},  {93, 123, true},  {50, 100, false}, {116, 100, false},
      {100, 80, false},  {100, 146, false}, {49, 120, false}, {320, 240, false},
  };
  for (const auto& c : cases) {
    OnScreen([&](Host& host) {
      // The pointer starts hidden once: a step that hides and shows leaves it hidden, a step
      // that only shows makes it visible.
      ASSERT_FALSE(host.PointerShown());
      board::Board.Pointer = {0, uint16_t(c.x), uint16_t(c.y)};
      screens::SetCellOrigin(1, 1);
      screens::DrawCursorMarks(15);
      EXPECT_EQ(host.PointerShown(), !c.near) << c.x << "," << c.y;
    });
  }
  // Near another cell: the same band moved by the origin.
  OnScreen([](Host& host) {
    board::Board.Pointer = {0, 51 + 450, 81 + 100};
    screens::FlashCursor(10, 3);
    EXPECT_FALSE(host.PointerShown());
    board::Board.Pointer = {0, 51, 81};
    screens::FlashCursor(10, 3);
    EXPECT_TRUE(host.PointerShown());
  });
}

// ---- the minimap ----

TEST(Minimap, WallsOnTheClosedSides) {
  // Place (3, 4): square (494, 32)-(502, 40).
  const struct {
    uint8_t exits;
    bool west, south, east, north;  // a wall on that side
  } cases[] = {
      {64 + 15, false, false, false, false},
      {64, true, true, true, true},
      {64 + 1, true, true, true, false},
      {64 + 8 + 2, false, true, false, true},
      {64 + 4, true, false, true, true},
  };
  for (const auto& c : cases) {
    OnScreen([&](Host&) {
      screens::DrawMinimapFrame();
      world::World.Hero = {10, 10};
      world::World.Cell({3, 4}).exits = c.exits;
      screens::DrawMinimap();
      const int e = c.exits;
      EXPECT_EQ(Px(494, 36), c.west ? 9 : 0) << e;
      EXPECT_EQ(Px(498, 40), c.south ? 9 : 0) << e;
      EXPECT_EQ(Px(502, 36), c.east ? 9 : 0) << e;
      EXPECT_EQ(Px(498, 32), c.north ? 9 : 0) << e;
      EXPECT_EQ(Count(0, 495, 33, 501, 39), 49) << e;  // the black inside
      EXPECT_EQ(Px(493, 36), 1) << e;                  // nothing outside the square
      EXPECT_EQ(Px(503, 36), 1) << e;
    });
  }
}

TEST(Minimap, UnvisitedPlacesStayUndrawnAndTheHeroPlaceIsMarked) {
  OnScreen([](Host&) {
    screens::DrawMinimapFrame();
    world::World.Cell({3, 4}).exits = 64 + 2;  // visited, east open
    world::World.Cell({4, 4}).exits = 8;       // its neighbour, never visited
    world::World.Hero = {6, 7};
    world::World.Cell({6, 7}).exits = 4;
    screens::DrawMinimap();
    EXPECT_EQ(world::World.Cell({6, 7}).exits, 68);
    EXPECT_TRUE(world::IsVisited({6, 7}));
    EXPECT_EQ(world::World.Cell({4, 4}).exits, 8);
    EXPECT_EQ(Count(1, 504, 33, 510, 39), 49);  // (4, 4) keeps the frame's blue
    EXPECT_EQ(Count(1, 477, 6, 564, 93), 88 * 88 - 2 * 81);  // two squares drawn, no more
    // The hero's square: walls west, east and north; the mark on top, centred (525, 63).
    EXPECT_EQ(Px(525, 63), 11);
    for (auto [x, y] : {std::pair{523, 63}, {527, 63}, {525, 61}, {525, 65}}) EXPECT_EQ(Px(x, y), 9);
    EXPECT_EQ(Px(521, 63), 9);
    EXPECT_EQ(Px(525, 67), 0);
    // Drawing again changes nothing more.
    screens::DrawMinimap();
    EXPECT_EQ(world::World.Cell({6, 7}).exits, 68);
  });
}

// ---- the compass ----

TEST(Cross, PicturesFollowTheExitFlags) {
  const struct {
    action::ExitFlagsState flags;  // north, east, south, west
    int north, east, south, west;  // CrossPictures entries
  } cases[] = {
      {{true, true, true, true}, 2, 3, 4, 5},
      {{false, false, false, false}, 6, 7, 8, 9},
      {{true, false, false, true}, 2, 7, 8, 5},
      {{false, true, true, false}, 6, 3, 4, 9},
  };
  for (const auto& c : cases) {
    OnScreen([&](Host&) {
      action::ExitFlags = c.flags;
      screens::DrawCross();
      EXPECT_EQ(Px(302, 36), kCrossColour0 + 1);
      EXPECT_EQ(Px(331, 65), kCrossColour0 + 1);
      EXPECT_EQ(Px(302, 6), kCrossColour0 + c.north);
      EXPECT_EQ(Px(332, 36), kCrossColour0 + c.east);
      EXPECT_EQ(Px(361, 65), kCrossColour0 + c.east);
      EXPECT_EQ(Px(302, 66), kCrossColour0 + c.south);
      EXPECT_EQ(Px(331, 95), kCrossColour0 + c.south);
      EXPECT_EQ(Px(272, 36), kCrossColour0 + c.west);
      EXPECT_EQ(Px(301, 36), kCrossColour0 + c.west);
      EXPECT_EQ(Px(272, 6), 0);  // the corners stay as they were
    });
  }
}

// Ink of a neighbour name: light blue inside the line's band of the panel.
int NameInk(int y) { return Count(9, 438, y - 8, 565, y + 8); }

TEST(NeighbourNames, OnlyOpenExitsThatStayOnTheMap) {
  OnScreen([](Host&) {
    for (auto& name : world::Data.PlaceNames) name = "Place";
    screens::DrawCompassPanel();
    world::World.Hero = {5, 5};
    action::ExitFlags = {true, true, false, false};  // north, east
    screens::DrawNeighbourNames();
    EXPECT_GT(NameInk(266), 0);  // north
    EXPECT_EQ(NameInk(286), 0);  // south
    EXPECT_GT(NameInk(306), 0);  // east
    EXPECT_EQ(NameInk(326), 0);  // west
    // Every exit open at the corner (1, 1), as damaged map data could say: north and west
    // lead off the map and name nothing; the earlier names are wiped.
    world::World.Hero = {1, 1};
    action::ExitFlags = {true, true, true, true};
    screens::DrawNeighbourNames();
    EXPECT_EQ(NameInk(266), 0);
    EXPECT_GT(NameInk(286), 0);
    EXPECT_GT(NameInk(306), 0);
    EXPECT_EQ(NameInk(326), 0);
    // Each name is the one of the place it leads to, centred at x 501.
    world::World.Hero = {5, 5};
    world::Data.PlaceNames[(6 - 1) * 10 + (5 - 1)] = "WWWWWW";  // east of (5, 5)
    world::Data.PlaceNames[(5 - 1) * 10 + (6 - 1)] = "";        // south of it
    action::ExitFlags = {false, true, true, false};
    screens::DrawNeighbourNames();
    EXPECT_EQ(NameInk(286), 0);
    graph::settextstyle(graph::kSmallFont, graph::kHorizDir, 4);
    const int half = graph::textwidth("WWWWWW") / 2;
    EXPECT_EQ(Count(9, 438, 298, 501 - half - 2, 314), 0);
    EXPECT_EQ(Count(9, 501 + half + 2, 298, 565, 314), 0);
    EXPECT_GT(Count(9, 501 - half, 298, 501 - half + 4, 314), 0);
    // The letters on the panel's left stay.
    EXPECT_GT(Count(9, 422, 258, 437, 272), 0);
  });
}

TEST(CompassPanel, BoxAndLetters) {
  OnScreen([](Host&) {
    screens::DrawCompassPanel();
    EXPECT_EQ(Px(420, 250), 9);
    EXPECT_EQ(Px(566, 346), 9);
    EXPECT_EQ(Px(500, 300), 1);
    for (int y : {265, 285, 305, 325}) EXPECT_GT(Count(9, 422, y - 8, 437, y + 8), 0) << y;
  });
}

// ---- the place name ----

struct SplitCase {
  const char* name;
  const char* first;
  const char* rest;
};

TEST(PlaceName, SplitRule) {
  const SplitCase cases[] = {
      // L = 18, spaces at 6 and 13, target 9: the second space wins, though the first is
      // nearer, because the distance is compared with the position chosen so far.
      {"abcde fghijk lmnop", "abcde fghijk", "lmnop"},
      {"abc defghijklmn", "abc", "defghijklmn"},            // one space: always there
      {"abcdefghijklmnopqr stu", "abcdefghijklmno", "stu"},  // first line cut to 15
      {"abcdefghijklmnopqrst", "abcdefghijklmno", ""},      // no space
      {"abcdefgh ", "abcdefgh", ""},                        // a space at the end
      // Seven spaces: only the first six count, target 19 div 6 = 3, break at 13. Counting
      // the seventh would give target 2 and a break at 3.
      {"na u k o t v e mlyn", "na u k o t v", "e mlyn"},
      {"a b c d e f ghijklmnop qrs", "a b c d e f", "ghijklmnop qrs"},
  };
  for (const auto& c : cases) {
    const screens::NameSplit split = screens::SplitPlaceName(c.name);
    EXPECT_EQ(split.first, c.first) << c.name;
    EXPECT_EQ(split.rest, c.rest) << c.name;
  }
}

std::vector<int> NameBoxPixels() {
  std::vector<int> box;
  for (int y = 250; y <= 346; ++y)
    for (int x = 70; x <= 216; ++x) box.push_back(Px(x, y));
  return box;
}

// The box as DrawPlaceName should leave it: outline, fill and the given lines.
std::vector<int> ExpectedNameBox(const std::vector<std::pair<int, std::string>>& lines) {
  graph::setfillstyle(graph::kSolidFill, 1);
  graph::setcolor(9);
  graph::bar3d(70, 250, 216, 346, 0, 1);
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, 6);
  graph::settextjustify(graph::kCenterText, graph::kCenterText);
  for (const auto& [y, text] : lines) graph::outtextxy(144, y, text);
  return NameBoxPixels();
}

TEST(PlaceName, OneLineTwoLinesOrNothing) {
  OnScreen([](Host&) {
    graph::settextstyle(graph::kSmallFont, graph::kHorizDir, 6);
    const std::string one = "Hrad";
    // Spaces at 6, 14 and 16, target 7: the break is at 6.
    const std::string two = platform::Utf8ToKamenicky("Stará kovárna u brány");
    const std::string wide = "Velmi dlouhe jmeno mista u reky Vltavy";
    ASSERT_LT(graph::textwidth(one), 140);
    ASSERT_GE(graph::textwidth(two), 140);
    ASSERT_LT(graph::textwidth(two), 280);
    ASSERT_GE(graph::textwidth(wide), 280);
    const struct {
      std::string name;
      std::vector<std::pair<int, std::string>> lines;
    } cases[] = {
        {one, {{295, one}}},
        {two, {{280, platform::Utf8ToKamenicky("Stará")}, {310, platform::Utf8ToKamenicky("kovárna u brány")}}},
        {wide, {}},
        {"", {}},
    };
    for (const auto& c : cases) {
      Fill(4);
      const std::vector<int> expected = ExpectedNameBox(c.lines);
      Fill(4);
      screens::DrawPlaceName(c.name);
      EXPECT_EQ(NameBoxPixels(), expected) << c.name;
      EXPECT_EQ(Px(69, 250), 4);
    }
  });
}

// ---- boxes ----

TEST(Boxes, MessageBoxAndMinimapFrame) {
  OnScreen([](Host& host) {
    Fill(5);
    screens::ClearMessageBox();
    EXPECT_EQ(Px(70, 350), 9);
    EXPECT_EQ(Px(566, 460), 9);
    EXPECT_EQ(Px(300, 400), 1);
    EXPECT_EQ(Px(567, 460), 5);
    EXPECT_FALSE(host.PointerShown());  // hidden and shown again: as it was
    devices::MouseShow();
    screens::ClearMessageBox();
    EXPECT_TRUE(host.PointerShown());
    screens::DrawMinimapFrame();
    EXPECT_EQ(Px(476, 5), 9);
    EXPECT_EQ(Px(565, 94), 9);
    EXPECT_EQ(Px(520, 50), 1);
    EXPECT_EQ(Px(475, 5), 5);
  });
}

// ---- the whole board and the place view ----

TEST(Redraw, PlaceViewFromTheWorld) {
  OnScreen([](Host& host) {
    Fill(5);
    world::World.Hero = {4, 6};
    world::World.Cell({4, 6}).exits = 2 + 8;  // east and west, not yet visited
    world::World.Cell({4, 6}).slots[0] = 3;
    world::World.Inventory[9] = 1;
    world::Data.PlaceNames[(5 - 1) * 10 + (6 - 1)] = "East";
    world::Data.PlaceNames[(4 - 1) * 10 + (6 - 1)] = "Here";
    screens::PlayScreen.FrameMode = screens::kFramePressed;
    devices::MouseShow();
    screens::RedrawPlace();
    EXPECT_TRUE(host.PointerShown());
    EXPECT_EQ(screens::PlayScreen.FrameMode, screens::kFrameRaised);
    EXPECT_TRUE(action::ExitFlags.East && action::ExitFlags.West);
    EXPECT_FALSE(action::ExitFlags.North || action::ExitFlags.South);
    EXPECT_EQ(world::World.Cell({4, 6}).exits, 64 + 10);
    EXPECT_EQ(Px(302, 6), kCrossColour0 + 6);   // north closed
    EXPECT_EQ(Px(332, 36), kCrossColour0 + 3);  // east open
    EXPECT_EQ(Px(507, 54), 11);                 // the hero's mark on the minimap
    EXPECT_EQ(Px(93, 123), kVerbColours[0]);
    EXPECT_EQ(Px(543, 173), kItemColours[1]);  // inventory slot 10
    EXPECT_EQ(Px(93, 223), kItemColours[3]);   // the place's slot 1
    EXPECT_GT(NameInk(306), 0);
    EXPECT_EQ(NameInk(326), 0);  // west is open, but its place has no name
    EXPECT_GT(Count(9, 71, 251, 215, 345), 0);   // the place name
    EXPECT_EQ(Px(221, 251), kPictureColour);     // the location picture
    EXPECT_EQ(Px(415, 345), kPictureColour);
  });
}

TEST(Redraw, AfterCommandRunsThePlaceEvents) {
  OnScreen([](Host& host) {
    world::World.Hero = {4, 10};  // deadly whatever lies there
    world::World.Cell({4, 10}).exits = 1;
    board::Board.GameInProgress = true;
    const uint32_t start = host.Millis();
    screens::RedrawAfterCommand();
    EXPECT_TRUE(board::Board.StopWaiting);
    EXPECT_FALSE(board::Board.GameInProgress);
    EXPECT_GE(host.Millis() - start, 6000u);
    EXPECT_FALSE(host.PointerShown());  // balanced: hidden as it started
    EXPECT_TRUE(world::IsVisited({4, 10}));
  });
}

// ---- the background ----

// The stars as the generator gives them, x before y: 30 bright, then 20 dim.
struct Star {
  int x, y, line, centre;
};
std::vector<Star> ReplayStars(Host& host) {
  std::vector<Star> stars;
  for (int i = 0; i < 50; ++i) {
    const int x = int(host.Random(640));
    const int y = int(host.Random(480));
    stars.push_back(i < 30 ? Star{x, y, 9, 15} : Star{x, y, 3, 11});
  }
  return stars;
}

// The centre and the eight arm pixels of a star.
constexpr std::pair<int, int> kStarPixels[9] = {{0, 0},  {0, -2}, {0, -1}, {0, 1}, {0, 2},
                                                {-2, 0}, {-1, 0}, {1, 0},  {2, 0}};

bool CoveredBy(const Star& s, int x, int y) {
  return (x == s.x && y >= s.y - 2 && y <= s.y + 2) || (y == s.y && x >= s.x - 2 && x <= s.x + 2);
}

TEST(Background, FiftyStarsXBeforeY) {
  OnScreen(
      [](Host& host) {
        host.Randomize();
        screens::DrawBackground();
        const std::vector<uint8_t> first = Snapshot(host);
        host.Randomize();
        const std::vector<Star> stars = ReplayStars(host);
        // Every pixel of a star that no later star draws over shows that star's colour.
        int whole = 0;
        for (size_t i = 0; i < stars.size(); ++i) {
          const Star& s = stars[i];
          bool allSeen = true;
          for (auto [dx, dy] : kStarPixels) {
            const int x = s.x + dx, y = s.y + dy;
            if (x < 0 || x > graph::kMaxX || y < 0 || y > graph::kMaxY) continue;
            bool covered = false;
            for (size_t j = i + 1; j < stars.size(); ++j) covered = covered || CoveredBy(stars[j], x, y);
            if (covered) {
              allSeen = false;
              continue;
            }
            EXPECT_EQ(Px(x, y), dx == 0 && dy == 0 ? s.centre : s.line) << "star " << i;
          }
          whole += allSeen;
        }
        EXPECT_GE(whole, 45);
        // Nothing but the field and the stars' pixels.
        int ink = 0;
        for (int y = 0; y <= graph::kMaxY; ++y)
          for (int x = 0; x <= graph::kMaxX; ++x) {
            const int p = Px(x, y);
            EXPECT_TRUE(p == 1 || p == 9 || p == 15 || p == 3 || p == 11);
            ink += p != 1;
          }
        EXPECT_LE(ink, 50 * 9);
        EXPECT_GT(ink, 40 * 9);
        // A second call draws fresh positions over the whole screen.
        screens::DrawBackground();
        EXPECT_NE(Snapshot(host), first);
      },
      {"--seed", "1994"});
}

// ---- the logo ----

// Runs body with the current directory in a folder that holds logo.img as given.
int WithLogo(const std::string* bytes, const std::function<void(Host&, testing_support::TempDir&)>& body) {
  testing_support::TempDir dir;
  if (bytes) dir.Write("LOGO.IMG", *bytes);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const int code = testing_support::RunHeadless("", [&](Host& host) {
    int driver = 0, mode = 0;
    graph::initgraph(driver, mode, "");
    body(host, dir);
  });
  std::filesystem::current_path(previous);
  return code;
}

std::string LogoFile(int colour) {
  const auto packed = graph::PackImage(128, 102, std::vector<uint8_t>(128 * 102, uint8_t(colour)), 6534);
  return {packed.begin(), packed.end()};
}

TEST(Logo, DrawnAtItsCornerAndReadAnewEachTime) {
  const std::string logo = LogoFile(14);
  const int code = WithLogo(&logo, [](Host&, testing_support::TempDir& dir) {
    screens::DrawLogo();
    EXPECT_EQ(Px(70, 18), 14);
    EXPECT_EQ(Px(197, 119), 14);
    EXPECT_EQ(Px(198, 119), 0);
    EXPECT_EQ(Px(69, 18), 0);
    EXPECT_EQ(Px(70, 120), 0);
    dir.Write("LOGO.IMG", LogoFile(6));
    screens::DrawLogo();
    EXPECT_EQ(Px(100, 50), 6);
  });
  EXPECT_EQ(code, 0);
}

TEST(Logo, MissingOrShortFileEndsWithItsError) {
  const std::string shortLogo = LogoFile(14).substr(0, 6533);
  const struct {
    const std::string* bytes;
    int code;
  } cases[] = {{nullptr, 2}, {&shortLogo, 100}};
  for (const auto& c : cases) {
    bool returned = false;
    const int code = WithLogo(c.bytes, [&](Host&, testing_support::TempDir&) {
      screens::DrawLogo();
      returned = true;
    });
    EXPECT_EQ(code, c.code);
    EXPECT_FALSE(returned);
  }
}

}  // namespace
