// The terminal host: the keys decoded from a terminal's bytes, the redraw that sends only
// what changed, and the real installer in a pseudo-terminal (the size check, the screen
// and modes given back on every end, the console lines shown after the screen).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "installer/installer.h"
#include "platform/host.h"
#include "platform/terminal/terminal_draw.h"
#include "platform/terminal/terminal_keys.h"
#include "tests/support/headless.h"

namespace {

using platform::KeyPress;
using testing_support::TempDir;

// Checks the terminal host from its pure functions up to a whole program. The key tests hand bytes
// to DecodeKeys and compare the keys as text made here, so a failure prints readable pairs. The
// drawing tests carry one ShownScreen through successive DrawChanges calls, so each expected
// output depends on the draws before it. The installer tests start the real program through
// PtyRun: they wait for a prompt before typing the answer, and call Finish before they look at the
// error text or the modes.
std::string Describe(const std::vector<KeyPress>& keys) {
  std::string out;
  for (const auto& k : keys) out += "{" + std::to_string(k.code) + "," + std::to_string(k.scan) + "}";
  return out;
}

// ---- keys ----

TEST(TerminalKeys, SequencesOfXtermLinuxConsoleAndRxvtGiveBiosCodes) {
  struct Case {
    std::string bytes;
    std::vector<KeyPress> keys;
  };
  // The scan codes of the BIOS: Up 72, Down 80, Left 75, Right 77, Home 71, End 79,
  // PgUp 73, PgDn 81, Ins 82, Del 83, F1..F10 59..68, F11 133, F12 134.
  const Case cases[] = {
      {"a", {{'a', 0}}},          {"Z7", {{'Z', 0}, {'7', 0}}},
      {"\r", {{13, 0}}},          {"\t", {{9, 0}}},
      {"\x7f", {{8, 0}}},         {"\b", {{8, 0}}},
      {"\x1a", {{26, 0}}},        {"\x1b[A", {{0, 72}}},
      {"\x1b[B", {{0, 80}}},      {"\x1b[D", {{0, 75}}},
      {"\x1b[C", {{0, 77}}},      {"\x1bOA", {{0, 72}}},
      {"\x1b[1;5C", {{0, 77}}},   {"\x1b[H", {{0, 71}}},
      {"\x1bOF", {{0, 79}}},      {"\x1b[1~", {{0, 71}}},
      {"\x1b[4~", {{0, 79}}},     {"\x1b[7~", {{0, 71}}},
      {"\x1b[8~", {{0, 79}}},     {"\x1b[5~", {{0, 73}}},
      {"\x1b[6~", {{0, 81}}},     {"\x1b[2~", {{0, 82}}},
      {"\x1b[3~", {{0, 83}}},     {"\x1bOP", {{0, 59}}},
      {"\x1bOS", {{0, 62}}},      {"\x1b[11~", {{0, 59}}},
      {"\x1b[15~", {{0, 63}}},    {"\x1b[17~", {{0, 64}}},
      {"\x1b[21~", {{0, 68}}},    {"\x1b[23~", {{0, 133}}},
      {"\x1b[24~", {{0, 134}}},   {"\x1b[[A", {{0, 59}}},
      {"\x1b[[E", {{0, 63}}},     {"\xc5\x99", {{169, 0}}},  // ř
      {"\xc5\xbd", {{146, 0}}},   {"\xe2\x96\x91", {{176, 0}}},  // Ž, light shade
      {"\xe2\x82\xac", {}},       // the euro sign is not in the code page
      {"\x1b[200~", {}},          {"\x1b[?1;2c", {}},  // no key
      {"\x1b" "x", {{27, 0}, {'x', 0}}},  // Alt+x: Escape, then x
      {"q\x1b[Dw", {{'q', 0}, {0, 75}, {'w', 0}}},
      {std::string(1, '\0'), {}},  // Ctrl+Space: no key, not half of an extended one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    std::vector<KeyPress> keys;
    // More input may still come here (false), yet every case must be used up whole. Sequences that
    // give no key count as well: left unused, their bytes would stand in front of the next key.
    EXPECT_EQ(platform::terminal::DecodeKeys(c.bytes, false, keys), c.bytes.size());
    EXPECT_EQ(Describe(keys), Describe(c.keys));
  }
}

TEST(TerminalKeys, UnfinishedInputWaitsUnlessNothingMoreCame) {
  struct Case {
    const char* bytes;
    bool final;
    // Bytes taken from the front; the caller keeps the rest for the next call. For x followed by
    // Escape that is 1: the x is a key at once, the Escape waits.
    size_t used;
    std::vector<KeyPress> keys;
  };
  const Case cases[] = {
      {"\x1b", false, 0, {}},             // a lone Escape may open a sequence
      {"\x1b", true, 1, {{27, 0}}},       // ... and is the Escape key when none came
      {"x\x1b", false, 1, {{'x', 0}}},
      {"\x1b[", false, 0, {}},
      {"\x1b[1;5", false, 0, {}},
      {"\x1bO", false, 0, {}},
      {"\x1b[[", false, 0, {}},
      {"\xc5", false, 0, {}},             // the first byte of ř
      {"\xc5", true, 1, {}},              // dropped when the rest never came
      {"\xc5" "a", false, 2, {{'a', 0}}}, // a broken character is dropped
  };
  for (const auto& c : cases) {
    // A plain C string is enough for these cases, as none holds a zero byte.
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)) + (c.final ? " final" : ""));
    std::vector<KeyPress> keys;
    EXPECT_EQ(platform::terminal::DecodeKeys(c.bytes, c.final, keys), c.used);
    EXPECT_EQ(Describe(keys), Describe(c.keys));
  }
}

