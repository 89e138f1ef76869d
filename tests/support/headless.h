// Test support: runs code on a headless host with an input script, as a program would run.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace testing_support {

// A fresh temporary directory, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;

 private:
  std::string path_;
};

// Runs body on a headless host whose input script is scriptText (empty: no script), the
// way RunProgram does. Returns the exit code. The body may take a platform::Host& (what the
// programs see) or the platform::Machine& (to feed keys itself, say).
[[nodiscard]] int RunHeadless(const std::string& scriptText, const std::function<void(platform::Machine&)>& body,
                std::vector<std::string> extraOptions = {});

// Runs a built program (build/bin/NAME) with arguments in a folder; captures stdout.
struct ProgramRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};
ProgramRun RunBuiltProgram(const std::string& name, const std::vector<std::string>& args,
                           const std::string& folder);

// Catches a running child at a moment: stops it (SIGSTOP), asks found() while it stands
// still, and lets it go on (SIGCONT) until found() says yes; the child is then left
// stopped. False when the child ended first or ten seconds passed.
bool StopWhen(int pid, const std::function<bool()>& found);

// Reads a PNG screenshot; rgb is 640 x 480 x 3.
struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool ok = false;
  uint32_t Pixel(int x, int y) const;  // 0xRRGGBB
};
Shot ReadShot(const std::string& path);

}  // namespace testing_support
