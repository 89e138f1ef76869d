// The board's input: pointer bands, the cursor's arrow moves and the simple wait for a
// key or a click.
#include "engine/board/board.h"

#include "common/devices.h"
#include "engine/layout.h"

namespace board {

// ReadPointer takes one sample of the mouse, and the two band functions translate that stored
// sample, not the live position, so a caller polls first and then asks. Cursor and pointer both
// live in Board, which the play loop and the game menu share.
BoardState Board;

void ReadPointer() { Board.Pointer = devices::MouseStatus(); }

uint8_t BoardColumnAt() { return uint8_t(layout::BoardColumnAt(Board.Pointer.x)); }

uint8_t BoardRowAt() { return uint8_t(layout::BoardRowAt(Board.Pointer.y)); }

void MoveCursor(uint8_t secondCode) {
  switch (secondCode) {
    case platform::keys::kUp: --Board.CursorRow; break;
    case platform::keys::kDown: ++Board.CursorRow; break;
    case platform::keys::kLeft: --Board.CursorColumn; break;
    case platform::keys::kRight: ++Board.CursorColumn; break;
    default: break;
  }
  // A move changes one coordinate by one, so a single correction is enough: up from row 1 gives 0,
  // which becomes the last row.
  if (Board.CursorRow < 1) Board.CursorRow = layout::kBoardRows;
  if (Board.CursorRow > layout::kBoardRows) Board.CursorRow = 1;
  if (Board.CursorColumn < 1) Board.CursorColumn = layout::kBoardColumns;
  if (Board.CursorColumn > layout::kBoardColumns) Board.CursorColumn = 1;
}

void WaitKeyOrClick() {
  auto& host = platform::TheHost();
  devices::MouseShow();
  for (;;) {
    ReadPointer();
    if (host.KeyPressed() || (Board.Pointer.buttons & platform::kLeftButton)) break;
  }
  if (Board.Pointer.buttons & platform::kLeftButton) devices::MouseWaitRelease();
  // A first code of 0 announces a second one, which is read too so that the next screen does not
  // take it for a key.
  if (host.KeyPressed() && host.ReadKey() == 0) host.ReadKey();
  devices::MouseHide();
}

}  // namespace board