// ---- drawing ----

TEST(TerminalDraw, SendsOnlyTheCellsThatChanged) {
  platform::TextScreen screen;
  // What the terminal is taken to show. DrawChanges compares the screen with it and brings it up
  // to date, so the same object must go into every call; a fresh one means that nothing is known
  // and all is drawn.
  platform::terminal::ShownScreen shown;
  const auto colours = platform::terminal::ColoursOf(platform::DefaultDac(), false);
  std::string out;
  platform::terminal::DrawChanges(screen, colours, shown, out);
  EXPECT_EQ(out.rfind("\x1b[?25l\x1b[0m\x1b[2J", 0), 0u) << "the first draw clears and draws all";
  // Each cell of a new screen goes out as a space and the escape sequences hold none, so the count
  // is exactly the 2000 cells.
  EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 80 * 25);

  out.clear();
  platform::terminal::DrawChanges(screen, colours, shown, out);
  EXPECT_EQ(out, "");

  // One cell: hide the cursor, go there, its colours, its character, the cursor back.
  screen.GotoXY(5, 3);
  screen.TextColor(14);
  screen.TextBackground(1);
  screen.Write(uint8_t(201));
  out.clear();
  platform::terminal::DrawChanges(screen, colours, shown, out);
  // GotoXY takes the column first, the sequence the row first: (5, 3) becomes 3;5. The colour
  // numbers change as well: 14 is sent as 93, and background 1 (blue) as 44, because the
  // terminal's order has red and blue swapped. The cursor ends at column 6, behind the written
  // cell.
  EXPECT_EQ(out, "\x1b[?25l\x1b[3;5H\x1b[93;44m╔\x1b[3;6H\x1b[?25h");

  // Neighbours go out in one run; control codes show as blanks.
  screen.TextColor(6);
  screen.TextBackground(0);
  screen.Write(uint8_t(219));
  screen.Write(uint8_t(7));
  screen.Write(uint8_t(176));
  out.clear();
  platform::terminal::DrawChanges(screen, colours, shown, out);
  // Three cells of one colour need one move and one colour sequence. Code 7 must not go out raw,
  // since the terminal would ring its bell instead of filling the cell and the rest of the run
  // would land one column too far left.
  EXPECT_EQ(out, "\x1b[?25l\x1b[3;6H\x1b[33;40m█ ░\x1b[3;9H\x1b[?25h");

  // Only the cursor moved: only the cursor goes.
  screen.GotoXY(80, 25);
  out.clear();
  platform::terminal::DrawChanges(screen, colours, shown, out);
  // With no cell to draw, the cursor is not hidden and shown again either.
  EXPECT_EQ(out, "\x1b[25;80H");

  // Writing column 80 leaves the terminal's cursor there (no line wrap): the next row's
  // cell gets its own move.
  screen.GotoXY(80, 4);
  screen.Write("ab");
  out.clear();
  platform::terminal::DrawChanges(screen, colours, shown, out);
  // The colour is sent again though the last drawn cells had the same one, so a draw does not
  // build on the colour left by an earlier draw. Within the draw it goes out once: b follows its
  // move directly.
  EXPECT_NE(out.find("\x1b[4;80H\x1b[33;40ma\x1b[5;1Hb"), std::string::npos) << testing::PrintToString(out);
}

