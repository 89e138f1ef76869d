// A disk in memory: data files by name, matched without regard to case; reading a folder
// and writing one so that nothing appears unless everything was written.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Files larger than this are refused: no data file of a game comes near it.
constexpr size_t kMaxFileBytes = 64u << 20;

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

// Reads every regular file of a folder (not its subfolders). Throws SourceError for a
// folder that cannot be read or a file that is too large.
FileSet ReadFolder(const std::string& dir);
// Reads one file whole; nullopt when it does not exist. Throws SourceError when too large.
std::optional<std::string> ReadFile(const std::string& path);

// Writes files into a temporary folder beside out and renames it into place, replacing a
// folder out that was there; nothing of out changes when anything fails. Each file may be
// made executable. Throws SourceError naming out on failure.
struct OutFile {
  std::string name;  // relative path, may contain '/'
  std::string bytes;
  bool executable = false;
};
void WriteFolderAtomically(const std::string& out, const std::vector<OutFile>& files);
// The same for a single file (written beside it, then renamed).
void WriteFileAtomically(const std::string& path, const std::string& bytes);

bool IsDirectory(const std::string& path);
std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace kit
