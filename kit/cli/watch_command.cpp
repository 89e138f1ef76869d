// morvane-kit watch: build and check a source again whenever it changes, until Ctrl+C.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "kit/analysis/check.h"
#include "kit/cli/commands.h"
#include "kit/cli/report.h"
#include "kit/cli/stop_signals.h"
#include "kit/source/watch.h"

namespace kit {

namespace {

namespace fs = std::filesystem;

// True when path is folder or lies inside it (by their real paths, so far as they exist).
bool Within(const std::string& path, const std::string& folder) {
  std::error_code ec;
  // weakly_canonical resolves links in the part of the path that exists and only tidies the rest,
  // so an output folder not yet created can still be compared.
  const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  const fs::path f = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  auto pi = p.begin();
  // Compares whole path components, so /a/bc does not count as inside /a/b, as it would by text
  // prefix. For /a/b/out and /a/b each component of the folder finds its match and the answer is
  // true; equal paths also give true.
  for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
    if (fi->empty()) continue;  // a trailing separator
    if (pi == p.end() || *pi != *fi) return false;
  }
  return true;
}

}  // namespace

int WatchCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  std::vector<std::string> pos;
  std::vector<std::pair<std::string, std::string>> opts;
  std::string error;
  if (!SplitArgs(args, {"--nearest"}, {kFormatOption}, pos, opts, error)) return Usage(err, error);
  Format format;
  if (!ReadFormat(opts, format, error)) return Usage(err, error);
  if (pos.size() != 2) return Usage(err, "watch takes SRC and OUT");
  const std::string& src = pos[0];
  const std::string& outDir = pos[1];
  BuildOptions options;
  options.nearest = HasOption(opts, "--nearest");
  RequireSource(src);
  // Each build would change the source it watches, and so on without end.
  if (Within(outDir, src))
    FailAs({outDir}, "out-refused",
           std::string(Within(src, outDir) ? "the output folder is the source folder "
                                           : "the output folder lies inside the source folder ") +
               src + "; nothing was changed");

  StopSignals stop;
  if (stop.Fd() < 0) FailAs({src}, "watch-error", std::string("cannot wait for Ctrl+C: ") + std::strerror(errno));
  std::optional<SourceError> fatal;  // OUT could not be written: no later build could either
  int reports = 0;
  // Returns true to go on watching, also after a failed build, because the next edit may mend the
  // source. It returns false only when OUT could not be written, with the error left in fatal.
  const auto report = [&]() -> bool {
    // Puts a blank line between text reports. && keeps the count at 0 for other formats; in text
    // it is 1 throughout the first report.
    if (format == Format::Text && reports++ > 0) std::fputc('\n', out);
    BuiltGame built;
    size_t count = 0;
    try {
      built = BuildGame(src, options);
    } catch (const SourceError& e) {
      PrintDiagnostics(out, format, RecordsOf(e),
                       {src, "the build stopped at an error; " + outDir + " is unchanged", {}});
      return true;
    }
    try {
      std::vector<OutFile> files;
      for (const auto& [name, bytes] : built.files.Files()) files.push_back({name, *bytes, false});
      WriteFolderAtomically(outDir, files, {"build", {{"the source folder", src}}, false, true});
      count = files.size();
    } catch (const SourceError& e) {
      // Kept rather than thrown, so that WatchSource can return in the ordinary way before the
      // error goes on to the caller.
      fatal = e;
      return false;
    }
    const std::string builtLine = "built " + std::to_string(count) + " files into " + outDir;
    // built is moved away here, so this has to come after the files were written from it. The
    // check follows the writing: what it finds does not hold back the output.
    const LoadedGame game{src, true, std::move(built)};
    const CheckResult r = CheckGame(game);
    if (format == Format::Text) {
      std::fprintf(out, "%s\n", builtLine.c_str());
      PrintDiagnostics(out, format, r.found.All(), {src, r.summary, {}});
    } else {
      PrintDiagnostics(out, format, r.found.All(), {src, builtLine + "; " + r.summary, {}});
    }
    if (format == Format::Text && reports == 1) {
      std::fprintf(out, "watching %s for changes (Ctrl+C ends)\n", src.c_str());
      // Output to a pipe or file is buffered, and the line would otherwise not show while the
      // command waits.
      std::fflush(out);
    }
    return true;
  };
  const bool ended = WatchSource(src, stop.Fd(), report, error);
  // Tested before ended, so that the write error itself is reported and not a general watch error.
  if (fatal) throw *fatal;
  if (!ended) FailAs({src}, "watch-error", error);
  return kExitOk;
}

}  // namespace kit
