// Input on the board: pointer bands, the play wait, the cursor's arrow moves and the
// simple wait for a key or a click.
#include "common/devices.h"
#include "engine/action/action.h"
#include "engine/core/flow.h"
#include "engine/screens/play_screen.h"
#include "platform/host.h"

namespace core {

FlowState Flow;

namespace {

// Exclusive bounds: the inside of the cell boxes, without outlines and gaps.
bool InBand(int value, int start, int index) {
  const int low = start + 50 * (index - 1);
  return value > low && value < low + 46;
}

bool InRegion(int x, int y, int x1, int x2, int y1, int y2) { return x > x1 && x < x2 && y > y1 && y < y2; }

}  // namespace

void ReadPointer() { Flow.Pointer = devices::MouseStatus(); }

uint8_t BoardColumnAt() {
  for (int c = 1; c <= 10; ++c)
    if (InBand(Flow.Pointer.x, 70, c)) return uint8_t(c);
  return 0;
}

uint8_t BoardRowAt() {
  for (int r = 1; r <= 6; ++r)
    if (InBand(Flow.Pointer.y, 100, r)) return uint8_t(r);
  return 0;
}

void PlayWait() {
  auto& host = platform::TheHost();
  bool clickConfirmed = false;
  for (;;) {
    ReadPointer();
    if (Flow.Pointer.buttons & platform::kLeftButton) {
      const int row = BoardRowAt(), column = BoardColumnAt();
      const int x = Flow.Pointer.x, y = Flow.Pointer.y;
      if (row >= 1 && row <= 3 && column >= 1) {
        Flow.CursorColumn = column;
        Flow.CursorRow = row;
        action::Selection.SavedCursorColumn = column;
        action::Selection.SavedCursorRow = row;
        // The walk verb needs the arrow keys: a click only moves the cursor onto it.
        if (!(column == 1 && row == 1)) {
          Flow.KeyCode = platform::keys::kSpace;
          clickConfirmed = true;
        }
      }
      if (InRegion(x, y, 271, 363, 5, 97)) action::StepByCross(x, y);
      if (InRegion(x, y, 475, 566, 4, 95)) action::TravelByMap(x, y);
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
  if (Flow.CursorRow < 1) Flow.CursorRow = 3;
  if (Flow.CursorRow > 3) Flow.CursorRow = 1;
  if (Flow.CursorColumn < 1) Flow.CursorColumn = 10;
  if (Flow.CursorColumn > 10) Flow.CursorColumn = 1;
}

void WaitKeyOrClick() {
  auto& host = platform::TheHost();
  devices::MouseShow();
  for (;;) {
    ReadPointer();
    if (host.KeyPressed() || (Flow.Pointer.buttons & platform::kLeftButton)) break;
  }
  if (Flow.Pointer.buttons & platform::kLeftButton) devices::MouseWaitRelease();
  if (host.KeyPressed() && host.ReadKey() == 0) host.ReadKey();
  devices::MouseHide();
}

}  // namespace core