TEST(TerminalDraw, TrueColourFollowsTheColourRegisters) {
  auto dac = platform::DefaultDac();
  auto colours = platform::terminal::ColoursOf(dac, true);
  // Brown is register 20 (42, 21, 0), yellow register 62 (63, 63, 21).
  EXPECT_EQ(colours.rgb[6], (std::array<uint8_t, 3>{170, 85, 0}));
  // Register values 0..63 are spread over 0..255: 21 gives 21 * 255 / 63 = 85, 42 gives 170 and 63
  // gives 255.
  EXPECT_EQ(colours.rgb[14], (std::array<uint8_t, 3>{255, 255, 85}));

  platform::TextScreen screen;
  platform::terminal::ShownScreen shown;
  std::string out;
  platform::terminal::DrawChanges(screen, colours, shown, out);
  // A new screen is in colour 7 on 0, light grey on black.
  EXPECT_NE(out.find("\x1b[38;2;170;170;170;48;2;0;0;0m"), std::string::npos);

  // A changed register draws everything anew in the new colour.
  dac[platform::kColourRegisters[7]] = {63, 0, 0};
  out.clear();
  // The colours are computed anew because the earlier ones were taken before the register changed.
  // The shown screen is the same as before, so the clearing below comes from the new colour and
  // not from a first draw.
  platform::terminal::DrawChanges(screen, platform::terminal::ColoursOf(dac, true), shown, out);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(out.find("\x1b[38;2;255;0;0;48;2;0;0;0m"), std::string::npos);
}

// ---- the installer in a pseudo-terminal ----

using Clock = std::chrono::steady_clock;

