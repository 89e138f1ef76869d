// The DOS files on POSIX: files with DOS's numbered input/output errors, the lock on a
// file, and text files with the DOS line rules. Paths and drives are dos_paths.cpp's.
#include "platform/dosfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/dos_paths.h"
#include "platform/host_files.h"
#include "platform/program.h"

namespace platform::dos {
namespace {

constexpr size_t kTextBufferSize = 4096;
constexpr uint8_t kCtrlZ = 26;
// The most a text file gives its reader; what lies beyond reads as the end of the text.
// No file of ours comes near it, and a huge or sparse file cannot keep a reader busy.
constexpr uint64_t kTextReadLimit = 64ull << 20;

void (*ConsoleSink)(std::string_view) = nullptr;  // console line output

std::string_view Meaning(int code) {
  switch (code) {
    case 2: return "file not found";
    case 3: return "path not found";
    case 5: return "file access denied";
    case 100: return "disk read error";
    case 101: return "disk write error";
    case 103: return "file not open";
    case 106: return "invalid numeric format";
    default: return "input/output error";
  }
}

// Repeats a call that a signal interrupted before it could do anything.
template <typename Call>
auto RetryInterrupted(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

// Opens an existing file for reading. Returns 0 or the DOS error number. Only an ordinary
// file opens: a directory, a device, a pipe or a socket (also behind a symbolic link) is
// refused with 5, so that no reader meets a file that never ends or never answers. The
// open itself does not wait for a pipe's writer.
int OpenForReading(std::string_view name, int& fd) {
  auto host = ResolveHost(name);
  if (!host) return 3;
  fd = RetryInterrupted([&] { return open(host->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); });
  if (fd < 0) {
    switch (errno) {
      case ENOENT: return ParentIsDirectory(*host) ? 2 : 3;
      case ENOTDIR: case ENAMETOOLONG: case ELOOP: return 3;
      case EMFILE: case ENFILE: return 4;
      default: return 5;
    }
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    fd = -1;
    return 5;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return 0;
}

// A file that exists and that DOS would call read-only: no one may write it.
bool IsReadOnly(const struct stat& st) { return (st.st_mode & 0222) == 0; }

// Creates a file or empties the existing one (of any letter case). A new file gets mode
// 0644 whatever the umask; a read-only one is refused with 5, as DOS refused it. Devices
// may be written (NUL, a full disk's /dev/full); opening never waits for a pipe's reader.
// Returns 0 or the DOS error number.
int OpenForWriting(std::string_view name, int& fd) {
  auto host = ResolveHost(name);
  if (!host) return 3;
  struct stat st;
  bool existed = lstat(host->c_str(), &st) == 0;
  struct stat target;
  if (existed && stat(host->c_str(), &target) == 0 && (S_ISDIR(target.st_mode) || IsReadOnly(target))) return 5;
  const int flags = O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  fd = RetryInterrupted([&] { return open(host->c_str(), O_RDWR | flags, 0644); });
  if (fd < 0 && errno == EACCES) fd = RetryInterrupted([&] { return open(host->c_str(), O_WRONLY | flags, 0644); });
  if (fd < 0) {
    switch (errno) {
      case ENOENT: case ENOTDIR: case ENAMETOOLONG: case ELOOP: return 3;
      case EMFILE: case ENFILE: return 4;
      case ENOSPC: case EDQUOT: return 101;
      default: return 5;
    }
  }
  if (!existed) fchmod(fd, 0644);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);  // a device's writes wait as they always did
  return 0;
}

// Reads until count bytes arrived or the file ended. -1 on an error.
int64_t ReadFully(int fd, void* buffer, uint64_t count) {
  uint64_t done = 0;
  while (done < count) {
    ssize_t n = read(fd, static_cast<char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += uint64_t(n);
  }
  return int64_t(done);
}

// Writes until count bytes went out or the disk is full; hardError tells the rest.
uint64_t WriteFully(int fd, const void* buffer, uint64_t count, bool& hardError) {
  uint64_t done = 0;
  hardError = false;
  while (done < count) {
    ssize_t n = write(fd, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      hardError = errno != ENOSPC && errno != EDQUOT && errno != EFBIG;
      break;
    }
    if (n == 0) break;
    done += uint64_t(n);
  }
  return done;
}

}  // namespace

// ---- numbered input/output errors ----

void SetConsoleSink(void (*sink)(std::string_view kamenickyLine)) { ConsoleSink = sink; }

void FailIo(int code, std::string_view what, std::string_view dosName) {
  std::string line = "Runtime error " + std::to_string(code) + ": ";
  line += Meaning(code);
  line += " (";
  line += what;
  line += " \"";
  line += dosName;
  line += "\")";
  if (ConsoleSink) {
    ConsoleSink(line);
  } else {
    PrintConsoleLine(KamenickyToUtf8(line));
  }
  throw ProgramEnd{code};
}

// ---- File ----

File::~File() { CloseSilently(); }

void File::CloseSilently() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void File::RequireOpen(std::string_view what) const {
  if (fd_ < 0) FailIo(103, what, name_);
}

void File::Reset(std::string_view name, uint32_t recordSize) {
  CloseSilently();
  name_ = std::string(name);
  recordSize_ = recordSize ? recordSize : 1;
  if (int code = OpenForReading(name, fd_)) FailIo(code, "open", name);
}

void File::Rewrite(std::string_view name, uint32_t recordSize) {
  CloseSilently();
  name_ = std::string(name);
  recordSize_ = recordSize ? recordSize : 1;
  if (int code = OpenForWriting(name, fd_)) FailIo(code, "create", name);
}

void File::Read(void* buffer, uint32_t records) {
  RequireOpen("read");
  uint64_t want = uint64_t(records) * recordSize_;
  if (ReadFully(fd_, buffer, want) != int64_t(want)) FailIo(100, "read", name_);
}

uint32_t File::BlockRead(void* buffer, uint32_t records) {
  RequireOpen("read");
  int64_t got = ReadFully(fd_, buffer, uint64_t(records) * recordSize_);
  if (got < 0) FailIo(100, "read", name_);
  return uint32_t(uint64_t(got) / recordSize_);
}

void File::Write(const void* buffer, uint32_t records) {
  RequireOpen("write");
  uint64_t want = uint64_t(records) * recordSize_;
  bool hardError;
  if (WriteFully(fd_, buffer, want, hardError) != want) FailIo(101, "write", name_);
}

uint32_t File::BlockWrite(const void* buffer, uint32_t records) {
  RequireOpen("write");
  bool hardError;
  uint64_t done = WriteFully(fd_, buffer, uint64_t(records) * recordSize_, hardError);
  if (hardError) FailIo(101, "write", name_);
  return uint32_t(done / recordSize_);
}

void File::Seek(uint32_t record) {
  RequireOpen("seek");
  if (lseek(fd_, off_t(record) * recordSize_, SEEK_SET) < 0) FailIo(100, "seek", name_);
}

uint64_t File::Size() {
  RequireOpen("size");
  struct stat st;
  if (fstat(fd_, &st) != 0) FailIo(100, "size", name_);
  return uint64_t(st.st_size) / recordSize_;
}

bool File::Eof() {
  RequireOpen("eof");
  struct stat st;
  off_t pos = lseek(fd_, 0, SEEK_CUR);
  if (pos < 0 || fstat(fd_, &st) != 0) FailIo(100, "eof", name_);
  return pos >= st.st_size;
}

void File::Flush() {
  RequireOpen("flush");
  if (!SyncToDisk(fd_)) FailIo(101, "flush", name_);
}

void File::Close() {
  RequireOpen("close");
  int result = close(fd_);
  fd_ = -1;
  if (result != 0 && errno != EINTR) FailIo(101, "close", name_);
}

void File::ReplaceFile(std::string_view tempName, std::string_view finalName) {
  auto from = ResolveHost(tempName), to = ResolveHost(finalName);
  if (!from || !to) FailIo(101, "rename", finalName);
  if (rename(from->c_str(), to->c_str()) != 0) {
    bool denied = errno == EACCES || errno == EPERM || errno == EROFS || errno == EISDIR ||
                  errno == ENOTEMPTY || errno == EBUSY;
    FailIo(denied ? 5 : 101, "rename", finalName);
  }
  if (!SyncFolderOf(*to)) FailIo(101, "flush", finalName);
}

void File::WriteWhole(std::string_view name, const void* bytes, uint32_t size) {
  auto host = ResolveHost(name);
  if (!host) FailIo(3, "create", name);
  // The file it replaces keeps its permission bits; one that DOS would call read-only, a
  // directory or a device is not replaced at all. A new file gets 0644 whatever the umask.
  WholeFileWay way{.mode = 0644, .useUmask = false, .replace = true};
  struct stat old;
  if (lstat(host->c_str(), &old) == 0) {
    struct stat target = old;
    if (S_ISLNK(old.st_mode) && stat(host->c_str(), &target) != 0) target = old;  // a dangling link
    if (!S_ISLNK(target.st_mode) && !S_ISREG(target.st_mode)) FailIo(5, "create", name);
    if (S_ISREG(target.st_mode)) {
      if (IsReadOnly(target)) FailIo(5, "create", name);
      way.mode = target.st_mode & 0777;
    }
  } else if (!ParentIsDirectory(*host)) {
    FailIo(3, "create", name);
  }
  const WholeFileError result = WriteWholeFileSafely(*host, bytes, size, way);
  if (result.error == 0) return;
  switch (result.step) {
    case WriteStep::Create: {
      int code;
      switch (result.error) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: code = 3; break;
        case EMFILE:
        case ENFILE: code = 4; break;
        case ENOSPC:
        case EDQUOT: code = 101; break;
        default: code = 5;
      }
      FailIo(code, "create", name);
    }
    case WriteStep::Write: FailIo(101, "write", name);
    case WriteStep::Flush: FailIo(101, "flush", name);
    case WriteStep::Close: FailIo(101, "close", name);
    case WriteStep::Rename: {
      const int e = result.error;
      const bool denied = e == EACCES || e == EPERM || e == EROFS || e == EISDIR || e == ENOTEMPTY || e == EBUSY;
      FailIo(denied ? 5 : 101, "rename", name);
    }
    case WriteStep::FlushFolder: FailIo(101, "flush", name);  // the new file is in place
  }
}

// ---- FileLock ----

FileLock::FileLock(std::string_view name) {
  auto host = ResolveHost(name);
  if (!host) return;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    struct stat st;
    const bool exists = lstat(host->c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return;
    const int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = RetryInterrupted(
        [&] { return exists ? open(host->c_str(), flags) : open(host->c_str(), flags | O_CREAT | O_EXCL, 0644); });
    if (fd < 0) {
      if (errno == ENOENT || errno == EEXIST) continue;  // removed or made meanwhile: look again
      return;
    }
    if (!exists) fchmod(fd, 0644);  // as every file the program makes
    struct stat locked, named;
    if (fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode) ||
        RetryInterrupted([&] { return flock(fd, LOCK_EX); }) != 0) {
      close(fd);
      return;
    }
    // Another program may have replaced or removed the file while this one waited: its
    // lock is then on a file that no one else locks, and the lock is taken anew.
    if (lstat(host->c_str(), &named) == 0 && named.st_dev == locked.st_dev && named.st_ino == locked.st_ino) {
      fd_ = fd;
      created_ = !exists;
      host_ = *host;
      return;
    }
    close(fd);
  }
}

FileLock::~FileLock() {
  if (fd_ < 0) return;
  // The empty file made for the lock goes again if nothing was written in its place.
  struct stat locked, named;
  if (created_ && fstat(fd_, &locked) == 0 && locked.st_size == 0 && lstat(host_.c_str(), &named) == 0 &&
      named.st_dev == locked.st_dev && named.st_ino == locked.st_ino)
    unlink(host_.c_str());
  close(fd_);
}

// ---- TextFile ----

TextFile::~TextFile() { CloseSilently(); }

void TextFile::CloseSilently() {
  if (fd_ < 0) return;
  if (mode_ == Mode::Output) FlushOutput();
  close(fd_);
  fd_ = -1;
  mode_ = Mode::Closed;
  buffer_.clear();
}

void TextFile::Require(Mode mode, std::string_view what) {
  if (mode_ == Mode::Closed) FailIo(103, what, name_);
  // Reading a file opened for writing and the other way round: DOS's 104 and 105.
  if (mode_ != mode) FailIo(mode == Mode::Input ? 104 : 105, what, name_);
}

void TextFile::Reset(std::string_view name) {
  CloseSilently();
  name_ = std::string(name);
  buffer_.clear();
  pos_ = 0;
  atEnd_ = false;
  readLeft_ = kTextReadLimit;
  if (int code = OpenForReading(name, fd_)) FailIo(code, "open", name);
  mode_ = Mode::Input;
}

void TextFile::Rewrite(std::string_view name) {
  CloseSilently();
  name_ = std::string(name);
  buffer_.clear();
  pos_ = 0;
  atEnd_ = false;
  if (int code = OpenForWriting(name, fd_)) FailIo(code, "create", name);
  mode_ = Mode::Output;
}

int TextFile::Peek() {
  if (pos_ < buffer_.size()) return uint8_t(buffer_[pos_]);
  if (atEnd_) return -1;
  if (readLeft_ == 0) {
    atEnd_ = true;
    return -1;
  }
  buffer_.resize(size_t(std::min<uint64_t>(kTextBufferSize, readLeft_)));
  pos_ = 0;
  ssize_t n = RetryInterrupted([&] { return read(fd_, buffer_.data(), buffer_.size()); });
  if (n < 0) {
    buffer_.clear();
    FailIo(100, "read", name_);
  }
  buffer_.resize(size_t(n));
  readLeft_ -= uint64_t(n);
  if (n == 0) {
    atEnd_ = true;
    return -1;
  }
  return uint8_t(buffer_[0]);
}

bool TextFile::Eof() {
  Require(Mode::Input, "eof");
  int c = Peek();
  return c < 0 || c == kCtrlZ;
}

std::string TextFile::ReadLine(size_t capacity) {
  Require(Mode::Input, "read");
  std::string line;
  for (;;) {
    int c = Peek();
    if (c < 0 || c == kCtrlZ) break;  // the text has ended; the Ctrl-Z stays unread
    ++pos_;
    if (c == '\n') break;
    if (c == '\r') {
      if (Peek() == '\n') ++pos_;
      break;
    }
    if (line.size() < capacity) line += char(c);
  }
  return line;
}

int32_t TextFile::ReadInt() {
  Require(Mode::Input, "read");
  if (Eof()) return 0;
  std::string line = ReadLine(kTextBufferSize);
  size_t begin = line.find_first_not_of(" \t");
  size_t end = begin == std::string::npos ? begin : line.find_first_of(" \t", begin);
  int32_t value = 0;
  if (begin == std::string::npos ||
      !TryParseInt(std::string_view(line).substr(begin, end == std::string::npos ? end : end - begin),
                   value))
    FailIo(106, "read", name_);
  return value;
}

void TextFile::WriteLine(std::string_view line) {
  Require(Mode::Output, "write");
  buffer_.insert(buffer_.end(), line.begin(), line.end());
  buffer_.push_back('\r');
  buffer_.push_back('\n');
  if (buffer_.size() >= kTextBufferSize && !FlushOutput()) FailIo(101, "write", name_);
}

bool TextFile::FlushOutput() {
  bool hardError;
  bool complete = WriteFully(fd_, buffer_.data(), buffer_.size(), hardError) == buffer_.size();
  buffer_.clear();
  return complete;
}

void TextFile::Close() {
  if (mode_ == Mode::Closed) FailIo(103, "close", name_);
  bool written = mode_ != Mode::Output || FlushOutput();
  int result = close(fd_);
  fd_ = -1;
  mode_ = Mode::Closed;
  buffer_.clear();
  if (!written) FailIo(101, "write", name_);
  if (result != 0 && errno != EINTR) FailIo(101, "close", name_);
}

bool TryParseInt(std::string_view text, int32_t& value) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return false;
  size_t end = text.find_last_not_of(" \t") + 1;
  text = text.substr(begin, end - begin);
  bool negative = text[0] == '-';
  if (text[0] == '-' || text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  int64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > int64_t(INT32_MAX) + 1) return false;
  }
  if (!negative && magnitude > INT32_MAX) return false;
  value = int32_t(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace platform::dos
