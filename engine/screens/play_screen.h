// The play screen: its fixed layout, the board cells and their frames, the blinking
// corner cursor, the cross, the minimap, the place name and the message box.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/world/world.h"

namespace screens {

// How DrawCellFrame draws the cell at CellOrigin.
enum FrameModeValue : uint8_t {
  kFramePressed = 7,  // only the bevel, turned to look pressed in
  kFrameRaised = 8,   // a new raised cell: outline, face and bevel
};

struct PlayScreenState {
  FrameModeValue FrameMode = kFrameRaised;
  int CellOriginX = 0, CellOriginY = 0;  // the cell being drawn
  std::string MessageShown;              // the message line the box shows, "" once cleared
};
extern PlayScreenState PlayScreen;

// Board cell (column, row) as CellOrigin; the Load/Save screen sets its own origins.
void SetCellOrigin(int column, int row);

void DrawPlusMark(int x, int y, int lineColour, int centreColour);
// The background's stars: each takes two random numbers (x, then y).
constexpr int kStarBrightCount = 30, kStarDimCount = 20;
constexpr int kBackgroundRandomDraws = 2 * (kStarBrightCount + kStarDimCount);
void DrawBackground();
void DrawBevel(int topLeftColour, int bottomRightColour);
void DrawCellFrame();
void DrawEmptySlot(int column, int row);
void DrawSlotIcon(int column, int row, world::ItemId item);
void DrawVerbIcon(int column);  // VerbIcons entry at the icon corner of (column, 1)
void DrawBoardRow(int row);
void DrawCursorMarks(int colour);
void FlashCursor(int column, int row);
void PulseCursor(int column, int row);
// The same with the current CellOrigin, for screens with their own cell rows.
void FlashCursorHere();
void PulseCursorHere();
void ClearMessageBox();
void DrawMinimapFrame();
void DrawMinimap();
void DrawCross();
void DrawCompassPanel();
void DrawNeighbourNames();
void DrawPlaceName(std::string_view name);
void RedrawBoard();
void RedrawAfterCommand();
void RedrawPlace();
void DrawLogo();

// Splits a place name that needs two lines: keeps the first six spaces.
struct NameSplit {
  std::string_view first, rest;
};
NameSplit SplitPlaceName(std::string_view name);

}  // namespace screens
