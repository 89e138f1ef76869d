// The new command: the skeleton of a game in a folder of its own.
#include <filesystem>

#include "kit/cli/commands.h"
#include "kit/source/diagnostics.h"
#include "kit/source/files.h"
#include "kit/source/skeleton.h"

namespace kit {

namespace {

// The game's name when --name is not given: the folder's own name, or a plain Czech one
// when that cannot be shown.
std::string DefaultName(const std::string& dir) {
  std::string base = std::filesystem::path(dir).lexically_normal().filename().string();
  if (base.empty() || base == "." || base == "..")
    base = std::filesystem::path(dir).lexically_normal().parent_path().filename().string();
  try {
    SkeletonSource(base);
    return base;
  } catch (const SourceError&) {
    return "Moje hra";
  }
}

}  // namespace

int NewCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  std::vector<std::string> pos;
  std::vector<std::pair<std::string, std::string>> opts;
  std::string error;
  if (!SplitArgs(args, {}, {"--name"}, pos, opts, error)) return Usage(err, error);
  if (pos.size() != 1) return Usage(err, "new takes DIR");
  const std::string& dir = pos[0];
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(dir, ec);
  if (std::filesystem::exists(status)) {
    if (!std::filesystem::is_directory(status))
      Fail({dir}, "exists and is not a folder; new writes into a new or empty folder");
    if (!std::filesystem::is_empty(dir, ec) || ec)
      Fail({dir}, "is not empty; new writes a game only into a new or empty folder");
  }
  std::string name = DefaultName(dir);
  for (const auto& [option, value] : opts) name = value;
  const std::vector<OutFile> files = SkeletonSource(name);
  WriteFolderAtomically(dir, files, {"new", {}, false, false});
  std::fprintf(out,
               "wrote the game source %s: %zu files\n"
               "next: morvane-kit build %s DISK, then korvex in DISK; morvane-kit check and solve read %s too\n",
               dir.c_str(), files.size(), dir.c_str(), dir.c_str());
  return kExitOk;
}

}  // namespace kit
