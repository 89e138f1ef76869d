// The engine's flow: what the outer loop, the play loop and the game menu do next, and the
// program's loops themselves. The board's input state is board/'s.
#pragma once

#include <array>
#include <cstdint>

#include "platform/host.h"

namespace core {

// The values of MenuMode: the menu's six items (by their place from the left) and the
// outer loop's "draw the play screen anew".
enum MenuModeValue : uint8_t {
  kMenuReturn = 1,
  kMenuLoad = 2,
  kMenuSave = 3,
  kMenuRestart = 4,
  kMenuInfo = 5,
  kMenuQuit = 6,
  kMenuDraw = 7,
};

struct FlowState {
  uint8_t MenuMode = kMenuRestart;  // what the outer loop and the menu do next: a MenuModeValue
  bool FirstLoadPending = true;     // the data files are read at the first new game
  bool FirstShowPending = true;     // the background fades in on the first pass only
};
extern FlowState Flow;

// ---- the play wait ----
void PlayWait();

// ---- the program ----
void StartUp();
void NewGame();
void EnterPlayScreen();
void PlayLoop();
void GameMenu();
void ShutDown();
void RunKorvex();  // the whole program
// The running story holds progress that no story file keeps (stories::StoryUnsaved): what
// the browser's page asks before it is left.
bool UnsavedProgress();
// Every state of the engine (world, game data, stories, commands, rules, movement, the
// play screen, the flow, the graphics settings) as a fresh process has it, so that the
// game can run again in the same process: the tests, fuzzing, the soak and the kit.
void ResetEngine();
// The lock's code that korvex draws at its first new game when seeded with seed (the kit's
// solver and test files take it without running the title).
std::array<uint8_t, 10> CodeFlagsOfSeed(uint32_t seed);

}  // namespace core
