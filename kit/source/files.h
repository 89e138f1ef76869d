// A disk in memory: data files by name, matched without regard to case; reading a disk
// folder (only the game's own files) and writing a folder so that nothing appears unless
// everything was written, and nothing is replaced that the kit did not make.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/source/diagnostics.h"

namespace kit {

// Files larger than this are refused: no data file of a game comes near it.
constexpr size_t kMaxFileBytes = 64u << 20;
// The most read from one disk folder, all its game files together: a game's largest
// tables and all 256 location pictures come to a few MiB.
constexpr size_t kMaxDiskBytes = 64u << 20;

// The file the kit leaves in a folder that build or unpack wrote, naming the command, so
// that the same command may replace that folder again.
inline constexpr const char* kMarkerFile = ".morvane-kit";

std::string Lower(std::string_view s);

class FileSet {
 public:
  // Adds or replaces a file; the name is kept as given for writing.
  void Put(const std::string& name, std::string bytes);
  const std::string* Find(std::string_view name) const;  // any case
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  void Remove(std::string_view name);
  // name as written -> bytes, in name order.
  std::vector<std::pair<std::string, const std::string*>> Files() const;

 private:
  struct Entry {
    std::string name;
    std::string bytes;
  };
  std::map<std::string, Entry> files_;  // by lower-case name
};

// What reading a disk folder left out, by name: names that are not the game's, links that
// lead out of the folder, and entries that are no regular file.
struct LeftOut {
  std::vector<std::string> notGame, linksOut, notRegular;
  bool Empty() const { return notGame.empty() && linksOut.empty() && notRegular.empty(); }
  // "left out: notes.txt, story.001 (not files of the game); key.txt (a link out of the disk)",
  // or "" when nothing was left out; what names the first group.
  std::string Line(const std::string& what = "not files of the game") const;
};

// Reads a disk folder: only the files whose name take accepts (by default the game's own
// files, any case), never through a link that leads out of the folder, at most
// kMaxDiskBytes in all. The kit's marker is skipped without a word; the rest not read is
// listed in leftOut. Throws SourceError for a folder that cannot be read or too much.
using NameFilter = std::function<bool(const std::string& name)>;
FileSet ReadFolder(const std::string& dir, LeftOut* leftOut = nullptr, const NameFilter& take = {});
// Reads a regular file whole into bytes (a link to one is followed unless noFollow); fifos
// and devices are not read, nor a file larger than most (its size is then in bytes.size()).
// An error reading it fails as "read-error", named as shown.
enum class Read { Ok, Missing, NotRegular, TooLarge };
Read ReadRegular(const std::string& path, const std::string& shown, size_t most, bool noFollow, std::string& bytes);

// Reads one file whole; nullopt when it does not exist. Throws SourceError when too large.
std::optional<std::string> ReadFile(const std::string& path);

// The path of a file that a source names (relative to the source folder src), checked to
// stay inside it: relative, without a ".." part, and, once links are resolved, inside the
// source folder's real path (a link to elsewhere in the source is fine). Throws
// SourceError at where otherwise.
std::string SourcePath(const std::string& src, const std::string& relative, const Where& where);

// Writes files into a temporary folder beside out and renames it into place, replacing a
// folder out that was there; nothing of out changes when anything fails. Each file may be
// made executable; files take the permissions the umask leaves. Throws SourceError naming
// out on failure.
struct OutFile {
  std::string name;  // relative path, may contain '/'
  std::string bytes;
  bool executable = false;
};
// A folder a command reads, which its OUT may not replace.
struct InputFolder {
  std::string role;  // "the source", "the disk", ...
  std::string path;
};
// What a command's OUT may be. It is refused (SourceError naming out, nothing touched) when
// it is one of the inputs, holds one, or lies inside one (this last one --force allows), and
// when it exists, is not empty and was not written by the same command: it holds the marker
// naming command, or only files that this write writes again. force replaces such a folder.
struct OutGuard {
  std::string command;               // "build", "unpack", "dist", "web", or the kit's own use
  std::vector<InputFolder> inputs;
  bool force = false;
  bool marker = false;               // leave the marker naming command in the folder
};
void WriteFolderAtomically(const std::string& out, const std::vector<OutFile>& files, const OutGuard& guard);
// The same for a single file: written beside it (created exclusively, never through a
// link), then renamed over it, so that a link at path is replaced, not written through.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

// A private folder in the system's temporary folder (mode 0700, a fresh name), removed
// with everything in it when this ends, on an error too.
class TempFolder {
 public:
  explicit TempFolder(const std::string& purpose);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

bool IsDirectory(const std::string& path);

// A folder of files the kit takes from beside its own program (the browser build's site,
// the studio's page): the environment variable env when it is set, else the first of the
// candidates, relative to the folder of the running program (/proc/self/exe), that is a
// folder (the installed place first, then the build tree's); the last candidate when none is.
std::string FolderBesideProgram(const char* env, const std::vector<std::string>& candidates);
// The browser build's site, as the web command and the studio take it.
std::string WebEngineFolder();
std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace kit
