// The installer: its dialogue run as the real program on the headless host (drive letters,
// the space rule, the answers, the directory, the copy of the 45 files, failures), the
// boxes and the logo as the screen dumps show them, and the screen helpers and the
// spinner in the process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "installer/installer.h"
#include "platform/codepage.h"
#include "platform/dosfile.h"
#include "platform/host.h"
#include "tests/support/headless.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramRun;
using testing_support::TempDir;

constexpr uint8_t kFrameAttr = 0x1E;      // yellow on blue
constexpr uint8_t kBoxTextAttr = 0x1F;    // white on blue
constexpr uint8_t kHiddenFrameAttr = 0x11;  // blue on blue
constexpr uint8_t kWarningAttr = 0x1C;    // light red on blue
constexpr uint8_t kLogoAttr = 0x06;       // brown on black

// ---- the distribution disk ----

// The size of the list's file i: an empty file, one byte, exact multiples of the block,
// a file of a few blocks, and the engine larger than the full-disk case's limit.
size_t FileSize(size_t i) {
  static const size_t kFirst[] = {0, 1, 2048, 4096, 5000};
  if (i < std::size(kFirst)) return kFirst[i];
  if (installer::kDistributionFiles[i] == "KORVEX.EXE") return 40000;
  return 100 + (i * 733) % 3000;
}

mode_t FileMode(std::string_view name) {
  if (name == "KORVEX.EXE" || name == "TELLAR2.EXE" || name == "!TORVINA.BAT") return 0755;
  if (name == "README.TXT") return 0600;  // an unusual mode, kept as it is
  return 0644;
}

