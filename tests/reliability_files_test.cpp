// What the programs read and write when the folder is hostile or odd: saves that never
// follow a planted link nor replace a read-only story, readers that take only ordinary
// files and never hang on one that does not end, input scripts that cannot be scripts, and
// dumps that say when they cannot be written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/graph.h"
#include "engine/core/flow.h"
#include "engine/screens/sequences.h"
#include "engine/stories/stories.h"
#include "engine/stories/story_file.h"
#include "engine/world/game_data.h"
#include "engine/world/world.h"
#include "platform/dosfile.h"
#include "platform/program.h"
#include "tests/support/fixture_game.h"
#include "tests/support/headless.h"

namespace fs = std::filesystem;

namespace {

struct ChildEnd {
  int code = -1;       // the ProgramEnd code; -1 when the body ended without one
  int signal = 0;      // the signal that stopped the child (SIGALRM: it hung)
  std::string out;     // what it wrote on stdout
};

// Runs body in a child process, so that a reader that hangs is stopped by an alarm and
// not the whole test binary.
ChildEnd RunInChild(const std::function<void()>& body, unsigned seconds = 20) {
  testing_support::TempDir capture;
  const std::string outFile = capture.File("out");
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen(outFile.c_str(), "w", stdout)) _exit(254);
    alarm(seconds);
    int code = 255;
    try {
      body();
    } catch (const platform::ProgramEnd& end) {
      code = end.code;
    }
    std::fflush(stdout);
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ChildEnd end;
  end.out = capture.Read("out");
  if (WIFSIGNALED(status)) {
    end.signal = WTERMSIG(status);
  } else if (WEXITSTATUS(status) != 255) {
    end.code = WEXITSTATUS(status);
  }
  return end;
}

std::string Slurp(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "<missing>";
  std::string bytes;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

std::vector<std::string> NamesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void MakeSparseFile(const std::string& path, off_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, size), 0);
  close(fd);
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st.st_mode;
}

// The two saves of the game, as the Load/Save screen makes them.
void SaveStory() { stories::WriteStory("story.001"); }
void SaveDirectory() {
  stories::Stories = stories::StoriesState{};
  stories::Stories.Mode = stories::kSaveScreen;
  stories::Stories.CursorRow = 1;
  stories::Stories.SlotNames[1] = "Nova";
  stories::WriteStoryDirectory();
}

// ---- saves ----

// A link planted under the name a save once used beside its file is never written
// through, and the story itself stays an ordinary file.
TEST(SafeSave, APlantedLinkBesideTheFileIsNeverFollowed) {
  struct Case {
    const char* name;
    void (*save)();
    const char* old;  // what the file held before
  };
  for (const Case& c : {Case{"story.001", SaveStory, "old"}, Case{"stories.dir", SaveDirectory, "1\r\nold\r\n"}}) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir outside;
    outside.Write("precious", "not the game's");
    testing_support::FixtureGameDir game;
    game.Write(c.name, c.old);
    const std::string planted = std::string(c.name) + ".new";
    ASSERT_EQ(symlink(outside.File("precious").c_str(), game.File(planted).c_str()), 0);

    const auto end = RunInChild(c.save);
    EXPECT_EQ(end.code, -1) << end.out;
    EXPECT_EQ(outside.Read("precious"), "not the game's");
    EXPECT_TRUE(S_ISREG(ModeOf(game.File(c.name))));
    EXPECT_NE(Slurp(game.File(c.name)), c.old);
    EXPECT_TRUE(S_ISLNK(ModeOf(game.File(planted)))) << "the planted link is not ours to remove";
  }
}

// A story file that DOS would call read-only is not replaced (error 5, as DOS gave); any
// other keeps its permission bits when a save replaces it. Nothing is left beside it.
TEST(SafeSave, AReadOnlyStoryIsRefusedAndAReplacedOneKeepsItsMode) {
  struct Case {
    mode_t mode;
    int code;  // -1: saved
  };
  for (const Case& c : {Case{0444, 5}, Case{0400, 5}, Case{0640, -1}, Case{0600, -1}}) {
    SCOPED_TRACE(c.mode);
    testing_support::FixtureGameDir game;
    game.Write("story.001", "old");
    ASSERT_EQ(chmod(game.File("story.001").c_str(), c.mode), 0);
    const auto end = RunInChild(SaveStory);
    EXPECT_EQ(end.code, c.code) << end.out;
    EXPECT_EQ(ModeOf(game.File("story.001")) & 07777, c.mode);
    EXPECT_EQ(Slurp(game.File("story.001")) == "old", c.code == 5);
    if (c.code == 5) {
      EXPECT_EQ(end.out, "Runtime error 5: file access denied (create \"story.001\")\n");
    }
    for (const auto& name : NamesIn(game.Dir().path())) EXPECT_EQ(name.find(".new"), std::string::npos) << name;
  }
  // Rewriting a read-only file in place (the installer's copy) is refused the same way.
  testing_support::FixtureGameDir game;
  game.Write("KORVEX.EXE", "old");
  ASSERT_EQ(chmod(game.File("KORVEX.EXE").c_str(), 0444), 0);
  const auto end = RunInChild([] {
    platform::dos::File file;
    file.Rewrite("korvex.exe");
  });
  EXPECT_EQ(end.code, 5);
  EXPECT_EQ(Slurp(game.File("KORVEX.EXE")), "old");
}