// Runs the built installer as a child on a pseudo-terminal of its own. Standard error goes to a
// pipe, so messages can be told apart from what is drawn. The parent keeps the slave end open too,
// which lets it read the terminal's modes after the child has ended.
class PtyRun {
 public:
  PtyRun(int columns, int rows, const std::string& folder, const char* colourTerm = nullptr,
         const std::vector<std::string>& args = {}) {
    winsize size{};
    size.ws_col = uint16_t(columns);
    size.ws_row = uint16_t(rows);
    int errPipe[2];
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0 || pipe(errPipe) != 0) return;
    // Taken before the fork, while the child cannot have changed anything yet.
    tcgetattr(slave_, &before_);
    pid_ = fork();
    if (pid_ == 0) {
      // Only the leader of a session without a terminal can take one as its controlling terminal,
      // so setsid comes before TIOCSCTTY. The controlling terminal is what can turn a typed Ctrl+C
      // into a signal for the child.
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(errPipe[1], 2);
      close(master_);
      close(errPipe[0]);
      rlimit noCore{0, 0};
      // SIGQUIT ends a process with a core dump by default; the limit of 0 keeps such files out of
      // the test folders.
      setrlimit(RLIMIT_CORE, &noCore);
      setenv("TERM", "xterm", 1);
      if (colourTerm) {
        setenv("COLORTERM", colourTerm, 1);
      } else {
        // The tester's own terminal may have set this, and the tests that expect 16-colour
        // sequences such as 93;44 would then depend on where they run.
        unsetenv("COLORTERM");
      }
      // _exit skips the exit handlers and buffered output that the child has copied from the test
      // program.
      if (chdir(folder.c_str()) != 0) _exit(126);
      std::string program = std::string(MORVANE_BIN_DIR) + "/install";
      std::vector<char*> argv = {const_cast<char*>("install")};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      // execv finds the end of the arguments by this null pointer.
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    // While the parent holds a write end, the pipe never reports its end, and the last read loop
    // in Finish would hang.
    close(errPipe[1]);
    err_ = errPipe[0];
  }
  ~PtyRun() {
    // Reached with a live child when a failed ASSERT left the test early or Finish gave up.
    // SIGKILL cannot be caught and also ends a stopped child, so the wait after it returns.
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {master_, slave_, err_})
      if (fd >= 0) close(fd);
  }

  // Reads the terminal's output until it holds text (true) or a few seconds pass.
  bool WaitFor(const std::string& text) {
    auto deadline = Clock::now() + std::chrono::seconds(10);
    // The search covers all output since the start, so a text that has appeared before is found at
    // once. Each step of a test needs a text that is new at that point.
    while (out_.find(text) == std::string::npos) {
      if (Clock::now() > deadline) return false;
      ReadSome(50);
    }
    return true;
  }
  // What is written to the master end reaches the child as typed keys.
  void Type(const std::string& bytes) { EXPECT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  void Signal(int signal) { kill(pid_, signal); }
  int Pid() const { return pid_; }

  // Waits for the end; reads what is left. The wait status, or -1 after a few seconds.
  int Finish() {
    auto deadline = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    // Waiting and reading take turns: a child whose output nobody reads blocks once the terminal's
    // buffer is full, and would never end.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) return -1;
      ReadSome(20);
    }
    waited_ = true;
    // The child's last output can still lie in the terminal's buffer after it has ended; this
    // reads until nothing comes for 50 ms.
    while (ReadSome(50)) {
    }
    char buffer[512];
    // Reads to the end of the pipe, which comes because the child is gone and the parent closed
    // its own write end.
    for (ssize_t n; (n = read(err_, buffer, sizeof buffer)) > 0;) err_text_.append(buffer, size_t(n));
    return status;
  }

  bool ModesAsBefore() const {
    termios now{};
    tcgetattr(slave_, &now);
    // Compares the flags and the two control characters listed here, not the whole structure.
    return now.c_lflag == before_.c_lflag && now.c_iflag == before_.c_iflag && now.c_oflag == before_.c_oflag &&
           now.c_cc[VMIN] == before_.c_cc[VMIN] && now.c_cc[VSUSP] == before_.c_cc[VSUSP];
  }
  const std::string& Out() const { return out_; }
  const std::string& Err() const { return err_text_; }

 private:
  bool ReadSome(int timeoutMs) {
    pollfd p{master_, POLLIN, 0};
    // A hangup can be reported without data, so POLLIN is checked as well. False means that no
    // bytes were added, whatever the reason.
    if (poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN)) return false;
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    out_.append(buffer, size_t(n));
    return true;
  }

  int master_ = -1, slave_ = -1, err_ = -1;
  pid_t pid_ = -1;
  // Set once the child has been reaped; from then on its number may belong to another process, so
  // the destructor must not signal it.
  bool waited_ = false;
  termios before_{};
  std::string out_, err_text_;
};

// Switches to the terminal's alternate screen; the sequence below, ending in l, goes back to the
// normal one with its old contents.
constexpr char kEnter[] = "\x1b[?1049h";
constexpr char kLeave[] = "\x1b[?1049l";

class TerminalInstall : public testing::Test {
 protected:
  void SetUp() override {
    // The installer runs in this folder and copies from it. Each file holds a text with its own
    // name.
    for (auto name : installer::kDistributionFiles) dist_.Write(std::string(name), "bytes of " + std::string(name));
    // The child inherits this variable, so its drive X: is the empty temporary folder. It must be
    // set before a PtyRun is made.
    setenv("MORVANE_DRIVE_X", drive_.path().c_str(), 1);
    unsetenv("MORVANE_DRIVE_X_FREE_KB");
  }
  void TearDown() override { unsetenv("MORVANE_DRIVE_X"); }
  TempDir dist_, drive_;
};

