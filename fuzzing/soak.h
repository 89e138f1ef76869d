// The soak: korvex on the headless host, driven by a seeded random input script of many
// events (keys, clicks on the board, the cross and the minimap, the walk verb with its
// arrow, menu items, saves and loads), with the host checking the game's invariants along
// the way: the hero on the grid, every exits byte valid, every slot empty or an item the
// data knows, every story file and the story directory loadable, memory bounded.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace fuzzing {

struct SoakOptions {
  uint64_t events = 20000;  // input events to send in all
  uint32_t seed = 1;        // of the script and of the game's random generator
  std::string game;         // a folder of data files to copy; empty: the small test game
  std::string writeScript;  // when given, the generated script is also written there
  uint64_t memoryLimitKb = 30 * 1024;  // resident memory allowed (not under the sanitizers)
};

struct SoakReport {
  uint64_t events = 0;        // input events sent
  uint64_t checks = 0;        // times the invariants were checked
  uint64_t saves = 0, loads = 0;  // Save and Load screens opened by the script
  uint64_t storiesChecked = 0;    // story files read back and found loadable
  uint64_t virtualMs = 0;         // the games' clock, summed over the runs
  std::map<std::string, int> runEnds;  // how each run of korvex ended, and how often
  uint64_t peakRssKb = 0;
  uint64_t startRssKb = 0;    // after the first run's start, before most of the events
  std::string failure;        // the first broken invariant, empty when none
};

SoakReport RunSoak(const SoakOptions& options);

// True when the sanitizers are built in (their memory is no measure of the program's).
bool UnderSanitizers();

}  // namespace fuzzing
