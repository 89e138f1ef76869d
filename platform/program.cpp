// The host options shared by all our programs, and the wrapper that runs a program on a
// host and turns its ProgramEnd into the exit code.
#include "platform/program.h"

#include <unistd.h>

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/dosfile.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine.h"
#include "platform/script.h"

namespace platform {
namespace {

constexpr const char* kHostOptionsHelp =
    "Host options (before the program's own arguments; -- ends them):\n"
    "  --headless        no window, no sound; virtual clock (for tests)\n"
    "  --input FILE      take input from the script FILE\n"
    "  --record FILE     write the user's input as a script (window mode)\n"
    "  --seed N          seed the random generator with N\n"
    "  --scale N         window size as a multiple of 640 x 480\n"
    "  --fullscreen      start in full screen (Alt+Enter toggles)\n"
    "  --mute            no sound\n"
    "  --volume N        speaker volume 0..100 (default 50)\n"
    "  --help, --version print this text or the version and exit\n";

[[noreturn]] void BadUsage(const ProgramInfo& info, const std::string& message) {
  std::fprintf(stderr, "%s: %s (see --help)\n", info.name, message.c_str());
  throw ProgramEnd{kExitBadUsage};
}

// A whole decimal number within low..high, read into a fixed-width type so that the
// limits are the same wherever the program is built.
uint32_t NumberArgument(const ProgramInfo& info, const std::string& option, const char* text,
                        uint32_t low, uint32_t high) {
  if (!text) BadUsage(info, option + " needs a number");
  const char* end = text + std::strlen(text);
  uint64_t value = 0;
  auto [stop, error] = std::from_chars(text, end, value);
  if (*text < '0' || *text > '9' || error != std::errc() || stop != end || value < low || value > high)
    BadUsage(info, option + " needs a number from " + std::to_string(low) + " to " + std::to_string(high) +
                       ", not '" + text + "'");
  return uint32_t(value);
}

std::string StartFolder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

// Reads and parses --input; a script that cannot be used stops the program before it starts.
std::unique_ptr<Script> LoadScript(const ProgramInfo& info, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read the input script %s\n", info.name, path.c_str());
    throw ProgramEnd{kExitBadUsage};
  }
  std::stringstream text;
  text << in.rdbuf();
  ScriptError error;
  auto commands = ParseScript(text.str(), error);
  if (!commands) {
    std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), error.line, error.message.c_str());
    throw ProgramEnd{kExitBadUsage};
  }
  // Relative paths of the dumps are taken from the folder the program started in, even if
  // the program changes its directory later.
  const std::string folder = StartFolder();
  for (auto& command : *commands)
    if (!command.path.empty() && command.path[0] != '/') command.path = folder + "/" + command.path;
  return std::make_unique<Script>(std::move(*commands), path);
}

void ConsoleSink(std::string_view line) { TheHost().WriteLine(line); }

}  // namespace

std::vector<std::string> ParseHostOptions(const ProgramInfo& info, int argc, char** argv,
                                          HostOptions& options) {
  int i = 1;
  for (; i < argc; ++i) {
    std::string arg = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--") {
      ++i;
      break;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--input" || arg == "--record") {
      if (!next) BadUsage(info, arg + " needs a file name");
      (arg == "--input" ? options.input : options.record) = next;
      ++i;
    } else if (arg == "--seed") {
      options.seed = NumberArgument(info, arg, next, 0, UINT32_MAX);
      ++i;
    } else if (arg == "--scale") {
      options.scale = int(NumberArgument(info, arg, next, 1, 8));
      ++i;
    } else if (arg == "--volume") {
      options.volume = int(NumberArgument(info, arg, next, 0, 100));
      ++i;
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg == "--mute") {
      options.mute = true;
    } else if (arg == "--help") {
      std::printf("Usage: %s [host options]%s%s\n\n%s", info.name, *info.usage ? " " : "", info.usage,
                  kHostOptionsHelp);
      throw ProgramEnd{0};
    } else if (arg == "--version") {
      std::printf("%s %s (Morvane)\n", info.name, info.version);
      throw ProgramEnd{0};
    } else {
      break;  // the program's own arguments start here
    }
  }
  return std::vector<std::string>(argv + i, argv + argc);
}

int RunOnMachine(const ProgramInfo& info, int argc, char** argv, const MachineBody& body) {
  HostOptions options;
  std::vector<std::string> args;
  std::unique_ptr<Script> script;
  try {
    args = ParseHostOptions(info, argc, argv, options);
    if (!options.input.empty()) script = LoadScript(info, options.input);
  } catch (const ProgramEnd& end) {
    std::fflush(stdout);
    return end.code;
  }

  std::unique_ptr<Backend> backend;
  std::string error = "this program runs only with --headless";
  if (options.headless) {
    backend = CreateHeadlessBackend();
  } else if (info.display) {
    backend = info.display(options, info.name, error);
  }
  if (!backend) {
    std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
    return kExitHostFailure;
  }

  int code = 0;
  {
    Machine machine(std::move(backend), options);
    machine.SetScript(std::move(script));
    SetTheHost(&machine);
    dos::ResetLocation();
    dos::SetConsoleSink(ConsoleSink);
    try {
      body(machine, args);
    } catch (const ProgramEnd& end) {
      code = end.code;
    }
    dos::SetConsoleSink(nullptr);
    SetTheHost(nullptr);
  }
  std::fflush(stdout);
  return code;
}

int RunOnMachine(const ProgramInfo& info, const std::vector<std::string>& argv, const MachineBody& body) {
  std::vector<char*> pointers;
  for (const auto& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
  pointers.push_back(nullptr);
  return RunOnMachine(info, int(argv.size()), pointers.data(), body);
}

int RunProgram(const ProgramInfo& info, int argc, char** argv, const ProgramBody& body) {
  return RunOnMachine(info, argc, argv, [&](Machine&, const std::vector<std::string>& args) { body(args); });
}

}  // namespace platform
