// The DOS file services: names without regard to case, drives and their roots, numbered
// errors, record files, and the line rules of text files.
#include "platform/dosfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/program.h"

namespace platform::dos {
namespace {

namespace fs = std::filesystem;

// Lines the program would have shown on the console. They are kept outside the fixture because the
// sink is a plain function with no object to write to.
std::vector<std::string> ConsoleLines;
// Copies the text, since the view need not stay valid after the call.
void CaptureLine(std::string_view line) { ConsoleLines.emplace_back(line); }

// Gives each test its own tree under /tmp, with "start" as the working directory and "c" and "d"
// as drives. Helpers take paths relative to that tree and use the host's file system directly, so
// results are checked without going through the code being tested.
class DosFileTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/dosfile_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    // Must be read before the working directory changes below, because TearDown returns to it.
    startCwd_ = fs::current_path();
    fs::create_directories(root_ / "start");
    fs::current_path(root_ / "start");
    // Drive settings from the environment the tests are run in are removed first, so only the
    // drives mapped below exist, apart from the fallback for C.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      std::string name = std::string("MORVANE_DRIVE_") + letter;
      unsetenv(name.c_str());
      unsetenv((name + "_FREE_KB").c_str());
    }
    MapDrive('C', "c");
    MapDrive('D', "d");
    // Forgets the drive and directories an earlier test moved to. It comes after the change of
    // directory, so that names without a drive start from "start".
    ResetLocation();
    ConsoleLines.clear();
    SetConsoleSink(CaptureLine);
  }

  void TearDown() override {
    // The sink is removed and the temporary tree left before it is deleted, so no later code works
    // from a directory that is gone. Permissions are widened on the root alone: deleting a file
    // depends on its directory, not on the file's own mode.
    SetConsoleSink(nullptr);
    fs::current_path(startCwd_);
    ResetLocation();
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root_);
  }

  // The variable is looked up when a drive is used, so a test can map another drive halfway
  // through without resetting the location.
  void MapDrive(char letter, const std::string& dir) {
    fs::create_directories(root_ / dir);
    setenv((std::string("MORVANE_DRIVE_") + letter).c_str(), (root_ / dir).c_str(), 1);
  }

  std::string Host(const std::string& relative) const { return (root_ / relative).string(); }

  // Creates the folders on the way and writes the bytes exactly as given, so line ends and control
  // characters reach the reader unchanged.
  void Put(const std::string& relative, const std::string& content) {
    fs::create_directories(fs::path(Host(relative)).parent_path());
    std::ofstream(Host(relative), std::ios::binary) << content;
  }

  std::string Get(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }

  // Returns the whole listing, so a comparison also catches a leftover temporary file or a second
  // file whose name differs only in case.
  std::set<std::string> Names(const std::string& relative) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(Host(relative)))
      names.insert(entry.path().filename().string());
    return names;
  }

  // Runs an action that must end the program; returns the code (-1 when it did not end).
  static int EndCode(const std::function<void()>& action) {
    // Ending the program is an exception here, which lets a test carry on after it. Only
    // ProgramEnd is caught. Since -1 is none of the expected codes, an action that returns
    // normally fails the comparison.
    try {
      action();
    } catch (const ProgramEnd& end) {
      return end.code;
    }
    return -1;
  }

  fs::path root_;
  fs::path startCwd_;
};

// ---- names without regard to case ----

TEST_F(DosFileTest, OpenFindsTheNameInAnyCase) {
  // Folder names on the way are matched without regard to case as well, not just the last part of
  // the path.
  Put("start/MAP.GDT", "map");
  Put("c/Games/Torvina/Chats.CTX", "chats");
  File file;
  char buffer[5] = {};
  // No record size is given, so records are single bytes and the count passed to Read is a byte
  // count.
  file.Reset("map.gdt");
  file.Read(buffer, 3);
  EXPECT_EQ(std::string(buffer, 3), "map");
  file.Close();

  file.Reset("c:\\GAMES\\torvina\\CHATS.ctx");
  file.Read(buffer, 5);
  EXPECT_EQ(std::string(buffer, 5), "chats");
  EXPECT_TRUE(file.Eof());
}

// Capital letters sort before small ones, so the order is MAP.GDT, Map.gdt, map.gdT. That is why
// mAP.gDT, which matches none exactly, finds MAP.GDT.
TEST_F(DosFileTest, ExactNameWinsThenTheFirstInSortedOrder) {
  Put("start/Map.gdt", "");
  Put("start/MAP.GDT", "");
  Put("start/map.gdT", "");
  EXPECT_EQ(HostPath("Map.gdt"), Host("start/Map.gdt"));
  EXPECT_EQ(HostPath("map.gdT"), Host("start/map.gdT"));
  EXPECT_EQ(HostPath("mAP.gDT"), Host("start/MAP.GDT"));
  EXPECT_EQ(HostPath("NEW.GDT"), Host("start/NEW.GDT"));  // no match: as given
}

