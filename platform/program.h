// How a program of ours starts and ends: host options, ProgramEnd, the run wrapper.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Host;

// Thrown wherever a program ends: an input/output error, a chosen end, a host that cannot
// go on. main() turns it into the exit code; nothing calls exit() from deep inside.
struct ProgramEnd {
  int code;
};

// Exit codes of the host itself.
constexpr int kExitHostFailure = 1;    // no display, no terminal
constexpr int kExitBadUsage = 2;       // bad host option or input script
constexpr int kExitScriptUsedUp = 98;  // a headless run polled for input after its script

struct HostOptions {
  bool headless = false;         // --headless: virtual clock, no window, no sound
  std::string input;             // --input FILE: input script
  std::string record;            // --record FILE: write the user's input as a script
  std::optional<uint32_t> seed;  // --seed N
  int scale = 0;                 // --scale N; 0 = the largest that fits, at most 3
  bool fullscreen = false;       // --fullscreen
  bool mute = false;             // --mute
  int volume = 50;               // --volume 0..100
};

class Backend;
struct ProgramInfo;
// Makes the backend of a run that is not headless (the window, the terminal); on failure
// returns null and sets error.
using BackendFactory = std::unique_ptr<Backend> (*)(const HostOptions& options, const ProgramInfo& program,
                                                    std::string& error);

struct ProgramInfo {
  const char* name;     // "korvex"
  const char* version;  // "1.10"
  const char* usage;    // the program's own arguments, for --help ("" when none)
  const char* about = "";  // --help: what the program does, what it needs, what it writes where
  const char* keys = "";   // --help: the keys of its display (the window's own keys)
  const char* title = "";  // the window's title: what it shows ("" for the program's name)
  const char* exitCodes = "";        // --help: the exit codes, when the program's differ from the host's list
  BackendFactory display = nullptr;  // the window or terminal; null: headless runs only
};

// The program itself: its own arguments, the host options taken off. It reaches the host
// through TheHost().
using ProgramBody = std::function<void(const std::vector<std::string>& args)>;

// Splits the host options off the front of the command line: the first word that is not
// a host option, or "--", ends them, and nothing after it is read as one. Returns the
// program's own arguments. --help and
// --version print on stdout and throw ProgramEnd{0}; an unknown option or a bad value
// writes the reason and the usage to stderr and throws ProgramEnd{kExitBadUsage}.
std::vector<std::string> ParseHostOptions(const ProgramInfo& info, int argc, char** argv,
                                          HostOptions& options);

// Runs a whole program: host options, the host, the input script, the body. Returns the
// exit code.
int RunProgram(const ProgramInfo& info, int argc, char** argv, const ProgramBody& body);

}  // namespace platform
