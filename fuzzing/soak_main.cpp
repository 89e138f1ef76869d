// The soak from the command line:
//   morvane-soak [--events N] [--seed N] [--game DIR] [--write-script FILE] [--memory-kb N]
// Exit code 0 when every invariant held and every run of korvex ended as a run may.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzzing/soak.h"

// Turns flag and value pairs into SoakOptions, runs the soak once with standard output pointed at
// /dev/null, then puts the output back and prints the report. Arguments are read strictly in
// pairs, so a lone last one ends the program with code 2 before anything has run. The code is 1
// when the report carries a failure text or the output cannot be redirected, and 0 otherwise.
int main(int argc, char** argv) {
  fuzzing::SoakOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!value) {
      std::fprintf(stderr, "morvane-soak: %s needs a value\n", arg.c_str());
      return 2;
    }
    ++i;
    if (arg == "--events") {
      options.events = std::strtoull(value, nullptr, 10);
    } else if (arg == "--seed") {
      options.seed = uint32_t(std::strtoul(value, nullptr, 10));
    } else if (arg == "--game") {
      options.game = value;
    } else if (arg == "--write-script") {
      options.writeScript = value;
    } else if (arg == "--memory-kb") {
      options.memoryLimitKb = std::strtoull(value, nullptr, 10);
    } else {
      std::fprintf(stderr, "usage: morvane-soak [--events N] [--seed N] [--game DIR] [--write-script FILE] [--memory-kb N]\n");
      return 2;
    }
  }
  // The programs' console lines of every run are of no interest here.
  std::fflush(stdout);
  // The duplicate keeps the real standard output open while freopen replaces the stream's file;
  // without it there would be nothing to return to for the report.
  const int saved = dup(1);
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  const fuzzing::SoakReport report = fuzzing::RunSoak(options);
  // What the run left in the buffer has to go out while the stream still leads to /dev/null.
  // Flushed after dup2, it would appear in front of the report.
  std::fflush(stdout);
  dup2(saved, 1);

  std::printf("soak: %llu input events, seed %u, %s\n", (unsigned long long)report.events, options.seed,
              options.game.empty() ? "the test game" : options.game.c_str());
  std::printf("  game clock: %llu s; invariants checked %llu times; story files read back %llu times\n",
              (unsigned long long)(report.virtualMs / 1000), (unsigned long long)report.checks,
              (unsigned long long)report.storiesChecked);
  std::printf("  Save screens opened: %llu, Load screens: %llu\n", (unsigned long long)report.saves,
              (unsigned long long)report.loads);
  for (const auto& [end, count] : report.runEnds) std::printf("  runs: %d x %s\n", count, end.c_str());
  std::printf("  resident memory: %llu KB after the start, %llu KB at most%s\n", (unsigned long long)report.startRssKb,
              (unsigned long long)report.peakRssKb,
              fuzzing::UnderSanitizers() ? " (under the sanitizers: not bounded)" : "");
  if (!report.failure.empty()) {
    std::printf("FAILED: %s\n", report.failure.c_str());
    return 1;
  }
  std::printf("every invariant held\n");
  return 0;
}
