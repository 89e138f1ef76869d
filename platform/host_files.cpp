// The writer of whole files on the host (a new file beside, flushed, renamed into place),
// the flushes it makes, and the edit distance of two names.
#include "platform/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace platform {
namespace {

template <typename Call>
auto RetryInterrupted(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

// A name for a file beside path that no one else uses: the file's own name, a part that
// differs from process to process and call to call, and ".new".
std::string UniqueNameBeside(const std::string& path) {
  static uint64_t counter = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t x = (uint64_t(getpid()) << 40) ^ (uint64_t(now.tv_nsec) << 8) ^ uint64_t(now.tv_sec) ^
               ++counter * 0x9E3779B97F4A7C15ull;
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 29;
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string part;
  for (int i = 0; i < 8; ++i, x /= 36) part += kLetters[x % 36];
  return path + "." + part + ".new";
}

// Creates the new file beside path: never an existing file, never through a symbolic link
// planted in the folder. Returns 0 or the errno value; fd and temp are set on success.
int CreateBeside(const std::string& path, const WholeFileWay& way, int& fd, std::string& temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = UniqueNameBeside(path);
    fd = RetryInterrupted([&] {
      return open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                  way.useUmask ? mode_t(way.mode) : mode_t(0600));
    });
    if (fd >= 0) {
      if (way.useUmask || fchmod(fd, mode_t(way.mode)) == 0) return 0;  // the umask must not change the mode
      const int error = errno;
      close(fd);
      unlink(temp.c_str());
      fd = -1;
      return error;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// Renames from to to only when to names nothing at all; EEXIST otherwise.
int RenameIfFree(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // A file system without it: a second name that link() gives only to a free name.
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return 0;
  }
  return errno;
}

}  // namespace

WholeFileError WriteWholeFileSafely(const std::string& path, const void* bytes, size_t size, const WholeFileWay& way) {
  int fd = -1;
  std::string temp;
  if (int error = CreateBeside(path, way, fd, temp)) return {error, WriteStep::Create};
  auto fail = [&](int error, WriteStep step) {
    if (fd >= 0) close(fd);
    unlink(temp.c_str());
    return WholeFileError{error, step};
  };
  const char* data = static_cast<const char*>(bytes);
  for (size_t done = 0; done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? errno : ENOSPC, WriteStep::Write);
    done += size_t(n);
  }
  if (!SyncToDisk(fd)) return fail(errno, WriteStep::Flush);
  const int closed = close(fd);
  fd = -1;
  if (closed != 0 && errno != EINTR) return fail(errno, WriteStep::Close);
  const int renamed = way.replace ? (rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno) : RenameIfFree(temp, path);
  if (renamed != 0) return fail(renamed, WriteStep::Rename);
  // The new file is in place; a folder that cannot be flushed may still lose it.
  if (!SyncFolderOf(path)) return {errno ? errno : EIO, WriteStep::FlushFolder};
  return {};
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  struct stat target;
  if (stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) {
    // A device or a pipe (/dev/stdout, say) takes the bytes as a stream: there is no file
    // to replace, and none to see half written.
    int fd = RetryInterrupted([&] { return open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY); });
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += size_t(n);
    }
    const bool closed = close(fd) == 0 || errno == EINTR;
    return done == bytes.size() && closed;
  }
  // A file replaced keeps its permission bits, and one that may not be written is kept. A
  // link at the name is replaced itself, never written through.
  WholeFileWay way;
  struct stat own;
  if (lstat(path.c_str(), &own) == 0 && S_ISREG(own.st_mode)) {
    if (access(path.c_str(), W_OK) != 0) return false;
    way.mode = own.st_mode & 0777;
    way.useUmask = false;
  }
  return WriteWholeFileSafely(path, bytes.data(), bytes.size(), way).error == 0;
}

std::string WriteWholeFileAtFreeName(const std::function<std::string(int)>& nameFor, int count,
                                     std::string_view bytes) {
  WholeFileWay way;
  way.replace = false;
  for (int n = 1; n <= count; ++n) {
    const std::string name = nameFor(n);
    struct stat st;
    if (lstat(name.c_str(), &st) == 0 || errno != ENOENT) continue;  // taken, by a link too
    const WholeFileError result = WriteWholeFileSafely(name, bytes.data(), bytes.size(), way);
    if (result.error == 0 || result.step == WriteStep::FlushFolder) return name;
    if (result.step != WriteStep::Rename || result.error != EEXIST) return "";  // taken meanwhile: the next
  }
  return "";
}

bool SyncToDisk(int fd) {
  if (RetryInterrupted([&] { return fsync(fd); }) == 0) return true;
  return errno == EINVAL || errno == EROFS || errno == ENOTSUP;
}

bool SyncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = RetryInterrupted([&] { return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return true;
  const bool synced = SyncToDisk(fd);
  const int error = errno;
  close(fd);
  errno = error;
  return synced;
}

// One row serves the whole table: after pass i, row[j] is the distance from a's first i characters
// to b's first j.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      // diagonal is the previous pass's row[j - 1], already overwritten here; "a" to "b" takes the
      // least of 2, 2 and 0 + 1.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace platform
