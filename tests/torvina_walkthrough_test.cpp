// Torvina played headless from the title to its endings with --seed 1: the winning
// walkthrough, the solver's shortest win and a death at each of the four deadly places, on the game's data disk (the
// build's own, or one the kit builds here from games/torvina). The walkthroughs are test
// files (tests/walkthroughs/torvina/*.test) that morvane-kit test plays; their input
// scripts beside them (win.txt, which ./web plays too, and the deaths) are what
// morvane-kit script writes of them. Screens are compared only where they hold text alone
// (the message box, the end box, the place name), so new art does not change them;
// MORVANE_UPDATE_WALKTHROUGHS=1 writes those crops and the scripts anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/png.h"
#include "tests/support/headless.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

const std::string kSource = MORVANE_SOURCE_DIR "/games/torvina";
const std::string kScripts = MORVANE_SOURCE_DIR "/tests/walkthroughs/torvina";

// Rectangles of the play screen, both corners included, inside the boxes' outlines.
struct Area {
  int left, top, right, bottom;
};
constexpr Area kMessageBox{71, 351, 565, 459};
constexpr Area kEndBox{11, 221, 629, 269};
constexpr Area kPlaceName{71, 251, 215, 345};

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

Picture ReadPicture(const std::string& path) {
  Picture p;
  std::string error;
  EXPECT_TRUE(platform::ReadPngRgb(path, p.width, p.height, p.rgb, error)) << path << ": " << error;
  return p;
}

Picture Cut(const Picture& shot, Area a) {
  Picture p;
  p.width = a.right - a.left + 1;
  p.height = a.bottom - a.top + 1;
  for (int y = a.top; y <= a.bottom; ++y) {
    const auto row = shot.rgb.begin() + (ptrdiff_t(y) * shot.width + a.left) * 3;
    p.rgb.insert(p.rgb.end(), row, row + ptrdiff_t(p.width) * 3);
  }
  return p;
}

bool OneColour(const Picture& p) {
  for (size_t i = 3; i < p.rgb.size(); ++i)
    if (p.rgb[i] != p.rgb[i % 3]) return false;
  return true;
}

// The game's disk, copied into the run's folder (korvex writes its stories there).
void CopyDisk(const TempDir& run) {
  std::string disk = MORVANE_BIN_DIR "/../games/torvina/disk";
  if (!fs::exists(disk + "/map.gdt")) {
    disk = run.File("built-disk");
    const auto build = testing_support::RunBuiltProgram("morvane-kit", {"build", kSource, disk}, run.path());
    ASSERT_EQ(build.exitCode, 0) << build.out << build.err;
  }
  for (const auto& file : fs::directory_iterator(disk)) fs::copy_file(file.path(), run.File(file.path().filename()));
}

struct Expect {
  std::string shot;      // written by the script
  Area area;
  std::string expected;  // the crop in tests/walkthroughs/torvina/expected
};

struct Walkthrough {
  std::string script;
  std::string lastLine;  // korvex's last console line
  std::vector<Expect> screens;
};

