// The host options shared by all our programs, and the wrapper that runs a program on a
// host and turns its ProgramEnd into the exit code.
#include "platform/program.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/dosfile.h"
#include "platform/headless/headless_backend.h"
#include "platform/host_files.h"
#include "platform/machine.h"
#include "platform/script.h"

namespace platform {
namespace {

// The host options, each once: its name, what it takes, its help and how it applies. The
// help text, the parser and the near-miss suggestions all read this table.
struct HostOption {
  const char* name;
  const char* value;  // the value's name in the help, or nullptr for a flag
  const char* help;   // lines of the help, after the name
  // Gets null as value for a flag. It may throw ProgramEnd straight through the parser, as --help,
  // --version and a bad number do.
  void (*apply)(const ProgramInfo& info, const char* value, HostOptions& options);
};

// Declared ahead of the table because its entries call these three, while PrintHelp in turn reads
// the table.
uint32_t NumberArgument(const ProgramInfo& info, const std::string& option, const char* text, uint32_t low,
                        uint32_t high);
[[noreturn]] void PrintHelp(const ProgramInfo& info);
[[noreturn]] void PrintVersion(const ProgramInfo& info);

// The order here is the order in the help. The value name matters beyond the help:
// ParseHostOptions compares it with "FILE" to choose between "needs a file name" and "needs a
// number".
const HostOption kHostOptions[] = {
    {"--headless", nullptr,
     "no window, no terminal, no sound; a virtual clock that moves only\n"
     "when the program pauses or polls (for tests and scripts)",
     [](const ProgramInfo&, const char*, HostOptions& o) { o.headless = true; }},
    {"--input", "FILE",
     "take input from the script FILE; in a window the keyboard and the\n"
     "mouse take over when it is used up",
     [](const ProgramInfo&, const char* v, HostOptions& o) { o.input = v; }},
    {"--record", "FILE", "write your input as a script that --input replays",
     [](const ProgramInfo&, const char* v, HostOptions& o) { o.record = v; }},
    {"--seed", "N", "seed the random generator with N (0..4294967295), so a run repeats",
     [](const ProgramInfo& info, const char* v, HostOptions& o) { o.seed = NumberArgument(info, "--seed", v, 0, UINT32_MAX); }},
    {"--scale", "N",
     "window size as a multiple of 640 x 480, 1..8 (default: the largest\n"
     "that fits the desktop, at most 3)",
     [](const ProgramInfo& info, const char* v, HostOptions& o) { o.scale = int(NumberArgument(info, "--scale", v, 1, 8)); }},
    {"--fullscreen", nullptr, "start in full screen",
     [](const ProgramInfo&, const char*, HostOptions& o) { o.fullscreen = true; }},
    {"--mute", nullptr, "no sound", [](const ProgramInfo&, const char*, HostOptions& o) { o.mute = true; }},
    {"--volume", "N", "speaker volume 0..100 (default 50)",
     [](const ProgramInfo& info, const char* v, HostOptions& o) { o.volume = int(NumberArgument(info, "--volume", v, 0, 100)); }},
    {"--help", nullptr, "print this text and exit", [](const ProgramInfo& info, const char*, HostOptions&) { PrintHelp(info); }},
    {"--version", nullptr, "print the version and exit",
     [](const ProgramInfo& info, const char*, HostOptions&) { PrintVersion(info); }},
};

// The host options' part of --help, laid out from the table.
std::string HostOptionsHelp() {
  std::string text = "Host options (they come first; the first other word, or --, ends them):\n";
  for (const HostOption& option : kHostOptions) {
    std::string head = std::string("  ") + option.name + (option.value ? std::string(" ") + option.value : "");
    std::string_view help = option.help;
    bool first = true;
    // One round for each line of the help text; only the first carries the option's name, the
    // others start with blanks.
    while (!help.empty()) {
      const size_t end = help.find('\n');
      const std::string_view line = help.substr(0, end);
      std::string lead = first ? head : "";
      // Brings the lead to exactly 20 characters, so that all help texts start in one column: "
      // --record FILE" is 15 long and gets 5 blanks. A longer head would be cut off here.
      lead.resize(20, ' ');
      text += lead + std::string(line) + "\n";
      first = false;
      // The last line has no line break after it, so find gives npos; the view is then emptied,
      // which ends the loop.
      help = end == std::string_view::npos ? std::string_view() : help.substr(end + 1);
    }
  }
  return text;
}

// Printed by PrintHelp for a program without its own list. The codes 1, 2 and 98 must stay in step
// with the kExit constants in program.h.
constexpr const char* kExitCodesHelp =
    "Exit codes: 0, or the number of an input/output error (2 file not found, 3 path not\n"
    "found, 5 access denied, 100 read past the end, 101 write failed or disk full, 103 file\n"
    "not open, 106 bad number in a text file); 1 when the host cannot start (no display, no\n"
    "terminal); 2 for a bad option or input script; 98 when a headless run asks for input\n"
    "after its script is used up.\n";

std::string UsageLine(const ProgramInfo& info) {
  return std::string("Usage: ") + info.name + " [host options]" + (*info.usage ? " " : "") + info.usage;
}

[[noreturn]] void BadUsage(const ProgramInfo& info, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n%s\nSee '%s --help' for the host options.\n", info.name, message.c_str(),
               UsageLine(info).c_str(), info.name);
  throw ProgramEnd{kExitBadUsage};
}

[[noreturn]] void UnknownOption(const ProgramInfo& info, const std::string& arg) {
  std::string message = "unknown option '" + arg + "'";
  std::string closest;
  // The comparison below is strict, so a distance of 1 or 2 is suggested and 3 is not; among
  // equals the earlier table entry wins. "--mut" is one letter from "--mute", so that is offered.
  size_t best = 3;  // suggest only a near miss
  auto consider = [&](const char* option) {
    if (size_t d = EditDistance(arg, option); d < best) best = d, closest = option;
  };
  for (const HostOption& option : kHostOptions) consider(option.name);
  if (!closest.empty()) message += " (did you mean " + closest + "?)";
  BadUsage(info, message);
}

// An argument that looks like an option: a dash and a letter or a second dash. A lone
// "-" and negative numbers are ordinary arguments.
bool LooksLikeOption(const std::string& arg) {
  // Whatever is not a digit after the dash counts as an option: "-x" does, "-5" does not.
  return arg.size() >= 2 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9');
}

// The throw ends parsing at once, so options after --help are not looked at, but those before it
// are: "--scale 9 --help" stops with the bad scale and prints no help. Empty parts of info are
// left out.
void PrintHelp(const ProgramInfo& info) {
  std::printf("%s\n\n", UsageLine(info).c_str());
  if (*info.about) std::printf("%s\n", info.about);
  std::printf("%s\n", HostOptionsHelp().c_str());
  if (*info.keys) std::printf("%s\n", info.keys);
  std::printf("%s", *info.exitCodes ? info.exitCodes : kExitCodesHelp);
  throw ProgramEnd{0};
}

void PrintVersion(const ProgramInfo& info) {
  std::printf("%s %s (Morvane %s)\n", info.name, info.version, MORVANE_VERSION);
  throw ProgramEnd{0};
}

// A whole decimal number within low..high, read into a fixed-width type so that the
// limits are the same wherever the program is built.
uint32_t NumberArgument(const ProgramInfo& info, const std::string& option, const char* text,
                        uint32_t low, uint32_t high) {
  if (!text) BadUsage(info, option + " needs a number");
  const char* end = text + std::strlen(text);
  uint64_t value = 0;
  auto [stop, error] = std::from_chars(text, end, value);
  // An empty text fails on its first character, the terminator. "12x" leaves stop short of end.
  // Reading into 64 bits lets 4294967296 arrive as itself and fail against high instead of
  // wrapping to 0; a number too long even for 64 bits sets error.
  if (*text < '0' || *text > '9' || error != std::errc() || stop != end || value < low || value > high)
    BadUsage(info, option + " needs a number from " + std::to_string(low) + " to " + std::to_string(high) +
                       ", not '" + text + "'");
  return uint32_t(value);
}

// The folder is put before the relative file names of the script's dumps. With the fallback "."
// they follow whatever folder is current when the dump is written.
std::string StartFolder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

// Opens and checks --input; a script that cannot be used stops the program before it
// starts. The script is read as it plays, so a long one costs no memory.
std::unique_ptr<Script> LoadScript(const ProgramInfo& info, const std::string& path) {
  ScriptError error;
  auto source = OpenScriptFile(path, StartFolder(), error);
  if (!source) {
    if (error.line == 0) {
      std::fprintf(stderr, "%s: %s\n", info.name, error.message.c_str());
    } else {
      std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), error.line, error.message.c_str());
    }
    throw ProgramEnd{kExitBadUsage};
  }
  // The Script reads its first command while it is constructed, which can itself throw ProgramEnd,
  // so this must stay inside the caller's try.
  return std::make_unique<Script>(std::move(source), path);
}

