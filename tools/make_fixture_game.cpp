// make-fixture-game DIR: writes the small test game into DIR (created when missing), so
// that korvex can be started on it.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "tests/support/fixture_game.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-fixture-game DIR\n");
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
