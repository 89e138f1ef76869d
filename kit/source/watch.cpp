// The source watch on inotify: one watch a folder, added for new folders as they appear.
#include "kit/source/watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>

namespace kit {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kFolderEvents = IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                   IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// A burst of events ends after this much quiet.
constexpr int kQuietMs = 200;
// A burst that never goes quiet (a file written on and on) is reported after this.
constexpr auto kLongestBurst = std::chrono::seconds(2);

// Hidden names (an editor's swap file, .git) and backups (name~) are no part of a source.
bool Ignored(const char* name) {
  const size_t n = std::strlen(name);
  return n == 0 || name[0] == '.' || name[n - 1] == '~';
}

class Inotify {
 public:
  Inotify() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~Inotify() {
    if (fd_ >= 0) ::close(fd_);
  }
  Inotify(const Inotify&) = delete;
  Inotify& operator=(const Inotify&) = delete;
  int Fd() const { return fd_; }

  // Watches dir and every folder below it (not through links); false when dir itself
  // cannot be watched.
  int AddTree(const std::string& dir) {
    const int wd = Add(dir);
    if (wd < 0) return wd;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
      std::error_code tc;
      if (!it->is_directory(tc) || it->is_symlink(tc)) continue;
      if (Ignored(it->path().filename().c_str()))
        it.disable_recursion_pending();  // .git, say
      else
        Add(it->path().string());
    }
    return wd;
  }
  void Forget(int wd) { folders_.erase(wd); }
  const std::string* Folder(int wd) const {
    const auto it = folders_.find(wd);
    return it == folders_.end() ? nullptr : &it->second;
  }

 private:
  int Add(const std::string& dir) {
    const int wd = ::inotify_add_watch(fd_, dir.c_str(), kFolderEvents);
    if (wd >= 0) folders_[wd] = dir;
    return wd;
  }
  int fd_;
  std::map<int, std::string> folders_;  // by watch descriptor
};

enum class Drained { Nothing, Changed, SourceGone };

// Reads every event waiting; adds watches for new folders.
Drained Drain(Inotify& in, int rootWd) {
  alignas(inotify_event) char buffer[16384];
  Drained result = Drained::Nothing;
  for (;;) {
    const ssize_t got = ::read(in.Fd(), buffer, sizeof buffer);
    if (got <= 0) break;  // EAGAIN: nothing more for now
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      at += ssize_t(sizeof(inotify_event) + e->len);
      if (e->mask & IN_Q_OVERFLOW) {
        result = std::max(result, Drained::Changed);
        continue;
      }
      if (e->wd == rootWd && (e->mask & (IN_DELETE_SELF | IN_IGNORED))) return Drained::SourceGone;
      if (e->mask & IN_IGNORED) {
        in.Forget(e->wd);
        continue;
      }
      if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) continue;  // reported by the parent folder as well
      const char* name = e->len ? e->name : "";
      if (Ignored(name)) continue;
      if ((e->mask & IN_ISDIR) && (e->mask & (IN_CREATE | IN_MOVED_TO)))
        if (const std::string* parent = in.Folder(e->wd)) in.AddTree(*parent + "/" + name);
      result = std::max(result, Drained::Changed);
    }
  }
  return result;
}

}  // namespace

bool WatchSource(const std::string& src, int stopFd, const std::function<bool()>& onChange, std::string& error) {
  Inotify in;
  if (in.Fd() < 0) {
    error = std::string("cannot watch for changes: ") + std::strerror(errno);
    return false;
  }
  const int rootWd = in.AddTree(src);
  if (rootWd < 0) {
    error = std::string("cannot watch the folder: ") + std::strerror(errno);
    return false;
  }
  if (!onChange()) return true;
  pollfd fds[2] = {{in.Fd(), POLLIN, 0}, {stopFd, POLLIN, 0}};
  using Clock = std::chrono::steady_clock;
  bool pending = false;     // a change not yet reported
  Clock::time_point since;  // the first of them
  for (;;) {
    // Without a change waiting, sleep until one comes; with one, until the burst is over
    // (a burst that goes on is reported after kLongestBurst all the same).
    int timeout = -1;
    if (pending) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(since + kLongestBurst - Clock::now());
      timeout = int(std::clamp<long long>(left.count(), 0, kQuietMs));
    }
    const int ready = ::poll(fds, 2, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      error = std::string("cannot wait for changes: ") + std::strerror(errno);
      return false;
    }
    if (fds[1].revents) return true;
    if (ready > 0) {
      const Drained d = Drain(in, rootWd);
      if (d == Drained::SourceGone) {
        error = "the source folder was removed";
        return false;
      }
      if (d == Drained::Changed && !pending) pending = true, since = Clock::now();
    }
    if (pending && (ready == 0 || Clock::now() - since >= kLongestBurst)) {
      pending = false;
      if (!onChange()) return true;
    }
  }
}

}  // namespace kit