// Needs a current host, so it may be installed only between the two SetTheHost calls of
// RunOnMachine.
void ConsoleSink(std::string_view line) { TheHost().WriteLine(line); }

}  // namespace

std::vector<std::string> ParseHostOptions(const ProgramInfo& info, int argc, char** argv,
                                          HostOptions& options) {
  std::vector<std::string> own;
  // Word 0 is the program's name.
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    const HostOption* option = nullptr;
    for (const HostOption& o : kHostOptions)
      if (arg == o.name) option = &o;
    if (option) {
      const char* value = nullptr;
      if (option->value) {
        // The next word is the value whatever it looks like: "--input --mute" reads a script named
        // "--mute" and does not turn the sound off.
        value = i + 1 < argc ? argv[++i] : nullptr;
        if (!value)
          BadUsage(info, arg + (std::strcmp(option->value, "FILE") == 0 ? " needs a file name" : " needs a number"));
      }
      // Applied at once, left to right, so a repeated option keeps its last value.
      option->apply(info, value, options);
    } else if (LooksLikeOption(arg)) {
      UnknownOption(info, arg);
    } else {
      break;  // the program's own arguments begin: nothing after is a host option
    }
  }
  own.insert(own.end(), argv + i, argv + argc);
  return own;
}

int RunOnMachine(const ProgramInfo& info, int argc, char** argv, const MachineBody& body) {
  HostOptions options;
  std::vector<std::string> args;
  std::unique_ptr<Script> script;
  try {
    args = ParseHostOptions(info, argc, argv, options);
    // Done before a backend is made, so a bad script ends the run without a window having opened.
    if (!options.input.empty()) script = LoadScript(info, options.input);
  } catch (const ProgramEnd& end) {
    std::fflush(stdout);
    return end.code;
  }

  std::unique_ptr<Backend> backend;
  // Stays as the message when the program has no display factory; a factory that fails puts its
  // own reason here.
  std::string error = "this program runs only with --headless";
  if (options.headless) {
    backend = CreateHeadlessBackend();
  } else if (info.display) {
    backend = info.display(options, info, error);
  }
  if (!backend) {
    std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
    return kExitHostFailure;
  }

  int code = 0;
  {
    // The inner block destroys the machine, and with it the backend and the script, before stdout
    // is flushed and the code returned.
    Machine machine(std::move(backend), options);
    machine.SetScript(std::move(script));
    // The host must be set before the sink, which writes through it, and before the body, which
    // finds it by TheHost().
    SetTheHost(&machine);
    dos::ResetLocation();
    dos::SetConsoleSink(ConsoleSink);
    try {
      // A plain return leaves code at 0. Only ProgramEnd is caught; another exception passes on
      // and skips the two resets below.
      body(machine, args);
    } catch (const ProgramEnd& end) {
      code = end.code;
    }
    // The reverse of the setup: the sink goes first, so no console line can look for a host that
    // is already gone.
    dos::SetConsoleSink(nullptr);
    SetTheHost(nullptr);
  }
  std::fflush(stdout);
  return code;
}

int RunOnMachine(const ProgramInfo& info, const std::vector<std::string>& argv, const MachineBody& body) {
  std::vector<char*> pointers;
  // The strings belong to argv, which outlives the call; the cast only gives them the type main's
  // argv has. The first must be the program's name, as the parser skips it.
  for (const auto& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
  // Ends the array as main's does; it is not counted in the size passed on.
  pointers.push_back(nullptr);
  return RunOnMachine(info, int(argv.size()), pointers.data(), body);
}

// The body is not handed the machine, so an ordinary program sees just the Host interface.
int RunProgram(const ProgramInfo& info, int argc, char** argv, const ProgramBody& body) {
  return RunOnMachine(info, argc, argv, [&](Machine&, const std::vector<std::string>& args) { body(args); });
}

}  // namespace platform
