// Checking a game as the engine will read it.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "kit/analysis/game.h"
#include "kit/source/diagnostics.h"

namespace kit {

struct CheckInfo {
  const char* id;
  const char* what;
};
const std::vector<CheckInfo>& Checks();

// What the summary line counts, as numbers.
struct CheckStatistics {
  int placesReachable = 0, placesNamed = 0, items = 0, rules = 0, singleRules = 0, pairRules = 0;
  int messagesUsed = 0, messages = 0, locationPictures = 0;
};

struct CheckResult {
  std::vector<std::string> lines;  // FILE:LINE: error|warning: MESSAGE [check-id]
  Diagnostics found;               // the same problems as records
  std::string summary;
  int errors = 0, warnings = 0;
  CheckStatistics statistics;
};
CheckResult CheckGame(const LoadedGame& game, const std::set<std::string>& disabled = {});

}  // namespace kit