void Play(const Walkthrough& w, const std::string& scriptPath = "") {
  TempDir run;
  CopyDisk(run);
  const std::string script = scriptPath.empty() ? kScripts + "/" + w.script : scriptPath;
  const auto game =
      testing_support::RunBuiltProgram("korvex", {"--headless", "--seed", "1", "--input", script}, run.path());
  EXPECT_EQ(game.exitCode, 0) << game.err;
  EXPECT_NE(game.out.find(w.lastLine), std::string::npos) << game.out;
  const bool update = std::getenv("MORVANE_UPDATE_WALKTHROUGHS") != nullptr;
  for (const auto& e : w.screens) {
    const Picture got = Cut(ReadPicture(run.File(e.shot)), e.area);
    EXPECT_FALSE(OneColour(got)) << e.shot << " shows no text there";
    const std::string reference = kScripts + "/expected/" + e.expected;
    if (update) {
      fs::create_directories(kScripts + "/expected");
      ASSERT_TRUE(platform::WritePngRgb(reference, got.width, got.height, got.rgb));
      continue;
    }
    const Picture want = ReadPicture(reference);
    EXPECT_EQ(got.width, want.width) << e.shot;
    EXPECT_EQ(got.height, want.height) << e.shot;
    EXPECT_TRUE(got.rgb == want.rgb) << e.shot << " differs from " << e.expected;
  }
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const char* const kWalkthroughs[] = {"win", "lose_dragon", "lose_quicksand", "lose_gas", "lose_pool"};

// Each test file passes, and the checked-in script is exactly what the kit writes of it.
TEST(TorvinaWalkthrough, TestFilesPassAndWriteTheCheckedInScripts) {
  TempDir run;
  CopyDisk(run);
  const bool update = std::getenv("MORVANE_UPDATE_WALKTHROUGHS") != nullptr;
  for (const char* name : kWalkthroughs) {
    SCOPED_TRACE(name);
    const std::string test = std::string(name) + ".test";
    // Played from a copy: the shots are written beside the test file.
    fs::copy_file(kScripts + "/" + test, run.File(test), fs::copy_options::overwrite_existing);
    const auto played = testing_support::RunBuiltProgram("morvane-kit", {"test", kSource, test}, run.path());
    EXPECT_EQ(played.exitCode, 0) << played.out << played.err;
    const std::string script = std::string(name) + ".txt";
    const auto written = testing_support::RunBuiltProgram("morvane-kit", {"script", kSource, test, script}, run.path());
    ASSERT_EQ(written.exitCode, 0) << written.out << written.err;
    if (update) {
      fs::copy_file(run.File(script), kScripts + "/" + script, fs::copy_options::overwrite_existing);
      continue;
    }
    EXPECT_TRUE(run.Read(script) == ReadText(kScripts + "/" + script))
        << script << " is not what morvane-kit script writes of " << test;
  }
}

// The test file kit/README.md shows for Torvina passes as printed.
TEST(TorvinaWalkthrough, TheKitReadmesTestFilePasses) {
  const std::string readme = ReadText(MORVANE_SOURCE_DIR "/kit/README.md");
  const size_t start = readme.find("```\n# games/torvina:");
  ASSERT_NE(start, std::string::npos) << "kit/README.md shows no test file for Torvina";
  const size_t end = readme.find("```\n", start + 4);
  ASSERT_NE(end, std::string::npos);
  TempDir run;
  run.Write("first.test", readme.substr(start + 4, end - start - 4));
  const auto played = testing_support::RunBuiltProgram("morvane-kit", {"test", kSource, "first.test"}, run.path());
  EXPECT_EQ(played.exitCode, 0) << played.out << played.err;
  EXPECT_EQ(played.out, "first.test: passed\n");
}

TEST(TorvinaWalkthrough, WinsFromTheTitleToTheEnding) {
  Play({"win.txt",
        "To je vše, přátelé!",
        {
            {"notice.png", kMessageBox, "notice.png"},          // the proclamation read
            {"carp.png", kMessageBox, "carp.png"},              // the carp given to the innkeeper
            {"innkeeper.png", kMessageBox, "innkeeper.png"},    // his line once helped
            {"tomb.png", kMessageBox, "tomb.png"},              // the inscription of seed 1
            {"tomb_loaded.png", kMessageBox, "tomb.png"},       // the same after a save and a load
            {"plateau.png", kPlaceName, "plateau.png"},         // the special pair's flight
            {"door.png", kMessageBox, "door.png"},              // Otevři with the key in hand
            {"lock.png", kMessageBox, "lock.png"},              // the lock opens
            {"won.png", kEndBox, "won.png"},                    // the won end box
        }});
}

// The kit finds nothing wrong with the shipped disk, and its solver proves the story
// winnable without a dead end; the shortest win it writes as a script plays to the end,
// and as a test file passes.
TEST(TorvinaDisk, CheckedCleanAndSolvedWithoutDeadEnds) {
  TempDir run;
  CopyDisk(run);
  const auto check = testing_support::RunBuiltProgram("morvane-kit", {"check", run.path()}, run.path());
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_EQ(check.out.find("warning"), std::string::npos) << check.out;
  EXPECT_EQ(check.out.find("error"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("clean; places reachable"), std::string::npos) << check.out;

  const std::string script = run.File("solver_win.txt");
  const auto solve = testing_support::RunBuiltProgram(
      "morvane-kit", {"solve", run.path(), "--script", script, "--test", "solver_win.test"}, run.path());
  EXPECT_EQ(solve.exitCode, 0) << solve.out << solve.err;
  EXPECT_NE(solve.out.find("no dead ends"), std::string::npos) << solve.out;
  Play({"", "To je vše, přátelé!", {}}, script);
  // The same win as a test file: the levers, which the board shows alike, go by their slots.
  EXPECT_NE(run.Read("solver_win.test").find("do Přepni spuštěnou páku (3)\n"), std::string::npos);
  const auto test =
      testing_support::RunBuiltProgram("morvane-kit", {"test", run.path(), "solver_win.test"}, run.path());
  EXPECT_EQ(test.exitCode, 0) << test.out << test.err;
}

TEST(TorvinaWalkthrough, EachDeadlyPlaceKillsAfterItsWarning) {
  for (const auto& [script, shot] : {std::pair{"lose_dragon.txt", "dragon.png"},
                                     std::pair{"lose_quicksand.txt", "quicksand.png"},
                                     std::pair{"lose_gas.txt", "gas.png"}, std::pair{"lose_pool.txt", "pool.png"}}) {
    SCOPED_TRACE(script);
    Play({script, "Sbohem, Torvina!", {{shot, kEndBox, shot}}});
  }
}

}  // namespace
