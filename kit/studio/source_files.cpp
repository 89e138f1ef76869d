// The source's files for the studio: checked paths, the listing, reads and atomic writes.
#include "kit/studio/source_files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "kit/source/files.h"

namespace fs = std::filesystem;

namespace kit::studio {

namespace {

// a is b or lies inside it; both absolute and normal.
bool Inside(const fs::path& a, const fs::path& b) {
  auto ai = a.begin();
  for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
    if (bi->empty()) continue;
    if (ai == a.end() || *ai != *bi) return false;
  }
  return true;
}

// Names the listing and the requests leave alone: hidden ones (an editor's swap file,
// .git, the kit's marker, a write's temporary file) and backups.
bool Hidden(const std::string& name) { return name.empty() || name[0] == '.' || name.back() == '~'; }

std::string Strerror(int error) { return std::strerror(error); }

}  // namespace

std::string ETagOf(const std::string& bytes) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a, 64 bits
  // Unsigned char keeps bytes from 0x80 up from being sign-extended into the high bits of h; the
  // multiplication wraps modulo 2^64, as FNV-1a expects.
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  char text[24];
  std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(h));
  return text;
}

SourceFiles::SourceFiles(const std::string& root) {
  std::error_code ec;
  fs::path real = fs::canonical(root, ec);
  // canonical fails for a folder that does not exist, so the path is then only made absolute and
  // tidied as text.
  if (ec) real = fs::absolute(root, ec).lexically_normal();
  root_ = real.string();
}

