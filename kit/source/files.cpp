// Disks in memory and folders on disk.
#include "kit/source/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>

#include "kit/source/game_files.h"

namespace fs = std::filesystem;

namespace kit {

// Changes only ASCII letters and leaves other bytes alone, so the result does not depend on the
// locale.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// The lowered name is the key, so names differing only in case are one file: a later Put replaces
// the bytes and also the spelling that Files() gives.
void FileSet::Put(const std::string& name, std::string bytes) { files_[Lower(name)] = {name, std::move(bytes)}; }

// The pointer leads into the set itself, so it must not be used after the file is removed.
const std::string* FileSet::Find(std::string_view name) const {
  auto it = files_.find(Lower(name));
  return it == files_.end() ? nullptr : &it->second.bytes;
}

void FileSet::Remove(std::string_view name) { files_.erase(Lower(name)); }

std::vector<std::pair<std::string, const std::string*>> FileSet::Files() const {
  std::vector<std::pair<std::string, const std::string*>> out;
  for (const auto& [key, entry] : files_) out.push_back({entry.name, &entry.bytes});
  return out;
}

namespace {

// a is b or lies inside it; both absolute and normal.
bool Inside(const fs::path& a, const fs::path& b) {
  // Compares whole path components, not characters, so /a/bc does not count as inside /a/b. A path
  // is inside itself.
  auto ai = a.begin();
  for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
    if (bi->empty()) continue;  // a trailing separator
    if (ai == a.end() || *ai != *bi) return false;
  }
  return true;
}

// The real path of p: links resolved as far as the path exists, the rest taken as written.
fs::path RealPath(const fs::path& p) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(p, ec);
  if (ec) return p.lexically_normal();
  fs::path real = fs::weakly_canonical(absolute, ec);
  if (ec) real = absolute.lexically_normal();
  // "out/" names the folder out itself.
  while (real.filename().empty() && real.has_relative_path()) real = real.parent_path();
  return real;
}

}  // namespace

// Opens first and then examines the open descriptor, so the file that was measured is the one that
// is read. Missing, irregular and too large files come back as results; other failures to open and
// short reads are thrown.
Read ReadRegular(const std::string& path, const std::string& shown, size_t most, bool noFollow, std::string& bytes) {
  int fd;
  do {
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer. With noFollow, a link
    // as the last component fails with ELOOP, which is reported below as NotRegular.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (noFollow ? O_NOFOLLOW : 0));
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Read::Missing;
    if (errno == ELOOP) return Read::NotRegular;
    FailAs({shown}, "read-error", std::string("cannot open the file: ") + std::strerror(errno));
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Read::NotRegular;
  }
  const uint64_t size = uint64_t(st.st_size);
  // Checked before the buffer is sized, so a huge or sparse file costs no memory. A file of
  // exactly most bytes is accepted.
  if (size > most) {
    ::close(fd);
    bytes.clear();
    return Read::TooLarge;
  }
  bytes.assign(size_t(size), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Ends on an error and also on 0, when the file has become shorter since it was measured. The
    // length comparison after the loop turns both into a read error.
    if (n <= 0) break;
    done += size_t(n);
  }
  ::close(fd);
  if (done != bytes.size()) FailAs({shown}, "read-error", "cannot read the file whole");
  return Read::Ok;
}

[[noreturn]] static void TooLarge(const std::string& shown, const std::string& path) {
  std::error_code ec;
  // The size is asked for again only for the message. When that fails, the text says "too many" in
  // place of a number.
  const auto size = std::filesystem::file_size(path, ec);
  FailAs({shown}, "too-large",
         "the file is " + (ec ? std::string("too many") : std::to_string(size)) +
             " bytes long, more than a game's file can be");
}

// An empty result means missing or not a regular file. A file that is too large or cannot be read
// throws instead.
std::optional<std::string> ReadFile(const std::string& path) {
  std::string bytes;
  const Read read = ReadRegular(path, path, kMaxFileBytes, false, bytes);
  if (read == Read::TooLarge) TooLarge(path, path);
  if (read != Read::Ok) return std::nullopt;
  return bytes;
}

std::string LeftOut::Line(const std::string& what) const {
  if (Empty()) return {};
  std::string line = "left out:";
  bool first = true;
  // Writes one group of names with its reason and skips empty groups. At most ten names are shown:
  // twelve give the first ten and " and 2 more". The first group follows the colon after a space,
  // later ones after "; ".
  auto group = [&](const std::vector<std::string>& names, const std::string& why) {
    if (names.empty()) return;
    line += first ? " " : "; ";
    first = false;
    for (size_t i = 0; i < names.size() && i < 10; ++i) line += (i ? ", " : "") + names[i];
    if (names.size() > 10) line += " and " + std::to_string(names.size() - 10) + " more";
    line += " (" + why + ")";
  };
  group(notGame, what);
  group(linksOut, linksOut.size() > 1 ? "links out of the disk" : "a link out of the disk");
  group(notRegular, notRegular.size() > 1 ? "not regular files" : "not a regular file");
  return line;
}