std::string FileBytes(size_t i) {
  std::mt19937 random(uint32_t(i + 1));
  std::string bytes(FileSize(i), '\0');
  for (char& c : bytes) c = char(random());
  return bytes;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// ---- the screen dumps ----

struct ScreenDump {
  std::vector<std::u32string> rows;  // 25 rows of 80 characters
  std::vector<std::string> attrs;    // 25 rows of 160 hex digits

  char32_t Char(int column, int row) const { return rows.at(size_t(row - 1)).at(size_t(column - 1)); }
  int Attr(int column, int row) const {
    return std::stoi(attrs.at(size_t(row - 1)).substr(size_t(column - 1) * 2, 2), nullptr, 16);
  }
  std::string Text(int column, int row, size_t length) const {
    std::string out;
    for (size_t i = 0; i < length; ++i) platform::AppendUtf8(out, Char(column + int(i), row));
    return out;
  }
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

ScreenDump LoadDump(const fs::path& base) {
  ScreenDump dump;
  for (const auto& line : Lines(ReadBytes(base.string() + ".txt"))) {
    std::u32string row;
    for (size_t pos = 0; pos < line.size();) row += platform::DecodeUtf8(line, pos);
    dump.rows.push_back(row);
  }
  dump.attrs = Lines(ReadBytes(base.string() + ".attr"));
  EXPECT_EQ(dump.rows.size(), 25u) << base;
  EXPECT_EQ(dump.attrs.size(), 25u) << base;
  for (const auto& row : dump.rows) EXPECT_EQ(row.size(), 80u);
  return dump;
}

// A box's double frame: its corners and edges in the frame's colours.
void ExpectFrame(const ScreenDump& s, int left, int top, int right, int bottom, int attr) {
  SCOPED_TRACE("frame " + std::to_string(left) + "," + std::to_string(top) + " - " +
               std::to_string(right) + "," + std::to_string(bottom));
  EXPECT_EQ(s.Char(left, top), U'╔');
  EXPECT_EQ(s.Char(right, top), U'╗');
  EXPECT_EQ(s.Char(left, bottom), U'╚');
  EXPECT_EQ(s.Char(right, bottom), U'╝');
  for (int column = left + 1; column < right; ++column) {
    EXPECT_EQ(s.Char(column, top), U'═') << column;
    EXPECT_EQ(s.Char(column, bottom), U'═') << column;
  }
  for (int row = top + 1; row < bottom; ++row) {
    EXPECT_EQ(s.Char(left, row), U'║') << row;
    EXPECT_EQ(s.Char(right, row), U'║') << row;
  }
  for (int column : {left, right}) {
    EXPECT_EQ(s.Attr(column, top), attr);
    EXPECT_EQ(s.Attr(column, bottom), attr);
  }
}

void ExpectText(const ScreenDump& s, int column, int row, const std::string& text, int attr) {
  std::u32string wide;
  for (size_t pos = 0; pos < text.size();) wide += platform::DecodeUtf8(text, pos);
  EXPECT_EQ(s.Text(column, row, wide.size()), text) << "at " << column << "," << row;
  for (size_t i = 0; i < wide.size(); ++i) EXPECT_EQ(s.Attr(column + int(i), row), attr) << column + int(i);
}

// An input field: light grey cells from first to last, blue on either side.
void ExpectField(const ScreenDump& s, int first, int last, int row) {
  for (int column = first; column <= last; ++column) EXPECT_EQ(s.Attr(column, row) >> 4, 7) << column;
  EXPECT_EQ(s.Attr(first - 1, row) >> 4, 1);
  EXPECT_EQ(s.Attr(last + 1, row) >> 4, 1);
}

// ---- runs of the installer ----

class InstallerRun : public testing::Test {
 protected:
  void SetUp() override {
    for (size_t i = 0; i < installer::kDistributionFiles.size(); ++i) {
      const fs::path file = fs::path(dist_.path()) / std::string(installer::kDistributionFiles[i]);
      dist_.Write(std::string(installer::kDistributionFiles[i]), FileBytes(i));
      fs::permissions(file, fs::perms(FileMode(installer::kDistributionFiles[i])));
    }
    setenv("MORVANE_DRIVE_X", drive_.path().c_str(), 1);
    unsetenv("MORVANE_DRIVE_X_FREE_KB");
    unsetenv("MORVANE_DRIVE_Q");
  }
  void TearDown() override {
    unsetenv("MORVANE_DRIVE_X");
    unsetenv("MORVANE_DRIVE_X_FREE_KB");
  }

  // The script's lines; "dump NAME" saves the text and colour dumps as NAME.
  std::string Script(const std::vector<std::string>& lines) {
    std::string script;
    for (const auto& line : lines) {
      if (line.rfind("dump ", 0) == 0) {
        std::string base = work_.File(line.substr(5));
        script += "text " + base + ".txt\nattr " + base + ".attr\n";
      } else {
        script += line + "\n";
      }
    }
    work_.Write("input.txt", script);
    return work_.File("input.txt");
  }

  ProgramRun Run(const std::vector<std::string>& lines) {
    return testing_support::RunBuiltProgram("install", {"--headless", "--input", Script(lines)}, dist_.path());
  }

  // The same under a file-size limit of limitKb KB, as a full disk takes no more.
  ProgramRun RunWithFileLimit(const std::vector<std::string>& lines, int limitKb) {
    const std::string script = Script(lines);
    // ulimit -f counts 512-byte blocks in sh; SIGXFSZ ignored makes a write beyond the
    // limit return short, as on a full disk.
    std::string command = "cd '" + dist_.path() + "' && trap '' XFSZ && ulimit -f " + std::to_string(limitKb * 2) +
                          " && '" + MORVANE_BIN_DIR + "/install' --headless --input '" + script + "' >'" +
                          work_.File("out") + "' 2>'" + work_.File("err") + "' </dev/null";
    int status = std::system(command.c_str());
    ProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = work_.Read("out");
    run.err = work_.Read("err");
    return run;
  }

  ScreenDump Dump(const std::string& name) { return LoadDump(work_.File(name)); }
  fs::path Drive() const { return drive_.path(); }

  std::vector<std::string> DriveEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(Drive()))
      names.push_back(entry.path().lexically_relative(Drive()).string());
    return names;
  }

  TempDir dist_, drive_, work_;
};

// The number of decimal digits of a KB figure.
int Digits(int64_t kb) { return int(std::to_string(kb).size()); }