// ---- readers ----

enum class Odd { EndlessDevice, Pipe, HugeSparseFile };

// Puts something odd in the place of a file of the game.
void PlantOdd(const testing_support::FixtureGameDir& game, const std::string& name, Odd odd) {
  const std::string path = game.File(name);
  fs::remove(path);
  switch (odd) {
    case Odd::EndlessDevice:
      ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
      break;
    case Odd::Pipe:
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
      break;
    case Odd::HugeSparseFile:
      // A terabyte of holes: an ordinary file, but one no reader may go through.
      MakeSparseFile(path, off_t(1) << 40);
      break;
  }
}

void LoadData() {
  world::LoadGameData();
  world::LoadWorldMap();
}

void ReadTheStory() { stories::ReadStory("story.001"); }

// The probe found the directory; it was swapped for something else before it was read.
void ReadTheDirectory() {
  stories::Stories = stories::StoriesState{};
  stories::Stories.DirectoryPresent = true;
  stories::NameStorySlots();
}

void PlayTheEnding() {
  throw platform::ProgramEnd{testing_support::RunHeadless(std::string(2000, '\n') + "key space\n", [](platform::Host&) {
    world::LoadGameData();
    int driver = 0, mode = 0;
    graph::initgraph(driver, mode, "");
    screens::ShowEnding();
  })};
}

// Every file the programs read must be an ordinary file: a link to an endless device or a
// pipe is refused with error 5 at once, and an ordinary file far larger than anything the
// reader may use does not keep it busy.
TEST(OrdinaryFilesOnly, OddFilesAreRefusedOrCutShortAndNothingHangs) {
  struct Case {
    const char* file;
    void (*read)();
  };
  const Case readers[] = {
      {"verbs.ptx", LoadData},  {"items.ctx", LoadData},  {"chats.ctx", LoadData},
      {"places.ctx", LoadData}, {"get.gdt", LoadData},    {"item.set", LoadData},
      {"map.gdt", LoadData},    {"outro.ctx", PlayTheEnding},
      {"story.001", ReadTheStory}, {"stories.dir", ReadTheDirectory},
  };
  for (const Case& c : readers) {
    for (Odd odd : {Odd::EndlessDevice, Odd::Pipe, Odd::HugeSparseFile}) {
      SCOPED_TRACE(std::string(c.file) + " as odd file " + std::to_string(int(odd)));
      testing_support::FixtureGameDir game;
      game.Write("story.001", std::string(stories::kStoryFileSize, '\0'));
      game.Write("stories.dir", "1\r\n\r\n\r\n\r\n\r\n\r\n");
      PlantOdd(game, c.file, odd);
      const auto end = RunInChild(c.read);
      ASSERT_EQ(end.signal, 0) << "the reader hung";
      if (odd != Odd::HugeSparseFile) {
        EXPECT_EQ(end.code, 5) << end.out;
        EXPECT_NE(end.out.find("Runtime error 5: file access denied (open \""), std::string::npos) << end.out;
      }
    }
  }
}

// ---- input scripts ----

// Built with AddressSanitizer (the programs too): its shadow memory needs more address
// space than a bound allows, and its allocator keeps what was freed, so memory says nothing.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// Runs the built korvex with a bound on its memory and time, so that a regression fails
// instead of taking the machine.
testing_support::ProgramRun RunBounded(const testing_support::TempDir& dir, const std::vector<std::string>& args) {
  testing_support::TempDir capture;
  std::string command = "cd '" + dir.path() + "' && " + (kSanitized ? "" : "ulimit -v 2000000 && ") +
                        "timeout -s KILL 30 '" + std::string(MORVANE_BIN_DIR) + "/korvex'";
  for (const auto& a : args) command += " '" + a + "'";
  command += " >'" + capture.File("out") + "' 2>'" + capture.File("err") + "' </dev/null";
  testing_support::ProgramRun run;
  const int status = std::system(command.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = capture.Read("out");
  run.err = capture.Read("err");
  return run;
}

// What cannot be an input script stops the program before it starts, with exit 2 and the
// reason: it is read neither for ever nor whole into memory.
TEST(InputScript, WhatCannotBeAScriptIsRefusedWithExit2) {
  testing_support::TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0644), 0);
  fs::create_directory(dir.File("folder"));
  MakeSparseFile(dir.File("huge.txt"), (off_t(64) << 20) + 1);
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"/dev/zero", "is not an ordinary file"},
      {dir.File("pipe"), "is not an ordinary file"},
      {dir.File("folder"), "is not an ordinary file"},
      {dir.File("huge.txt"), "is larger than 64 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto run = RunBounded(dir, {"--headless", "--input", c.path});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.err, "korvex: the input script " + c.path + " " + c.reason + "\n");
    EXPECT_EQ(run.out, "");
  }
}

