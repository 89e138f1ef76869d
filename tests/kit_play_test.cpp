// morvane-kit check and solve: each kind of problem found on a disk that has it; the
// fixture game's way to win, a dead end added on purpose, and the input script that plays
// the win in korvex headless to the program's end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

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

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void SetScrambledLine(const std::string& path, size_t line, const std::string& text) {
  auto d = kit::SplitDataLines(ReadAll(path));
  d.lines.at(line - 1) = world::ScrambleLine(text);
  WriteAll(path, kit::JoinDataLines(d));
}

TEST(KitCheck, EachKindOfProblemIsFoundAndCanBeSwitchedOff) {
  struct Case {
    const char* id;
    testing_support::FixtureOptions options;
    std::function<void(const std::string& dir)> change;
    const char* where;  // FILE:LINE the line starts with
  };
  auto rule = [](world::ItemId item, int verb, world::FateRecord r) {
    testing_support::FixtureOptions o;
    o.rules.push_back({item, verb, r});
    return o;
  };
  world::FateRecord badMessage;
  badMessage.MessageNumber = 999;
  world::FateRecord ghost;
  ghost.MessageNumber = fx::kMsgKey;
  ghost.AddId1 = 60;  // "věc č. 60" exists; it is what a rule needs below
  world::FateRecord needsGhost;
  needsGhost.RemoveId1 = 61;
  needsGhost.RemoveAt1 = 1;
  testing_support::FixtureOptions offMap;
  offMap.exits.push_back({{5, 1}, world::kExitNorth});
  testing_support::FixtureOptions deadEnd;
  deadEnd.exits.push_back({fx::kSmithy, world::kExitWest | world::kExitEast});
  testing_support::FixtureOptions trap;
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
         graph::WritePackedImageSize(reinterpret_cast<uint8_t*>(b.data()), 48, 41);
         WriteAll(d + "/item.set", b);
       }, "item.set:1: warning:"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    testing_support::WriteFixtureGame(dir.path(), c.options);
    if (c.change) c.change(dir.path());
    kit::LoadedGame game = kit::LoadGame(dir.path());
    const kit::CheckResult r = kit::CheckGame(game);
    const std::string tag = std::string(" [") + c.id + "]";
    bool found = false;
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
  o.exits = {{fx::kSquare, kExitNorth | kExitEast | kExitSouth}, {fx::kSmithy, kExitWest | kExitNorth},
             {{6, 7}, kExitNorth | kExitSouth}, {{6, 6}, kExitNorth | kExitSouth}, {{6, 5}, kExitNorth | kExitSouth},
             {{6, 4}, kExitNorth | kExitSouth}, {{6, 3}, kExitNorth | kExitSouth}, {{6, 2}, kExitSouth | kExitEast},
             {game::kLockPlace, kExitEast}, {{8, 2}, kExitWest}};
  for (int k = 0; k < world::kSlots; ++k) o.extraItems.push_back({game::kLockPlace, game::kSwitchA});
  o.extraItems.push_back({{7, 3}, 60});
  world::FateRecord up, down, win;
  up.PickedAction = game::kSwitchB;
  down.PickedAction = game::kSwitchA;
  win.MessageNumber = fx::kMsgWon;
  win.EndingCode = 1;
  o.rules = {{game::kSwitchA, game::kLockVerb, up}, {game::kSwitchB, game::kLockVerb, down}, {60, fx::kUseVerb, win}};
  TempDir dir;
  testing_support::WriteFixtureGame(dir.path(), o);
  const kit::LoadedGame game = kit::LoadGame(dir.path());
  const std::array<uint8_t, 10> code{1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
  kit::SolveReport reports[2];
  for (int classes = 0; classes < 2; ++classes) {
    kit::SolveOptions options;
    options.leverClasses = classes == 1;
    kit::Solver solver(game.built.files);
    ASSERT_TRUE(solver.Search(code, options, reports[classes]));
    const kit::SolveReport& r = reports[classes];
    EXPECT_TRUE(r.complete && r.won && r.error.empty()) << r.error;
    EXPECT_EQ(r.winCommands, 4u);  // three levers up, then the win
    EXPECT_EQ(r.deadStates, 0u);
    world::WorldState w = solver.Start();
    w.CodeFlags = code;
    world::MarkVisited(w);
    uint8_t lastFree = 0;
    kit::Outcome last = kit::Outcome::PlayOn;
    for (const auto& step : r.winning) last = kit::ApplyStep(w, lastFree, solver.Tables(), solver.Rules(), step);
    EXPECT_EQ(last, kit::Outcome::Won);
  }
  EXPECT_LT(reports[1].states * 20, reports[0].states);
}

