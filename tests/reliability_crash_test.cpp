// Saves under fault, in the real program: korvex saving a story and its directory is
// killed with signal 9 at each system call of the save in turn, and has write, flush and
// rename failures and interruptions injected into it (strace's fault injection). Each
// time the story file and the story directory are, each on its own, byte for byte the old
// or the new one; the next run loads; a failure the program survives ends with its
// numbered error and leaves no file beside them; an interrupted call is simply repeated.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fixture_game.h"
#include "tests/support/headless.h"

namespace fs = std::filesystem;

namespace {

// Past the title to the menu, then Save: slot 1 (the directory's row) gets a name.
const std::string kToMenu = "key esc\nwait 500\nkey esc\nwait 300\n";
const std::string kFirstSave = kToMenu + "key right right space\nwait 300\nkey space\ntype Stary\nkey enter\nwait 300\n";
// A step east (the smithy) changes the world; the save renames the slot.
const std::string kSecondSave = "key esc\nwait 500\nclick 345 50\nwait 300\nkey esc\nwait 300\n"
                                "key right right space\nwait 300\nkey space\n"
                                "key backspace backspace backspace backspace backspace\ntype Novy\nkey enter\nwait 300\n";
const std::string kLoad = kToMenu + "key right space\nwait 300\nkey space\nwait 300\n";

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct KorvexRun {
  int exitCode = -1;  // -1 when a signal ended it
  int signal = 0;
  std::string out;
};

// Runs korvex in folder with a script, under strace when trace is given (its options).
// LeakSanitizer cannot work under a tracer, so it is off in these runs.
KorvexRun RunKorvex(const std::string& folder, const std::string& script, const std::string& trace = "") {
  std::ofstream(folder + "/input.txt", std::ios::binary) << script;
  std::string command = "cd '" + folder + "' && ASAN_OPTIONS=detect_leaks=0 ";
  if (!trace.empty()) command += "strace -qq " + trace + " ";
  command += "'" + std::string(MORVANE_BIN_DIR) + "/korvex' --headless --seed 1 --input input.txt >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  KorvexRun run;
  run.out = ReadBytes(folder + "/out.txt");
  fs::remove(folder + "/input.txt");
  fs::remove(folder + "/out.txt");
  fs::remove(folder + "/err.txt");
  // The shell reports a child killed by a signal as 128 + its number.
  if (WIFEXITED(status) && WEXITSTATUS(status) > 128) {
    run.signal = WEXITSTATUS(status) - 128;
  } else if (WIFSIGNALED(status)) {
    run.signal = WTERMSIG(status);
  } else {
    run.exitCode = WEXITSTATUS(status);
  }
  return run;
}

bool HaveStrace() { return std::system("strace -qq -o /dev/null true >/dev/null 2>&1") == 0; }

std::vector<std::string> Beside(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".new") found.push_back(entry.path().filename().string());
  return found;
}

// One system call of a trace: its name and its text, without the addresses and the
// save's own unique names, which differ from run to run.
struct Call {
  std::string name;
  std::string text;
};

std::vector<Call> ReadTrace(const std::string& path) {
  static const std::regex address("0x[0-9a-f]+"), unique("\\.[a-z0-9]{8}\\.new"), result("\\s+= .*$"),
      folder("/tmp/morvane-test-[A-Za-z0-9]{6}");
  std::vector<Call> calls;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const size_t paren = line.find('(');
    if (line.empty() || line[0] == '+' || line[0] == '-' || paren == std::string::npos) continue;
    // Names first: a random part may hold what looks like an address ("a0xf...").
    std::string text = std::regex_replace(line, folder, "DIR");
    text = std::regex_replace(text, unique, ".X.new");
    text = std::regex_replace(text, address, "0x");
    calls.push_back({line.substr(0, paren), std::regex_replace(text, result, "")});
  }
  return calls;
}

// The first file name of the game's folder that a call names, or "".
std::string PathIn(const std::string& text) {
  static const std::regex path("\"DIR[^\"]*\"");
  std::smatch match;
  return std::regex_search(text, match, path) ? match.str() : "";
}

// How many calls of the same name come up to and including call k: strace's count.
int Ordinal(const std::vector<Call>& calls, size_t k) {
  int n = 0;
  for (size_t i = 0; i <= k; ++i) n += calls[i].name == calls[k].name;
  return n;
}

class SaveUnderFault : public testing::Test {
 protected:
  void SetUp() override {
    if (!HaveStrace()) GTEST_SKIP() << "strace (Debian package strace) is missing or may not trace here";
    testing_support::WriteFixtureGame(base_.path());
    ASSERT_EQ(RunKorvex(base_.path(), kFirstSave).exitCode, 98);
    oldStory_ = base_.Read("story.001");
    oldDirectory_ = base_.Read("stories.dir");
    ASSERT_EQ(oldDirectory_, "1\r\nStary\r\n\r\n\r\n\r\n\r\n");
    // The second save without faults: the new files.
    testing_support::TempDir reference;
    Copy(reference);
    ASSERT_EQ(RunKorvex(reference.path(), kSecondSave).exitCode, 98);
    newStory_ = reference.Read("story.001");
    newDirectory_ = reference.Read("stories.dir");
    ASSERT_NE(newStory_, oldStory_);
    ASSERT_EQ(newDirectory_, "1\r\nNovy\r\n\r\n\r\n\r\n\r\n");
    // Its system calls, from the Save screen's first look at the directory to the end.
    testing_support::TempDir traced;
    Copy(traced);
    ASSERT_EQ(RunKorvex(traced.path(), kSecondSave, "-y -o '" + traced.File("trace") + "'").exitCode, 98);
    calls_ = ReadTrace(traced.File("trace"));
    for (size_t k = 0; k < calls_.size() && saveStart_ == 0; ++k)
      if (calls_[k].text.find("stories.dir") != std::string::npos) saveStart_ = k;
    ASSERT_GT(saveStart_, 0u);
  }

