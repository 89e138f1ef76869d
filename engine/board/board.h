// The board's input state and its reading: the cursor on the board, the last key code and
// pointer state, whether a story is being played and whether an end box ended the play
// wait. Everything that handles a command, draws the screen or runs a story reads and sets
// it; the loops in core/ drive it.
#pragma once

#include <cstdint>

#include "platform/host.h"

namespace board {

struct BoardState {
  bool GameInProgress = false;   // a story is running
  bool StopWaiting = false;      // an end box ends the play wait
  int CursorColumn = 1;          // board cursor, 1..10 (the menu uses 3..8)
  int CursorRow = 1;             // 1..3
  bool WalkKeyConsumed = false;  // the walk verb read the arrow's second code itself
  uint8_t KeyCode = 0;           // the last key code; 1 = none (right button, end box)
  platform::MouseState Pointer;  // the last mouse status read
};
extern BoardState Board;

void ReadPointer();       // MouseStatus into the pointer state
uint8_t BoardColumnAt();  // of the pointer: 1..10, 0 outside every column band
uint8_t BoardRowAt();     // of the pointer: 1..6, 0 outside every row band
// An arrow key's second code moves the cursor, wrapping around the board.
void MoveCursor(uint8_t secondCode);
// The information and ending screens' wait for a key or a left click (taken, and released).
void WaitKeyOrClick();

}  // namespace board
