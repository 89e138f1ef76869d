// Input on the board: pointer bands, the play wait, the cursor's arrow moves and the
// simple wait for a key or a click.
#include "common/devices.h"
#include "engine/action/action.h"
#include "engine/core/flow.h"
#include "engine/layout.h"
#include "engine/screens/play_screen.h"
#include "platform/host.h"

namespace core {

// Keeps the shared input state and turns mouse and key input into changes of it. ReadPointer
// stores one mouse status; the band lookups and both waits work from that copy, so it must be
// fresh before a lookup. PlayWait turns a click on a board cell into a cursor move and a Space
// code, which the play loop then handles like a key.
FlowState Flow;

void ReadPointer() { Flow.Pointer = devices::MouseStatus(); }

uint8_t BoardColumnAt() { return uint8_t(layout::BoardColumnAt(Flow.Pointer.x)); }

uint8_t BoardRowAt() { return uint8_t(layout::BoardRowAt(Flow.Pointer.y)); }

void PlayWait() {
  auto& host = platform::TheHost();
  bool clickConfirmed = false;
  for (;;) {
    ReadPointer();
    if (Flow.Pointer.buttons & platform::kLeftButton) {
      const int row = BoardRowAt(), column = BoardColumnAt();
      const int x = Flow.Pointer.x, y = Flow.Pointer.y;
      // Rows 4..6 are bands too but lie below the board, so they are cut off here. A click at
      // (130, 160) gives column 2, row 2.
      if (row >= 1 && row <= layout::kBoardRows && column >= 1) {
        Flow.CursorColumn = column;
        Flow.CursorRow = row;
        action::Selection.SavedCursorColumn = column;
        action::Selection.SavedCursorRow = row;
        // The walk verb needs the arrow keys: a click only moves the cursor onto it.
        if (!(column == 1 && row == 1)) {
          // Stands in for a pressed Space. No key need be waiting, so clickConfirmed ends the wait
          // instead.
          Flow.KeyCode = platform::keys::kSpace;
          clickConfirmed = true;
        }
      }
      if (layout::kCrossRegion.Holds(x, y)) action::StepByCross(x, y);
      if (layout::kMinimapRegion.Holds(x, y)) action::TravelByMap(x, y);
    }
    screens::PulseCursor(Flow.CursorColumn, Flow.CursorRow);
    if (host.KeyPressed() || clickConfirmed || (Flow.Pointer.buttons & platform::kRightButton) ||
        Flow.StopWaiting)
      return;
  }
}

void MoveCursor(uint8_t secondCode) {
  switch (secondCode) {
    case platform::keys::kUp: --Flow.CursorRow; break;
    case platform::keys::kDown: ++Flow.CursorRow; break;
    case platform::keys::kLeft: --Flow.CursorColumn; break;
    case platform::keys::kRight: ++Flow.CursorColumn; break;
    default: break;
  }
  // Moves wrap round: Up from row 1 gives 0, which becomes 3.
  if (Flow.CursorRow < 1) Flow.CursorRow = layout::kBoardRows;
  if (Flow.CursorRow > layout::kBoardRows) Flow.CursorRow = 1;
  if (Flow.CursorColumn < 1) Flow.CursorColumn = layout::kBoardColumns;
  if (Flow.CursorColumn > layout::kBoardColumns) Flow.CursorColumn = 1;
}

void WaitKeyOrClick() {
  auto& host = platform::TheHost();
  devices::MouseShow();
  for (;;) {
    ReadPointer();
    if (host.KeyPressed() || (Flow.Pointer.buttons & platform::kLeftButton)) break;
  }
  if (Flow.Pointer.buttons & platform::kLeftButton) devices::MouseWaitRelease();
  // An extended key arrives as 0 and a second code; unread, the second would pass for the next
  // key.
  if (host.KeyPressed() && host.ReadKey() == 0) host.ReadKey();
  devices::MouseHide();
}

}  // namespace core
