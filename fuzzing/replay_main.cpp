// Replays inputs through the harnesses without libFuzzer: every file of FOLDER/NAME/ goes
// through the harness NAME (the inputs that once crashed or hung a target, kept as
// regression cases), and every harness takes the empty input. Exit code 0 when every
// input ran; a crash ends the process as it would the fuzz target.
//   morvane-fuzz-replay FOLDER [NAME...]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzzing/harness.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: morvane-fuzz-replay FOLDER [NAME...]\n");
    return 2;
  }
  const fs::path folder = argv[1];
  std::vector<std::string> only(argv + 2, argv + argc);
  // What the programs say on stdout during the runs is of no interest here.
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  int inputs = 0;
  for (const auto& harness : fuzzing::Harnesses()) {
    if (!only.empty() && std::find(only.begin(), only.end(), harness.name) == only.end()) continue;
    harness.init();
    static const uint8_t kNothing = 0;
    harness.run(&kNothing, 0);
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder / harness.name, ec))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      const std::string bytes = fuzzing::ReadBytes(file.string());
      std::fprintf(stderr, "%s: %s\n", harness.name, file.filename().c_str());
      harness.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++inputs;
    }
  }
  std::fprintf(stderr, "replayed %d kept inputs and the empty input of every harness\n", inputs);
  return 0;
}
