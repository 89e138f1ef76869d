// morvane-kit check and solve: each kind of problem found on a disk that has it; the
// fixture game's way to win, a dead end added on purpose, and the input script that plays
// the win in korvex headless to the program's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

#include "common/packed_image.h"
#include "engine/world/formats.h"
#include "engine/world/scramble.h"
#include "kit/analysis/check.h"
#include "kit/analysis/solve.h"
#include "kit/source/text.h"
#include "kit/source/unpack.h"
#include "tests/support/fixture_game.h"
#include "tests/support/headless.h"

namespace {

namespace fx = testing_support::fixture;
using testing_support::TempDir;

// Reads the file byte for byte, without any newline translation. A file that cannot be opened
// gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// Opening truncates the file, so a caller that edits one must have read it in full first. The
// stream is a temporary and closes at the end of the statement, so the bytes are on disk when the
// next check reads them.
void WriteAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Replaces one line of a scrambled data file, counted from 1 as in the checker's reports. The text
// is given plain and scrambled here; the other lines pass through untouched. A line past the end
// throws from at().
void SetScrambledLine(const std::string& path, size_t line, const std::string& text) {
  auto d = kit::SplitDataLines(ReadAll(path));
  d.lines.at(line - 1) = world::ScrambleLine(text);
  WriteAll(path, kit::JoinDataLines(d));
}

// Each case breaks the fixture in one way and expects one line that both starts with its place and
// ends with its id. The same game is then checked with that id switched off, and no line at all
// may carry it.
TEST(KitCheck, EachKindOfProblemIsFoundAndCanBeSwitchedOff) {
  struct Case {
    const char* id;
    testing_support::FixtureOptions options;
    // Edits the written disk, for damage that the fixture's options cannot express; null when the
    // options are enough.
    std::function<void(const std::string& dir)> change;
    // Compared as a prefix, so an entry such as "fate_001.gdt:" leaves the line number and the
    // severity open.
    const char* where;  // FILE:LINE the line starts with
  };
  auto rule = [](world::ItemId item, int verb, world::FateRecord r) {
    testing_support::FixtureOptions o;
    o.rules.push_back({item, verb, r});
    return o;
  };
  world::FateRecord badMessage;
  // Far beyond the fixture's messages, so the rule refers to a text that does not exist.
  badMessage.MessageNumber = 999;
  world::FateRecord ghost;
  ghost.MessageNumber = fx::kMsgKey;
  ghost.AddId1 = 60;  // "věc č. 60" exists; it is what a rule needs below
  // A rule that takes item 61, which the fixture puts nowhere; the rule can never apply, and the
  // check names the item.
  world::FateRecord needsGhost;
  needsGhost.RemoveId1 = 61;
  needsGhost.RemoveAt1 = 1;
  testing_support::FixtureOptions offMap;
  // Place (5, 1) is in the first row, so an exit north leads off the map. Line numbers in map.gdt
  // follow the column first: (x - 1) * 10 + y, here 4 * 10 + 1 = 41.
  offMap.exits.push_back({{5, 1}, world::kExitNorth});
  testing_support::FixtureOptions deadEnd;
  deadEnd.exits.push_back({fx::kSmithy, world::kExitWest | world::kExitEast});
  testing_support::FixtureOptions trap;
  // The path may only go west into the cellar, and the cellar has no exits: whoever comes down
  // there stays.
  trap.exits.push_back({fx::kPath, world::kExitWest});
  trap.exits.push_back({fx::kCellar, 0});
  const Case cases[] = {
      {"missing-file", {}, [](const std::string& d) { std::filesystem::remove(d + "/guys.img"); }, "guys.img:1: error:"},
      {"picture-header", {}, [](const std::string& d) {
         std::string b = ReadAll(d + "/logo.img");
         b[2] = char(0xF0);
         WriteAll(d + "/logo.img", b);
       }, "logo.img:1: error:"},
      {"text-length", {}, [](const std::string& d) {
         WriteAll(d + "/verbs.ptx", "Prozkoumej velmi pozorne\r\nVezmi\r\nPoloz\r\nZmackni\r\nCti\r\nOtevri\r\nPouzij\r\nKouzli\r\nPouzij s\r\n");
       }, "verbs.ptx:1: warning:"},
      {"text-charset", {}, [](const std::string& d) { SetScrambledLine(d + "/items.ctx", 2, "k\x01men"); }, "items.ctx:2: warning:"},
      {"rule-refs", rule(fx::kStone, fx::kUseVerb, badMessage), nullptr, "fate_001.gdt:"},
      {"exit-off-map", offMap, nullptr, "map.gdt:41: error:"},
      {"exit-dead-end", deadEnd, nullptr, "map.gdt:58: warning:"},
      {"place-trap", trap, nullptr, "map.gdt:"},
      {"place-unreachable", {}, nullptr, "map.gdt:1: warning:"},
      {"item-nowhere", rule(fx::kStone, fx::kUseVerb, needsGhost), nullptr, "fate_001.gdt:"},
      {"message-unused", {}, [](const std::string& d) { SetScrambledLine(d + "/chats.ctx", 40, "Nikdo mě neukáže."); }, "chats.ctx:40: warning:"},
      {"place-name-fit", {}, [](const std::string& d) { SetScrambledLine(d + "/places.ctx", 48, "Náves plná lidí, koní a vozů z daleka"); }, "places.ctx:48: warning:"},
      {"item-unused", {}, nullptr, "items.ctx:13: warning:"},
      {"icon-size", {}, [](const std::string& d) {
         std::string b = ReadAll(d + "/item.set");
         // Only the size in the header changes to 48 by 41; the packed data behind it stays as it
         // was.
         graph::WritePackedImageSize(reinterpret_cast<uint8_t*>(b.data()), 48, 41);
         WriteAll(d + "/item.set", b);
       }, "item.set:1: warning:"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    testing_support::WriteFixtureGame(dir.path(), c.options);
    if (c.change) c.change(dir.path());
    // Loaded once and checked twice, so the two results differ only by the id switched off.
    kit::LoadedGame game = kit::LoadGame(dir.path());
    const kit::CheckResult r = kit::CheckGame(game);
    const std::string tag = std::string(" [") + c.id + "]";
    bool found = false;
    // Both conditions must hold on one line: the right id at another place, or another problem at
    // the right place, does not count.
    for (const auto& line : r.lines) found = found || (line.ends_with(tag) && line.starts_with(c.where));
    EXPECT_TRUE(found) << c.id << " not reported at " << c.where;
    const kit::CheckResult without = kit::CheckGame(game, {c.id});
    for (const auto& line : without.lines) EXPECT_FALSE(line.ends_with(tag)) << line;
  }
}

TEST(KitSolve, TheLocksLeversAreToldApartOnlyByHowManyAreWrong) {
  // A lock on the way to the only win: ten levers, each turned up or down by Zmáčkni; the
  // well is shut off, so the ring never appears. Told apart lever by lever or only by how
  // many are wrong, the search finds the same win.
  testing_support::FixtureOptions o;
  using world::kExitEast, world::kExitNorth, world::kExitSouth, world::kExitWest;
  // A corridor leads from the smithy at (6, 8) up column 6 to (6, 2) and then east to the lock.
  // The square has no west exit, which shuts off the well.
  o.exits = {{fx::kSquare, kExitNorth | kExitEast | kExitSouth}, {fx::kSmithy, kExitWest | kExitNorth},
             {{6, 7}, kExitNorth | kExitSouth}, {{6, 6}, kExitNorth | kExitSouth}, {{6, 5}, kExitNorth | kExitSouth},
             {{6, 4}, kExitNorth | kExitSouth}, {{6, 3}, kExitNorth | kExitSouth}, {{6, 2}, kExitSouth | kExitEast},
             {game::kLockPlace, kExitEast}, {{8, 2}, kExitWest}};
  for (int k = 0; k < world::kSlots; ++k) o.extraItems.push_back({game::kLockPlace, game::kSwitchA});
  // The item whose use wins lies at (7, 3), which none of the exits above leads to: the hero gets
  // there only once the levers are set.
  o.extraItems.push_back({{7, 3}, 60});
  world::FateRecord up, down, win;
  // PickedAction names the item that the picked one turns into. Up and down undo each other, so no
  // lever setting is final and the search must find no dead states.
  up.PickedAction = game::kSwitchB;
  down.PickedAction = game::kSwitchA;
  win.MessageNumber = fx::kMsgWon;
  win.EndingCode = 1;
  o.rules = {{game::kSwitchA, game::kLockVerb, up}, {game::kSwitchB, game::kLockVerb, down}, {60, fx::kUseVerb, win}};
  TempDir dir;
  testing_support::WriteFixtureGame(dir.path(), o);
  const kit::LoadedGame game = kit::LoadGame(dir.path());
  // The levers all start as kSwitchA, the 0 of this code. The code has three ones, so three levers
  // must be turned, and with the winning command that makes 4.
  const std::array<uint8_t, 10> code{1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
  kit::SolveReport reports[2];
  for (int classes = 0; classes < 2; ++classes) {
    kit::SolveOptions options;
    options.leverClasses = classes == 1;
    // A fresh solver for each mode, so that nothing kept from the first search can help the
    // second.
    kit::Solver solver(game.built.files);
    ASSERT_TRUE(solver.Search(code, options, reports[classes]));
    const kit::SolveReport& r = reports[classes];
    EXPECT_TRUE(r.complete && r.won && r.error.empty()) << r.error;
    EXPECT_EQ(r.winCommands, 4u);  // three levers up, then the win
    EXPECT_EQ(r.deadStates, 0u);
    // Replays the found way with the engine's rules. The lock's code is set by hand and the
    // starting place marked as visited before the first step, so that the replay starts from the
    // state the search was given.
    world::WorldState w = solver.Start();
    w.CodeFlags = code;
    world::MarkVisited(w);
    uint8_t lastFree = 0;
    kit::Outcome last = kit::Outcome::PlayOn;
    // Each outcome overwrites the one before, so the check below is on the last step: the way must
    // end exactly with the win.
    for (const auto& step : r.winning) last = kit::ApplyStep(w, lastFree, solver.Tables(), solver.Rules(), step);
    EXPECT_EQ(last, kit::Outcome::Won);
  }
  // Ten levers have 2^10 = 1024 settings but only 11 possible numbers of wrong levers, 0 to 10.
  // The factor of 20 leaves room for the rest of the state, which both modes have to tell apart.
  EXPECT_LT(reports[1].states * 20, reports[0].states);
}

TEST(KitCheck, TrapsAndReachFollowEveryWayOfMoving) {
  // The special pair carries the hero to row 2 only where both its items can be had; a
  // rule's exit counts only when the rule's items can be brought together.
  struct Case {
    const char* what;
    testing_support::FixtureOptions options;
    // Null in either field means that the case does not test that side.
    const char* present;  // a line that starts so, or nullptr
    const char* absent;   // no line starts so, or nullptr
  };
  std::vector<Case> cases(4);
  cases[0] = {"the pair lies in the smithy: carried to (6, 2), which has no way back", {}, "map.gdt:52: warning: place (6, 2) can be entered (by the special pair used at (6, 8))", nullptr};
  cases[0].options.extraItems = {{fx::kSmithy, game::kPairLow}, {fx::kSmithy, game::kPairHigh}};
  // The same map line as in the first case, with the other message: half a pair must not count as
  // a way in, so the place is reported as unreachable and not as a trap.
  cases[1] = {"half of the pair: (6, 2) is never entered", {}, "map.gdt:52: warning: no way", "map.gdt:52: warning: place (6, 2)"};
  cases[1].options.extraItems = {{fx::kSmithy, game::kPairLow}};
  cases[2] = {"the key's rule opens the tower", {}, nullptr, "map.gdt:46:"};
  cases[3] = {"the key cannot be fetched: the tower stays shut", {}, "map.gdt:46: warning: no way", nullptr};
  cases[3].options.exits.push_back({fx::kSquare, world::kExitNorth | world::kExitSouth | world::kExitWest});
  for (const auto& c : cases) {
    TempDir dir;
    testing_support::WriteFixtureGame(dir.path(), c.options);
    const kit::CheckResult r = kit::CheckGame(kit::LoadGame(dir.path()));
    bool found = false;
    for (const auto& line : r.lines) {
      found = found || (c.present && line.starts_with(c.present));
      EXPECT_FALSE(c.absent && line.starts_with(c.absent)) << c.what << ": " << line;
    }
    // A case without an expected line passes here; its absent text was already tested against
    // every line in the loop.
    EXPECT_TRUE(!c.present || found) << c.what;
  }
}

TEST(KitCheck, OnASourceTheAuthorsFileAndLineAreNamed) {
  testing_support::FixtureOptions trap;
  trap.exits.push_back({fx::kPath, world::kExitWest});
  trap.exits.push_back({fx::kCellar, 0});
  TempDir disk, src;
  testing_support::WriteFixtureGame(disk.path(), trap);
  // Turns the disk into a source folder, so that the same trap is now checked from the author's
  // files.
  for (const auto& f : kit::UnpackDisk(kit::ReadFolder(disk.path())).files) {
    std::filesystem::create_directories(std::filesystem::path(src.File(f.name)).parent_path());
    WriteAll(src.File(f.name), f.bytes);
  }
  const kit::CheckResult r = kit::CheckGame(kit::LoadGame(src.path()));
  // Looks at the first line with the given id and tells whether it starts with that source file's
  // full path; false as well when no line has the id.
  auto starts = [&](const std::string& file, const char* id) {
    for (const auto& line : r.lines)
      if (line.ends_with(std::string("[") + id + "]")) return line.starts_with(src.File(file) + ":");
    return false;
  };
  EXPECT_TRUE(starts("places.toml", "place-trap"));
  EXPECT_TRUE(starts("places.toml", "exit-dead-end"));
  EXPECT_TRUE(starts("items.toml", "item-unused"));
  // Holds for every line of the report: a position in a built file would be of no use to someone
  // editing the source.
  for (const auto& line : r.lines) EXPECT_EQ(line.find(".gdt:"), std::string::npos) << line;
}

TEST(KitCheck, TheProgramExitsWithOneOnAnErrorAndSummarises) {
  TempDir dir;
  testing_support::WriteFixtureGame(dir.path());
  auto run = testing_support::RunBuiltProgram("morvane-kit", {"check", ".", "--no", "place-unreachable"}, dir.path());
  // Warnings alone leave the exit code at 0; the plain fixture still has an unused item, as the
  // table in the first test shows.
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("places reachable 7"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("rules 10 (9 single, 1 pair)"), std::string::npos) << run.out;
  // A missing file is an error, which turns the exit code to 1.
  std::filesystem::remove(dir.File("cross.set"));
  run = testing_support::RunBuiltProgram("morvane-kit", {"check", "."}, dir.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("cross.set:1: error:"), std::string::npos) << run.out;
  // A misspelt id is refused with 2 and a suggestion. cross.set is still missing at this point, so
  // the bad option takes precedence over the problems on the disk.
  run = testing_support::RunBuiltProgram("morvane-kit", {"check", ".", "--no", "place-unreachabel"}, dir.path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("did you mean 'place-unreachable'"), std::string::npos) << run.err;
}

TEST(KitSolve, TheFixtureGameIsWonAndItsScriptPlaysToTheEnd) {
  TempDir dir;
  testing_support::WriteFixtureGame(dir.path());
  auto run = testing_support::RunBuiltProgram("morvane-kit", {"solve", ".", "--script", "win.txt"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  // The spell is cast before it is learnt: the engine refuses the spell's effects but
  // keeps the rule's ending, so two commands win; the walks are written between them.
  EXPECT_NE(run.out.find("the story can be won in 2 commands (walks between them not counted):\n"
                         "       walk west to Studna (4, 8)\n"
                         "    1. Použij vědro\n"
                         "       walk south to Sklep pod studnou (4, 9)\n"
                         "    2. Kouzli prsten\n"
                         "no dead ends\n"),
            std::string::npos)
      << run.out;
  const std::string script = dir.Read("win.txt");
  // solve was given no seed, so 1 is its default. The script records it because korvex must be
  // started with the same one to get the same lock code.
  EXPECT_NE(script.find("--seed 1"), std::string::npos);
  auto play = testing_support::RunBuiltProgram("korvex", {"--headless", "--seed", "1", "--input", "win.txt"}, dir.path());
  EXPECT_EQ(play.exitCode, 0) << play.err;
  EXPECT_TRUE(play.out.ends_with("To je vše, přátelé!\n")) << play.out;
}

TEST(KitSolve, ADeadEndIsReportedWithTheWayIntoIt) {
  // Examining the bucket breaks it: the ring can then never appear.
  testing_support::FixtureOptions options;
  world::FateRecord breaks;
  breaks.MessageNumber = fx::kMsgStone;
  // 255 does not turn the item into another one but removes it, as the report's "gone for good"
  // below shows.
  breaks.PickedAction = 255;
  options.rules.push_back({fx::kBucket, fx::kExamineVerb, breaks});
  TempDir dir;
  testing_support::WriteFixtureGame(dir.path(), options);
  auto run = testing_support::RunBuiltProgram("morvane-kit", {"solve", "."}, dir.path());
  // The story can still be won, but one dead end is enough for exit code 1.
  EXPECT_EQ(run.exitCode, 1) << run.out;
  // Walks are written without a number, and commands are counted from 1, as in the winning way.
  EXPECT_NE(run.out.find("dead end 1: gone for good: vědro, after:\n"
                         "         walk west to Studna (4, 8)\n"
                         "      1. Prozkoumej vědro\n"),
            std::string::npos)
      << run.out;
  // A state budget that is too small says so.
  run = testing_support::RunBuiltProgram("morvane-kit", {"solve", ".", "--budget", "10"}, dir.path());
  // A search cut short also ends with 1, because it cannot promise that there are no dead ends.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("budget of 10 states"), std::string::npos) << run.out;
}

TEST(KitSolve, WalkingComponentsGiveTheSameAnswersAsPlaces) {
  // Small maps with one-way paths, each searched with the hero's place told exactly and
  // with only his walking component: the same win length, the same dead states.
  world::FateRecord breaks;
  breaks.MessageNumber = fx::kMsgStone;
  breaks.PickedAction = 255;
  struct Case {
    const char* what;
    testing_support::FixtureOptions options;
    bool deadEnds;
  };
  std::vector<Case> cases(4);
  cases[0] = {"the fixture: down the well, back by the path", {}, false};
  cases[1] = {"the path shut northward: the cellar is a trap", {}, true};
  // Leaves the path only its exit west into the cellar, so a hero who has gone down the well can
  // never climb back to the square.
  cases[1].options.exits.push_back({fx::kPath, world::kExitWest});
  cases[2] = {"the bucket breaks when examined", {}, true};
  cases[2].options.rules.push_back({fx::kBucket, fx::kExamineVerb, breaks});
  cases[3] = {"a one-way ring: square, smithy, cellar, path", {}, false};
  // The smithy now leads only south to (6, 9), that place only west to the path, and the square
  // loses its south exit. The ring can thus be walked in one direction only, yet nothing on it is
  // final.
  cases[3].options.exits.push_back({fx::kSmithy, world::kExitSouth});
  cases[3].options.exits.push_back({{6, 9}, world::kExitWest});
  cases[3].options.exits.push_back({fx::kSquare, world::kExitEast | world::kExitNorth | world::kExitWest});
  for (const auto& c : cases) {
    TempDir dir;
    testing_support::WriteFixtureGame(dir.path(), c.options);
    const kit::LoadedGame game = kit::LoadGame(dir.path());
    kit::SolveReport reports[2];
    for (int free = 0; free < 2; ++free) {
      kit::SolveOptions options;
      options.freeWalking = free == 1;
      // Keeps the dead states themselves and not just their number, so that the two searches can
      // be compared state by state.
      options.keepDeadKeys = true;
      kit::Solver solver(game.built.files);
      ASSERT_TRUE(solver.Search({}, options, reports[free])) << c.what;
      const kit::SolveReport& r = reports[free];
      EXPECT_TRUE(r.complete && r.won && r.error.empty()) << c.what << ": " << r.error;
      // The way written out, walks and all, wins when played.
      world::WorldState w = solver.Start();
      // The start counts as visited before any step, as it did in the search; lastFree is carried
      // from one step to the next by ApplyStep.
      world::MarkVisited(w);
      uint8_t lastFree = 0;
      kit::Outcome last = kit::Outcome::PlayOn;
      for (const auto& step : r.winning) last = kit::ApplyStep(w, lastFree, solver.Tables(), solver.Rules(), step);
      EXPECT_EQ(last, kit::Outcome::Won) << c.what;
    }
    EXPECT_EQ(reports[0].winCommands, reports[1].winCommands) << c.what;
    // The lists must be identical although the searches count different numbers of states, so the
    // keys have to mean the same in both modes.
    EXPECT_EQ(reports[0].deadKeys, reports[1].deadKeys) << c.what;
    EXPECT_EQ(!reports[1].deadKeys.empty(), c.deadEnds) << c.what;
    EXPECT_EQ(reports[1].deadEntries > 0, c.deadEnds) << c.what;
    // The point of free walking: places the hero can walk between both ways fall together, so
    // fewer states give the same answers.
    EXPECT_LT(reports[1].states, reports[0].states) << c.what;
  }
}

// PrintSolveReport writes to a FILE*, so the report goes through a temporary file and comes back
// as a string. Its return value, the exit code for the program, is passed out by reference.
std::string ReportText(const kit::Solver& solver, const kit::SolveReport& report, const kit::SolveOptions& options,
                       int& exitCode) {
  std::FILE* f = std::tmpfile();
  exitCode = kit::PrintSolveReport(f, solver, report, options, 1, {});
  // After the writing, the file position is the report's length in bytes; it has to be asked
  // before rewind sets it back to 0.
  std::string text(size_t(std::ftell(f)), '\0');
  // C requires a repositioning between writing to a stream and reading from it.
  std::rewind(f);
  text.resize(std::fread(text.data(), 1, text.size(), f));
  std::fclose(f);
  return text;
}

TEST(KitSolve, ASearchStoppedEarlySaysSoAndReportsOnlyDeadEndsItHasProved) {
  // The bucket breaks when examined: 74 states can no longer win.
  testing_support::FixtureOptions breaks;
  world::FateRecord record;
  record.MessageNumber = fx::kMsgStone;
  record.PickedAction = 255;
  breaks.rules.push_back({fx::kBucket, fx::kExamineVerb, record});
  TempDir dir;
  testing_support::WriteFixtureGame(dir.path(), breaks);
  const kit::LoadedGame game = kit::LoadGame(dir.path());
  // Each call searches with a new solver and returns copies, so results from different limits can
  // be compared side by side. The time limit is in seconds; 1e9 is about 31 years, in effect none.
  auto search = [&](size_t budget, double timeLimit) {
    kit::SolveOptions options;
    options.budget = budget;
    options.timeLimit = timeLimit;
    options.keepDeadKeys = true;
    kit::Solver solver(game.built.files);
    kit::SolveReport report;
    // Search also returns true when a limit stopped it; that shows in the report's flags and not
    // in the return value.
    EXPECT_TRUE(solver.Search({}, options, report));
    int exitCode = 0;
    const std::string text = ReportText(solver, report, options, exitCode);
    return std::tuple{report, text, exitCode};
  };
  // The complete search is the measure for the ones cut short below.
  const auto [full, fullText, fullExit] = search(5000000, 1e9);
  ASSERT_TRUE(full.complete && full.won);
  ASSERT_EQ(full.deadStates, 74u) << fullText;
  EXPECT_EQ(fullExit, 1);

  // A limit of no time stops before the start is explored: nothing is known yet.
  const auto [none, noneText, noneExit] = search(5000000, 0);
  EXPECT_TRUE(none.timeLimit && !none.stateLimit && !none.complete && !none.won);
  // Only the start is known: it counts as a state but has not been explored, hence 1 and 0.
  EXPECT_EQ(none.states, 1u);
  EXPECT_EQ(none.explored, 0u);
  EXPECT_EQ(none.deadStates, 0u);
  EXPECT_EQ(noneExit, 1);
  EXPECT_NE(noneText.find("\nthe search stopped at its time limit of 0 s before it had seen every state (0 states "
                          "explored, 1 more kept to explore); raise it with --budget TIME, such as --budget 1m\n"),
            std::string::npos)
      << noneText;
  EXPECT_TRUE(
      noneText.ends_with("\nso far: no win found among the states searched\n"
                         "so far: no dead end found (the states not searched may hold some)\n"))
      << noneText;

  // Budgets of states that cut the search: a state counts as dead only once all its ways on
  // were followed, so every dead state found so far is one of the complete search's, and
  // the largest budgets find them all.
  for (size_t budget : {50, 500, 1000, 1500, 1800, 1862}) {
    const auto [cut, text, exitCode] = search(budget, 1e9);
    EXPECT_TRUE(cut.stateLimit && !cut.timeLimit && !cut.complete && cut.won) << budget;
    // Unlike the time limit above, a budget of states stops new states from being kept and lets
    // the kept ones be explored, so both numbers come out equal.
    EXPECT_EQ(cut.explored, cut.states) << budget;
    EXPECT_EQ(exitCode, 1) << budget;
    EXPECT_NE(text.find("the search stopped at its budget of " + std::to_string(budget) + " states"),
              std::string::npos);
    EXPECT_NE(text.find("\nso far: the shortest win among the states searched takes 2 commands"), std::string::npos)
        << text;
    // The binary search needs full.deadKeys in ascending order. A smaller budget may miss dead
    // states, but must not report one that the complete search knows to be winnable.
    for (const auto& key : cut.deadKeys)
      EXPECT_TRUE(std::binary_search(full.deadKeys.begin(), full.deadKeys.end(), key))
          << budget << ": a live state called dead";
    // From 1500 states on, all 74 dead states are proved even though the search as a whole is not
    // complete; the text still has to say "so far".
    if (budget >= 1500) {
      EXPECT_EQ(cut.deadStates, full.deadStates) << budget;
      EXPECT_NE(text.find("\nso far: 2 dead ends found (ways into 74 states from which the story can no longer be won; "
                          "the states not searched may hold more):\n  dead end 1: gone for good: vědro, after:\n"),
                std::string::npos)
          << text;
    }
  }
}

TEST(KitSolve, TheBudgetTakesStatesOrATimeAndTheSeedKorvexsRange) {
  TempDir dir;
  testing_support::WriteFixtureGame(dir.path());
  struct Case {
    // An option and its value by turns. A time and a number of states can be given together and
    // both apply: with "1h" and then "10" the search stops at 10 states.
    std::vector<std::string> options;
    int exitCode;
    const char* says;  // on stdout for 0 and 1, on stderr for 2
  };
  // The beginning shared by every refusal; the case adds the value in quotes, just as it was
  // typed.
  const std::string budget = "--budget takes a number of states 1..4000000000 or a time such as 90s, 2m or 1h, not ";
  const std::string seed = "--seed needs a number from 0 to 4294967295, not ";
  // The limits are tested on both sides: 4294967295 is 2^32 - 1 and accepted, the next number is
  // not. The value of twenty nines does not fit even 64 bits and must be refused, not wrapped
  // round to a seed in range.
  const Case cases[] = {
      {{"--budget", "10"}, 1, "the search stopped at its budget of 10 states"},
      {{"--budget", "90s"}, 0, "no dead ends"},
      {{"--budget", "2m", "--budget", "100000"}, 0, "no dead ends"},
      {{"--budget", "1h", "--budget", "10"}, 1, "the search stopped at its budget of 10 states"},
      {{"--budget", "0"}, 2, "'0'"},
      {{"--budget", "0s"}, 2, "'0s'"},
      {{"--budget", "4000000001"}, 2, "'4000000001'"},
      {{"--budget", "1.5m"}, 2, "'1.5m'"},
      {{"--budget", "90 s"}, 2, "'90 s'"},
      {{"--budget", "5x"}, 2, "'5x'"},
      {{"--budget", "m"}, 2, "'m'"},
      {{"--seed", "0"}, 0, "(the lock's code of seed 0:"},
      {{"--seed", "4294967295"}, 0, "(the lock's code of seed 4294967295:"},
      {{"--seed", "4294967296"}, 2, "'4294967296'"},
      {{"--seed", "-1"}, 2, "'-1'"},
      {{"--seed", "+1"}, 2, "'+1'"},
      {{"--seed", "99999999999999999999"}, 2, "'99999999999999999999'"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"solve", "."};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto run = testing_support::RunBuiltProgram("morvane-kit", args, dir.path());
    const std::string what = c.options[0] + " " + c.options[1];
    EXPECT_EQ(run.exitCode, c.exitCode) << what << "\n" << run.out << run.err;
    if (c.exitCode == 2) {
      const std::string& start = c.options[0] == "--seed" ? seed : budget;
      // The newline straight after the quoted value shows that the first line of the message ends
      // there.
      EXPECT_TRUE(run.err.starts_with("morvane-kit: " + start + c.says + "\n")) << what << ": " << run.err;
    } else {
      EXPECT_NE(run.out.find(c.says), std::string::npos) << what << ": " << run.out;
      EXPECT_EQ(run.err, "") << what << ": no progress line when stderr is not a terminal";
    }
  }
}

}  // namespace
