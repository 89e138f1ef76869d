// The solver: breadth-first search over the game's states (the hero's place, what lies
// where, the inventory, exits, spells known, the lock) from the start, with the engine's
// own rule code; the shortest winning way, the dead ends, and the way as an input script.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/action/action.h"
#include "kit/game.h"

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
  std::vector<Step> path;  // from the start into the dead end
  std::string reason;
};

struct SolveReport {
  std::string error;
  size_t states = 0;
  double seconds = 0;
  bool complete = false;  // every reachable state was seen (within the budget)
  bool won = false;
  std::vector<Step> winning;
  std::vector<DeadEnd> deadEnds;
  int missingRecords = 0;
  size_t copiesCut = 0;  // steps not followed because they made a third copy of an item
};

class Solver {
 public:
  explicit Solver(const FileSet& files);
  ~Solver();
  // False (and report.error) when the game has no start.
  bool Search(const std::array<uint8_t, 10>& codeFlags, size_t budget, SolveReport& report);
  // A step as the player reads it; hero follows the walk.
  std::string StepText(const Step& step, world::Place& hero) const;
  // Long walks replaced by travel where the minimap allows it.
  std::vector<Step> WithTravel(const std::vector<Step>& path) const;
  // The input script that plays the way in korvex from the title to the program's end.
  std::string Script(const std::vector<Step>& path, const std::array<uint8_t, 10>& codeFlags, uint32_t seed) const;
  const world::WorldState& Start() const;
  const world::GameData& Tables() const;
  const action::RuleSource& Rules() const;

 private:
  struct Impl;
  std::vector<Step> PathTo(int node) const;
  std::string Reason(int parent, int child) const;
  std::string ItemText(world::ItemId item) const;
  std::string PlaceText(world::Place p) const;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kit