FileSet ReadFolder(const std::string& dir, LeftOut* leftOut, const NameFilter& take) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) FailAs({dir}, "read-error", "not a folder");
  const fs::path real = fs::canonical(dir, ec);
  if (ec) FailAs({dir}, "read-error", "cannot read the folder: " + ec.message());
  // A set sorts the names, so the result does not depend on the order the system lists them in. If
  // two differ only in case, the later one in byte order stays: game.dat replaces GAME.DAT.
  std::set<std::string> names;
  for (fs::directory_iterator it(real, ec), end; !ec && it != end; it.increment(ec)) names.insert(it->path().filename().string());
  if (ec) FailAs({dir}, "read-error", "cannot read the folder: " + ec.message());
  LeftOut left;
  FileSet set;
  size_t total = 0;
  for (const auto& name : names) {
    // The marker is the kit's own file, so it is passed over without being listed as left out.
    if (name == kMarkerFile) continue;
    if (!(take ? take(name) : IsGameFileName(name))) {
      left.notGame.push_back(name);
      continue;
    }
    fs::path path = real / name;
    // A link is followed only if its target lies inside the folder. A broken link makes canonical
    // fail and is listed with the links that lead out.
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
      const fs::path target = fs::canonical(path, ec);
      if (ec || !Inside(target, real)) {
        left.linksOut.push_back(name);
        continue;
      }
      path = target;
    }
    // Each file is measured before it is read: a folder of huge (or sparse) files is refused
    // before much is read.
    std::string bytes;
    // The limit is the smaller of the size for one file and what is left for the whole folder. No
    // read exceeds it, so total stays within kMaxDiskBytes and the subtraction cannot wrap. Links
    // were resolved above, hence noFollow.
    const Read read = ReadRegular(path.string(), JoinPath(dir, name), std::min(kMaxFileBytes, kMaxDiskBytes - total), true, bytes);
    if (read == Read::TooLarge) {
      std::error_code sizeError;
      // TooLarge can come from either limit. Measuring the file again tells whether it is too big
      // by itself or the folder's total ran out.
      if (fs::file_size(path, sizeError) > kMaxFileBytes) TooLarge(JoinPath(dir, name), path.string());
      FailAs({dir}, "too-large",
             "the game's files in the folder come to more than " + std::to_string(kMaxDiskBytes >> 20) +
                 " MiB, more than a game can hold");
    }
    if (read != Read::Ok) {
      // A file that vanished since the folder was listed is Missing: it is skipped without being
      // listed.
      if (read == Read::NotRegular) left.notRegular.push_back(name);
      continue;
    }
    total += bytes.size();
    set.Put(name, std::move(bytes));
  }
  if (leftOut) *leftOut = std::move(left);
  return set;
}

