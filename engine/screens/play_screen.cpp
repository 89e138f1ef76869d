// The play screen's background, the board cells with their frames and icons, the blinking
// corner cursor, the message box and the redraws of the board and of the place view.
#include "engine/screens/play_screen.h"

#include "common/devices.h"
#include "common/graph.h"
#include "engine/action/action.h"
#include "engine/board/board.h"
#include "engine/colours.h"
#include "engine/layout.h"
#include "engine/world/game_data.h"
#include "platform/host.h"

namespace screens {

PlayScreenState PlayScreen;

namespace {

constexpr uint32_t kCursorStepMs = 20;

using layout::kCellBox;

int X0() { return PlayScreen.CellOriginX; }
int Y0() { return PlayScreen.CellOriginY; }

void PutIcon(const world::IconImage& icon) {
  graph::putimage(X0() + layout::kIconLeft, Y0() + layout::kIconTop, icon.data(), graph::kCopyPut, icon.size());
}

// The five points of each corner of the cell box: the corner and two steps along each edge.
using CursorPoint = layout::Point;
constexpr int kL = kCellBox.left, kT = kCellBox.top, kR = kCellBox.right, kB = kCellBox.bottom;
constexpr CursorPoint kCursorPoints[20] = {
    {kL, kT}, {kL + 1, kT}, {kL + 2, kT}, {kL, kT + 1}, {kL, kT + 2},  // top left
    {kR, kT}, {kR - 1, kT}, {kR - 2, kT}, {kR, kT + 1}, {kR, kT + 2},  // top right
    {kR, kB}, {kR - 1, kB}, {kR - 2, kB}, {kR, kB - 1}, {kR, kB - 2},  // bottom right
    {kL, kB}, {kL + 1, kB}, {kL + 2, kB}, {kL, kB - 1}, {kL, kB - 2},  // bottom left
};

bool PointerNearCell() {
  return layout::kCursorNear.Holds(board::Board.Pointer.x - X0(), board::Board.Pointer.y - Y0());
}

}  // namespace

void SetCellOrigin(int column, int row) {
  const layout::CellOrigin origin = layout::BoardCellOrigin(column, row);
  PlayScreen.CellOriginX = origin.x;
  PlayScreen.CellOriginY = origin.y;
}

void DrawPlusMark(int x, int y, int lineColour, int centreColour) {
  graph::setcolor(lineColour);
  graph::line(x, y - 2, x, y + 2);
  graph::line(x - 2, y, x + 2, y);
  graph::putpixel(x, y, centreColour);
}

void DrawBackground() {
  auto& host = platform::TheHost();
  graph::setfillstyle(graph::kSolidFill, colours::kBackground);
  graph::bar(0, 0, platform::kScreenWidth, platform::kScreenHeight);
  // x is drawn before y, so a seeded run places the stars where it always did.
  for (int i = 0; i < kStarBrightCount; ++i) {
    const int x = int(host.Random(platform::kScreenWidth));
    const int y = int(host.Random(platform::kScreenHeight));
    DrawPlusMark(x, y, colours::kBrightStarLine, colours::kBrightStarCentre);
  }
  for (int i = 0; i < kStarDimCount; ++i) {
    const int x = int(host.Random(platform::kScreenWidth));
    const int y = int(host.Random(platform::kScreenHeight));
    DrawPlusMark(x, y, colours::kDimStarLine, colours::kDimStarCentre);
  }
}

// The bevel lies just inside the cell box's outline: the top and left edges one colour,
// the right and bottom edges the other.
void DrawBevel(int topLeftColour, int bottomRightColour) {
  const int left = X0() + kCellBox.left + 1, top = Y0() + kCellBox.top + 1;
  const int right = X0() + kCellBox.right - 1, bottom = Y0() + kCellBox.bottom - 1;
  graph::setcolor(topLeftColour);
  graph::line(left, top, right - 1, top);
  graph::line(left, top, left, bottom - 1);
  graph::setcolor(bottomRightColour);
  graph::line(right, top + 1, right, bottom);
  graph::line(left + 1, bottom, right, bottom);
}

void DrawCellFrame() {
  if (PlayScreen.FrameMode == kFrameRaised) {
    graph::setcolor(colours::kCellOutline);
    graph::setfillstyle(graph::kSolidFill, colours::kCellFace);
    graph::bar3d(X0() + kCellBox.left, Y0() + kCellBox.top, X0() + kCellBox.right, Y0() + kCellBox.bottom, 0, 1);
    DrawBevel(colours::kBevelLight, colours::kBevelDark);
  } else if (PlayScreen.FrameMode == kFramePressed) {
    DrawBevel(colours::kBevelDark, colours::kBevelLight);
  }
}

void DrawEmptySlot(int column, int row) {
  SetCellOrigin(column, row);
  graph::setfillstyle(graph::kSolidFill, colours::kBackground);
  graph::setcolor(colours::kCellOutline);
  graph::setlinestyle(0, 2, 1);
  graph::bar3d(X0() + kCellBox.left, Y0() + kCellBox.top, X0() + kCellBox.right, Y0() + kCellBox.bottom, 0, 1);
}

// An item without an icon (a slot byte above 152 from a damaged story) keeps its raised
// frame, so the slot still shows as taken.
void DrawSlotIcon(int column, int row, world::ItemId item) {
  if (item == 0) {
    DrawEmptySlot(column, row);
    return;
  }
  SetCellOrigin(column, row);
  DrawCellFrame();
  if (const world::IconImage* icon = world::ItemIcon(item)) PutIcon(*icon);
}

void DrawVerbIcon(int column) {
  if (column < 1 || column > world::kVerbCount) return;
  const world::IconImage& icon = world::Data.VerbIcons[size_t(column - 1)];
  const layout::CellOrigin origin = layout::BoardCellOrigin(column, layout::kVerbRow);
  graph::putimage(origin.x + layout::kIconLeft, origin.y + layout::kIconTop, icon.data(), graph::kCopyPut, icon.size());
}

void DrawBoardRow(int row) {
  for (int c = 1; c <= world::kSlots; ++c) {
    switch (row) {
      case layout::kVerbRow:
        SetCellOrigin(c, layout::kVerbRow);
        DrawCellFrame();
        DrawVerbIcon(c);
        break;
      case layout::kInventoryRow: DrawSlotIcon(c, layout::kInventoryRow, world::World.Inventory[size_t(c - 1)]); break;
      case layout::kPlaceRow:
        if (!world::IsValidPlace(world::World.Hero)) return;
        DrawSlotIcon(c, layout::kPlaceRow, world::World.HeroCell().slots[size_t(c - 1)]);
        break;
      default:
        return;
    }
  }
}

// Deliberately the pointer is shown after every step whether or not this step hid it: a
// hide left by the caller does not outlast the blinking cursor, so the pointer is always
// visible during the play wait (the driver's counter stops at shown).
void DrawCursorMarks(int colour) {
  if (PointerNearCell()) devices::MouseHide();
  for (const CursorPoint& p : kCursorPoints) graph::putpixel(X0() + p.x, Y0() + p.y, colour);
  devices::MouseShow();
  platform::TheHost().Delay(kCursorStepMs);
}

void FlashCursorHere() {
  DrawCursorMarks(colours::kCursorOn);
  DrawCursorMarks(colours::kCursorOff);
}

// Seven steps of 20 ms: one pass of the play wait lasts as long as this.
void PulseCursorHere() {
  for (int colour : colours::kCursorPulse) DrawCursorMarks(colour);
}

void FlashCursor(int column, int row) {
  SetCellOrigin(column, row);
  FlashCursorHere();
}

void PulseCursor(int column, int row) {
  SetCellOrigin(column, row);
  PulseCursorHere();
}

void ClearMessageBox() {
  graph::setcolor(colours::kFrameLine);
  graph::setfillstyle(graph::kSolidFill, colours::kBackground);
  devices::MouseHide();
  const layout::Box& box = layout::kMessageBox;
  graph::bar3d(box.left, box.top, box.right, box.bottom, 0, 1);
  devices::MouseShow();
  PlayScreen.MessageShown.clear();
}

void RedrawBoard() {
  PlayScreen.FrameMode = kFrameRaised;
  action::DecodeExits();
  DrawCross();
  DrawNeighbourNames();
  DrawMinimap();
  DrawBoardRow(layout::kVerbRow);
  DrawBoardRow(layout::kInventoryRow);
  DrawBoardRow(layout::kPlaceRow);
}

void RedrawAfterCommand() {
  devices::MouseHide();
  RedrawBoard();
  devices::MouseShow();
  action::CheckPlaceEvents();
}

void RedrawPlace() {
  devices::MouseHide();
  RedrawBoard();
  DrawPlaceName(world::PlaceName(world::World.Hero));
  world::ShowLocationPicture();
  devices::MouseShow();
}

}  // namespace screens
