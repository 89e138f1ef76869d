// The terminal host of the text-mode programs: the text screen drawn on the terminal's
// alternate screen in its colours, keys read in raw mode, a real clock, no sound. However
// the program ends (its own end, ProgramEnd, an uncaught exception, Ctrl+C, SIGTERM,
// SIGHUP, a crash), the terminal gets its modes and its screen back, and the console lines
// written while our screen was shown appear after it, in order.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <ctime>

#include "platform/terminal/terminal_backend.h"
#include "platform/input_recorder.h"
#include "platform/terminal/terminal_draw.h"
#include "platform/terminal/terminal_keys.h"

namespace platform {
namespace {

constexpr int kMinColumns = TextScreen::kColumns;
constexpr int kMinRows = TextScreen::kRows;
// A lone Escape byte is the Escape key once this long has passed without the rest of an
// escape sequence.
constexpr uint64_t kEscapeTimeoutUs = 50000;
constexpr size_t kMaxPendingBytes = 4096;
constexpr size_t kMaxPendingKeys = 256;

// Alternate screen, no line wrap (so that the bottom-right cell never scrolls), default
// colours, cleared.
constexpr char kEnterScreen[] = "\x1b[?1049h\x1b[?7l\x1b[0m\x1b[2J";
constexpr char kLeaveScreen[] = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT,
                                  SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kOtherSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};

// The terminal as we found it and where stdout and stderr went meanwhile. One for the
// process, since the signal handlers reach it; everything they do with it is
// async-signal-safe.
struct TerminalSession {
  volatile sig_atomic_t taken = 0;    // set up: modes saved, stdout (and stderr) captured
  volatile sig_atomic_t shown = 0;    // our screen and raw mode are on
  volatile sig_atomic_t resized = 0;  // SIGWINCH: draw everything anew
  volatile sig_atomic_t resumed = 0;  // continued after a stop: take the terminal again
  int tty = -1;         // the terminal (a copy of stdout): drawing and restoring
  termios saved{};      // the modes as we found them
  termios raw{};        // ours
  int savedErr = -1;    // stderr's terminal while stderr is captured
  int captureOut = -1;  // what was written to stdout while our screen was shown
  int captureErr = -1;  // the same for stderr
  struct sigaction previous[NSIG]{};
  std::terminate_handler previousTerminate = nullptr;
};
TerminalSession Session;
bool AtExitRegistered = false;

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= size_t(n);
  }
}

void ShowShell() {
  if (!Session.shown) return;
  Session.shown = 0;
  WriteAll(Session.tty, kLeaveScreen, sizeof kLeaveScreen - 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &Session.saved);
}

void ShowProgram() {
  tcsetattr(STDIN_FILENO, TCSANOW, &Session.raw);
  WriteAll(Session.tty, kEnterScreen, sizeof kEnterScreen - 1);
  Session.shown = 1;
}