// Refuses absolute paths, then ".." in any position (even a/../b, which would stay inside), then
// existing paths whose links lead out. The path returned is the one written, joined to src, not
// the resolved one.
std::string SourcePath(const std::string& src, const std::string& relative, const Where& where) {
  const fs::path rel(relative);
  if (rel.is_absolute())
    FailAs(where, "source-path",
           "the path " + Quoted(relative) + " is absolute: a source names its files relative to its own folder");
  for (const auto& part : rel)
    if (part == "..")
      FailAs(where, "source-path",
             "the path " + Quoted(relative) +
                 " climbs out of the source folder: a source names only files inside its folder");
  const fs::path full = fs::path(src.empty() ? "." : src) / rel;
  std::error_code ec;
  // Only a path that exists has its links resolved and compared. A missing one is returned as it
  // is.
  if (fs::symlink_status(full, ec).type() != fs::file_type::not_found) {
    // The root is resolved as well, so a source folder that is itself reached through a link
    // compares correctly with its files.
    const fs::path root = RealPath(src.empty() ? "." : src);
    const fs::path real = RealPath(full);
    if (!Inside(real, root))
      FailAs(where, "source-path",
             "the path " + Quoted(relative) + " leads through a link out of the source folder (to " + real.string() +
                 "): a source names only files inside its folder");
  }
  return JoinPath(src, relative);
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::string FolderBesideProgram(const char* env, const std::vector<std::string>& candidates) {
  // A variable that is set and not empty wins, and its value is returned without checking that the
  // folder exists.
  if (const char* set = std::getenv(env); set && *set) return set;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const fs::path bin = ec ? fs::path(".") : self.parent_path();
  fs::path found;
  for (const auto& c : candidates) {
    // Candidates are relative to the program's own folder, or to the current one when
    // /proc/self/exe cannot be read. If none exists, the last one tried is returned.
    found = (bin / c).lexically_normal();
    if (fs::is_directory(found, ec)) break;
  }
  return found.string();
}

std::string WebEngineFolder() {
  return FolderBesideProgram("MORVANE_WEB_ENGINE", {"../share/morvane/web", "../../build-web/site"});
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

namespace {

std::string TempName(const fs::path& target) {
  // The name lies in the target's own folder, because a rename works only within one file system.
  // For /x/game it looks like /x/.game.kit-1234-567, with the process number and a random part.
  static std::random_device rd;
  return (target.parent_path() / ("." + target.filename().string() + ".kit-" + std::to_string(::getpid()) + "-" +
                                  std::to_string(rd() % 1000000)))
      .string();
}

// The permissions a new file gets: the umask decides, as for any program's output.
constexpr mode_t kFileMode = 0666, kProgramMode = 0777;

// Creates path (which must not exist, and is never followed as a link) with bytes; 0 or
// the error number.
int CreateFile(const std::string& path, const std::string& bytes, mode_t mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  size_t done = 0;
  int error = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes no bytes sets no errno, so it is treated as a full disk rather than
      // tried without end.
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    done += size_t(n);
  }
  // Closing can be the first place a delayed write error shows. An earlier error is kept, since it
  // is the cause.
  if (::close(fd) != 0 && errno != EINTR && !error) error = errno;
  // A partly written file is removed, so on failure nothing is left under this name.
  if (error) ::unlink(path.c_str());
  return error;
}

void CreateFileOrFail(const std::string& path, const std::string& bytes, mode_t mode, const std::string& shown) {
  if (const int error = CreateFile(path, bytes, mode))
    FailAs({shown}, "write-error", "cannot write " + path + ": " + std::strerror(error));
}

// A name of this write must stay inside its folder.
bool IsPlainRelative(const std::string& name) {
  const fs::path p(name);
  // An empty name would stand for the folder itself, and joining an absolute path to a folder
  // would discard the folder.
  if (name.empty() || p.is_absolute()) return false;
  for (const auto& part : p)
    if (part == ".." || part == ".") return false;
  return true;
}

std::string MarkerText(const std::string& command) {
  return "morvane-kit " + command +
         "\nThis folder was written by morvane-kit " + command +
         ", which replaces it whole when told to write here again.\n"
         "Remove this file to keep the folder from being replaced.\n";
}

// The folder holds the marker naming command, or nothing but files (and their folders)
// that this write writes again.
bool WrittenBy(const fs::path& dir, const std::vector<OutFile>& files, const std::string& command) {
  std::string marker;
  std::error_code ec;
  const bool hasMarker = fs::is_regular_file(fs::symlink_status(dir / kMarkerFile, ec)) &&
                         ReadRegular((dir / kMarkerFile).string(), kMarkerFile, 4096, true, marker) == Read::Ok;
  // The whole first line must match. A marker left by another command therefore refuses the
  // folder, even if the files in it would match.
  if (hasMarker) return marker.compare(0, marker.find('\n'), "morvane-kit " + command) == 0;
  // Holds each file and the folders above it: "a/b/c.img" adds "a/b/c.img", "a/b" and "a". The
  // walk below meets folders as entries too, so they must be known.
  std::set<std::string> ours;
  for (const auto& f : files)
    for (fs::path p(f.name); !p.empty(); p = p.parent_path()) ours.insert(p.generic_string());
  size_t count = 0;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // A link, or more than 100000 entries, counts as not written by this command.
    if (++count > 100000 || it->is_symlink(ec)) return false;
    if (!ours.count(it->path().lexically_relative(dir).generic_string())) return false;
  }
  // A walk that broke off with an error proves nothing about the rest, so it counts as a no.
  return !ec;
}

// Refuses an OUT that is, holds or lies inside an input, or that the command did not write.
void CheckOut(const std::string& out, const fs::path& target, const std::vector<OutFile>& files, const OutGuard& guard) {
  for (const auto& input : guard.inputs) {
    // Resolved in the same way as target, so two spellings of one folder, or a link to it, compare
    // equal. --force lifts only the last of these three refusals: an output that is or holds an
    // input is refused regardless.
    const fs::path in = RealPath(input.path);
    if (in == target)
      FailAs({out}, "out-refused",
             "the output folder is " + input.role + " " + input.path + " itself; nothing was changed");
    if (Inside(in, target))
      FailAs({out}, "out-refused",
             "the output folder holds " + input.role + " " + input.path +
                 ", which replacing it would delete; nothing was changed");
    if (Inside(target, in) && !guard.force)
      FailAs({out}, "out-refused",
             "the output folder lies inside " + input.role + " " + input.path +
                 "; nothing was changed (--force writes there all the same)");
  }
  std::error_code ec;
  const auto status = fs::status(target, ec);
  if (status.type() == fs::file_type::not_found) return;
  if (!fs::is_directory(status)) FailAs({out}, "out-refused", "exists and is not a folder");
  // An existing folder may be replaced if it is empty, if --force was given, or if WrittenBy
  // recognises it.
  if (guard.force || fs::is_empty(target, ec) || WrittenBy(target, files, guard.command)) return;
  FailAs({out}, "out-refused",
         "the folder is not empty and was not written by morvane-kit " + guard.command +
             "; nothing was changed (--force replaces it whole)");
}

}  // namespace