// The file keeps the name it already has on disk and only its contents change. The new text is
// shorter than the old, so leftover bytes would show too.
TEST_F(DosFileTest, CreatingReplacesTheFileInAnotherCase) {
  Put("start/Story.001", "old contents");
  Put("start/stories.dir", "1\r\n");
  File file;
  file.Rewrite("STORY.001");
  file.Write("new", 3);
  file.Close();
  TextFile text;
  text.Rewrite("stories.DIR");
  text.WriteLine("2");
  text.Close();
  EXPECT_EQ(Names("start"), (std::set<std::string>{"Story.001", "stories.dir"}));
  EXPECT_EQ(Get("start/Story.001"), "new");
  EXPECT_EQ(Get("start/stories.dir"), "2\r\n");
}

TEST_F(DosFileTest, NewFilesGetMode0644AndCopyModeBitsKeepsExecutableBits) {
  // Under this mask an ordinary create would leave the file readable by its owner alone, so 0644
  // shows that the mode does not depend on the mask. The mask belongs to the whole process and is
  // put back at once.
  mode_t old = umask(077);
  File file;
  file.Rewrite("KORVEX.EXE");
  file.Close();
  umask(old);
  EXPECT_EQ(fs::status(Host("start/KORVEX.EXE")).permissions(), fs::perms(0644));

  Put("start/src/run.bat", "#!/bin/sh\n");
  fs::permissions(Host("start/src/run.bat"), fs::perms(0755));
  EXPECT_TRUE(CopyModeBits("SRC\\RUN.BAT", "korvex.exe"));
  EXPECT_EQ(fs::status(Host("start/KORVEX.EXE")).permissions(), fs::perms(0755));
  // A missing source is reported by the result and does not end the program.
  EXPECT_FALSE(CopyModeBits("MISSING", "korvex.exe"));
}

TEST_F(DosFileTest, IsOrdinaryFile) {
  Put("start/GET.GDT", "x");
  fs::create_directories(Host("start/story.001"));
  EXPECT_TRUE(IsOrdinaryFile("get.gdt"));
  // Resolves to start/GET.GDT below drive C, where no such file exists, instead of climbing to the
  // one in the working directory.
  EXPECT_FALSE(IsOrdinaryFile("C:\\..\\..\\start\\GET.GDT"));  // ".." cannot leave drive C
  EXPECT_FALSE(IsOrdinaryFile("story.001"));  // a directory
  EXPECT_FALSE(IsOrdinaryFile("stories.dir"));
  // Wildcards match as the DOS file search did; opening such a name still fails.
  EXPECT_TRUE(IsOrdinaryFile("*.gdt"));
  EXPECT_TRUE(IsOrdinaryFile("GET.GD?"));
  EXPECT_FALSE(IsOrdinaryFile("*.XYZ"));
  EXPECT_FALSE(IsOrdinaryFile("story.*"));  // only a directory fits
}

// ---- numbered errors ----