std::vector<std::string> SourceFiles::List() const {
  std::vector<std::string> files;
  const fs::path root(root_);
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (Hidden(name)) {
      // A hidden folder is pruned whole, so nothing below .git is visited. A link needs no
      // pruning, as the iterator does not descend into linked folders by default.
      if (it->is_directory(ec) && !it->is_symlink(ec)) it.disable_recursion_pending();
      continue;
    }
    if (it->is_symlink(ec)) {
      // A link is listed when it leads to a regular file inside the folder.
      const fs::path target = fs::canonical(it->path(), ec);
      if (ec || !Inside(target, root) || !fs::is_regular_file(target, ec)) {
        ec.clear();
        continue;
      }
    } else if (!it->is_regular_file(ec)) {
      continue;
    }
    // The name is the link's own, not its target's, because the path is made relative as text.
    files.push_back(it->path().lexically_relative(root).generic_string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string SourceFiles::Resolve(const std::string& relative) const {
  if (relative.empty()) throw ApiError(400, "no path given");
  // System calls end a path at the first NUL, so the name checked here and the name opened would
  // differ.
  if (relative.find('\0') != std::string::npos) throw ApiError(400, "a path holds no NUL byte");
  const fs::path rel(relative);
  if (rel.is_absolute() || relative[0] == '/')
    throw ApiError(400,
                   "the path '" + relative + "' is absolute: the studio names files relative to the source folder");
  for (const auto& part : rel) {
    const std::string p = part.string();
    if (p == "..") throw ApiError(400, "the path '" + relative + "' climbs out of the source folder");
    // A trailing slash gives an empty last part, so places/ is refused here.
    if (p.empty() || p == ".") throw ApiError(400, "the path '" + relative + "' has an empty part");
    if (Hidden(p)) throw ApiError(400, "the path '" + relative + "' names a hidden file or a backup");
  }
  const fs::path root(root_);
  std::error_code ec;
  // Resolves links in the part of the path that exists and appends the rest, which lets Write name
  // a file in folders still to be made.
  fs::path real = fs::weakly_canonical(root / rel, ec);
  if (ec) throw ApiError(400, "the path '" + relative + "' cannot be resolved: " + ec.message());
  if (!Inside(real, root) || real == root)
    throw ApiError(400, "the path '" + relative + "' leads through a link out of the source folder");
  // For a link this is the file it leads to, so Write replaces that file and the link stays.
  return real.string();
}

std::optional<std::string> SourceFiles::Read(const std::string& relative) const {
  std::string bytes;
  kit::Read read;
  try {
    read = ReadRegular(Resolve(relative), relative, kMaxFileBytes, true, bytes);
  } catch (const SourceError& e) {
    throw ApiError(500, "cannot read " + relative + ": " + e.what());
  }
  // nullopt keeps a missing file apart from an empty one, which comes back as an empty string.
  if (read == kit::Read::Missing) return std::nullopt;
  if (read == kit::Read::NotRegular) throw ApiError(400, relative + " is not a regular file");
  if (read == kit::Read::TooLarge) throw ApiError(400, relative + " is larger than a game's file can be");
  return bytes;
}

std::string SourceFiles::Write(const std::string& relative, const std::string& bytes) const {
  if (bytes.size() > kMaxFileBytes) throw ApiError(400, "the file is larger than a game's file can be");
  const fs::path target(Resolve(relative));
  std::error_code ec;
  const auto status = fs::symlink_status(target, ec);
  mode_t mode = 0666;
  if (fs::exists(status)) {
    if (!fs::is_regular_file(status)) throw ApiError(400, relative + " is not a regular file");
    struct stat st;
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits.
    if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
  }
  fs::create_directories(target.parent_path(), ec);
  if (ec) throw ApiError(500, "cannot make the folder of " + relative + ": " + ec.message());
  // The temporary file is hidden, so that neither the listing nor a watch takes it for
  // a file of the source.
  std::string temp;
  int fd = -1;
  // O_EXCL fails on a name already taken, and only that failure (EEXIST) leads to another try.
  for (int attempt = 0; attempt < 20 && fd < 0; ++attempt) {
    uint64_t random = 0;
    // Without random bytes the name comes from the process id and the attempt: id 5 on attempt 2
    // gives 5 * 1048576 + 2 = 5242882, so each attempt still differs.
    if (::getrandom(&random, sizeof random, 0) != ssize_t(sizeof random)) random = uint64_t(::getpid()) << 20 | attempt;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".studio-%016llx", static_cast<unsigned long long>(random));
    // It must be in the target's folder, since rename cannot cross file systems.
    temp = (target.parent_path() / ("." + target.filename().string() + suffix)).string();
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0 && errno != EEXIST) throw ApiError(500, "cannot write " + relative + ": " + Strerror(errno));
  }
  if (fd < 0) throw ApiError(500, "cannot write " + relative + ": no free temporary name");
  // Holds the first failure; later steps are skipped once it is set, except close, which must
  // still run.
  int error = 0;
  if (::fchmod(fd, mode) != 0) error = errno;  // the mode the file had, whatever the umask
  for (size_t done = 0; !error && done < bytes.size();) {
    // write may take fewer bytes than asked: if 4 of 10 go out, the next round starts at byte 4
    // with 6 left.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      error = n < 0 ? errno : ENOSPC;
    else
      done += size_t(n);
  }
  // Flushed before the rename, or a crash could leave the final name on incomplete contents.
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error && errno != EINTR) error = errno;
  if (!error && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  // rename is the last step that can set error, so on this path the old file is still whole.
  if (error) {
    ::unlink(temp.c_str());
    throw ApiError(500, "cannot write " + relative + ": " + Strerror(error));
  }
  // The rename itself is on the disk once the folder is.
  const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return ETagOf(bytes);
}

bool SourceFiles::Remove(const std::string& relative) const {
  const fs::path target(Resolve(relative));
  std::error_code ec;
  const auto status = fs::symlink_status(target, ec);
  if (!fs::exists(status)) return false;
  if (!fs::is_regular_file(status)) throw ApiError(400, relative + " is not a regular file");
  // A file that vanishes after the check above ends in this error, not in false.
  if (!fs::remove(target, ec) || ec) throw ApiError(500, "cannot remove " + relative + ": " + ec.message());
  return true;
}

}  // namespace kit::studio
