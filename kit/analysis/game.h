// A game as the commands see it: its data files (read from a disk, or built from a source
// in memory), where their parts came from, and the engine's own tables and rule source
// filled from them.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/action/action.h"
#include "engine/world/game_data.h"
#include "kit/source/build.h"

namespace kit {

struct LoadedGame {
  std::string path;         // as given
  bool fromSource = false;  // a source folder, built in memory
  BuiltGame built;          // the files (and, from a source, origins and keys)
};
// Throws SourceError for a source with an error or a folder that cannot be read.
LoadedGame LoadGame(const std::string& path);

// The engine's tables of a game's files: names, messages, take flags, the pair table.
std::unique_ptr<world::GameData> GameTables(const FileSet& files);
// The start map as the engine reads it; false when "map.gdt" is missing or short.
bool StartMap(const FileSet& files, world::WorldState& state);

// Rule records held in memory. A record beyond its file's end (the game would stop with
// an input/output error) reads as empty and is counted.
class MemoryRules : public action::RuleSource {
 public:
  explicit MemoryRules(const FileSet& files);
  world::FateRecord SingleRule(uint32_t record) const override;
  world::FateRecord PairRule(uint32_t record) const override;
  mutable int missing = 0;

 private:
  std::string single_, pairs_;
};

}  // namespace kit
