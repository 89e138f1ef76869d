// The DOS paths on POSIX: drive letters mapped to host directories, lexical path resolution
// that never leaves a drive, names matched without regard to case, the current drive and
// directories, and what a drive holds. The files themselves are dosfile.cpp's.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/codepage.h"
#include "platform/dos_paths.h"
#include "platform/dosfile.h"

namespace platform::dos {
namespace {

// Where the program stands: a drive and that drive's directory, or the start location.
struct DosLocation {
  bool started = false;                                 // startDir has been taken from the process
  std::string startBase;                                // root that ".." stops at while on no drive
  std::vector<std::string> startParts;                  // current directory below startBase
  char drive = 0;                                       // current drive letter, 0 = the start location
  std::array<std::vector<std::string>, 26> driveParts;  // each drive's current directory
};
DosLocation Location;

// A DOS path resolved by its text alone: a host root and the names below it.
struct LexicalPath {
  char drive = 0;  // the drive letter the path named, 0 when it named none
  std::string root;
  std::vector<std::string> parts;  // UTF-8 names, "." and ".." already applied
  bool onDrive = false;            // root is a drive's directory, which nothing may leave
};

void EnsureStarted() {
  if (Location.started) return;
  char buffer[4096];
  Location.startBase = getcwd(buffer, sizeof buffer) ? buffer : ".";
  Location.startParts.clear();
  Location.started = true;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char UpperLetter(char letter) {
  if (letter >= 'a' && letter <= 'z') return char(letter - 'a' + 'A');
  return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

bool IsDirectory(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The host directory that stands for a drive, or empty when the drive does not exist.
std::string DriveRoot(char letter) {
  letter = UpperLetter(letter);
  if (!letter) return {};
  std::string variable = std::string("MORVANE_DRIVE_") + letter;
  const char* value = std::getenv(variable.c_str());
  std::string root = value ? value : "";
  if (root.empty() && letter == 'C') {
    const char* home = std::getenv("HOME");
    root = home ? home : "";
  }
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root.empty() || !IsDirectory(root)) return {};
  return root;
}

std::string Join(const std::string& root, const std::vector<std::string>& parts) {
  std::string out = root;
  for (const auto& part : parts) {
    if (out.empty() || out.back() != '/') out += '/';
    out += part;
  }
  return out;
}

// Lower case of the letters the code page can hold (ASCII, Latin-1, Latin Extended-A),
// enough to compare file names as DOS did.
char32_t FoldCase(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
  if (c == 0x178) return 0xFF;
  return c;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size())
    if (FoldCase(DecodeUtf8(a, i)) != FoldCase(DecodeUtf8(b, j))) return false;
  return i == a.size() && j == b.size();
}

// The entry of directory dir that the name stands for.
std::string MatchName(const std::string& dir, const std::string& name) {
  struct stat st;
  std::string exact = Join(dir, {name});
  if (lstat(exact.c_str(), &st) == 0) return name;
  DIR* listing = opendir(dir.c_str());
  if (!listing) return name;
  std::optional<std::string> best;
  while (dirent* entry = readdir(listing)) {
    std::string_view candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if (SameNameIgnoringCase(candidate, name) && (!best || candidate < *best)) best = std::string(candidate);
  }
  closedir(listing);
  return best ? *best : name;
}

std::vector<std::string> MatchParts(const std::string& root, const std::vector<std::string>& parts, size_t count) {
  std::vector<std::string> matched;
  matched.reserve(count);
  for (size_t i = 0; i < count; ++i) matched.push_back(MatchName(Join(root, matched), parts[i]));
  return matched;
}

// Resolves a DOS path by its text: the drive, the directory it starts from, then each
// name; ".." never climbs above the root. Empty when the drive does not exist.
std::optional<LexicalPath> Resolve(std::string_view dosPath) {
  EnsureStarted();
  if (dosPath.find('\0') != std::string_view::npos) return std::nullopt;
  LexicalPath path;
  if (dosPath.size() >= 2 && dosPath[1] == ':' && UpperLetter(dosPath[0])) {
    path.drive = UpperLetter(dosPath[0]);
    dosPath.remove_prefix(2);
  }
  bool absolute = !dosPath.empty() && IsSeparator(dosPath[0]);
  char drive = path.drive ? path.drive : Location.drive;
  if (drive) {
    path.onDrive = true;
    path.root = DriveRoot(drive);
    if (path.root.empty()) return std::nullopt;
    if (!absolute) path.parts = Location.driveParts[size_t(drive - 'A')];
  } else if (absolute) {
    path.root = "/";  // the start location lies on no drive: its root is the host's
  } else {
    path.root = Location.startBase;
    path.parts = Location.startParts;
  }
  size_t pos = 0;
  while (pos <= dosPath.size()) {
    size_t end = pos;
    while (end < dosPath.size() && !IsSeparator(dosPath[end])) ++end;
    std::string_view name = dosPath.substr(pos, end - pos);
    if (name == "..") {
      if (!path.parts.empty()) path.parts.pop_back();
    } else if (!name.empty() && name != ".") {
      path.parts.push_back(KamenickyToUtf8(name));
    }
    pos = end + 1;
  }
  return path;
}

// True when the host path, with its symbolic links followed as far as it exists, lies in
// the root directory: a link inside a drive's directory must not lead out of it.
bool StaysInside(const std::string& root, const std::string& host) {
  char real[PATH_MAX];
  if (!realpath(root.c_str(), real)) return false;
  const std::string base = real;
  std::string probe = host;
  while (!realpath(probe.c_str(), real)) {
    const size_t slash = probe.rfind('/');
    if (slash == std::string::npos || slash == 0) return false;
    probe.resize(slash);
  }
  const std::string found = real;
  return found == base || base == "/" ||
         (found.size() > base.size() && found.compare(0, base.size(), base) == 0 && found[base.size()] == '/');
}

}  // namespace

std::optional<std::string> ResolveHost(std::string_view dosPath) {
  auto path = Resolve(dosPath);
  if (!path) return std::nullopt;
  std::string host = Join(path->root, MatchParts(path->root, path->parts, path->parts.size()));
  if (path->onDrive && !StaysInside(path->root, host)) return std::nullopt;
  return host;
}

bool ParentIsDirectory(const std::string& host) {
  size_t slash = host.rfind('/');
  if (slash == std::string::npos) return IsDirectory(".");
  return IsDirectory(slash == 0 ? "/" : host.substr(0, slash));
}

// ---- drives and directories ----

void ResetLocation() {
  Location = DosLocation{};
  EnsureStarted();
}

bool DriveExists(char letter) { return !DriveRoot(letter).empty(); }

bool SetDrive(char letter) {
  EnsureStarted();
  if (!DriveExists(letter)) return false;
  Location.drive = UpperLetter(letter);
  return true;
}

char CurrentDrive() {
  EnsureStarted();
  return Location.drive;
}

std::string CurrentHostDir() {
  EnsureStarted();
  if (!Location.drive) return Join(Location.startBase, Location.startParts);
  std::string root = DriveRoot(Location.drive);
  return root.empty() ? root : Join(root, Location.driveParts[size_t(Location.drive - 'A')]);
}

int TryChDir(std::string_view dosPath) {
  auto path = Resolve(dosPath);
  if (!path) return 3;
  auto matched = MatchParts(path->root, path->parts, path->parts.size());
  const std::string host = Join(path->root, matched);
  if (!IsDirectory(host) || (path->onDrive && !StaysInside(path->root, host))) return 3;
  // As on DOS, a path with a drive letter makes that drive the current one.
  if (path->drive) Location.drive = path->drive;
  if (Location.drive) {
    Location.driveParts[size_t(Location.drive - 'A')] = std::move(matched);
  } else {
    Location.startBase = path->root;
    Location.startParts = std::move(matched);
  }
  return 0;
}

void ChDir(std::string_view path) {
  if (int code = TryChDir(path)) FailIo(code, "chdir", path);
}

int TryMkDir(std::string_view dosPath) {
  auto path = Resolve(dosPath);
  if (!path) return 3;
  if (path->parts.empty()) return 5;  // the root always exists
  auto parent = MatchParts(path->root, path->parts, path->parts.size() - 1);
  std::string parentHost = Join(path->root, parent);
  if (!IsDirectory(parentHost) || (path->onDrive && !StaysInside(path->root, parentHost))) return 3;
  // A name that exists in any letter case counts as existing.
  std::string target = Join(parentHost, {MatchName(parentHost, path->parts.back())});
  struct stat st;
  if (lstat(target.c_str(), &st) == 0) return 5;
  if (mkdir(target.c_str(), 0755) != 0) return errno == ENOENT || errno == ENOTDIR ? 3 : 5;
  return 0;
}

void MkDir(std::string_view path) {
  if (int code = TryMkDir(path)) FailIo(code, "mkdir", path);
}

int TryErase(std::string_view name) {
  auto host = ResolveHost(name);
  if (!host) return 3;
  struct stat st;
  if (lstat(host->c_str(), &st) != 0) return ParentIsDirectory(*host) ? 2 : 3;
  if (S_ISDIR(st.st_mode)) return 5;
  return unlink(host->c_str()) == 0 ? 0 : 5;
}

std::string HostPath(std::string_view dosPath) { return ResolveHost(dosPath).value_or(""); }

bool GetDriveSpace(char letter, DriveSpace& space) {
  std::string root = DriveRoot(letter);
  struct statvfs fs;
  if (root.empty() || statvfs(root.c_str(), &fs) != 0) return false;
  space.totalBytes = uint64_t(fs.f_blocks) * fs.f_frsize;
  space.freeBytes = uint64_t(fs.f_bavail) * fs.f_frsize;
  std::string variable = std::string("MORVANE_DRIVE_") + UpperLetter(letter) + "_FREE_KB";
  if (const char* cap = std::getenv(variable.c_str())) {
    char* end = nullptr;
    errno = 0;
    unsigned long long kb = std::strtoull(cap, &end, 10);
    if (*cap >= '0' && *cap <= '9' && *end == '\0' && errno == 0 && kb <= UINT64_MAX / 1024)
      space.freeBytes = std::min<uint64_t>(space.freeBytes, kb * 1024);
  }
  return true;
}

// A name with wildcards in its last part matches when any ordinary file of its directory
// fits the pattern (letter case aside), as the DOS file search did; opening such a name
// then fails with a numbered error, since no file is called that.
bool MatchesOrdinaryFile(std::string_view name) {
  const size_t cut = name.find_last_of("\\/:");
  const std::string_view dir = cut == std::string_view::npos ? std::string_view() : name.substr(0, cut + 1);
  const std::string pattern = KamenickyToUtf8(cut == std::string_view::npos ? name : name.substr(cut + 1));
  if (pattern.find_first_of("/") != std::string::npos) return false;
  auto hostDir = ResolveHost(dir.empty() ? std::string_view(".") : dir);
  if (!hostDir) return false;
  DIR* d = opendir(hostDir->c_str());
  if (!d) return false;
  bool found = false;
  while (dirent* entry = readdir(d)) {
    if (fnmatch(pattern.c_str(), entry->d_name, FNM_CASEFOLD | FNM_PERIOD) != 0) continue;
    struct stat st;
    const std::string path = *hostDir + "/" + entry->d_name;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      found = true;
      break;
    }
  }
  closedir(d);
  return found;
}

bool IsOrdinaryFile(std::string_view name) {
  if (name.find_first_of("*?") != std::string_view::npos) return MatchesOrdinaryFile(name);
  auto host = ResolveHost(name);
  struct stat st;
  return host && stat(host->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CopyModeBits(std::string_view fromDos, std::string_view toDos) {
  auto from = ResolveHost(fromDos), to = ResolveHost(toDos);
  struct stat st;
  if (!from || !to || stat(from->c_str(), &st) != 0) return false;
  return chmod(to->c_str(), st.st_mode & 0777) == 0;  // the permission bits only, never set-id
}

}  // namespace platform::dos
