// The command line: which command, its arguments and options, and the common ways of
// ending (usage errors and source errors end with exit code 2).
#include "kit/cli/commands.h"

#include <cstring>

#include "kit/source/build.h"
#include "kit/source/diagnostics.h"
#include "kit/source/files.h"
#include "kit/source/text.h"

namespace kit {

namespace {

const char* const kUsage =
    "usage: morvane-kit COMMAND ...\n"
    "  build SRC OUT [--nearest] [--force]\n"
    "                                   the data files of a game source\n"
    "  unpack DISK SRC [--force]        a game's data files as an editable source\n"
    "  check DISK|SRC [--no CHECK-ID]   problems of a game, and its statistics\n"
    "  solve DISK|SRC [--script FILE] [--budget N|TIME]... [--seed N]\n"
    "                                   a shortest way to win, and the dead ends; the search\n"
    "                                   stops at N states (5000000) or TIME (60s; or 2m, 1h)\n"
    "  map DISK|SRC OUT.png             the world drawn for people\n"
    "  text IN OUT [--to-utf8]          UTF-8 to the Kamenický code page, or back\n"
    "  dist DISK OUT [--force]          the distribution disk\n"
    "  web DISK OUT [--title TEXT] [--engine SITE] [--force]\n"
    "                                   the game as a web page (the page program from ./web)\n"
    "build, unpack, dist and web replace OUT only when it is empty or their own last output;\n"
    "--force replaces another folder.\n";

}  // namespace

int Usage(std::FILE* err, const std::string& message) {
  if (!message.empty()) std::fprintf(err, "morvane-kit: %s\n", message.c_str());
  std::fputs(kUsage, err);
  return kExitUsage;
}

int RunKit(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  if (args.empty()) return Usage(err, "");
  const std::string& command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "--help" || command == "-h") {
    std::fputs(kUsage, out);
    return kExitOk;
  }
  try {
    if (command == "build") return BuildCommand(rest, out, err);
    if (command == "unpack") return UnpackCommand(rest, out, err);
    if (command == "check") return CheckCommand(rest, out, err);
    if (command == "solve") return SolveCommand(rest, out, err);
    if (command == "map") return MapCommand(rest, out, err);
    if (command == "text") return TextCommand(rest, out, err);
    if (command == "dist") return DistCommand(rest, out, err);
    if (command == "web") return WebCommand(rest, out, err);
  } catch (const SourceError& e) {
    std::fprintf(err, "%s\n", e.Line().c_str());
    return kExitUsage;
  } catch (const std::bad_alloc&) {
    std::fprintf(err, "morvane-kit: out of memory\n");
    return kExitUsage;
  }
  return Usage(err, "unknown command '" + command + "'");
}

// Splits options (--name, --name VALUE) from the positional arguments.
bool SplitArgs(const std::vector<std::string>& args, const std::vector<std::string>& flags,
               const std::vector<std::string>& valued, std::vector<std::string>& positional,
               std::vector<std::pair<std::string, std::string>>& options, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      bool isFlag = false, isValued = false;
      for (const auto& f : flags) isFlag = isFlag || f == a;
      for (const auto& v : valued) isValued = isValued || v == a;
      if (isFlag) {
        options.push_back({a, ""});
      } else if (isValued) {
        if (i + 1 >= args.size()) {
          error = a + " needs a value";
          return false;
        }
        options.push_back({a, args[++i]});
      } else {
        error = "unknown option " + a;
        return false;
      }
    } else {
      positional.push_back(a);
    }
  }
  return true;
}

bool HasOption(const std::vector<std::pair<std::string, std::string>>& options, const std::string& name) {
  for (const auto& [option, value] : options)
    if (option == name) return true;
  return false;
}

int BuildCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  std::vector<std::string> pos;
  std::vector<std::pair<std::string, std::string>> opts;
  std::string error;
  if (!SplitArgs(args, {"--nearest", "--force"}, {}, pos, opts, error)) return Usage(err, error);
  if (pos.size() != 2) return Usage(err, "build takes SRC and OUT");
  BuildOptions options;
  options.nearest = HasOption(opts, "--nearest");
  if (!IsDirectory(pos[0])) Fail({pos[0]}, "not a folder");
  if (!IsSourceFolder(pos[0])) Fail({JoinPath(pos[0], "verbs.toml")}, "missing: a game source holds verbs.toml");
  BuiltGame game = BuildGame(pos[0], options);
  std::vector<OutFile> files;
  for (const auto& [name, bytes] : game.files.Files()) files.push_back({name, *bytes, false});
  WriteFolderAtomically(pos[1], files, {"build", {{"the source folder", pos[0]}}, HasOption(opts, "--force"), true});
  std::fprintf(out, "built %zu files into %s\n", files.size(), pos[1].c_str());
  return kExitOk;
}

int TextCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  std::vector<std::string> pos;
  std::vector<std::pair<std::string, std::string>> opts;
  std::string error;
  if (!SplitArgs(args, {"--to-utf8"}, {}, pos, opts, error)) return Usage(err, error);
  if (pos.size() != 2) return Usage(err, "text takes IN and OUT");
  auto bytes = ReadFile(pos[0]);
  if (!bytes) Fail({pos[0]}, "no such file");
  const std::string converted = opts.empty() ? TextFileToKamenicky(*bytes, pos[0]) : TextFileToUtf8(*bytes);
  WriteFileAtomically(pos[1], converted);
  (void)out;
  return kExitOk;
}

}  // namespace kit
