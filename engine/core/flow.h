// The engine's flow state: what the outer loop, the play loop and the game menu do next,
// the board cursor, the last key code and the pointer state.
#pragma once

#include <cstdint>

#include "platform/host.h"

namespace core {

struct FlowState {
  uint8_t MenuMode = 4;          // what the outer loop and the menu do next (1..7)
  bool GameInProgress = false;   // a story is running
  bool FirstLoadPending = true;  // the data files are read at the first new game
  bool FirstShowPending = true;  // the background fades in on the first pass only
  bool StopWaiting = false;      // an end box ends the play wait
  int CursorColumn = 1;          // board cursor, 1..10 (the menu uses 3..8)
  int CursorRow = 1;             // 1..3
  bool WalkKeyConsumed = false;  // the walk verb read the arrow's second code itself
  uint8_t KeyCode = 0;           // the last key code; 1 = none (right button, end box)
  platform::MouseState Pointer;  // the last mouse status read
};
extern FlowState Flow;

// Menu modes.
constexpr uint8_t kMenuReturn = 1, kMenuLoad = 2, kMenuSave = 3, kMenuRestart = 4, kMenuInfo = 5,
                  kMenuQuit = 6, kMenuDraw = 7;

// ---- board input ----
uint8_t BoardColumnAt();  // 1..10, 0 outside every column band
uint8_t BoardRowAt();     // 1..6, 0 outside every row band
void PlayWait();
void MoveCursor(uint8_t secondCode);
void WaitKeyOrClick();
void ReadPointer();  // MouseStatus into the pointer state

// ---- the program ----
void StartUp();
void NewGame();
void EnterPlayScreen();
void PlayLoop();
void GameMenu();
void ShutDown();
void RunKorvex();  // the whole program
// Every state of the engine (world, game data, stories, commands, rules, movement, the
// play screen, the flow, the graphics settings) as a fresh process has it, so that the
// game can run again in the same process: the tests, fuzzing, the soak and the kit.
void ResetEngine();

}  // namespace core
