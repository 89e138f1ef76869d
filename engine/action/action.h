// Commands, fate rules and movement: how picks on the board become commands, how their
// rule records change the world, and how the hero moves.
#pragma once

#include <cstdint>
#include <string>

#include "engine/world/formats.h"
#include "engine/world/world.h"

namespace action {

struct CommandSelection {
  int SelectedVerb = 0;            // 0 none, 2..10 the verb picked
  world::ItemId FirstObject = 0;   // the object of the command
  int FirstObjectRow = 0, FirstObjectSlot = 0;
  world::ItemId SecondObject = 0;  // verb 10's second object
  int SecondObjectRow = 0, SecondObjectSlot = 0;
  int LastPickRow = 0, LastPickSlot = 0;  // the most recently picked object
  std::string CommandLine;         // as shown, at most 60 characters
  int SavedCursorColumn = 1, SavedCursorRow = 1;  // where the cursor returns after a result
  bool ResultShown = false;        // a command's message is on the screen
};
extern CommandSelection Selection;

struct FateState {
  world::FateRecord CurrentFate;  // the record being applied; its EndingCode is read after
  std::string MessageText;        // the message as shown, at most 60 characters
};
extern FateState Fate;

struct ExitFlagsState {
  bool North = false, East = false, South = false, West = false;
};
extern ExitFlagsState ExitFlags;

constexpr size_t kCommandLineCapacity = 60;
constexpr size_t kMessageTextCapacity = 60;

// ---- commands ----
void ConfirmPick();
void ResetCommand();

// ---- fate rules ----
void ApplyFate();
void CheckPlaceEvents();
void ShowEndBox(std::string_view text);

// ---- movement ----
void DecodeExits();
void WalkWithVerb();
void StepByCross(int mx, int my);
void TravelByMap(int mx, int my);
bool CanReach(world::Place target);

}  // namespace action