TEST(KitCheck, TrapsAndReachFollowEveryWayOfMoving) {
  // The special pair carries the hero to row 2 only where both its items can be had; a
  // rule's exit counts only when the rule's items can be brought together.
  struct Case {
    const char* what;
    testing_support::FixtureOptions options;
    const char* present;  // a line that starts so, or nullptr
    const char* absent;   // no line starts so, or nullptr
  };
  std::vector<Case> cases(4);
  cases[0] = {"the pair lies in the smithy: carried to (6, 2), which has no way back", {}, "map.gdt:52: warning: place (6, 2) can be entered (by the special pair used at (6, 8))", nullptr};
  cases[0].options.extraItems = {{fx::kSmithy, game::kPairLow}, {fx::kSmithy, game::kPairHigh}};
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
    EXPECT_TRUE(!c.present || found) << c.what;
  }
}

TEST(KitCheck, OnASourceTheAuthorsFileAndLineAreNamed) {
  testing_support::FixtureOptions trap;
  trap.exits.push_back({fx::kPath, world::kExitWest});
  trap.exits.push_back({fx::kCellar, 0});
  TempDir disk, src;
  testing_support::WriteFixtureGame(disk.path(), trap);
  for (const auto& f : kit::UnpackDisk(kit::ReadFolder(disk.path())).files) {
    std::filesystem::create_directories(std::filesystem::path(src.File(f.name)).parent_path());
    WriteAll(src.File(f.name), f.bytes);
  }
  const kit::CheckResult r = kit::CheckGame(kit::LoadGame(src.path()));
  auto starts = [&](const std::string& file, const char* id) {
    for (const auto& line : r.lines)
      if (line.ends_with(std::string("[") + id + "]")) return line.starts_with(src.File(file) + ":");
    return false;
  };
  EXPECT_TRUE(starts("places.toml", "place-trap"));
  EXPECT_TRUE(starts("places.toml", "exit-dead-end"));
  EXPECT_TRUE(starts("items.toml", "item-unused"));
  for (const auto& line : r.lines) EXPECT_EQ(line.find(".gdt:"), std::string::npos) << line;
}

TEST(KitCheck, TheProgramExitsWithOneOnAnErrorAndSummarises) {
  TempDir dir;
  testing_support::WriteFixtureGame(dir.path());
  auto run = testing_support::RunBuiltProgram("morvane-kit", {"check", ".", "--no", "place-unreachable"}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("places reachable 7"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("rules 10 (9 single, 1 pair)"), std::string::npos) << run.out;
  std::filesystem::remove(dir.File("cross.set"));
  run = testing_support::RunBuiltProgram("morvane-kit", {"check", "."}, dir.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("cross.set:1: error:"), std::string::npos) << run.out;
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
  breaks.PickedAction = 255;
  options.rules.push_back({fx::kBucket, fx::kExamineVerb, breaks});
  TempDir dir;
  testing_support::WriteFixtureGame(dir.path(), options);
  auto run = testing_support::RunBuiltProgram("morvane-kit", {"solve", "."}, dir.path());
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.out.find("dead end 1: gone for good: vědro, after:\n"
                         "         walk west to Studna (4, 8)\n"
                         "      1. Prozkoumej vědro\n"),
            std::string::npos)
      << run.out;
  // A state budget that is too small says so.
  run = testing_support::RunBuiltProgram("morvane-kit", {"solve", ".", "--budget", "10"}, dir.path());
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
  cases[1].options.exits.push_back({fx::kPath, world::kExitWest});
  cases[2] = {"the bucket breaks when examined", {}, true};
  cases[2].options.rules.push_back({fx::kBucket, fx::kExamineVerb, breaks});
  cases[3] = {"a one-way ring: square, smithy, cellar, path", {}, false};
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
      options.keepDeadKeys = true;
      kit::Solver solver(game.built.files);
      ASSERT_TRUE(solver.Search({}, options, reports[free])) << c.what;
      const kit::SolveReport& r = reports[free];
      EXPECT_TRUE(r.complete && r.won && r.error.empty()) << c.what << ": " << r.error;
      // The way written out, walks and all, wins when played.
      world::WorldState w = solver.Start();
      world::MarkVisited(w);
      uint8_t lastFree = 0;
      kit::Outcome last = kit::Outcome::PlayOn;
      for (const auto& step : r.winning) last = kit::ApplyStep(w, lastFree, solver.Tables(), solver.Rules(), step);
      EXPECT_EQ(last, kit::Outcome::Won) << c.what;
    }
    EXPECT_EQ(reports[0].winCommands, reports[1].winCommands) << c.what;
    EXPECT_EQ(reports[0].deadKeys, reports[1].deadKeys) << c.what;
    EXPECT_EQ(!reports[1].deadKeys.empty(), c.deadEnds) << c.what;
    EXPECT_EQ(reports[1].deadEntries > 0, c.deadEnds) << c.what;
    EXPECT_LT(reports[1].states, reports[0].states) << c.what;
  }
}

}  // namespace