void WriteFolderAtomically(const std::string& out, const std::vector<OutFile>& files, const OutGuard& guard) {
  // Links are resolved first, so an output given as a link replaces the folder it leads to and not
  // the link. All the checks come before anything is created.
  const fs::path target = RealPath(out.empty() ? "." : out);
  if (target == target.root_path()) FailAs({out}, "out-refused", "the root folder cannot be an output folder");
  for (const auto& f : files)
    if (!IsPlainRelative(f.name))
      FailAs({out}, "out-refused", "the file name " + Quoted(f.name) + " would leave the folder; nothing was written");
  CheckOut(out, target, files, guard);
  std::error_code ec;
  // The error is not looked at here: if the parent folder could not be made, the mkdir below fails
  // and is reported.
  fs::create_directories(target.parent_path(), ec);  // OUT's folders, as mkdir -p makes them
  std::string temp;
  for (int attempt = 0; attempt < 20 && temp.empty(); ++attempt) {
    const std::string name = TempName(target);
    // mkdir fails when the name exists, so success means the folder is new and belongs to this
    // run. Only a name already taken is tried again, up to 20 times.
    if (::mkdir(name.c_str(), 0777) == 0) temp = name;
    else if (errno != EEXIST)
      FailAs({out}, "write-error", "cannot write the folder: " + std::string(std::strerror(errno)));
  }
  if (temp.empty()) FailAs({out}, "write-error", "cannot write the folder: no free temporary name beside it");
  // Everything is written to the temporary folder first, so an error while writing files leaves
  // the existing output untouched. Both handlers remove the temporary folder; the first turns file
  // system errors into a write-error and the second passes the rest on.
  try {
    for (const auto& f : files) {
      const fs::path path = fs::path(temp) / f.name;
      fs::create_directories(path.parent_path());
      CreateFileOrFail(path.string(), f.bytes, f.executable ? kProgramMode : kFileMode, out);
    }
    if (guard.marker) CreateFileOrFail((fs::path(temp) / kMarkerFile).string(), MarkerText(guard.command), kFileMode, out);
    fs::path old;
    // A rename cannot replace a folder that has files in it, so the old one is moved aside first
    // and deleted only after the new one is in place.
    if (fs::exists(fs::symlink_status(target))) {
      old = TempName(target);
      fs::rename(target, old);
    }
    fs::rename(temp, target);
    // The new folder already stands here, so failing to delete the old one does not fail the
    // write.
    if (!old.empty()) fs::remove_all(old, ec);
  } catch (const fs::filesystem_error& e) {
    fs::remove_all(temp, ec);
    FailAs({out}, "write-error", std::string("cannot write the folder: ") + e.code().message());
  } catch (...) {
    fs::remove_all(temp, ec);
    throw;
  }
}

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const fs::path target = fs::absolute(fs::path(path));
  std::string temp;
  // Starts as EEXIST so that the loop runs at least once. Any other error ends it at once, as does
  // success.
  int error = EEXIST;
  for (int attempt = 0; attempt < 20 && error == EEXIST; ++attempt) {
    temp = TempName(target);
    error = CreateFile(temp, bytes, kFileMode);
  }
  if (error) FailAs({path}, "write-error", std::string("cannot write the file: ") + std::strerror(error));
  std::error_code ec;
  // The rename puts the finished file in place in one step, so a reader sees the old content or
  // the new, never a part. If path is a link, the link itself is replaced.
  fs::rename(temp, target, ec);
  if (ec) {
    // A second error code for the clean-up, so that ec still holds the reason the rename failed.
    std::error_code ignored;
    fs::remove(temp, ignored);
    FailAs({path}, "write-error", "cannot write the file: " + ec.message());
  }
}

TempFolder::TempFolder(const std::string& purpose) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / ("morvane-kit-" + purpose + "-XXXXXX")).string();
  // mkdtemp replaces the six X in place and creates the folder, so pattern holds the real path
  // afterwards.
  if (!::mkdtemp(pattern.data()))
    FailAs({pattern}, "write-error", "cannot make a temporary folder: " + std::string(std::strerror(errno)));
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // With an error code remove_all does not throw file system errors, which must not escape a
  // destructor. A folder that cannot be removed is left behind.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace kit
