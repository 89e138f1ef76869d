// The solver: a search over the game's states (what lies where, the inventory, exits,
// spells known, the lock, and the places the hero can walk between) from the start, with
// the engine's own rule code; the shortest winning way, the dead ends, and the way as an
// input script.
#pragma once

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/action/action.h"
#include "kit/analysis/game.h"

namespace kit {

// One step of the player: a walk to a neighbour, a travel by the minimap, or a command.
struct Step {
  enum Kind { Move, Travel, Command } kind = Move;
  int direction = 0;  // Move: 0 north, 1 east, 2 south, 3 west
  world::Place target;  // Travel
  action::Command command;  // Command: picks as the board holds them
};

enum class Outcome { PlayOn, Won, Lost, Impossible };

// Runs one step on a world as korvex would (the board's redraw marks the place visited).
Outcome ApplyStep(world::WorldState& w, uint8_t& lastFree, const world::GameData& tables,
                  const action::RuleSource& rules, const Step& step);

struct DeadEnd {
  std::vector<Step> path;  // from the start into the dead end, walks included
  std::string reason;
};

// How far a search has come.
struct SolveProgress {
  size_t states = 0;    // kept
  size_t explored = 0;  // of them, those whose steps have all been tried
  double seconds = 0;
  size_t memoryBytes = 0;
};

struct SolveOptions {
  // The search stops at whichever limit it reaches first.
  size_t budget = 5000000;    // states kept at most
  double timeLimit = 60;      // seconds (at 0 it stops before it explores the start)
  // Called about once a second while the search runs, when given.
  std::function<void(const SolveProgress&)> progress;
  bool freeWalking = true;    // a state holds the hero's component, not his place
  size_t deadEndWays = 20;    // dead ends whose way in is written out
  bool keepDeadKeys = false;  // report.deadKeys: the dead states, in the component's form
  bool leverClasses = true;   // private levers told apart only by how many are wrong
};

struct SolveReport {
  std::string error;
  size_t states = 0;         // states kept (all that are reachable, when complete)
  size_t steps = 0;          // distinct steps between different states
  size_t selfLoops = 0;      // commands that led back to their own state
  double seconds = 0;
  size_t memoryBytes = 0;    // what the search held at its largest
  bool complete = false;     // every reachable state was seen (within the budget)
  bool stateLimit = false;   // not complete: a state was left out, the budget being full
  bool timeLimit = false;    // not complete: the time limit ended the search
  size_t explored = 0;       // states whose steps were all tried (all of them when complete)
  bool won = false;
  size_t winCommands = 0;    // the shortest win's commands; walking is not counted
  std::vector<Step> winning; // its steps, the walks between the commands included
  // States from which no win is reachable; when the search is not complete, those whose
  // every way on was followed to its end among the states searched.
  size_t deadStates = 0;
  size_t deadEntries = 0;    // of them, those a way from the start enters first
  std::vector<DeadEnd> deadEnds;  // the ways into the first of those
  std::vector<std::string> deadKeys;  // sorted
  int missingRecords = 0;
  size_t copiesCut = 0;  // steps not followed because they made too many copies of an item
};

class Solver {
 public:
  explicit Solver(const FileSet& files);
  ~Solver();
  // False (and report.error) when the game has no start.
  bool Search(const std::array<uint8_t, 10>& codeFlags, const SolveOptions& options, SolveReport& report);
  // A step as the player reads it; hero follows the walk.
  std::string StepText(const Step& step, world::Place& hero) const;
  // Long walks replaced by travel where the minimap allows it.
  std::vector<Step> WithTravel(const std::vector<Step>& path) const;
  // The input script that plays the way in korvex from the title to the program's end.
  std::string Script(const std::vector<Step>& path, const std::array<uint8_t, 10>& codeFlags, uint32_t seed) const;
  // The same way as a test file for morvane-kit test: walks, commands by the board's names
  // and the won ending expected.
  std::string TestFile(const std::vector<Step>& path, uint32_t seed) const;
  const world::WorldState& Start() const;
  const world::GameData& Tables() const;
  const action::RuleSource& Rules() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The report as people read it: the search's size, where it stopped and why, the win and
// the dead ends (those found so far when it stopped early). Returns solve's exit code.
int PrintSolveReport(std::FILE* out, const Solver& solver, const SolveReport& report, const SolveOptions& options,
                     uint32_t seed, const std::array<uint8_t, 10>& codeFlags);

// --budget N (states) or TIME (90s, 2m, 1h) into options; false for another value.
bool ParseBudget(std::string_view value, SolveOptions& options);

std::string ItemText(const world::GameData& tables, world::ItemId item);
std::string PlaceText(const world::GameData& tables, world::Place p);

}  // namespace kit