// The text of the space report's first line, and how many rows of the report's 63-column
// window it takes (one: the figures are cut to fit when they would not).
struct CapacityLine {
  std::string text;
  int rows;
};
CapacityLine ExpectedCapacityLine(char letter) {
  platform::dos::DriveSpace space;
  int64_t total = 0, free = 0;
  if (platform::dos::GetDriveSpace(letter, space)) {
    total = int64_t(space.totalBytes / 1024);
    free = int64_t(space.freeBytes / 1024);
  }
  for (int64_t cap = 999999999999; Digits(total) + Digits(free) > 12; cap /= 10)
    total = std::min(total, cap), free = std::min(free, cap);
  std::string text = " Kapacita disku " + std::string(1, letter) + ": je " + std::to_string(total) +
                     " KB, z toho mate " + std::to_string(free) + " KB volnych";
  return {text, int(text.size()) / 63 + 1};
}

// A drive of today's size: the figures are shown as they are while the line fits its box
// (62 columns, 12 digits for the two); beyond that both stop at the largest figure that
// lets them fit, no lower. The remainder is always the true free space less 740 KB.
TEST_F(InstallerRun, LargeDrivesAreCutOnlyAsFarAsTheLineNeeds) {
  platform::dos::DriveSpace space;
  setenv("MORVANE_DRIVE_X", Drive().c_str(), 1);
  ASSERT_TRUE(platform::dos::GetDriveSpace('X', space));
  const int64_t totalKb = int64_t(space.totalBytes / 1024);
  if (totalKb < 100000000) GTEST_SKIP() << "the test folder's file system is smaller than 100 GB";
  // What the capacity shows beside a free space of `digits` digits.
  auto capacityBeside = [&](int digits) {
    if (Digits(totalKb) + digits <= 12) return std::to_string(totalKb);
    return std::string(size_t(12 - digits), '9');
  };
  struct Case {
    const char* freeKb;
    std::string capacity, free, remainder;
  } cases[] = {
      {"1000000", "999999", "999999", "999260"},  // seven digits beside nine or more: both cut to six
      {"5000", capacityBeside(4), "5000", "4260"},
      {"800", capacityBeside(3), "800", "60"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.freeKb) + " KB free");
    setenv("MORVANE_DRIVE_X_FREE_KB", c.freeKb, 1);
    ProgramRun run = Run({"type x", "key enter", "dump report", "type n", "key enter"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ScreenDump s = Dump("report");
    const std::string line = " Kapacita disku X: je " + c.capacity + " KB, z toho mate " + c.free + " KB volnych";
    ASSERT_LE(line.size(), 62u);
    EXPECT_EQ(s.Text(10, 7, 63), line + std::string(63 - line.size(), ' '));
    EXPECT_EQ(s.Char(73, 7), U'║') << "the frame stays whole";
    ExpectText(s, 10, 8, " Pro instalaci naseho software je treba 740 KB", kBoxTextAttr);
    ExpectText(s, 10, 9, " Po instalaci Vam na disku zustane " + c.remainder + " KB.", kBoxTextAttr);
    ExpectFrame(s, 11, 10, 47, 12, kHiddenFrameAttr);
  }
  // The drive's real free space, whatever it is, gives a line that fits.
  unsetenv("MORVANE_DRIVE_X_FREE_KB");
  ProgramRun run = Run({"type x", "key enter", "dump report", "type n", "key enter"});
  ScreenDump s = Dump("report");
  EXPECT_EQ(s.Text(10, 7, 63), ExpectedCapacityLine('X').text + std::string(63 - ExpectedCapacityLine('X').text.size(), ' '));
  EXPECT_EQ(s.Char(73, 7), U'║');
}

TEST_F(InstallerRun, DriveLetterIsTakenFromTheFirstCharacterInEitherCase) {
  struct Case {
    std::string typed;
    bool accepted;
  };
  const Case cases[] = {{"x", true}, {"X", true}, {"xylofon", true}, {"1", false},
                        {"*", false}, {"", false}, {"č", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("typed '" + c.typed + "'");
    std::vector<std::string> lines = {c.typed.empty() ? "# nothing typed" : "type " + c.typed, "key enter",
                                      "dump after"};
    if (!c.accepted) lines.insert(lines.end(), {"type x", "key enter", "dump report"});
    lines.insert(lines.end(), {"type n", "key enter"});
    ProgramRun run = Run(lines);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    ScreenDump after = Dump("after");
    if (c.accepted) {
      ExpectText(after, 10, 7, " Kapacita disku X: je ", kBoxTextAttr);
    } else {
      // Asked again: the prompt box drawn anew with an empty field, no report.
      ExpectText(after, 11, 7, " Zadejte nazev disku na ktery bude instalace probihat : ", kBoxTextAttr);
      EXPECT_EQ(after.Text(68, 7, 3), "   ");
      ExpectField(after, 68, 70, 7);
      ExpectText(Dump("report"), 10, 7, " Kapacita disku X: je ", kBoxTextAttr);
    }
    EXPECT_TRUE(DriveEntries().empty());
  }
}

TEST_F(InstallerRun, SpaceRuleNeedsARemainderAboveOneKilobyte) {
  struct Case {
    char drive;
    const char* freeKb;  // null: the drive's real free space
    bool offered;
  };
  const Case cases[] = {{'X', "740", false}, {'X', "741", false}, {'X', "742", true},
                        {'Q', nullptr, false}};  // Q is no drive: 0 KB and 0 KB
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.drive) + " with " + (c.freeKb ? c.freeKb : "-") + " KB free");
    if (c.freeKb) setenv("MORVANE_DRIVE_X_FREE_KB", c.freeKb, 1);
    ProgramRun run = Run({"type " + std::string(1, c.drive), "key enter", "dump report",
                          c.offered ? "type n" : "# any key", "key enter"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ScreenDump s = Dump("report");
    ExpectFrame(s, 9, 6, 73, 13, kFrameAttr);
    CapacityLine capacity = ExpectedCapacityLine(c.drive);
    // The box's six rows scroll when a wrapped capacity line and the warning need seven.
    const int scrolled = c.offered ? 0 : std::max(0, capacity.rows - 1);
    if (scrolled == 0) ExpectText(s, 10, 7, capacity.text.substr(0, 63), kBoxTextAttr);
    const int requirementRow = 7 + capacity.rows - scrolled;
    ExpectText(s, 10, requirementRow, " Pro instalaci naseho software je treba 740 KB", kBoxTextAttr);
    if (c.offered) {
      ExpectText(s, 10, requirementRow + 1, " Po instalaci Vam na disku zustane 2 KB.", kBoxTextAttr);
      ExpectFrame(s, 11, 10, 47, 12, kHiddenFrameAttr);
      ExpectText(s, 12, 11, "Chcete provest instalaci ? : ", kBoxTextAttr);
      ExpectField(s, 42, 45, 11);
    } else {
      // One empty row, then the two warning lines in light red; the box waits for a key.
      EXPECT_EQ(s.Text(10, requirementRow + 1, 63), std::string(63, ' '));
      const std::string drive(1, c.drive);
      ExpectText(s, 10, requirementRow + 2, " Pokud opravdu chcete na disk " + drive + ": instalaci provest,",
                 kWarningAttr);
      ExpectText(s, 10, requirementRow + 3, " je nutno uvolnit alespon 740 KB.", kWarningAttr);
    }
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(DriveEntries().empty());
  }
}

TEST_F(InstallerRun, AnswerIsAskedUntilItIsAOrN) {
  ProgramRun run = Run({"type x", "key enter", "type y", "key enter", "dump again", "type n", "key enter"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  ScreenDump again = Dump("again");
  ExpectText(again, 12, 11, "Chcete provest instalaci ? : ", kBoxTextAttr);
  EXPECT_EQ(again.Text(42, 11, 4), "    ");
  // "N" ends after the pause with nothing created and nothing to report.
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(DriveEntries().empty());
}

TEST_F(InstallerRun, InstallsAllFilesByteForByteWithTheirModes) {
  ProgramRun run = Run({"dump title", "type x", "key enter", "type A", "key enter", "dump directory", "type Hra",
                        "key enter", "wait 0", "dump copying", "wait 500", "dump done"});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const fs::path target = Drive() / "Hra";
  for (size_t i = 0; i < installer::kDistributionFiles.size(); ++i) {
    const std::string name(installer::kDistributionFiles[i]);
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadBytes(target / name), FileBytes(i));
    EXPECT_EQ(ModeOf(target / name), FileMode(name));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 45);
  // The end tells where the game is, since the shell's directory cannot be changed.
  EXPECT_EQ(run.out, "The game is installed in " + target.string() + ".\nStart it with: cd " + target.string() +
                         " && ./'!TORVINA.BAT'\n");

  ScreenDump title = Dump("title");
  ExpectFrame(title, 19, 2, 62, 4, kFrameAttr);
  ExpectText(title, 20, 3, "   Morvane Install v 1.6   ", kBoxTextAttr);
  EXPECT_NE(title.Text(47, 3, 15).find("'94"), std::string::npos) << title.Text(20, 3, 42);
  EXPECT_EQ(title.Char(61, 3), U' ');  // the credit leaves the last cell free: no scroll
  ExpectFrame(title, 10, 6, 72, 8, kFrameAttr);
  ExpectText(title, 11, 7, " Zadejte nazev disku na ktery bude instalace probihat : ", kBoxTextAttr);
  ExpectField(title, 68, 70, 7);

  ScreenDump directory = Dump("directory");
  ExpectFrame(directory, 19, 2, 62, 4, kFrameAttr);
  ExpectFrame(directory, 5, 10, 80, 12, kFrameAttr);
  ExpectText(directory, 6, 11, "Do ktereho adresare instalovat ? X:\\>", kBoxTextAttr);
  ExpectField(directory, 44, 78, 11);

  // While copying, the spinner turns at column 58 of the status box's row.
  ScreenDump copying = Dump("copying");
  ExpectFrame(copying, 5, 10, 80, 12, kFrameAttr);
  ExpectText(copying, 6, 11, "                         Provadim instalaci    ", kBoxTextAttr);
  ExpectText(copying, 58, 11, "/", kBoxTextAttr);
  ScreenDump done = Dump("done");
  ExpectFrame(done, 5, 10, 80, 12, kFrameAttr);
  ExpectText(done, 6, 11, "                         Instalace skoncena    ", kBoxTextAttr);
  EXPECT_EQ(done.Text(53, 11, 27), std::string(27, ' '));  // the spinner went with the box
}

TEST_F(InstallerRun, DirectoryThatCannotBeCreatedCopiesNothing) {
  fs::create_directories(Drive() / "hra");
  fs::create_directories(Drive() / "HOTOVO");
  struct Case {
    std::string typed;
    const char* why;
  };
  const Case cases[] = {{"HRA", "exists in another letter case"},
                        {"hotovo", "exists"},
                        {"", "the drive's root"},
                        {"CHYBI\\HRA", "its parent is missing"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ProgramRun run = Run({"type x", "key enter", "type a", "key enter", c.typed.empty() ? "#" : "type " + c.typed,
                          "key enter", "wait 500", "dump failure"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ScreenDump s = Dump("failure");
    ExpectFrame(s, 5, 10, 80, 12, kFrameAttr);
    ExpectText(s, 6, 11, "            Nemohu vytvorit adresar !", kBoxTextAttr);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(fs::is_empty(Drive() / "hra"));
    EXPECT_TRUE(fs::is_empty(Drive() / "HOTOVO"));
    EXPECT_EQ(DriveEntries().size(), 2u);
  }
}

TEST_F(InstallerRun, NestedDirectoryUnderAnExistingOneIsFilled) {
  fs::create_directories(Drive() / "HRY");
  ProgramRun run = Run({"type X", "key enter", "type a", "key enter", "type hry\\Torvina", "key enter"});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const fs::path target = Drive() / "HRY" / "Torvina";
  EXPECT_EQ(ReadBytes(target / "INTRO.PTX"), FileBytes(44));
  EXPECT_EQ(ReadBytes(target / "FATE_003.GDT"), FileBytes(7));
  EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 45);
  EXPECT_NE(run.out.find("installed in " + target.string() + "."), std::string::npos) << run.out;
}

TEST_F(InstallerRun, MissingSourceFileEndsWithErrorTwoAndKeepsWhatWasCopied) {
  fs::remove(fs::path(dist_.path()) / "GET.GDT");  // the tenth of the list
  ProgramRun run = Run({"type x", "key enter", "type a", "key enter", "type HRA", "key enter"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "Runtime error 2: file not found (open \"GET.GDT\")\n");
  for (size_t i = 0; i < 9; ++i)
    EXPECT_EQ(ReadBytes(Drive() / "HRA" / std::string(installer::kDistributionFiles[i])), FileBytes(i));
  EXPECT_FALSE(fs::exists(Drive() / "HRA" / "GET.GDT"));
  EXPECT_FALSE(fs::exists(Drive() / "HRA" / "GUYS.IMG"));
}

TEST_F(InstallerRun, FullDiskEndsWithWriteErrorAndRemovesThePartialFile) {
  // Every file before KORVEX.EXE fits under the limit; KORVEX.EXE (40000 bytes) does not.
  ProgramRun run = RunWithFileLimit({"type x", "key enter", "type a", "key enter", "type HRA", "key enter",
                                     "wait 500", "dump after"},
                                    16);
  EXPECT_EQ(run.exitCode, 101) << run.err;
  EXPECT_EQ(run.out, "Runtime error 101: disk write error (write \"X:\\HRA\\KORVEX.EXE\")\n");
  const fs::path target = Drive() / "HRA";
  EXPECT_FALSE(fs::exists(target / "KORVEX.EXE"));
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(ReadBytes(target / std::string(installer::kDistributionFiles[i])), FileBytes(i));
  EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 5);
  // No done text: the run ended before the pause and the dump.
  EXPECT_FALSE(fs::exists(work_.File("after.txt")));
}

// Ctrl+C, SIGTERM or a hang-up while a file is being copied: that file is removed, not
// left cut short; the files copied before it stay whole and none after it is begun; the
// exit code is the one a shell gives for the signal. The engine is large (a sparse file),
// so that the installer is caught in the middle of its copy: stopped, looked at, then sent
// the signal and let go on.
TEST_F(InstallerRun, AnEndingSignalDuringTheCopyRemovesTheFileBeingCopied) {
  const fs::path engine = fs::path(dist_.path()) / "KORVEX.EXE";
  fs::resize_file(engine, 512u << 20);
  struct Case {
    const char* name;
    int signal;
    int code;
  };
  const Case cases[] = {{"SIGINT", SIGINT, 130}, {"SIGTERM", SIGTERM, 143}, {"SIGHUP", SIGHUP, 129}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = std::string("HRA_") + c.name;
    const std::string script = Script({"type x", "key enter", "type a", "key enter", "type " + folder, "key enter"});
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, SIG_DFL);  // whatever the test runner set
      if (chdir(dist_.path().c_str()) != 0) _exit(126);
      freopen("/dev/null", "r", stdin);
      freopen(work_.File("out").c_str(), "w", stdout);
      freopen(work_.File("err").c_str(), "w", stderr);
      const std::string program = std::string(MORVANE_BIN_DIR) + "/install";
      execl(program.c_str(), "install", "--headless", "--input", script.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    const fs::path target = Drive() / folder;
    // The engine's copy has begun and is not whole.
    auto copying = [&] {
      std::error_code ec;
      const auto size = fs::file_size(target / "KORVEX.EXE", ec);
      return !ec && size < fs::file_size(engine);
    };
    const bool caught = testing_support::StopWhen(child, copying);
    if (caught) {
      kill(child, c.signal);
      kill(child, SIGCONT);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(caught) << "the copy was never caught under way";
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), c.code) << work_.Read("err");
    const size_t cut =
        size_t(std::find(installer::kDistributionFiles.begin(), installer::kDistributionFiles.end(), "KORVEX.EXE") -
               installer::kDistributionFiles.begin());
    EXPECT_FALSE(fs::exists(target / "KORVEX.EXE")) << "the engine was left cut short";
    for (size_t i = 0; i < cut; ++i) {
      const std::string name(installer::kDistributionFiles[i]);
      EXPECT_EQ(ReadBytes(target / name), FileBytes(i)) << name;
    }
    EXPECT_EQ(size_t(std::distance(fs::directory_iterator(target), fs::directory_iterator())), cut);
    EXPECT_EQ(work_.Read("out"), "") << "no report of an installation";
    EXPECT_NE(work_.Read("err").find("interrupted; the unfinished copy X:\\" + folder + "\\KORVEX.EXE was removed"),
              std::string::npos)
        << work_.Read("err");
    fs::remove_all(target);
  }
}

TEST_F(InstallerRun, LogoFrameOfShadesAndFullRows) {
  ProgramRun run = Run({"dump drive", "type x", "key enter", "type a", "key enter", "dump directory",
                        "type HRA", "key enter"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ScreenDump drive = Dump("drive"), directory = Dump("directory");
  // Screen rows 5 to 22 show art rows 2 to 19; the drive prompt covers rows 6 to 8 and
  // the directory prompt rows 10 to 12, so each row is read where no box lies on it.
  for (int row = 5; row <= 22; ++row) {
    SCOPED_TRACE("screen row " + std::to_string(row));
    const ScreenDump& s = row >= 6 && row <= 8 ? directory : drive;
    EXPECT_EQ(s.Text(18, row, 3), "░▒▓");
    EXPECT_EQ(s.Text(61, row, 3), "▓▒░");
    const bool full = row == 5 || row >= 19;  // art rows 2 and 16 to 19
    for (int column = 18; column <= 63; ++column) {
      EXPECT_EQ(s.Attr(column, row), kLogoAttr) << column;
      if (column < 21 || column > 60) continue;
      char32_t c = s.Char(column, row);
      if (full) {
        EXPECT_EQ(c, U'█') << column;
      } else {
        EXPECT_TRUE(c == U'█' || c == U'▀' || c == U'▄' || c == U' ') << column;
      }
    }
  }
  // The figure is cut out of the panel in rows 6 to 18.
  int cutCells = 0;
  for (int row = 9; row <= 18; ++row)
    for (int column = 21; column <= 60; ++column) cutCells += drive.Char(column, row) == U' ';
  EXPECT_GT(cutCells, 40);
  // The last write scrolled the logo's window: its bottom row is blank and black.
  for (int column = 18; column <= 63; ++column) {
    EXPECT_EQ(drive.Char(column, 23), U' ');
    EXPECT_EQ(drive.Attr(column, 23) >> 4, 0);
  }
}

// ---- the screen helpers and the spinner, in the process ----

const platform::TextScreen& Screen() { return platform::TheHost().Text(); }

std::string RowText(int column, int row, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) platform::AppendUtf8(out, platform::KamenickyToUnicode(Screen().Cell(column + i, row).ch));
  return out;
}

TEST(InstallerScreen, BoxEdgesAndTheWindowItLeaves) {
  EXPECT_EQ(testing_support::RunHeadless("", [](platform::Host&) {
    installer::ResetScreen();
    // Right = left + 1: the corners only.
    installer::DrawBox(10, 3, 11, 5, 1, 14, 15);
    EXPECT_EQ(RowText(10, 3, 2), "╔╗");
    EXPECT_EQ(RowText(10, 4, 2), "║║");
    EXPECT_EQ(RowText(10, 5, 2), "╚╝");
    // A box reaching column 80 draws its right corners there without scrolling.
    installer::DrawBox(5, 10, 80, 12, 1, 14, 15);
    EXPECT_EQ(RowText(5, 10, 1), "╔");
    EXPECT_EQ(RowText(80, 10, 1), "╗");
    EXPECT_EQ(RowText(80, 12, 1), "╝");
    EXPECT_EQ(RowText(10, 3, 2), "╔╗");  // nothing moved up
    // The window is the interior, cleared, cursor at its top left, white on blue.
    EXPECT_EQ(Screen().CursorColumn(), 6);
    EXPECT_EQ(Screen().CursorRow(), 11);
    EXPECT_EQ(Screen().Foreground(), 15);
    EXPECT_EQ(Screen().Background(), 1);
    platform::TheHost().Text().Write(std::string(80, 'x'));  // wraps inside 6..79 only
    EXPECT_EQ(RowText(80, 11, 1), "║");
    EXPECT_EQ(RowText(5, 11, 1), "║");
  }), 0);
}

TEST(InstallerScreen, PromptBoxFieldWrapsALongLine) {
  int code = testing_support::RunHeadless("type ABCDEFGH\nkey enter\n", [](platform::Host& host) {
    installer::ResetScreen();
    installer::PromptBox(11, 10, 36, 1, 1, 15, "Chcete provest instalaci ? : ");
    EXPECT_EQ(Screen().CursorColumn(), 42);
    EXPECT_EQ(Screen().Foreground(), 0);
    EXPECT_EQ(Screen().Background(), 7);
    std::string line = host.Text().ReadLine(host);
    EXPECT_EQ(line, "ABCDEFGH");  // the whole line is read, though the field shows 4
    EXPECT_EQ(Screen().Cell(46, 11).ch, ' ');  // the field's wrap stays inside it
    EXPECT_EQ(Screen().Cell(47, 11).ch, 186);
  });
  EXPECT_EQ(code, 0);
}

TEST(InstallerScreen, LogoLeavesItsWindowAndBrown) {
  EXPECT_EQ(testing_support::RunHeadless("", [](platform::Host&) {
    installer::ShowBlockLogo();
    EXPECT_EQ(Screen().Foreground(), 6);
    EXPECT_EQ(Screen().CursorColumn(), 18);
    EXPECT_EQ(Screen().CursorRow(), 23);
    platform::TheHost().Text().Write(std::string(46, 'x'));  // fills the window's last row
    EXPECT_EQ(RowText(18, 22, 46), std::string(46, 'x'));  // and scrolled it into row 22
    EXPECT_EQ(RowText(64, 22, 1), " ");
  }), 0);
}

TEST(InstallerSpinner, TurnsOncePerBlockAndCarriesOverBetweenFiles) {
  TempDir dist, drive;
  const fs::path start = fs::current_path();
  fs::current_path(dist.path());
  setenv("MORVANE_DRIVE_X", drive.path().c_str(), 1);
  fs::create_directory(fs::path(drive.path()) / "HRA");
  struct Case {
    const char* name;
    size_t size;
    int spins;  // blocks read, the last empty one included
  };
  const Case cases[] = {{"PRAZDNY", 0, 1}, {"BLOK", 2048, 2}, {"VETSI", 5000, 4}, {"MALY", 10, 2}};
  for (const auto& c : cases) dist.Write(c.name, std::string(c.size, 'm'));
  EXPECT_EQ(testing_support::RunHeadless("", [&](platform::Host&) {
    installer::Installer = installer::InstallerState{};
    installer::Installer.SpinnerTable = {'/', '-', '\\', '|', '/', '-', '\\', '|'};
    installer::Installer.SpinnerPosition = 1;
    installer::Installer.DriveLetter = 'X';
    installer::Installer.Directory = "HRA";
    installer::DrawBox(5, 10, 80, 12, 1, 14, 15);
    int turns = 0;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      installer::InstallFile(c.name);
      turns += c.spins;
      EXPECT_EQ(installer::Installer.SpinnerPosition, turns % 8 + 1);
      EXPECT_EQ(Screen().Cell(58, 11).ch, installer::Installer.SpinnerTable[size_t((turns - 1) % 8)]);
      EXPECT_EQ(Screen().Cell(58, 11).attr, 0x1F);
      EXPECT_EQ(fs::file_size(fs::path(drive.path()) / "HRA" / c.name), c.size);
    }
  }), 0);
  fs::current_path(start);
  unsetenv("MORVANE_DRIVE_X");
}

}  // namespace
