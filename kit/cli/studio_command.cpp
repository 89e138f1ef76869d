// morvane-kit studio: the studio's server on a game source, until Ctrl+C or SIGTERM.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "kit/cli/commands.h"
#include "kit/cli/stop_signals.h"
#include "kit/source/build.h"
#include "kit/source/files.h"
#include "kit/studio/server.h"

namespace kit {

namespace {

namespace fs = std::filesystem;

// The program's full path when it is on PATH; "" otherwise.
std::string OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  for (size_t at = 0; at <= dirs.size();) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(at, end - at);
    at = end + 1;
    if (dir.empty()) continue;
    const std::string full = dir + "/" + program;
    if (::access(full.c_str(), X_OK) == 0) return full;
  }
  return {};
}

// Runs a program, its input and errors to /dev/null. wait: waits for it and returns its
// first line of output; else it runs on its own (its output thrown away too).
std::string RunQuietly(const std::string& program, const std::vector<std::string>& args, bool wait) {
  int fds[2] = {-1, -1};
  if (wait && ::pipe(fds) != 0) return {};
  // Made before the fork: the child of a process with threads does no more than exec.
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    // The grandchild runs the program, so that nothing waits for it (a browser may stay).
    if (!wait && ::fork() != 0) ::_exit(0);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(wait ? fds[1] : null, 1);
    ::dup2(null, 2);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  std::string out;
  if (wait) {
    ::close(fds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
    ::close(fds[0]);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (const size_t nl = out.find('\n'); nl != std::string::npos) out.resize(nl);
  return out;
}

// Where the studio keeps a game when it is given none: Morvane/my-game in the user's
// documents folder.
std::string DefaultSource() {
  std::string documents;
  if (const char* set = std::getenv("XDG_DOCUMENTS_DIR"); set && *set) documents = set;
  if (documents.empty()) {
    const std::string program = OnPath("xdg-user-dir");
    if (!program.empty()) documents = RunQuietly(program, {"DOCUMENTS"}, true);
  }
  if (documents.empty()) {
    const char* home = std::getenv("HOME");
    documents = std::string(home && *home ? home : ".") + "/Documents";
  }
  return (fs::path(documents) / "Morvane" / "my-game").string();
}

}  // namespace

int StudioCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  std::vector<std::string> pos;
  std::vector<std::pair<std::string, std::string>> opts;
  std::string error;
  if (!SplitArgs(args, {"--no-open"}, {"--port"}, pos, opts, error)) return Usage(err, error);
  if (pos.size() > 1) return Usage(err, "studio takes one source folder SRC");
  int port = 0;
  for (const auto& [name, value] : opts) {
    if (name != "--port") continue;
    char* end = nullptr;
    const long v = value.empty() ? -1 : std::strtol(value.c_str(), &end, 10);
    if (v < 0 || v > 65535 || *end) return Usage(err, "--port takes a number from 0 to 65535, not " + Quoted(value));
    port = int(v);
  }
  const std::string src = pos.empty() ? DefaultSource() : pos[0];
  // A new or empty folder starts as the game that new writes.
  std::error_code ec;
  const auto status = fs::symlink_status(src, ec);
  if (!fs::exists(status) || (fs::is_directory(status) && fs::is_empty(src, ec))) {
    const int made = NewCommand({src}, err, err);
    if (made != kExitOk) return made;
  }
  RequireSource(src);

  studio::StudioOptions options;
  options.src = src;
  options.port = port;
  // Absolute: a played session runs korvex in a folder of its own meanwhile.
  options.pageDir =
      fs::absolute(FolderBesideProgram("MORVANE_STUDIO_PAGE", {"../share/morvane/studio", "../../build-web/studio"}))
          .string();
  options.engineDir = fs::absolute(WebEngineFolder()).string();
  // The signals wait for the main thread in a descriptor: blocked before the server's
  // threads start, so that none of them takes one.
  StopSignals stop;
  if (stop.Fd() < 0) FailAs({src}, "studio-error", std::string("cannot wait for Ctrl+C: ") + std::strerror(errno));
  studio::Studio server(options);
  if (!server.Bind(error)) FailAs({src}, "studio-error", error);
  std::atomic<bool> served{false};
  std::thread serving([&] {
    server.Serve();
    served = true;
  });
  std::fprintf(out, "Studio: %s\n", server.Address().c_str());
  std::fflush(out);
  std::fprintf(err, "morvane-kit studio: serving the game source %s (Ctrl+C ends)\n", src.c_str());
  if (!HasOption(opts, "--no-open")) {
    const std::string opener = OnPath("xdg-open");
    if (opener.empty())
      std::fprintf(err, "morvane-kit studio: no xdg-open to open the browser with; open the address above\n");
    else
      RunQuietly(opener, {server.Address()}, false);
  }
  pollfd wait{stop.Fd(), POLLIN, 0};
  while (!served) {
    const int n = ::poll(&wait, 1, 200);
    if (n > 0 || (n < 0 && errno != EINTR)) break;
  }
  while (!served) {
    server.Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  serving.join();
  return kExitOk;
}

}  // namespace kit
