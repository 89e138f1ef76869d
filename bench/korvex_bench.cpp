// korvex on the fixture game: one whole play-screen build and one command from the pick
// to the redraw. The headless host's pauses take no time, so the fixed pauses of the cues
// are left out of the figures.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "common/graph.h"
#include "engine/action/action.h"
#include "engine/board/board.h"
#include "engine/core/flow.h"
#include "engine/world/game_data.h"
#include "platform/dosfile.h"
#include "platform/headless/headless_backend.h"
#include "tests/support/fixture_game.h"

namespace {

namespace fx = testing_support::fixture;

// The fixture game loaded once, in a folder that stays the current directory.
void SetUpGame() {
  static platform::Machine host(platform::CreateHeadlessBackend(), platform::HostOptions{});
  static bool ready = [] {
    static std::string dir = std::filesystem::temp_directory_path() / ("morvane-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    testing_support::WriteFixtureGame(dir);
    std::filesystem::current_path(dir);
    platform::SetTheHost(&host);
    platform::dos::ResetLocation();
    int driver = 0, mode = 0;
    graph::initgraph(driver, mode, "");
    core::ResetEngine();
    world::AllocateLocationPicture();
    core::NewGame();
    return true;
  }();
  (void)ready;
  platform::SetTheHost(&host);
}

void BM_EnterPlayScreen(benchmark::State& state) {
  SetUpGame();
  for (auto _ : state) {
    core::EnterPlayScreen();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EnterPlayScreen);

// Examine the stone on the square: the verb, then the object; the rule is read from its
// file, applied, the message drawn and the board redrawn.
void BM_OneCommand(benchmark::State& state) {
  SetUpGame();
  core::EnterPlayScreen();
  for (auto _ : state) {
    board::Board.CursorColumn = fx::kExamineVerb;
    board::Board.CursorRow = 1;
    action::ConfirmPick();
    board::Board.CursorColumn = 1;  // the stone lies in slot 1 of the square
    board::Board.CursorRow = 3;
    action::ConfirmPick();
    action::ResetCommand();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OneCommand);

}  // namespace
