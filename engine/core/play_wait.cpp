// The play wait: left clicks pick board cells and hand clicks on the compass cross and the
// minimap to movement, until a key, a confirming click, the right button or an end box.
#include "common/devices.h"
#include "engine/action/action.h"
#include "engine/board/board.h"
#include "engine/core/flow.h"
#include "engine/layout.h"
#include "engine/screens/play_screen.h"
#include "engine/world/constants.h"
#include "platform/host.h"

namespace core {

FlowState Flow;

void PlayWait() {
  auto& host = platform::TheHost();
  bool clickConfirmed = false;
  for (;;) {
    board::ReadPointer();
    if (board::Board.Pointer.buttons & platform::kLeftButton) {
      const int row = board::BoardRowAt(), column = board::BoardColumnAt();
      const int x = board::Board.Pointer.x, y = board::Board.Pointer.y;
      if (row >= 1 && row <= layout::kBoardRows && column >= 1) {
        board::Board.CursorColumn = column;
        board::Board.CursorRow = row;
        action::Selection.SavedCursorColumn = column;
        action::Selection.SavedCursorRow = row;
        // The walk verb needs the arrow keys: a click only moves the cursor onto it.
        if (!(column == game::kWalkVerb && row == layout::kVerbRow)) {
          board::Board.KeyCode = platform::keys::kSpace;
          clickConfirmed = true;
        }
      }
      if (layout::kCrossRegion.Holds(x, y)) action::StepByCross(x, y);
      if (layout::kMinimapRegion.Holds(x, y)) action::TravelByMap(x, y);
    }
    screens::PulseCursor(board::Board.CursorColumn, board::Board.CursorRow);
    if (host.KeyPressed() || clickConfirmed || (board::Board.Pointer.buttons & platform::kRightButton) ||
        board::Board.StopWaiting)
      return;
  }
}

}  // namespace core
