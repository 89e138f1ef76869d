// make-fixture-game DIR: writes the small test game into DIR (created when missing), so
// that korvex can be started on it.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include "tests/support/fixture_game.h"

namespace {

constexpr const char* kUsage =
    "usage: make-fixture-game DIR\n"
    "Writes the tests' small game (seven places, a dozen items, rules of every kind) into\n"
    "DIR, which is made when missing; korvex started in DIR plays it (./play --fixture).\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    std::filesystem::create_directories(argv[1]);
    testing_support::WriteFixtureGame(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-fixture-game: %s\n", e.what());
    return 1;
  }
  return 0;
}
