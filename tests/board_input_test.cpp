// Input on the board: the pointer bands and the cursor's arrow moves with their wrap-around.
#include <gtest/gtest.h>

#include "engine/board/board.h"
#include "engine/core/flow.h"
#include "engine/layout.h"
#include "platform/host.h"

namespace {

TEST(BoardBands, TheInsideOfTheCellBoxesOnly) {
  struct Case {
    int at, band;
  };
  // Columns: the boxes run 70..116, 120..166, ...; their inside is the band.
  const Case columns[] = {{70, 0}, {71, 1}, {115, 1}, {116, 0}, {120, 0}, {121, 2},
                          {515, 9}, {516, 0}, {521, 10}, {565, 10}, {566, 0}, {0, 0}, {639, 0}};
  // Rows: the boxes run 100..146, 150..196, ... down to row 6 at 350..396.
  const Case rows[] = {{100, 0}, {101, 1}, {145, 1}, {146, 0}, {149, 0}, {151, 2},
                       {245, 3}, {251, 4}, {395, 6}, {396, 0}, {50, 0}, {479, 0}};
  for (const Case& c : columns) EXPECT_EQ(layout::BoardColumnAt(c.at), c.band) << "x " << c.at;
  for (const Case& c : rows) EXPECT_EQ(layout::BoardRowAt(c.at), c.band) << "y " << c.at;
}

TEST(MoveCursor, ArrowsWrapAroundTheBoard) {
  using namespace platform::keys;
  struct Case {
    int column, row;
    uint8_t code;
    int toColumn, toRow;
  } cases[] = {
      {4, 2, kUp, 4, 1},     {4, 1, kUp, 4, 3},       // up from row 1 to row 3
      {4, 2, kDown, 4, 3},   {4, 3, kDown, 4, 1},     // down from row 3 to row 1
      {4, 2, kLeft, 3, 2},   {1, 2, kLeft, 10, 2},    // left from column 1 to column 10
      {4, 2, kRight, 5, 2},  {10, 2, kRight, 1, 2},   // right from column 10 to column 1
      {10, 3, kHome, 10, 3}, {1, 1, kPgDn, 1, 1},     // other keys do nothing
  };
  for (const Case& c : cases) {
    board::Board.CursorColumn = c.column;
    board::Board.CursorRow = c.row;
    board::MoveCursor(c.code);
    EXPECT_EQ(board::Board.CursorColumn, c.toColumn) << c.column << "," << c.row << " key " << int(c.code);
    EXPECT_EQ(board::Board.CursorRow, c.toRow) << c.column << "," << c.row << " key " << int(c.code);
  }
}

}  // namespace
