// The solver's rate in states kept a second, on Torvina and on a game made to explode:
// the fixture game with 40 more items lying about, each of which turns into a twin when
// examined and back again (2^40 states). Each search runs up to the state budget given
// as the argument, without a time limit; the counters give the rate, the memory and the
// bytes held per state. Run one with, say:
//   build/bin/morvane-bench --benchmark_filter=Solve
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "kit/analysis/game.h"
#include "kit/analysis/solve.h"
#include "tests/support/fixture_game.h"

namespace {

namespace fx = testing_support::fixture;

const kit::FileSet& TorvinaFiles() {
  static const kit::LoadedGame game = kit::LoadGame(MORVANE_SOURCE_DIR "/games/torvina");
  return game.built.files;
}

// Items 20..59 lie at the places around the start; examining one turns it into its twin
// (60..99), examining the twin turns it back.
const kit::FileSet& TwinsFiles() {
  static const kit::LoadedGame game = [] {
    testing_support::FixtureOptions options;
    const world::Place places[] = {fx::kSquare, fx::kChurch, fx::kSmithy, fx::kWell, fx::kPath};
    const int room[] = {8, 8, 9, 9, 6};
    world::ItemId item = 20;
    for (int p = 0; p < 5; ++p)
      for (int k = 0; k < room[p]; ++k) options.extraItems.push_back({places[p], item++});
    for (world::ItemId i = 20; i < 60; ++i) {
      testing_support::FixtureRule there{i, fx::kExamineVerb, {}}, back{world::ItemId(i + 40), fx::kExamineVerb, {}};
      there.record.MessageNumber = back.record.MessageNumber = fx::kMsgStone;
      there.record.PickedAction = world::ItemId(i + 40);
      back.record.PickedAction = i;
      options.rules.push_back(there);
      options.rules.push_back(back);
    }
    const std::string dir =
        std::filesystem::temp_directory_path() / ("morvane-bench-twins-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    testing_support::WriteFixtureGame(dir, options);
    kit::LoadedGame loaded = kit::LoadGame(dir);
    std::filesystem::remove_all(dir);
    return loaded;
  }();
  return game.built.files;
}

void Solve(benchmark::State& state, const kit::FileSet& files) {
  kit::SolveReport report;
  for (auto _ : state) {
    kit::Solver solver(files);
    kit::SolveOptions options;
    options.budget = size_t(state.range(0));
    options.timeLimit = 1e9;
    report = {};
    solver.Search({}, options, report);
  }
  state.counters["states"] = double(report.states);
  state.counters["states_per_s"] = double(report.states) / report.seconds;
  state.counters["MiB"] = double(report.memoryBytes) / (1 << 20);
  state.counters["bytes_per_state"] = double(report.memoryBytes) / double(report.states);
}

void BM_SolveTorvina(benchmark::State& state) { Solve(state, TorvinaFiles()); }
BENCHMARK(BM_SolveTorvina)->Arg(100000)->Arg(1000000)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SolveTwins(benchmark::State& state) { Solve(state, TwinsFiles()); }
BENCHMARK(BM_SolveTwins)->Arg(100000)->Arg(1000000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
