// Test support: headless runs, temporary folders, screenshots.
#include "tests/support/headless.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/png.h"
#include "platform/program.h"

namespace testing_support {

// Gives tests throwaway folders, runs of code or of built programs, and screenshots. Both kinds of
// run keep their script or captured output in a TempDir of their own, which is deleted when the
// call returns, so what the caller needs is copied into strings first. StopWhen works instead on a
// child the caller started.
TempDir::TempDir() {
  char pattern[] = "/tmp/morvane-test-XXXXXX";
  path_ = mkdtemp(pattern);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(File(name), std::ios::binary) << bytes;
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(File(name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int RunHeadless(const std::string& scriptText, const std::function<void(platform::Machine&)>& body,
                std::vector<std::string> extraOptions) {
  TempDir dir;
  std::vector<std::string> argv = {"test", "--headless"};
  if (!scriptText.empty()) {
    dir.Write("input.txt", scriptText);
    argv.push_back("--input");
    argv.push_back(dir.File("input.txt"));
  }
  // The caller's options follow the built-in ones on the command line.
  argv.insert(argv.end(), extraOptions.begin(), extraOptions.end());
  const platform::ProgramInfo info{.name = "test", .version = "0", .usage = ""};
  return platform::RunOnMachine(info, argv,
                                [&](platform::Machine& machine, const std::vector<std::string>&) { body(machine); });
}

ProgramRun RunBuiltProgram(const std::string& name, const std::vector<std::string>& args,
                           const std::string& folder) {
  TempDir capture;
  // A shell runs this line, so each part stands in single quotes: spaces pass through, but no part
  // may hold a single quote itself.
  std::string command = "cd '" + folder + "' && '" + std::string(MORVANE_BIN_DIR) + "/" + name + "'";
  for (const auto& a : args) command += " '" + a + "'";
  command += " >'" + capture.File("out") + "' 2>'" + capture.File("err") + "' </dev/null";
  ProgramRun run;
  int status = std::system(command.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = capture.Read("out");
  run.err = capture.Read("err");
  return run;
}

bool StopWhen(int pid, const std::function<bool()>& found) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (kill(pid, SIGSTOP) != 0) return false;
    int status = 0;
    // WUNTRACED makes waitpid return for a stopped child too; without it the call would wait for
    // the child's end. Only after this does found() look at a child that stands still.
    if (waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status)) return false;
    if (found()) return true;
    kill(pid, SIGCONT);
    usleep(500);
  }
  return false;
}

uint32_t Shot::Pixel(int x, int y) const {
  // Rows follow one another, three bytes a pixel: with width 640, pixel (2, 2) starts at byte (2 *
  // 640 + 2) * 3 = 3846.
  const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
  return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

Shot ReadShot(const std::string& path) {
  Shot shot;
  std::string error;
  shot.ok = platform::ReadPngRgb(path, shot.width, shot.height, shot.rgb, error);
  return shot;
}

}  // namespace testing_support