TEST_F(DosFileTest, EachFailureEndsWithItsNumberAndOneConsoleLine) {
  Put("start/SHORT.BIN", "abcd");
  fs::create_directories(Host("start/ADIR"));
  Put("start/bad.txt", "abc\r\n12abc\r\n");
  struct Case {
    const char* name;
    std::function<void()> action;
    int code;
    const char* line;  // expected console line; empty: only the code is checked
  };
  // Error 2 is for a missing file in a folder that exists, while 3 means the folder or drive on
  // the way is missing. The message repeats the name as the program gave it, not the host path.
  const std::vector<Case> cases = {
      {"missing file", [] { File f; f.Reset("MAP.GDT"); }, 2,
       "Runtime error 2: file not found (open \"MAP.GDT\")"},
      {"missing text file", [] { TextFile f; f.Reset("verbs.ptx"); }, 2, ""},
      {"missing directory", [] { File f; f.Reset("NODIR\\MAP.GDT"); }, 3,
       "Runtime error 3: path not found (open \"NODIR\\MAP.GDT\")"},
      {"create in a missing directory", [] { File f; f.Rewrite("NODIR/X.BIN"); }, 3, ""},
      {"missing drive", [] { File f; f.Reset("Q:\\MAP.GDT"); }, 3, ""},
      {"open a directory", [] { File f; f.Reset("adir"); }, 5,
       "Runtime error 5: file access denied (open \"adir\")"},
      {"create over a directory", [] { TextFile f; f.Rewrite("ADIR"); }, 5, ""},
      {"read past the end",
       [] {
         // Four bytes in records of two make two records. Asking for three is an error with Read,
         // while BlockRead would return the smaller count.
         File f;
         f.Reset("SHORT.BIN", 2);
         char buffer[6];
         f.Read(buffer, 3);
       },
       100, "Runtime error 100: disk read error (read \"SHORT.BIN\")"},
      {"write to a full disk",
       [] {
         // On Linux, writes to /dev/full fail as on a disk with no space left.
         File f;
         f.Rewrite("/dev/full");
         f.Write("x", 1);
       },
       101, "Runtime error 101: disk write error (write \"/dev/full\")"},
      {"text to a full disk",
       [] {
         // Text is collected in a buffer, so the failure may come from WriteLine or only when
         // Close empties it. Either is accepted.
         TextFile f;
         f.Rewrite("/dev/full");
         f.WriteLine("x");
         f.Close();
       },
       101, ""},
      {"read a closed file",
       [] {
         File f;
         char c;
         f.Read(&c, 1);
       },
       103, "Runtime error 103: file not open (read \"\")"},
      {"close twice",
       [] {
         // The name outlives the first Close, so the second one can still name the file in its
         // message.
         File f;
         f.Reset("short.bin");
         f.Close();
         f.Close();
       },
       103, "Runtime error 103: file not open (close \"short.bin\")"},
      {"read a closed text file", [] { TextFile f; f.ReadLine(); }, 103, ""},
      {"seek in a closed file", [] { File f; f.Seek(0); }, 103, ""},
      {"not a number",
       [] {
         TextFile f;
         f.Reset("BAD.TXT");
         f.ReadInt();
       },
       106, "Runtime error 106: invalid numeric format (read \"BAD.TXT\")"},
      {"digits then letters",
       [] {
         // Skips "abc" and reaches "12abc". Digits followed directly by letters are refused,
         // whereas a number followed by a blank and more text is accepted by ReadInt.
         TextFile f;
         f.Reset("BAD.TXT");
         f.ReadLine();
         f.ReadInt();
       },
       106, ""},
      {"chdir", [] { ChDir("D:\\NOWHERE"); }, 3,
       "Runtime error 3: path not found (chdir \"D:\\NOWHERE\")"},
      {"mkdir", [] { MkDir("D:\\"); }, 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleLines.clear();
    EXPECT_EQ(EndCode(c.action), c.code);
    // Exactly one line also covers the file objects destroyed while the exception passes through:
    // they must not report a second error. The count is asserted first because the next check
    // reads element 0.
    ASSERT_EQ(ConsoleLines.size(), 1u);
    if (*c.line) {
      EXPECT_EQ(ConsoleLines[0], c.line);
    }
  }
}

TEST_F(DosFileTest, AccessDeniedOnAnUnreadableFile) {
  // Permissions do not stop root from reading, so the open would succeed and the test could not
  // hold.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  Put("start/LOCKED.GDT", "x");
  fs::permissions(Host("start/LOCKED.GDT"), fs::perms::none);
  EXPECT_EQ(EndCode([] { File f; f.Reset("locked.gdt"); }), 5);
}

TEST_F(DosFileTest, WithoutASinkTheLineGoesToStdoutInUtf8) {
  // Removes the sink set by SetUp. The name is given in Kamenický bytes and comes out as UTF-8:
  // 0x80 becomes Č and 0xB5 the box character U+2561. An error number without a text of its own,
  // such as 4, gets the general wording.
  SetConsoleSink(nullptr);
  testing::internal::CaptureStdout();
  EXPECT_EQ(EndCode([] { FailIo(2, "open", "\x80" "ESK\xB5.TXT"); }), 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Runtime error 2: file not found (open \"ČESK\u2561.TXT\")\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(EndCode([] { FailIo(4, "open", "X"); }), 4);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Runtime error 4: input/output error (open \"X\")\n");
}

TEST_F(DosFileTest, KamenickyNamesMapToUtf8HostNames) {
  // The bytes C5 99 are ř in UTF-8. The e is written as \x65 because a plain e after the escape
  // would be read as another hex digit.
  Put("start/\xC5\x99\x65ka.txt", "x");  // "řeka.txt" on the host
  EXPECT_TRUE(IsOrdinaryFile("\xA9" "EKA.TXT"));  // ř EKA.TXT in Kamenický
  EXPECT_TRUE(IsOrdinaryFile("\x9E" "EKA.TXT"));  // Ř: matched without regard to case
}

// ---- record files ----

TEST_F(DosFileTest, RecordsCountsPositionsAndShortReads) {
  Put("start/fate.gdt", "0123456789");
  File file;
  // Ten bytes in records of four give two whole records with two bytes over. Seek(1) goes to byte
  // 4, so the read returns "4567" and stops at byte 8, short of the end.
  file.Reset("FATE.GDT", 4);
  EXPECT_EQ(file.Size(), 2u);  // whole records
  char buffer[20] = {};
  file.Seek(1);
  file.Read(buffer, 1);
  EXPECT_EQ(std::string(buffer, 4), "4567");
  EXPECT_FALSE(file.Eof());  // two bytes of a partial record remain
  file.Seek(0);
  // Asks for five records and gets the two that are complete. The call also uses up the odd bytes
  // at the end, so Eof is true afterwards and the next call returns 0.
  EXPECT_EQ(file.BlockRead(buffer, 5), 2u);
  EXPECT_TRUE(file.Eof());
  EXPECT_EQ(file.BlockRead(buffer, 1), 0u);
  file.Close();
  EXPECT_FALSE(file.IsOpen());

  // The installer's copy loop: 2048-byte blocks; a full disk only shortens the copy.
  File full;
  full.Rewrite("/dev/full");
  // Returns how many records were written and does not end with error 101 as Write does. Flush and
  // Close must then pass as well, so nothing may be left waiting to be written.
  EXPECT_EQ(full.BlockWrite(buffer, 10), 0u);
  full.Flush();
  full.Close();
}

TEST_F(DosFileTest, WrittenRecordsReadBack) {
  File file;
  // With records of three bytes all counts are in records: Write stores nine bytes as 3,
  // BlockWrite adds one more, and Seek(1) leads to "def". A file opened with Rewrite can also be
  // read back without reopening it.
  file.Rewrite("D:\\SAVE.BIN", 3);
  file.Write("abcdefghi", 3);
  EXPECT_EQ(file.BlockWrite("jkl", 1), 1u);
  EXPECT_EQ(file.Size(), 4u);
  file.Seek(1);
  char buffer[3];
  file.Read(buffer, 1);
  EXPECT_EQ(std::string(buffer, 3), "def");
  file.Flush();
  file.Close();
  EXPECT_EQ(Get("d/SAVE.BIN"), "abcdefghijkl");
}

TEST_F(DosFileTest, ReplaceFileMovesTheNewFileOverTheOldName) {
  Put("start/story.003", "old");
  File file;
  file.Rewrite("STORY.TMP");
  file.Write("new", 3);
  file.Flush();
  file.Close();
  // The target is found without regard to case and keeps the spelling it has on disk, while the
  // temporary name disappears. The second call below has no source left and ends with 101.
  File::ReplaceFile("story.tmp", "STORY.003");
  EXPECT_EQ(Names("start"), std::set<std::string>{"story.003"});
  EXPECT_EQ(Get("start/story.003"), "new");
  EXPECT_EQ(EndCode([] { File::ReplaceFile("story.tmp", "STORY.003"); }), 101);
}

// A save that fails on the way (the disk fills up at its fifth byte) keeps the old file,
// leaves nothing beside it, and its error names the file the program writes.
TEST_F(DosFileTest, WriteWholeReplacesOrKeepsTheOldFile) {
  Put("start/story.001", "old");
  File::WriteWhole("STORY.001", "new story", 9);
  EXPECT_EQ(Names("start"), std::set<std::string>{"story.001"});
  EXPECT_EQ(Get("start/story.001"), "new story");

  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto previous = signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
  rlimit small = saved;
  // Only the soft limit is lowered. A process without special rights may raise that again up to
  // the hard limit, but could not undo a lower hard limit.
  small.rlim_cur = 4;
  setrlimit(RLIMIT_FSIZE, &small);
  const int code = EndCode([] { File::WriteWhole("Story.001", "too long a story", 16); });
  // The limit applies to whatever this process writes to a regular file, so it is lifted before
  // any check can report something.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(code, 101);
  ASSERT_EQ(ConsoleLines.size(), 1u);
  EXPECT_EQ(ConsoleLines[0], "Runtime error 101: disk write error (write \"Story.001\")");
  EXPECT_EQ(Names("start"), std::set<std::string>{"story.001"});
  EXPECT_EQ(Get("start/story.001"), "new story");
  ConsoleLines.clear();
  EXPECT_EQ(EndCode([] { File::WriteWhole("NODIR\\STORY.001", "x", 1); }), 3);
  ASSERT_EQ(ConsoleLines.size(), 1u);
  EXPECT_EQ(ConsoleLines[0], "Runtime error 3: path not found (create \"NODIR\\STORY.001\")");
}

// ---- the advisory lock ----

// Two processes that each read a count and write it back one higher, a hundred times,
// under the lock, with the writer that replaces the file at every step: not one step is
// lost, because a lock that waited on a file since replaced is taken on the new one.
TEST_F(DosFileTest, FileLockLetsOneWriterAtATimeEvenAsTheFileIsReplaced) {
  Put("start/count.txt", "0");
  constexpr int kSteps = 100;
  auto count = [] {
    for (int step = 0; step < kSteps; ++step) {
      // Held until the end of each step, so reading, adding and writing happen as one. If the lock
      // were dropped after the read, both processes could read the same number and one step would
      // be lost.
      FileLock lock("COUNT.TXT");
      // The child leaves through _exit. It must not return into the test runner it shares a copy
      // of, nor print output buffered by the parent a second time.
      if (!lock.Held()) _exit(3);
      TextFile in;
      in.Reset("count.txt");
      const std::string next = std::to_string(in.ReadInt() + 1);
      in.Close();
      File::WriteWhole("count.txt", next.data(), uint32_t(next.size()));
    }
  };
  pid_t children[2];
  for (pid_t& child : children) {
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A file error in the child becomes its exit code, which the parent prints when the check on
      // the status fails.
      try {
        count();
      } catch (const ProgramEnd& end) {
        _exit(end.code);
      }
      _exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  // Two writers of 100 steps each must reach 200, and any lost step would leave a smaller number.
  EXPECT_EQ(Get("start/count.txt"), std::to_string(2 * kSteps));
  EXPECT_EQ(Names("start"), std::set<std::string>{"count.txt"});
}

// While the lock is held no other lock on the file is had; a name with no file gets an
// empty one for the lock, gone again when nothing was written; a link, a directory and a
// missing folder give no lock and nothing is made.
TEST_F(DosFileTest, FileLockHoldsTheFileAndMakesNothingThatStays) {
  Put("start/stories.dir", "1\r\n");
  {
    FileLock lock("STORIES.DIR");
    EXPECT_TRUE(lock.Held());
    // flock belongs to an opened file, not to the process, so a second open here conflicts just as
    // another program would. LOCK_NB makes the call fail at once, since waiting for a lock held by
    // this same thread would never end.
    const int other = open(Host("start/stories.dir").c_str(), O_RDONLY);
    ASSERT_GE(other, 0);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    close(other);
  }
  const int after = open(Host("start/stories.dir").c_str(), O_RDONLY);
  EXPECT_EQ(flock(after, LOCK_EX | LOCK_NB), 0) << "let go";
  close(after);
  EXPECT_EQ(Get("start/stories.dir"), "1\r\n");

  {
    // The file has to exist to be locked, so it is made for the time being and removed when the
    // lock goes, as it is still empty.
    FileLock lock("new.dir");
    EXPECT_TRUE(lock.Held());
    EXPECT_TRUE(fs::is_regular_file(Host("start/new.dir")));
  }
  EXPECT_FALSE(fs::exists(Host("start/new.dir")));
  {
    // Content written while the lock is held must survive its release, even though the file did
    // not exist before.
    FileLock lock("written.dir");
    File::WriteWhole("written.dir", "2\r\n", 3);
  }
  EXPECT_EQ(Get("start/written.dir"), "2\r\n");

  // The link points to a name that does not exist. Following it would create "elsewhere", which is
  // checked at the end.
  fs::create_symlink(Host("elsewhere"), Host("start/link.dir"));
  fs::create_directories(Host("start/folder.dir"));
  for (const char* name : {"link.dir", "folder.dir", "nofolder\\x.dir"}) {
    FileLock lock(name);
    EXPECT_FALSE(lock.Held()) << name;
  }
  EXPECT_FALSE(fs::exists(Host("elsewhere")));
  EXPECT_FALSE(fs::exists(Host("start/nofolder")));
}

// ---- text files ----

struct LineCase {
  const char* name;
  std::string content;
  // The most characters one ReadLine returns.
  size_t capacity;
  std::vector<std::string> lines;  // read in turn; lines past the end read empty
  size_t linesBeforeEof;           // Eof() turns true after this many reads
};

// Makes the test framework show the case by its name instead of printing its fields.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class TextLineTest : public DosFileTest, public testing::WithParamInterface<LineCase> {};

TEST_P(TextLineTest, ReadsLinesByTheDosRules) {
  const LineCase& c = GetParam();
  Put("start/lines.ctx", c.content);
  TextFile file;
  file.Reset("LINES.CTX");
  for (size_t i = 0; i < c.lines.size(); ++i) {
    EXPECT_EQ(file.Eof(), i >= c.linesBeforeEof) << "before line " << i + 1;
    EXPECT_EQ(file.ReadLine(c.capacity), c.lines[i]) << "line " << i + 1;
  }
  EXPECT_TRUE(file.Eof());
  file.Close();
}

// CR LF, a lone LF and a lone CR each end a line, so "one\r\r\ntwo" has an empty line in the
// middle. Ctrl-Z ends the text for good, even inside a line. A line above the capacity is cut and
// its rest dropped, so the next read starts at the next line. The case names become part of the
// test names and so may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    DosFile, TextLineTest,
    testing::Values(
        LineCase{"CrLf", "one\r\ntwo\r\n", 255, {"one", "two", "", ""}, 2},
        LineCase{"LfAlone", "one\ntwo\n", 255, {"one", "two"}, 2},
        LineCase{"LoneCr", "one\rtwo\r", 255, {"one", "two", ""}, 2},
        LineCase{"CrThenCrLf", "one\r\r\ntwo", 255, {"one", "", "two"}, 3},
        LineCase{"MissingLastLineEnd", "one\r\ntwo", 255, {"one", "two", ""}, 2},
        LineCase{"EmptyFile", "", 255, {"", ""}, 0},
        LineCase{"EmptyLines", "\r\n\r\nx\r\n", 255, {"", "", "x", ""}, 3},
        LineCase{"CtrlZEndsTheText", "one\r\n\x1Atwo\r\n", 255, {"one", "", ""}, 1},
        LineCase{"CtrlZInsideALine", "on\x1A" "e\r\n", 255, {"on", ""}, 1},
        LineCase{"CutAtCapacityThenNextLineIntact", "abcdefgh\r\nij\r\nklmnop", 3,
                 {"abc", "ij", "klm", ""}, 3},
        LineCase{"KamenickyBytesAsStored", "\x87\xA9\x91\r\n", 255, {"\x87\xA9\x91"}, 1},
        // A CR LF split over the end of the read buffer is still one line end.
        LineCase{"LineEndAcrossTheBuffer", std::string(4095, 'x') + "\r\nnext", 5000,
                 {std::string(4095, 'x'), "next", ""}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DosFileTest, ReadIntTakesANumberAndSkipsTheRestOfTheLine) {
  // Each ReadInt uses up its whole line, so " rest" after -17 is dropped and the following call
  // starts at +8. After the five numbers ReadLine therefore returns "name".
  Put("start/stories.dir", "  3\r\n-17 rest\r\n+8\t\r\n2147483647\r\n-2147483648\r\nname\r\n");
  TextFile file;
  file.Reset("STORIES.DIR");
  for (int32_t expected : {3, -17, 8, INT32_MAX, INT32_MIN}) EXPECT_EQ(file.ReadInt(), expected);
  EXPECT_EQ(file.ReadLine(), "name");
  EXPECT_EQ(file.ReadInt(), 0);  // the text has ended
  file.Close();

  // 2147483648 is one more than an int32_t can hold. A blank line is an error too: it is not
  // skipped to reach the 5, and it differs from the end of the text, which reads as 0.
  Put("start/big.txt", "2147483648\r\n");
  Put("start/blank.txt", "   \r\n5\r\n");
  for (const char* name : {"BIG.TXT", "BLANK.TXT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(EndCode([name] { TextFile f; f.Reset(name); f.ReadInt(); }), 106);
  }
}

TEST(TryParseInt, AcceptsOneWholeNumberBetweenBlanks) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  for (Case c : {Case{"12", true, 12}, Case{" \t12 \t", true, 12}, Case{"-5", true, -5},
                 Case{"+0", true, 0}, Case{"2147483647", true, INT32_MAX},
                 Case{"-2147483648", true, INT32_MIN}, Case{"2147483648", false, 0},
                 Case{"-2147483649", false, 0}, Case{"99999999999999999999", false, 0},
                 Case{"", false, 0}, Case{"   ", false, 0}, Case{"-", false, 0},
                 Case{"1 2", false, 0}, Case{"12a", false, 0}, Case{"0x10", false, 0},
                 Case{"--1", false, 0}}) {
    // A start value that no case expects shows that the result is really written, most of all for
    // "+0". After a refusal the value is not checked.
    int32_t value = 777;
    EXPECT_EQ(TryParseInt(c.text, value), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
  }
}

TEST_F(DosFileTest, WrittenLinesEndInCrLfAndReadBack) {
  TextFile out;
  out.Rewrite("D:\\LONG.TXT");
  for (int i = 0; i < 2000; ++i) out.WriteLine("line " + std::to_string(i));  // several buffers
  // An empty line is written as a line end alone. It must count as a line when read back, so Eof
  // stays false until it has been read.
  out.WriteLine("");
  out.Close();
  EXPECT_EQ(Get("d/LONG.TXT").substr(0, 16), "line 0\r\nline 1\r\n");
  TextFile in;
  in.Reset("d:\\long.txt");
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(in.ReadLine(), "line " + std::to_string(i));
  EXPECT_FALSE(in.Eof());
  EXPECT_EQ(in.ReadLine(), "");
  EXPECT_TRUE(in.Eof());
}

// ---- drives and directories ----

TEST_F(DosFileTest, DotDotStopsAtTheDriveRoot) {
  fs::create_directories(Host("d/Sub/Deeper"));
  struct Case {
    const char* path;
    const char* host;  // below the temporary directory
  };
  // Both slashes separate, "." is skipped and a doubled separator counts as one. Folders that
  // exist take their spelling from the disk, while a last part that is not there stays as given.
  // "C:\\..\\d\\X" stays below drive C and does not reach the neighbouring folder of drive D.
  for (Case c : {Case{"D:\\..\\..\\X.TXT", "d/X.TXT"}, Case{"D:/sub/../../../Y", "d/Y"},
                 Case{"D:\\SUB\\.\\deeper/Z", "d/Sub/Deeper/Z"}, Case{"D:\\", "d"},
                 Case{"d:sub\\\\z", "d/Sub/z"}, Case{"C:\\..\\d\\X", "c/d/X"}}) {
    EXPECT_EQ(HostPath(c.path), Host(c.host)) << c.path;
  }
  ChDir("D:\\SUB\\DEEPER");
  EXPECT_EQ(CurrentDrive(), 'D');
  EXPECT_EQ(CurrentHostDir(), Host("d/Sub/Deeper"));
  // Three steps up from a folder two levels deep stop at the root of the drive. A leading
  // backslash goes straight there, and a bare name stays in the current folder.
  EXPECT_EQ(HostPath("..\\..\\..\\F"), Host("d/F"));
  EXPECT_EQ(HostPath("\\F"), Host("d/F"));
  EXPECT_EQ(HostPath("F"), Host("d/Sub/Deeper/F"));
}

TEST_F(DosFileTest, ALinkCannotLeadOutOfTheDrive) {
  fs::create_directories(Host("d/inside"));
  fs::create_directories(Host("outside"));
  Put("outside/SECRET.TXT", "x");
  Put("d/inside/OWN.TXT", "y");
  fs::create_directory_symlink(Host("outside"), Host("d/out"));
  fs::create_directory_symlink(Host("d/inside"), Host("d/in"));
  // A path that passes through the link gives an empty host path. Making or entering a directory
  // there answers 3, the same as for a path that does not exist.
  EXPECT_EQ(HostPath("D:\\OUT\\SECRET.TXT"), "");
  EXPECT_FALSE(IsOrdinaryFile("D:\\OUT\\SECRET.TXT"));
  EXPECT_EQ(TryMkDir("D:\\OUT\\NEW"), 3);
  EXPECT_FALSE(fs::exists(Host("outside/NEW")));
  EXPECT_EQ(TryChDir("D:\\OUT"), 3);
  EXPECT_TRUE(IsOrdinaryFile("D:\\IN\\OWN.TXT"));  // a link that stays inside is fine
}

TEST_F(DosFileTest, TheStartLocationIsTheWorkingDirectory) {
  fs::create_directories(Host("start/data"));
  // 0 stands for the starting directory, which has no drive letter. Moving into a folder below it
  // keeps the 0, and ".." leads back but not above where the program began.
  EXPECT_EQ(CurrentDrive(), 0);
  EXPECT_EQ(HostPath("MAP.GDT"), Host("start/MAP.GDT"));
  EXPECT_EQ(HostPath("..\\..\\MAP.GDT"), Host("start/MAP.GDT"));  // no climbing above it
  EXPECT_EQ(TryChDir("DATA"), 0);
  EXPECT_EQ(CurrentDrive(), 0);
  EXPECT_EQ(HostPath("..\\X"), Host("start/X"));
  EXPECT_EQ(HostPath("/dev/null"), "/dev/null");  // a host path given on the command line
}

TEST_F(DosFileTest, DrivesKeepTheirOwnCurrentDirectory) {
  MapDrive('E', "e");
  fs::create_directories(Host("d/sub"));
  ChDir("D:\\SUB");
  EXPECT_TRUE(SetDrive('e'));
  EXPECT_EQ(CurrentDrive(), 'E');
  EXPECT_EQ(CurrentHostDir(), Host("e"));
  // A letter without a backslash means the current folder of that drive, which is remembered while
  // another drive is in use.
  EXPECT_EQ(HostPath("D:F"), Host("d/sub/F"));
  EXPECT_TRUE(SetDrive('D'));
  EXPECT_EQ(CurrentHostDir(), Host("d/sub"));

  // A refused change of drive or directory leaves the location as it was, which the checks after
  // each attempt confirm.
  EXPECT_FALSE(SetDrive('Q'));
  EXPECT_EQ(CurrentDrive(), 'D');
  EXPECT_EQ(TryChDir("Q:\\"), 3);
  EXPECT_EQ(TryChDir("NOWHERE"), 3);
  EXPECT_EQ(CurrentHostDir(), Host("d/sub"));
  EXPECT_EQ(HostPath("Q:\\X"), "");
  EXPECT_FALSE(SetDrive('1'));
}

TEST_F(DosFileTest, DriveCIsHomeWhenNotMapped) {
  fs::create_directories(Host("home"));
  setenv("HOME", Host("home").c_str(), 1);
  // Without its variable C falls back to HOME, but D has no fallback and does not exist. A
  // variable that names a missing directory counts as no drive either.
  unsetenv("MORVANE_DRIVE_C");
  unsetenv("MORVANE_DRIVE_D");
  EXPECT_TRUE(DriveExists('c'));
  EXPECT_EQ(HostPath("C:\\GAME"), Host("home/GAME"));
  EXPECT_FALSE(DriveExists('D'));
  DriveSpace space;
  EXPECT_FALSE(GetDriveSpace('D', space));
  setenv("MORVANE_DRIVE_D", Host("missing").c_str(), 1);  // a directory that is not there
  EXPECT_FALSE(DriveExists('D'));
}

TEST_F(DosFileTest, FreeSpaceIsCappedByTheVariable) {
  struct statvfs host;
  ASSERT_EQ(statvfs(Host("d").c_str(), &host), 0);
  DriveSpace space;
  ASSERT_TRUE(GetDriveSpace('d', space));
  EXPECT_EQ(space.totalBytes, uint64_t(host.f_blocks) * host.f_frsize);
  // Needed by the steps below: with less than 741 KB really free, the limit would not be the
  // smaller number and its effect could not be seen.
  EXPECT_GT(space.freeBytes, 741u * 1024);

  // The limit is in units of 1024 bytes, so 741 gives 758784 bytes. It is read again at each call
  // and lowers only the free space, not the total.
  setenv("MORVANE_DRIVE_D_FREE_KB", "741", 1);
  ASSERT_TRUE(GetDriveSpace('D', space));
  EXPECT_EQ(space.freeBytes, 741u * 1024);
  EXPECT_EQ(space.totalBytes, uint64_t(host.f_blocks) * host.f_frsize);

  setenv("MORVANE_DRIVE_D_FREE_KB", "0", 1);
  ASSERT_TRUE(GetDriveSpace('D', space));
  EXPECT_EQ(space.freeBytes, 0u);

  // Times 1024 this is about 1.843e19, just below the largest unsigned 64-bit number and far above
  // the signed one. The host's own free space must win, and the lower bound below would catch a
  // result that had wrapped round to something small.
  setenv("MORVANE_DRIVE_D_FREE_KB", "18000000000000000", 1);  // above what there is
  ASSERT_TRUE(GetDriveSpace('D', space));
  EXPECT_LE(space.freeBytes, space.totalBytes);
  EXPECT_GT(space.freeBytes, 741u * 1024);
}

TEST_F(DosFileTest, MkDirRefusesWhatExistsInAnyCase) {
  fs::create_directories(Host("c/hry"));
  Put("c/readme.txt", "");
  struct Case {
    const char* path;
    int code;
  };
  // 5 means the name is taken, by a folder, a file or the root itself. 3 means the parent is
  // missing, is a file, or lies on a drive that does not exist. The last case succeeds inside the
  // existing "hry", whose spelling on disk stays.
  for (Case c : {Case{"C:\\HRY", 5}, Case{"C:\\", 5}, Case{"C:\\README.TXT", 5},
                 Case{"C:\\NONE\\GAME", 3}, Case{"C:\\README.TXT\\GAME", 3},
                 Case{"Q:\\GAME", 3}, Case{"C:\\HRY\\Torvina", 0}}) {
    EXPECT_EQ(TryMkDir(c.path), c.code) << c.path;
  }
  EXPECT_TRUE(fs::is_directory(Host("c/hry/Torvina")));  // nested under the existing one
  EXPECT_EQ(Names("c"), (std::set<std::string>{"hry", "readme.txt"}));
  // MkDir answers with the same numbers as TryMkDir but ends the program with them, after one
  // console line.
  EXPECT_EQ(EndCode([] { MkDir("c:\\hry\\TORVINA"); }), 5);
  ASSERT_EQ(ConsoleLines.size(), 1u);
  EXPECT_EQ(ConsoleLines[0], "Runtime error 5: file access denied (mkdir \"c:\\hry\\TORVINA\")");

  // The installer's end: into the new directory, where the files land.
  ChDir("C:\\HRY\\TORVINA");
  File file;
  file.Rewrite("KORVEX.EXE");
  file.Close();
  EXPECT_TRUE(fs::exists(Host("c/hry/Torvina/KORVEX.EXE")));
}

}  // namespace
}  // namespace platform::dos