// A long script is read as it plays, not held whole: korvex taking a script of a million
// and a half commands (about 20 MB) stays far below the script's size in memory.
TEST(InputScript, ALongScriptIsNotHeldInMemory) {
  if (kSanitized) GTEST_SKIP() << "memory says nothing under AddressSanitizer";
  testing_support::FixtureGameDir game;
  {
    std::ofstream script(game.File("long.txt"), std::ios::binary);
    script << "key esc\nwait 500\n";
    for (int i = 0; i < 1500000; ++i) script << "move " << (i % 640) << " 240\n";
  }
  const auto run = RunBounded(game.Dir(), {"--headless", "--input", "long.txt"});
  EXPECT_EQ(run.exitCode, platform::kExitScriptUsedUp) << run.err;
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  EXPECT_LT(usage.ru_maxrss, 30 * 1024) << "KB resident at most";
}

// A dump goes to the name the script gives, whole: a link there is replaced by the new
// file and its target never touched or created; a file there keeps its permission bits;
// nothing is left beside.
TEST(InputScript, ADumpReplacesALinkAtItsNameAndNeverWritesThroughIt) {
  testing_support::FixtureGameDir game;
  testing_support::TempDir outside;
  outside.Write("precious", "not the game's");
  ASSERT_EQ(symlink(outside.File("precious").c_str(), game.File("shot.png").c_str()), 0);
  ASSERT_EQ(symlink(outside.File("created").c_str(), game.File("text.txt").c_str()), 0);
  game.Write("attr.txt", "an older dump");
  ASSERT_EQ(chmod(game.File("attr.txt").c_str(), 0600), 0);
  game.Write("input.txt", "key esc\nwait 500\nshot shot.png\ntext text.txt\nattr attr.txt\n");
  const auto run =
      testing_support::RunBuiltProgram("korvex", {"--headless", "--input", "input.txt"}, game.Dir().path());
  EXPECT_EQ(run.exitCode, platform::kExitScriptUsedUp) << run.err;
  EXPECT_EQ(run.err.find("cannot write"), std::string::npos) << run.err;
  EXPECT_EQ(outside.Read("precious"), "not the game's");
  EXPECT_FALSE(std::filesystem::exists(outside.File("created")));
  EXPECT_TRUE(testing_support::ReadShot(game.File("shot.png")).ok);
  EXPECT_TRUE(S_ISREG(ModeOf(game.File("shot.png"))));
  const std::string text = Slurp(game.File("text.txt"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
  EXPECT_EQ(ModeOf(game.File("attr.txt")), S_IFREG | 0600);
  EXPECT_EQ(Slurp(game.File("attr.txt")).size(), 25u * 161);
  for (const auto& name : NamesIn(game.Dir().path())) EXPECT_EQ(name.find(".new"), std::string::npos) << name;
}

// A dump that cannot be written is said on stderr with the script's line, and the path is
// left as it was (a link to a full disk stays a link).
TEST(InputScript, ADumpThatCannotBeWrittenIsSaid) {
  testing_support::FixtureGameDir game;
  for (const char* name : {"shot.png", "text.txt", "attr.txt"})
    ASSERT_EQ(symlink("/dev/full", game.File(name).c_str()), 0);
  game.Write("input.txt", "key esc\nwait 500\nshot shot.png\ntext text.txt\nattr attr.txt\nshot nofolder/x.png\n");
  const auto run = testing_support::RunBuiltProgram("korvex", {"--headless", "--input", "input.txt"},
                                                    game.Dir().path());
  EXPECT_EQ(run.exitCode, platform::kExitScriptUsedUp);
  for (const char* line : {"input.txt:3: cannot write ", "input.txt:4: cannot write ", "input.txt:5: cannot write ",
                           "input.txt:6: cannot write "})
    EXPECT_NE(run.err.find(line), std::string::npos) << line << "\n" << run.err;
  for (const char* name : {"shot.png", "text.txt", "attr.txt"}) EXPECT_TRUE(S_ISLNK(ModeOf(game.File(name)))) << name;
}

}  // namespace