  void Copy(const testing_support::TempDir& to) const {
    fs::copy(base_.path(), to.path(), fs::copy_options::overwrite_existing | fs::copy_options::recursive);
  }

  // Runs the second save with an injection at call k; returns the run and the folder.
  KorvexRun Inject(const testing_support::TempDir& dir, size_t k, const std::string& what) const {
    return RunKorvex(dir.path(), kSecondSave,
                     "-o '" + dir.File("trace") + "' -e inject=" + calls_[k].name + ":" + what +
                         ":when=" + std::to_string(Ordinal(calls_, k)));
  }

  testing_support::TempDir base_;
  std::string oldStory_, oldDirectory_, newStory_, newDirectory_;
  std::vector<Call> calls_;  // the second save's run, traced with file names (-y)
  size_t saveStart_ = 0;
};

TEST_F(SaveUnderFault, AKillAtAnyCallLeavesTheOldOrTheNewFilesAndTheNextRunLoads) {
  int storiesNew = 0, directoriesNew = 0;
  for (size_t k = saveStart_; k < calls_.size(); ++k) {
    SCOPED_TRACE("killed at " + calls_[k].text);
    testing_support::TempDir dir;
    Copy(dir);
    const KorvexRun run = Inject(dir, k, "signal=KILL");
    ASSERT_EQ(run.signal, 9);
    // The killed call is the one the count aimed at (the runs repeat exactly): the same
    // call on the same file.
    const auto killed = ReadTrace(dir.File("trace"));
    ASSERT_FALSE(killed.empty());
    EXPECT_EQ(killed.back().name, calls_[k].name);
    EXPECT_EQ(PathIn(killed.back().text), PathIn(calls_[k].text));
    const std::string story = dir.Read("story.001"), directory = dir.Read("stories.dir");
    EXPECT_TRUE(story == oldStory_ || story == newStory_);
    EXPECT_TRUE(directory == oldDirectory_ || directory == newDirectory_) << directory;
    storiesNew += story == newStory_;
    directoriesNew += directory == newDirectory_;
    const KorvexRun next = RunKorvex(dir.path(), kLoad);
    EXPECT_EQ(next.exitCode, 98) << next.out;
    EXPECT_EQ(next.out.find("Chyba"), std::string::npos) << next.out;
  }
  // The kills fell before, inside and after both saves.
  EXPECT_GT(storiesNew, 0);
  EXPECT_LT(storiesNew, int(calls_.size() - saveStart_));
  EXPECT_GT(directoriesNew, 0);
  EXPECT_LT(directoriesNew, storiesNew);
}

// Each write, flush and rename of the save fails in turn (a disk error): the program ends
// with error 101 naming the file it saves, that file is the old one (or, when only the
// folder's flush after the rename failed, the new one), and nothing is left beside it.
TEST_F(SaveUnderFault, AFailedWriteFlushOrRenameKeepsTheOldFileAndLeavesNothingBeside) {
  int injected = 0;
  bool storySaved = false;  // the story's rename has gone by: later failures are the directory's
  for (size_t k = saveStart_; k < calls_.size(); ++k) {
    const Call& call = calls_[k];
    const bool ours = call.text.find("story.001") != std::string::npos || call.text.find("stories.dir") != std::string::npos;
    const bool folderFlush = call.name == "fsync" && k > 1 && calls_[k - 2].name == "rename";
    if (!((call.name == "write" || call.name == "fsync" || call.name == "rename") && (ours || folderFlush))) continue;
    SCOPED_TRACE("failed at " + call.text);
    ++injected;
    testing_support::TempDir dir;
    Copy(dir);
    const KorvexRun run = Inject(dir, k, "error=EIO");
    const bool inDirectory = storySaved;
    const std::string file = inDirectory ? "stories.dir" : "story.001";
    EXPECT_EQ(run.exitCode, 101);
    EXPECT_NE(run.out.find("Runtime error 101: disk write error"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"" + file + "\")"), std::string::npos) << run.out;
    EXPECT_TRUE(dir.Read("story.001") == (inDirectory || folderFlush ? newStory_ : oldStory_));
    EXPECT_EQ(dir.Read("stories.dir"), inDirectory && folderFlush ? newDirectory_ : oldDirectory_);
    EXPECT_TRUE(Beside(dir.path()).empty());
    if (folderFlush) storySaved = true;
  }
  EXPECT_EQ(injected, 8);  // per file: the write, its flush, the rename, the folder's flush
}

// A signal that interrupts the creation of the new file or a flush is no failure: the
// call is made again and the save completes.
TEST_F(SaveUnderFault, AnInterruptedCreateOrFlushIsRepeated) {
  int injected = 0;
  for (size_t k = saveStart_; k < calls_.size(); ++k) {
    const Call& call = calls_[k];
    const bool create = call.name == "openat" && call.text.find("O_EXCL") != std::string::npos;
    if (!create && call.name != "fsync") continue;
    SCOPED_TRACE("interrupted at " + call.text);
    ++injected;
    testing_support::TempDir dir;
    Copy(dir);
    const KorvexRun run = Inject(dir, k, "error=EINTR");
    EXPECT_EQ(run.exitCode, 98) << run.out;
    EXPECT_TRUE(dir.Read("story.001") == newStory_);
    EXPECT_EQ(dir.Read("stories.dir"), newDirectory_);
    EXPECT_TRUE(Beside(dir.path()).empty());
  }
  EXPECT_EQ(injected, 6);
}

}  // namespace
