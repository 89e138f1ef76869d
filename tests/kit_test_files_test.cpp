// morvane-kit test, script and solve --test on the fixture game: a test file that passes,
// one whose expectation fails (its message and the screenshot of that moment), syntax and
// name errors, lines the board cannot play, the test as an input script that korvex itself
// replays to the same end, and the solver's win as a test file.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/fixture_game.h"
#include "tests/support/headless.h"

namespace {

using testing_support::RunBuiltProgram;
using testing_support::TempDir;

// The fixture game's way into the tower, with an expectation of every kind on the way.
const std::string kTower =
    "# into the tower\n"
    "seed 1\n"
    "expect place Náves\n"
    "walk V                       # the smithy\n"
    "expect place kovárna\n"
    "do Prozkoumej klíč\n"
    "expect message železný KLÍČ\n"
    "do Vezmi klíč\n"
    "expect carrying klíč\n"
    "expect not carrying kámen\n"
    "walk Z\n"
    "walk S\n"
    "expect place Kostel   svatého Václava\n"
    "do Použij s klíč a dveře věže\n"
    "expect message dveře věže se otevřely\n"
    "expect not carrying klíč\n"
    "walk S\n"
    "expect here kniha kouzel\n"
    "go Náves\n"
    "expect place Náves\n";

struct Game {
  TempDir dir;
  Game(const testing_support::FixtureOptions& options = {}) { testing_support::WriteFixtureGame(dir.path(), options); }
  testing_support::ProgramRun Kit(const std::vector<std::string>& args) const {
    return RunBuiltProgram("morvane-kit", args, dir.path());
  }
};

TEST(KitTestFiles, ATestPassesAndAFailedExpectationSaysWhatAndShowsTheScreen) {
  Game game;
  game.dir.Write("tower.test", kTower);
  auto run = game.Kit({"test", ".", "tower.test"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "tower.test: passed\n");
  EXPECT_FALSE(std::filesystem::exists(game.dir.File("tower.fail.png")));

  // Line 10 expects what is not so: the first failure is said, the screen written beside it.
  std::string failing = kTower;
  const std::string notCarrying = "expect not carrying kámen";
  failing.replace(failing.find(notCarrying), notCarrying.size(), "expect carrying kámen");
  game.dir.Write("tower_fails.test", failing);
  run = game.Kit({"test", ".", "tower.test", "tower_fails.test"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("tower_fails.test:10: expected carrying 'kámen', got carrying 'lucerna', 'klíč'\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.out.find("1 of 2 tests passed"), std::string::npos) << run.out;
  const auto shot = testing_support::ReadShot(game.dir.File("tower_fails.fail.png"));
  ASSERT_TRUE(shot.ok);
  EXPECT_EQ(shot.width, 640);
  EXPECT_EQ(shot.height, 480);

  // For editors: the failure as a record, then the summary; a pass says nothing.
  run = game.Kit({"test", ".", "tower.test", "tower_fails.test", "--format", "json"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(
      run.out,
      "{\"file\":\"tower_fails.test\",\"line\":10,\"column\":0,\"severity\":\"error\",\"id\":\"test-failed\","
      "\"message\":\"expected carrying 'kámen', got carrying 'lucerna', 'klíč'\",\"hint\":\"the screen at that "
      "moment: tower_fails.fail.png\"}\n"
      "{\"file\":\".\",\"line\":0,\"column\":0,\"severity\":\"info\",\"id\":\"summary\",\"message\":\"1 of 2 tests "
      "passed\"}\n");
}

TEST(KitTestFiles, SyntaxAndNameErrorsAreAllSaidWithTheirLinesAndNothingIsPlayed) {
  Game game;
  game.dir.Write("bad.test",
                 "do Vezmi kámen\n"
                 "seed 2\n"                // 2: after a command that plays
                 "walk X\n"                // 3
                 "jump\n"                  // 4
                 "do Vezmi klič\n"         // 5: no such item
                 "go Pustina\n"            // 6: a name several places share
                 "expect ending draw\n"    // 7
                 "save 9 U studny\n"       // 8
                 "do Seber kámen\n"        // 9: no such verb
                 "expect place Nádraží\n"  // 10
                 "save 1 Před kostelem\n"  // 11: the Save screen takes no accents
                 "shot x.png\n");
  const auto run = game.Kit({"test", ".", "bad.test"});
  EXPECT_EQ(run.exitCode, 2) << run.err;
  for (const char* line :
       {"bad.test:2: error: seed comes before", "bad.test:3: error: walk takes a direction",
        "bad.test:4: error: unknown command 'jump'",
        "bad.test:5: error: no item is called 'klič' (did you mean 'klíč'?)",
        "bad.test:6: error: 93 places are called 'Pustina'", "bad.test:7: error: expect ending takes won or lost",
        "bad.test:8: error: a story slot", "bad.test:9: error: no verb starts 'Seber kámen'",
        "bad.test:10: error: no place is called 'Nádraží'",
        "bad.test:11: error: the Save screen does not take 'ř' in a name"})
    EXPECT_NE(run.err.find(line), std::string::npos) << line << "\n" << run.err;
  EXPECT_FALSE(std::filesystem::exists(game.dir.File("x.png")));
  EXPECT_FALSE(std::filesystem::exists(game.dir.File("bad.fail.png")));
}

TEST(KitTestFiles, ALineTheBoardCannotPlayFailsWithWhatTheBoardShows) {
  // A second key in the smithy: two cells show its name until one is named by its slot.
  testing_support::FixtureOptions options;
  options.extraItems.push_back({testing_support::fixture::kSmithy, testing_support::fixture::kKey});
  Game game(options);
  struct Case {
    std::string lines;
    std::string error;
  } cases[] = {
      {"walk V\ndo Vezmi kámen\n",
       "t.test:2: no board cell shows 'kámen' (carried: 'lucerna'; at 'Kovárna': 'klíč', 'klíč')"},
      {"walk V\ndo Vezmi klíč\n", "t.test:2: 2 board cells show 'klíč'; say which by its slot, as 'klíč (2)'"},
      {"walk V\nwalk J\n", "t.test:2: no way J from 'Kovárna'"},
      {"go Věž\n", "t.test:1: cannot go to 'Věž': the hero has not been there yet"},
      {"walk S\ndo Použij svíčka\nwalk J\n", "t.test:3: the story has ended (lost); nothing more is played"},
      {"load 3\n", "t.test:1: no story is saved in slot 3"},
  };
  for (const auto& c : cases) {
    game.dir.Write("t.test", c.lines);
    const auto run = game.Kit({"test", ".", "t.test"});
    EXPECT_EQ(run.exitCode, 1) << c.lines;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << c.lines << "\n" << run.err;
  }
  game.dir.Write("t.test", "walk V\ndo Vezmi klíč (2)\nexpect carrying klíč\nexpect here klíč\n");
  const auto run = game.Kit({"test", ".", "t.test"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(KitTestFiles, FromSaveAndLoadAndTheLostEnding) {
  Game game;
  game.dir.Write("t.test",
                 "from Studna with klíč, vědro\n"
                 "expect place Studna\n"
                 "expect carrying lucerna\n"
                 "expect carrying klíč\n"
                 "save 2 U studny\n"
                 "walk V\n"
                 "expect place Náves\n"
                 "load 2\n"
                 "expect place Studna\n"
                 "expect carrying vědro\n"
                 "go Náves\n"
                 "walk S\n"
                 "do Použij svíčka\n"
                 "expect message oheň\n"
                 "expect ending lost\n");
  auto run = game.Kit({"test", ".", "t.test"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // An input script starts where korvex starts every game.
  run = game.Kit({"script", ".", "t.test", "t.txt"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("t.test:1: error: from cannot be written as an input script"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(game.dir.File("t.txt")));
}

// The script of a test, replayed by korvex itself, comes to the same screen; the program
// then ends by the menu's Konec.
TEST(KitTestFiles, TheScriptOfATestPlaysInKorvexToTheSameEnd) {
  Game game;
  std::filesystem::create_directory(game.dir.File("tests"));
  game.dir.Write("tests/tower.test", kTower + "shot end.png\n");
  auto run = game.Kit({"test", ".", "tests/tower.test"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  run = game.Kit({"script", ".", "tests/tower.test", "tower.txt"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string script = game.dir.Read("tower.txt");
  EXPECT_NE(script.find("# tower.test:14: do Použij s klíč a dveře věže\n"), std::string::npos) << script;
  const auto play = RunBuiltProgram("korvex", {"--headless", "--seed", "1", "--input", "tower.txt"}, game.dir.path());
  EXPECT_EQ(play.exitCode, 0) << play.err;
  EXPECT_TRUE(play.out.ends_with("Sbohem, Torvina!\n")) << play.out;
  const auto tested = testing_support::ReadShot(game.dir.File("tests/end.png"));
  const auto replayed = testing_support::ReadShot(game.dir.File("end.png"));
  ASSERT_TRUE(tested.ok && replayed.ok);
  EXPECT_TRUE(tested.rgb == replayed.rgb);
}

// The solver's win as a test file passes, and its script wins in korvex to the program's end.
TEST(KitTestFiles, TheSolversWinAsATestFilePassesAndItsScriptWins) {
  Game game;
  auto run = game.Kit({"solve", ".", "--test", "win.test"});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(game.dir.Read("win.test"),
            "# The winning way found by morvane-kit solve; the lock's code is that of seed 1.\n"
            "seed 1\n"
            "walk Z\n"
            "do Použij vědro\n"
            "walk J\n"
            "do Kouzli prsten\n"
            "expect ending won\n");
  run = game.Kit({"test", ".", "win.test"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  run = game.Kit({"script", ".", "win.test", "win.txt"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto play = RunBuiltProgram("korvex", {"--headless", "--seed", "1", "--input", "win.txt"}, game.dir.path());
  EXPECT_EQ(play.exitCode, 0) << play.err;
  EXPECT_TRUE(play.out.ends_with("To je vše, přátelé!\n")) << play.out;
}

}  // namespace
