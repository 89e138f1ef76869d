// The host options shared by all our programs, and the wrapper that runs a program on a
// host and turns its ProgramEnd into the exit code.
#include "platform/program.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/dosfile.h"
#include "platform/host.h"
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

long NumberArgument(const ProgramInfo& info, const std::string& option, const char* text,
                    long low, long high) {
  if (!text) BadUsage(info, option + " needs a number");
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value < low || value > high)
    BadUsage(info, option + " needs a number from " + std::to_string(low) + " to " + std::to_string(high) +
                       ", not '" + text + "'");
  return value;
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
      options.seed = uint32_t(NumberArgument(info, arg, next, 0, 4294967295L));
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

int RunProgram(const ProgramInfo& info, int argc, char** argv,
               const std::function<void(Host&, const std::vector<std::string>&)>& body) {
  HostOptions options;
  options.terminal = info.terminal;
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
  std::string error;
  if (options.headless) {
    backend = CreateHeadlessBackend();
  } else if (info.terminal) {
    backend = CreateTerminalBackend(options, error);
  } else {
    backend = CreateSdlBackend(options, info.name, error);
  }
  if (!backend) {
    std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
    return kExitHostFailure;
  }

  int code = 0;
  {
    Host host(std::move(backend), options);
    host.SetScript(std::move(script));
    SetTheHost(&host);
    dos::ResetLocation();
    dos::SetConsoleSink(ConsoleSink);
    try {
      body(host, args);
    } catch (const ProgramEnd& end) {
      code = end.code;
    }
    dos::SetConsoleSink(nullptr);
    SetTheHost(nullptr);
  }
  std::fflush(stdout);
  return code;
}

int RunProgram(const ProgramInfo& info, const std::vector<std::string>& argv,
               const std::function<void(Host&, const std::vector<std::string>&)>& body) {
  std::vector<char*> pointers;
  for (const auto& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
  pointers.push_back(nullptr);
  return RunProgram(info, int(argv.size()), pointers.data(), body);
}

}  // namespace platform