TEST_F(TerminalInstall, TooSmallTerminalIsRefusedBeforeAnythingIsDrawn) {
  struct Case {
    int columns, rows;
  };
  // One size too small both ways, one a single column short and one a single row short, so each
  // limit is tested alone.
  for (const Case c : {Case{70, 20}, Case{79, 40}, Case{120, 24}}) {
    const std::string size = std::to_string(c.columns) + " x " + std::to_string(c.rows);
    SCOPED_TRACE(size);
    PtyRun run(c.columns, c.rows, dist_.path());
    int status = run.Finish();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(run.Err(), "install: the terminal must be at least 80 x 25 (it is " + size + ")\n");
    // Not a single escape byte may go out, so the user's screen stays as it was.
    EXPECT_EQ(run.Out().find('\x1b'), std::string::npos);
    EXPECT_TRUE(run.ModesAsBefore());
  }
}

TEST_F(TerminalInstall, WholeRunDrawsOnTheAlternateScreenAndReportsAfterIt) {
  PtyRun run(100, 30, dist_.path());
  ASSERT_TRUE(run.WaitFor("probihat")) << testing::PrintToString(run.Out());
  EXPECT_EQ(run.Out().rfind(kEnter, 0), 0u) << "nothing before our screen";
  EXPECT_NE(run.Out().find("\x1b[93;44m╔"), std::string::npos) << "yellow on blue, box characters";
  // The q and its Backspace must cancel out and leave x as the answer, the drive that SetUp
  // provides.
  run.Type("q");
  run.Type("\x7f");  // Backspace as most terminals send it
  run.Type("x\r");
  ASSERT_TRUE(run.WaitFor("instalaci ?"));
  run.Type("a\r");
  ASSERT_TRUE(run.WaitFor("adresare"));
  run.Type("HRA\r");
  int status = run.Finish();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << run.Err();
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(drive_.path()) / "HRA" / "INTRO.PTX"));

  // The console lines come after the screen was left, never on it.
  const std::string& out = run.Out();
  // The last leave sequence; the check further down that the first one is at the same place proves
  // that there is only one.
  size_t leave = out.rfind(kLeave);
  ASSERT_NE(leave, std::string::npos);
  size_t report = out.find("The game is installed in ");
  ASSERT_NE(report, std::string::npos) << testing::PrintToString(out.substr(leave));
  EXPECT_GT(report, leave);
  EXPECT_EQ(out.find(kLeave), leave) << "the screen is left once";
  EXPECT_NE(out.find("Start it with: cd ", leave), std::string::npos);
  EXPECT_TRUE(run.ModesAsBefore());
}

TEST_F(TerminalInstall, RecordedKeysReplayHeadless) {
  const std::string script = dist_.File("recorded.txt");
  {
    // The inner block ends this run before the script is used.
    PtyRun run(100, 30, dist_.path(), nullptr, {"--record", script});
    ASSERT_TRUE(run.WaitFor("probihat"));
    run.Type("x\r");
    ASSERT_TRUE(run.WaitFor("instalaci ?"));
    run.Type("a\r");
    ASSERT_TRUE(run.WaitFor("adresare"));
    run.Type("REC\r");
    const int status = run.Finish();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.Err();
  }
  const auto installed = std::filesystem::path(drive_.path()) / "REC";
  ASSERT_TRUE(std::filesystem::exists(installed / "INTRO.PTX"));
  // Without this the files of the first run would satisfy the last check even if the replay
  // installed nothing.
  std::filesystem::remove_all(installed);
  auto replay = testing_support::RunBuiltProgram("install", {"--headless", "--input", script}, dist_.path());
  EXPECT_EQ(replay.exitCode, 0) << replay.err;
  EXPECT_TRUE(std::filesystem::exists(installed / "INTRO.PTX"));
}

TEST_F(TerminalInstall, TrueColourTerminalGetsTheRegisterColours) {
  // 80 x 25 is also the smallest size the installer accepts.
  PtyRun run(80, 25, dist_.path(), "truecolor");
  ASSERT_TRUE(run.WaitFor("probihat"));
  // The title box's frame: yellow (63, 63, 21) on blue (0, 0, 42).
  EXPECT_NE(run.Out().find("\x1b[38;2;255;255;85;48;2;0;0;170m╔"), std::string::npos);
  // The test needs no more than the first screen, so it ends the program at its prompt and leaves
  // the status unchecked.
  run.Signal(SIGTERM);
  run.Finish();
}