void ReplayCapture(int capture, int to) {
  if (capture < 0) return;
  char buffer[4096];
  off_t offset = 0;
  for (;;) {
    ssize_t n = pread(capture, buffer, sizeof buffer, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    WriteAll(to, buffer, size_t(n));
    offset += n;
  }
}

// Gives the terminal back: its modes, its screen, stdout and stderr, then shows what
// was written to them meanwhile. Safe in a signal handler; does nothing the second time.
void ReleaseTerminal() {
  if (!Session.taken) return;
  Session.taken = 0;
  ShowShell();
  if (Session.captureOut >= 0) dup2(Session.tty, STDOUT_FILENO);
  if (Session.captureErr >= 0) dup2(Session.savedErr, STDERR_FILENO);
  ReplayCapture(Session.captureOut, STDOUT_FILENO);
  ReplayCapture(Session.captureErr, STDERR_FILENO);
}

void OnEndingSignal(int signal) {
  ReleaseTerminal();
  raise(signal);  // installed with SA_RESETHAND: the default action ends the process
}

void OnStopSignal(int) {
  int savedErrno = errno;
  ShowShell();
  raise(SIGTSTP);  // the default action (SA_RESETHAND): stopped here until continued
  struct sigaction again{};
  again.sa_handler = OnStopSignal;
  again.sa_flags = SA_RESETHAND | SA_NODEFER | SA_RESTART;
  sigaction(SIGTSTP, &again, nullptr);
  Session.resumed = 1;
  errno = savedErrno;
}

void OnContinueSignal(int) { Session.resumed = 1; }
void OnResizeSignal(int) { Session.resized = 1; }

void OnTerminate() {
  ReleaseTerminal();
  if (Session.previousTerminate) Session.previousTerminate();
  std::abort();
}

void ReleaseAtExit() { ReleaseTerminal(); }

void InstallHandler(int signal, void (*handler)(int), int flags) {
  sigaction(signal, nullptr, &Session.previous[signal]);
  // A signal the shell told us to ignore (a background job's Ctrl+C) stays ignored.
  if (Session.previous[signal].sa_handler == SIG_IGN) return;
  struct sigaction action{};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void InstallHandlers() {
  for (int signal : kEndingSignals) InstallHandler(signal, OnEndingSignal, SA_RESETHAND | SA_NODEFER);
  InstallHandler(SIGTSTP, OnStopSignal, SA_RESETHAND | SA_NODEFER | SA_RESTART);
  InstallHandler(SIGCONT, OnContinueSignal, SA_RESTART);
  InstallHandler(SIGWINCH, OnResizeSignal, SA_RESTART);
  Session.previousTerminate = std::set_terminate(OnTerminate);
  if (!AtExitRegistered) AtExitRegistered = std::atexit(ReleaseAtExit) == 0;
}

void RemoveHandlers() {
  for (int signal : kEndingSignals) sigaction(signal, &Session.previous[signal], nullptr);
  for (int signal : kOtherSignals) sigaction(signal, &Session.previous[signal], nullptr);
  std::set_terminate(Session.previousTerminate);
}

// An unnamed file that keeps what a program writes to stdout or stderr meanwhile.
int MakeCapture() {
  int fd = memfd_create("morvane-console", MFD_CLOEXEC);
  if (fd >= 0) return fd;
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/morvane-console-XXXXXX";
  fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) unlink(pattern.c_str());
  return fd;
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

termios RawModes(const termios& saved) {
  termios raw = saved;
  raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  // ISIG stays on: Ctrl+C and Ctrl+\ end the program (restoring the terminal first).
  raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;  // Ctrl+Z is a key (26), as on DOS
  return raw;
}

class TerminalBackend final : public Backend {
 public:
  explicit TerminalBackend(bool trueColour)
      : trueColour_(trueColour), start_(std::chrono::steady_clock::now()) {}

  // --record: the keys typed are written as an input script.
  bool Record(const std::string& path, const char* program, std::string& error) {
    return recorder_.Open(path, program, NowUs(), error);
  }

  ~TerminalBackend() override {
    if (recorder_.IsOpen()) recorder_.Finish(kScreenWidth / 2, kScreenHeight / 2, NowUs());
    if (!Session.taken && Session.tty < 0) return;
    std::fflush(stdout);
    std::fflush(stderr);
    ReleaseTerminal();
    RemoveHandlers();
    CloseIfOpen(Session.captureOut);
    CloseIfOpen(Session.captureErr);
    CloseIfOpen(Session.savedErr);
    CloseIfOpen(Session.tty);
  }

  // Saves the terminal's modes, captures stdout and stderr, shows our screen.
  bool Take(std::string& error) {
    if (tcgetattr(STDIN_FILENO, &Session.saved) != 0) {
      error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
      return false;
    }
    Session.raw = RawModes(Session.saved);
    Session.tty = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (Session.tty < 0) {
      error = std::string("cannot use the terminal: ") + std::strerror(errno);
      return false;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // Lines written to stdout or stderr now would land on our screen: they are kept
    // and shown after it.
    Session.captureOut = MakeCapture();
    if (Session.captureOut >= 0) dup2(Session.captureOut, STDOUT_FILENO);
    if (isatty(STDERR_FILENO)) {
      Session.savedErr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
      Session.captureErr = Session.savedErr >= 0 ? MakeCapture() : -1;
      if (Session.captureErr >= 0) dup2(Session.captureErr, STDERR_FILENO);
    }
    Session.resized = 0;
    Session.resumed = 0;
    Session.taken = 1;
    InstallHandlers();
    ShowProgram();
    return true;
  }

  bool VirtualClock() const override { return false; }

  uint64_t NowUs() override {
    auto elapsed = std::chrono::steady_clock::now() - start_;
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
  }

  // Sleeps, to the microsecond, waking early when a key arrives.
  void Idle(uint64_t us) override {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const timespec timeout{time_t(us / 1000000), long(us % 1000000) * 1000};
    ppoll(&input, 1, &timeout, nullptr);
  }

  void Pump(Machine& host) override {
    if (Session.resumed) {
      Session.resumed = 0;
      ShowProgram();
      shown_.valid = false;
      host.MarkDirty();
    }
    if (Session.resized) {
      Session.resized = 0;
      shown_.valid = false;
      host.MarkDirty();
    }
    ReadInput();
    DecodeInput();
    if (host.ScriptRunning()) keys_.clear();  // the script feeds the program until it is used up
    while (!keys_.empty() && host.PushKey(keys_.front())) {
      recorder_.Key(keys_.front(), NowUs());
      keys_.pop_front();
    }
  }

  void Present(Machine& host) override {
    if (!Session.shown) return;
    out_.clear();
    terminal::DrawChanges(host.Text(), terminal::ColoursOf(host.Dac(), trueColour_), shown_, out_);
    WriteAll(Session.tty, out_.data(), out_.size());
  }

  void Tone(uint32_t, uint64_t) override {}  // no speaker in a terminal
  bool RealInput() const override { return true; }
  bool WakesOnInput() const override { return true; }  // Idle polls the terminal

 private:
  void ReadInput() {
    for (;;) {
      pollfd input{STDIN_FILENO, POLLIN, 0};
      int ready = poll(&input, 1, 0);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return;
      if (input.revents & (POLLHUP | POLLERR | POLLNVAL)) {
        // The terminal is gone (a hang-up that was ignored): end as the hang-up would.
        throw ProgramEnd{128 + SIGHUP};
      }
      char buffer[256];
      ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      if (bytes_.size() + size_t(n) <= kMaxPendingBytes) bytes_.append(buffer, size_t(n));
      lastByteUs_ = NowUs();
    }
  }

  void DecodeInput() {
    decoded_.clear();
    bytes_.erase(0, terminal::DecodeKeys(bytes_, false, decoded_));
    if (!bytes_.empty() && NowUs() - lastByteUs_ >= kEscapeTimeoutUs)
      bytes_.erase(0, terminal::DecodeKeys(bytes_, true, decoded_));
    for (const KeyPress& key : decoded_)
      if (keys_.size() < kMaxPendingKeys) keys_.push_back(key);
  }

  bool trueColour_;
  InputRecorder recorder_;
  std::chrono::steady_clock::time_point start_;
  terminal::ShownScreen shown_;
  std::string out_;                   // the escape sequences of one present
  std::string bytes_;                 // read from the terminal, not yet decoded
  uint64_t lastByteUs_ = 0;           // when the last byte arrived
  std::vector<KeyPress> decoded_;     // the keys of one pump
  std::deque<KeyPress> keys_;         // decoded keys the BIOS buffer had no room for yet
};

bool SupportsTrueColour() {
  const char* colourTerm = std::getenv("COLORTERM");
  return colourTerm && (std::strstr(colourTerm, "truecolor") || std::strstr(colourTerm, "24bit"));
}

}  // namespace

std::unique_ptr<Backend> CreateTerminalBackend(const HostOptions& options, const ProgramInfo& program,
                                               std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "stdin and stdout must be a terminal (use --headless to run without one)";
    return nullptr;
  }
  winsize size{};
  // A terminal that reports no size at all (0 x 0) is taken to be large enough.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && (size.ws_col || size.ws_row) &&
      (size.ws_col < kMinColumns || size.ws_row < kMinRows)) {
    error = "the terminal must be at least " + std::to_string(kMinColumns) + " x " +
            std::to_string(kMinRows) + " (it is " + std::to_string(size.ws_col) + " x " +
            std::to_string(size.ws_row) + ")";
    return nullptr;
  }
  if (Session.taken) {
    error = "the terminal is already in use";
    return nullptr;
  }
  auto backend = std::make_unique<TerminalBackend>(SupportsTrueColour());
  if (!options.record.empty() && !backend->Record(options.record, program.name, error)) return nullptr;
  if (!backend->Take(error)) return nullptr;
  return backend;
}

}  // namespace platform
