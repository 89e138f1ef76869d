// The distribution disk: exactly the installer's 45 files in the case of its list, the
// game's identity file when the disk has one, plus the install program. The programs are ours, taken from beside the
// kit itself.
#include <unistd.h>

#include <filesystem>

#include "installer/distribution.h"
#include "kit/cli/commands.h"
#include "kit/source/diagnostics.h"
#include "kit/source/files.h"

namespace kit {

// The installer's list, in its order and its case.
const std::vector<std::string>& DistributionNames() {
  static const std::vector<std::string> names(installer::kDistributionFiles.begin(),
                                              installer::kDistributionFiles.end());
  return names;
}

namespace {

// The folder of the running kit: korvex, tellar2 and install are built beside it.
std::string ProgramFolder() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : self.parent_path().string();
}

// Where a program lies: beside the kit in the build tree, else where an install puts it
// (the kit in bin/, the game's programs in games/, the installer in lib/games/morvane/).
std::string ProgramPath(const std::string& bin, const std::string& built) {
  const std::string installed = built == "install" ? "../lib/games/morvane" : "../games";
  for (const std::string& folder : {bin, JoinPath(bin, installed)}) {
    const std::string path = JoinPath(folder, built);
    if (std::filesystem::is_regular_file(path)) return path;
  }
  return JoinPath(bin, built);
}

const char* const kBatch =
    "#!/bin/sh\n"
    "# Torvina: the introduction, then the game, in the folder of this script.\n"
    "cd \"$(dirname \"$0\")\" || exit 1\n"
    "./TELLAR2.EXE INTRO.PTX\n"
    "exec ./KORVEX.EXE\n";

}  // namespace

int DistCommand(const std::vector<std::string>& options, std::FILE* out, std::FILE* err) {
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> opts;
  std::string error;
  if (!SplitArgs(options, {"--force"}, {}, args, opts, error)) return Usage(err, error);
  if (args.size() != 2) return Usage(err, "dist takes DISK and OUT");
  // Only the files of the installer's list are taken from the disk.
  LeftOut leftOut;
  const FileSet disk = ReadFolder(args[0], &leftOut, [](const std::string& name) {
    if (Lower(name) == Lower(installer::kIdentityFile)) return true;
    for (const auto& n : DistributionNames())
      if (Lower(n) == Lower(name)) return true;
    return false;
  });
  const std::string bin = ProgramFolder();
  std::vector<OutFile> files;
  auto program = [&](const std::string& built, const std::string& name) {
    const std::string path = ProgramPath(bin, built);
    auto bytes = ReadFile(path);
    if (!bytes) Fail({path}, "the program " + name + " is not built (build korvex, tellar2 and install first)");
    files.push_back({name, std::move(*bytes), true});
  };
  // Every file of the list the disk lacks, named at once (a disk that build wrote has them all).
  std::vector<std::string> missing;
  for (const auto& name : DistributionNames())
    if (name != "KORVEX.EXE" && name != "TELLAR2.EXE" && name != "!TORVINA.BAT" && !disk.Has(name))
      missing.push_back(name);
  if (!missing.empty()) {
    std::string list;
    for (size_t i = 0; i < missing.size(); ++i) list += (i ? ", " : "") + missing[i];
    Fail({args[0]}, "missing: the distribution disk needs " + list +
                        (missing.size() > 1 ? " (" + std::to_string(missing.size()) + " files)" : "") +
                        "; morvane-kit build writes every one of them");
  }
  for (const auto& name : DistributionNames()) {
    if (name == "KORVEX.EXE") program("korvex", name);
    else if (name == "TELLAR2.EXE") program("tellar2", name);
    else if (name == "!TORVINA.BAT") files.push_back({name, kBatch, true});
    else
      files.push_back({name, *disk.Find(name), false});
  }
  // The game's name travels with it: install copies the identity file when it is there.
  if (const std::string* identity = disk.Find(installer::kIdentityFile))
    files.push_back({std::string(installer::kIdentityFile), *identity, false});
  program("install", "install");
  // The distribution disk holds exactly these files, no marker: the folder is dist's own
  // when it holds nothing else.
  WriteFolderAtomically(args[1], files,
                        {"dist", {{"the disk folder", args[0]}, {"the programs' folder", bin}}, HasOption(opts, "--force"), false});
  if (!leftOut.Empty()) std::fprintf(out, "%s\n", leftOut.Line("not on the installer's list").c_str());
  std::fprintf(out, "wrote the distribution disk %s: %zu files\n", args[1].c_str(), files.size());
  return kExitOk;
}

}  // namespace kit