TEST_F(TerminalInstall, EveryWayOfBeingStoppedGivesTheTerminalBack) {
  struct Case {
    const char* how;
    int signal;
    bool byKey;  // Ctrl+C typed at the terminal
  };
  const Case cases[] = {{"Ctrl+C", SIGINT, true}, {"SIGTERM", SIGTERM, false}, {"SIGHUP", SIGHUP, false},
                        {"SIGQUIT", SIGQUIT, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    PtyRun run(100, 30, dist_.path());
    ASSERT_TRUE(run.WaitFor("probihat"));
    if (c.byKey) {
      run.Type("\x03");
    } else {
      run.Signal(c.signal);
    }
    int status = run.Finish();
    // The program must die by the signal itself and not exit with a code, so that whoever started
    // it sees the true cause; the terminal still has to be restored first.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
    const std::string& out = run.Out();
    ASSERT_GE(out.size(), std::strlen(kLeave));
    EXPECT_NE(out.rfind(kLeave), std::string::npos);
    // After the last leave the alternate screen must not be entered again, or the user would be
    // left on it.
    EXPECT_EQ(out.substr(out.rfind(kLeave) + std::strlen(kLeave)).find("\x1b[?1049h"), std::string::npos);
    EXPECT_TRUE(run.ModesAsBefore());
  }
}

// Ctrl+C in the middle of a copy (the engine, large here): the file being copied is
// removed, the terminal gets its modes and its screen back, and the exit code is 130.
TEST_F(TerminalInstall, CtrlCDuringTheCopyRemovesTheFileAndGivesTheTerminalBack) {
  const std::filesystem::path engine = std::filesystem::path(dist_.path()) / "KORVEX.EXE";
  // Growing the file to 512 MiB makes the copy last long enough to be caught; the added part reads
  // as zeros.
  std::filesystem::resize_file(engine, 512u << 20);
  const std::filesystem::path copy = std::filesystem::path(drive_.path()) / "HRA" / "KORVEX.EXE";
  PtyRun run(100, 30, dist_.path());
  ASSERT_TRUE(run.WaitFor("probihat"));
  run.Type("x\r");
  ASSERT_TRUE(run.WaitFor("instalaci ?"));
  run.Type("a\r");
  ASSERT_TRUE(run.WaitFor("adresare"));
  run.Type("HRA\r");
  const bool caught = testing_support::StopWhen(run.Pid(), [&] {
    std::error_code ec;
    const auto size = std::filesystem::file_size(copy, ec);
    // An error means that the copy does not exist yet. Once it exists and is shorter than its
    // source, the copy is under way.
    return !ec && size < std::filesystem::file_size(engine);
  });
  ASSERT_TRUE(caught) << "the copy was never caught under way";
  // The key is typed while the child stands still and takes effect when SIGCONT lets it run. In
  // the other order the copy could finish before the key arrives.
  run.Type("\x03");
  run.Signal(SIGCONT);
  const int status = run.Finish();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  // 130 is 128 + 2, the shell's code for SIGINT. Here the program exits with it by itself, while
  // at a prompt Ctrl+C ends it by the signal.
  EXPECT_EQ(WEXITSTATUS(status), 130) << run.Err();
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_TRUE(std::filesystem::exists(copy.parent_path() / "CROSS.SET")) << "a file copied before it";
  EXPECT_NE(run.Err().find("interrupted; the unfinished copy X:\\HRA\\KORVEX.EXE was removed"), std::string::npos)
      << run.Err();
  const std::string& out = run.Out();
  const size_t leave = out.rfind(kLeave);
  ASSERT_NE(leave, std::string::npos);
  EXPECT_EQ(out.find("\x1b[?1049h", leave), std::string::npos);
  EXPECT_EQ(out.find("The game is installed"), std::string::npos);
  EXPECT_TRUE(run.ModesAsBefore());
}

}  // namespace
