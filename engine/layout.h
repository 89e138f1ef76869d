// The play screen's fixed layout and that of what is drawn over it (the game menu's label,
// the end box, the Load/Save screen): every box, board band, click region and text size,
// under the names the screens use. The drawing, the input, the Load/Save screen and the
// authoring kit's click scripts all take their coordinates from here.
#pragma once

namespace layout {

// A box drawn with bar3d: both corners belong to it.
struct Box {
  int left, top, right, bottom;
};

// A click region: every bound is exclusive, as the pointer tests were written.
struct Region {
  int left, top, right, bottom;
  constexpr bool Holds(int x, int y) const { return x > left && x < right && y > top && y < bottom; }
  constexpr int CentreX() const { return (left + right) / 2; }
  constexpr int CentreY() const { return (top + bottom) / 2; }
};

// ---- the board ----
// Cells stand 50 pixels apart. CellOrigin is the offset of a cell from the cell box at
// (70, 100): board cell (c, r) has CellOrigin (50 (c - 1), 50 (r - 1)).
constexpr int kCellPitch = 50;
constexpr int kBoardColumns = 10;
constexpr int kBoardRows = 3;   // verbs, inventory, items here
constexpr int kVerbRow = 1, kInventoryRow = 2, kPlaceRow = 3;  // verb c stands in column c
constexpr int kBandRows = 6;    // rows 4..6 serve the Load/Save screen

struct CellOrigin {
  int x, y;
};
constexpr CellOrigin BoardCellOrigin(int column, int row) {
  return {kCellPitch * (column - 1), kCellPitch * (row - 1)};
}

// Relative to CellOrigin.
constexpr Box kCellBox{70, 100, 116, 146};   // 47 pixels a side
constexpr int kIconLeft = 73, kIconTop = 103;
// The cursor hides the pointer when it lies strictly inside this, relative to CellOrigin.
constexpr Region kCursorNear{50, 80, 116, 146};

constexpr Box kActionBoard{70, 100, 566, 246};

// The bands are the inside of the cell boxes: their outlines and the gaps between cells
// belong to no band.
constexpr bool InBand(int value, int boxStart, int index) {
  const int low = boxStart + kCellPitch * (index - 1);
  return value > low && value < low + (kCellBox.right - kCellBox.left);
}
// 1..10, or 0 when no column band holds x.
constexpr int BoardColumnAt(int x) {
  for (int c = 1; c <= kBoardColumns; ++c)
    if (InBand(x, kCellBox.left, c)) return c;
  return 0;
}
// 1..6, or 0 when no row band holds y.
constexpr int BoardRowAt(int y) {
  for (int r = 1; r <= kBandRows; ++r)
    if (InBand(y, kCellBox.top, r)) return r;
  return 0;
}
// The middle of board cell (c, r): where a click picks it.
constexpr int CellCentreX(int column) { return kCellPitch * (column - 1) + (kCellBox.left + kCellBox.right) / 2; }
constexpr int CellCentreY(int row) { return kCellPitch * (row - 1) + (kCellBox.top + kCellBox.bottom) / 2; }

// ---- the boxes below the board ----
constexpr Box kPlaceNameBox{70, 250, 216, 346};
// A place name is written centred at x 144: on one line at y 295 when it is narrower than
// 140 pixels, else split over two at y 280 and 310; from 280 pixels on it is not shown.
constexpr int kPlaceNameX = 144, kPlaceNameY = 295, kPlaceNameFirstY = 280, kPlaceNameSecondY = 310;
constexpr unsigned kPlaceNameLineWidth = 140;
constexpr Box kPictureFrame{220, 250, 416, 346};
constexpr int kPictureLeft = 221, kPictureTop = 251;
constexpr Box kCompassPanel{420, 250, 566, 346};
constexpr Box kMessageBox{70, 350, 566, 460};

// ---- the compass cross ----
constexpr Region kCrossRegion{271, 5, 363, 97};
constexpr Region kNorthArm{305, 5, 329, 39};
constexpr Region kEastArm{329, 39, 364, 63};   // the cross region ends it at x = 362
constexpr Region kSouthArm{305, 63, 329, 97};
constexpr Region kWestArm{271, 39, 305, 63};
struct Point {
  int x, y;
};
// Where the nine 30 x 30 pieces go: the centre, then north, east, south and west.
constexpr Point kCrossCentre{302, 36};
constexpr Point kCrossNorth{302, 6}, kCrossEast{332, 36}, kCrossSouth{302, 66}, kCrossWest{272, 36};

// ---- the minimap ----
constexpr Box kMinimapBox{476, 5, 565, 94};
constexpr Region kMinimapRegion{475, 4, 566, 95};
// The 9 x 9 square of place (x, y): columns 467 + 9x .. 475 + 9x, rows 9y - 4 .. 9y + 4.
constexpr int MinimapCellLeft(int x) { return 467 + 9 * x; }
constexpr int MinimapCellTop(int y) { return 9 * y - 4; }
constexpr int kMinimapCellSize = 9;
// The place a click at (mx, my) inside the minimap region aims at.
constexpr int MinimapColumnAt(int mx) { return int(unsigned(mx - 467) / 9u); }
constexpr int MinimapRowAt(int my) { return int(unsigned(my + 4) / 9u); }

// ---- the compass panel's texts ----
constexpr int kCompassLetterX = 430;
constexpr int kNeighbourNameX = 501;
constexpr int kNeighbourPanelLeft = 438;  // the names are cleared from here to the frame
constexpr int kNorthLineY = 266, kSouthLineY = 286, kEastLineY = 306, kWestLineY = 326;

// ---- the message box's two lines ----
constexpr Point kCommandLineAt{321, 380};  // its shadow one pixel right and down
constexpr Point kMessageAt{321, 420};

// ---- the Load/Save screen ----
// The hatched panel grows from the middle of the screen: step i (0..200) fills the rows
// kStoryPanelMiddle - 1 - i .. kStoryPanelMiddle - i and kStoryPanelMiddle - 1 + i ..
// kStoryPanelMiddle + i, from x kStoryPanelLeft to kStoryPanelRight; at the end it covers
// y 39..440.
constexpr int kStoryPanelLeft = 100, kStoryPanelRight = 540, kStoryPanelMiddle = 240, kStoryPanelSteps = 200;
constexpr Point kStoryTitleAt{320, 70};  // "LOAD" or "SAVE"
// Row r (1..6) uses CellOrigin (80, 50 (r - 1)): a cell box at x 150..196. A click counts
// on x 150..194, both included, in a row band.
constexpr CellOrigin SlotRowOrigin(int row) { return {80, kCellPitch * (row - 1)}; }
constexpr int kSlotClickLeft = 150, kSlotClickRight = 194;
constexpr int kSlotRows = 6;  // five stories and the exit row
// Relative to the row's CellOrigin y (x as it stands): the row's label, engraved one pixel
// around this point, the name box and the name centred in it.
constexpr Point kRowLabelAt{174, 120};
constexpr Box kSlotNameBox{250, 113, 490, 133};
constexpr Point kSlotNameAt{372, 119};

// ---- the game menu ----
// Its six items are board cells (3..8, 3).
constexpr int kMenuRow = 3, kMenuFirstColumn = 3, kMenuLastColumn = 8;
// The chosen item's name, centred below them on a bar of the background; the pointer is
// hidden while it is drawn when it lies strictly inside kMenuLabelNear.
constexpr Box kMenuLabelBar{200, 340, 440, 372};
constexpr Point kMenuLabelAt{320, 350};
constexpr Region kMenuLabelNear{180, 320, 440, 375};

// ---- the end box ----
// It grows from the row y kEndBoxMiddle, one row up and one down per step, to x 10..630,
// y 220..270; its text is centred at kEndBoxTextAt, its shadow one pixel right and down.
constexpr int kEndBoxLeft = 10, kEndBoxRight = 630, kEndBoxMiddle = 245, kEndBoxHalfHeight = 25;
constexpr Point kEndBoxTextAt{320, 240};

// ---- text sizes of the stroked font ----
constexpr int kBoxTextSize = 6;  // the place name, the command line, the messages, the end box, the slot rows
// A command line wider than kCommandLineFitWidth pixels at kBoxTextSize is written smaller.
constexpr int kCommandLineFitWidth = 400, kLongCommandLineSize = 5;
constexpr int kCompassLetterSize = 5, kNeighbourNameSize = 4;
constexpr int kMenuLabelSize = 9;
constexpr int kStoryTitleSize = 8;  // "LOAD" or "SAVE"

}  // namespace layout
