// Commands, fate rules and movement: how picks on the board become commands, how their
// rule records change the world, and how the hero moves.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/world/formats.h"
#include "engine/world/game_data.h"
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

// ---- the rule engine itself, without drawing ----
// Where rule records come from: the rule files, one record read per command (the game),
// or records held in memory (the authoring kit's solver).
class RuleSource {
 public:
  virtual ~RuleSource() = default;
  virtual world::FateRecord SingleRule(uint32_t record) const = 0;  // of "fate_001.gdt", from 0
  virtual world::FateRecord PairRule(uint32_t record) const = 0;    // of "fate_003.gdt", from 0
};
const RuleSource& RuleFiles();  // the files in the current directory

// A complete command, as the selection holds it.
struct Command {
  int verb = 0;
  world::ItemId first = 0, second = 0;
  int firstRow = 0, firstSlot = 0, secondRow = 0, secondSlot = 0;
  int lastPickRow = 0, lastPickSlot = 0;  // the most recently picked object
};

struct FateOutcome {
  world::FateRecord fate;    // the record as applied; its EndingCode ends the story
  std::string messageText;   // the message to show, at most 60 characters
  bool exitsSet = false;     // a place's exits were set: the sweep cue sounds
  bool heroCarried = false;  // the special pair moved the hero: his place is redrawn
};

// The rule of a command applied to a world: lookup, room check, the built-in take, put
// down, spells and lock, the record's effects and the closing of gaps. It changes only
// the world (and its free-slot search) and the command (whose two objects it puts in
// order); random(n) gives 0..n-1.
FateOutcome RunFate(world::WorldAccess w, const world::GameData& tables, const RuleSource& rules,
                    Command& command, const std::function<uint32_t(uint32_t)>& random);
// The end box message of the deadly place the hero stands on, or 0.
int DeadlyPlaceMessage(const world::WorldState& w);

// ---- movement ----
void DecodeExits();
void WalkWithVerb();
void StepByCross(int mx, int my);
void TravelByMap(int mx, int my);
bool CanReach(world::Place target);

}  // namespace action
