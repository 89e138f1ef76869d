// The studio's server: one cpp-httplib server on 127.0.0.1, a guard in front of every
// route (the Host header and the token), the page's and the engine's files, and the API
// over the source folder. The engine's state is process-wide, so whatever runs engine
// code (check, build, a played session) runs one at a time; the solver runs in a child
// process of its own, so that a long search holds nothing up.
#include "kit/studio/server.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "common/font.h"
#include "engine/core/flow.h"
#include "engine/layout.h"
#include "engine/stories/story_file.h"
#include "engine/world/constants.h"
#include "engine/world/formats.h"
#include "kit/analysis/check.h"
#include "kit/analysis/game.h"
#include "kit/analysis/play_test.h"
#include "kit/analysis/solve.h"
#include "kit/cli/commands.h"
#include "kit/cli/report.h"
#include "kit/output/web.h"
#include "kit/source/builder.h"
#include "kit/source/files.h"
#include "kit/source/pictures.h"
#include "kit/source/watch.h"
#include "kit/studio/session.h"
#include "kit/studio/source_files.h"
#include "kit/studio/toml_edit.h"
#include "kit/studio/toml_json.h"
#include "platform/codepage.h"

namespace kit::studio {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Returns 32 lowercase hex digits made from 16 bytes of the kernel's random source. Throws when
// the kernel gives none, so a studio never starts with a weaker or empty token of its own making.
std::string NewToken() {
  uint8_t bytes[16];
  size_t got = 0;
  // getrandom may return fewer bytes than asked, so each round fills the rest from `got` on. An
  // interrupted call is tried again and must be tested before the check below, which would take it
  // for a failure.
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error(std::string("no random numbers: ") + std::strerror(errno));
    got += size_t(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  // The high half of a byte goes first: 0xa7 becomes "a7". Hex digits need no escaping in a URL, a
  // header or HTML, and the token is put into all three.
  for (uint8_t b : bytes) token += kHex[b >> 4], token += kHex[b & 15];
  return token;
}

namespace {

// The longest time Events::Wait sleeps before it comes back with nothing, which makes EventStream
// send a keep-alive line.
constexpr auto kKeepAlive = std::chrono::seconds(15);

// Gathers every difference in `diff` without an early way out, so the time taken depends on the
// length of `a` and not on where the first wrong character stands. Allowed passes the request's
// token as `a` and the studio's as `b`. An empty `b` matches nothing, not even an empty `a`.
bool SameInConstantTime(const std::string& a, const std::string& b) {
  // A difference in length counts from the start, because the index into `b` wraps round: "abab"
  // against "ab" finds each character equal, yet 4 ^ 2 = 6 keeps the result false.
  unsigned diff = unsigned(a.size() ^ b.size());
  for (size_t i = 0; i < a.size(); ++i) diff |= unsigned(uint8_t(a[i]) ^ uint8_t(b[i % (b.empty() ? 1 : b.size())]));
  return diff == 0 && !b.empty();
}

// The type comes from the extension alone, in any case of letters. It has to be right for scripts
// and styles: Routes sends nosniff with each answer, and a browser then refuses a script or a
// stylesheet of another type.
std::string ContentType(const std::string& path) {
  static const std::map<std::string, std::string> types = {{".html", "text/html; charset=utf-8"},
                                                           {".js", "text/javascript; charset=utf-8"},
                                                           {".css", "text/css; charset=utf-8"},
                                                           {".json", "application/json"},
                                                           {".wasm", "application/wasm"},
                                                           {".png", "image/png"},
                                                           {".svg", "image/svg+xml"},
                                                           {".toml", "text/plain; charset=utf-8"},
                                                           {".txt", "text/plain; charset=utf-8"},
                                                           {".test", "text/plain; charset=utf-8"},
                                                           {".md", "text/plain; charset=utf-8"},
                                                           {".tar", "application/x-tar"},
                                                           {".map", "application/json"},
                                                           {".ico", "image/x-icon"}};
  const std::string ext = fs::path(path).extension().string();
  const auto it = types.find(Lower(ext));
  return it == types.end() ? "application/octet-stream" : it->second;
}

// Text that is not valid UTF-8 goes out with replacement characters. The library's default would
// throw from dump, and a file or message with one bad byte would cost the whole answer.
void SendJson(httplib::Response& res, const Json& body, int status = 200) {
  res.status = status;
  res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

void SendError(httplib::Response& res, int status, const std::string& message) {
  SendJson(res, {{"error", message}}, status);
}

// With `optional`, an empty body stands for {}, so a build or a search can be posted without one.
// A body that is there but does not parse is a 400 either way.
Json ParseBody(const httplib::Request& req, bool optional) {
  if (req.body.empty()) {
    if (optional) return Json::object();
    throw ApiError(400, "the request needs a JSON body");
  }
  try {
    return Json::parse(req.body);
  } catch (const Json::parse_error& e) {
    throw ApiError(400, std::string("the body is not JSON: ") + e.what());
  }
}

// Tests only that the parameter is there; the path itself is left to SourceFiles, which the
// handlers pass it to.
std::string PathParam(const httplib::Request& req) {
  if (!req.has_param("path")) throw ApiError(400, "the request names no path (?path=)");
  return req.get_param_value("path");
}

// A record of the kit's JSON form, its file named relative to the source folder.
Json RecordJson(const Diagnostic& d, const std::string& src, const char* severity = nullptr) {
  // With src "/g/src", "/g/src/a.toml" becomes "a.toml" and the folder itself becomes "".
  // "/g/src2/a.toml" stays whole, because the character after the prefix must be a slash.
  std::string file = d.file;
  if (file == src)
    file.clear();
  else if (file.size() > src.size() && file.compare(0, src.size(), src) == 0 && file[src.size()] == '/')
    file = file.substr(src.size() + 1);
  // A negative line or column goes out as 0. The severity follows the record's error flag unless
  // the caller names one.
  Json r = {{"file", file},
            {"line", std::max(d.line, 0)},
            {"column", std::max(d.column, 0)},
            {"severity", severity ? severity : (d.error ? "error" : "warning")},
            {"id", d.id},
            {"message", d.message}};
  if (!d.hint.empty()) r["hint"] = d.hint;
  return r;
}

// The summary has the keys of an ordinary record, with no file and position 0, so the page can
// show it by the same code. The hint key is left out when there is none, as in RecordJson.
Json SummaryJson(const std::string& message, const std::string& hint = {}) {
  Json r = {{"file", ""}, {"line", 0}, {"column", 0}, {"severity", "info"}, {"id", "summary"}, {"message", message}};
  if (!hint.empty()) r["hint"] = hint;
  return r;
}

Json RecordsJson(const std::vector<Diagnostic>& records, const std::string& src) {
  // Starting from an array and not from a default Json makes an empty list go out as [] and not as
  // null.
  Json list = Json::array();
  for (const auto& d : records) list.push_back(RecordJson(d, src));
  return list;
}

// Counts only records whose error flag is set, so warnings among them do not raise the number: two
// errors and a warning give "stopped at errors: 2 errors".
std::string StoppedAt(const std::vector<Diagnostic>& records) {
  int errors = 0;
  for (const auto& d : records) errors += d.error;
  return errors == 1 ? "stopped at an error: 1 error" : "stopped at errors: " + std::to_string(errors) + " errors";
}

// The changes that reach the page as events: each a list of changed files.
class Events {
 public:
  // Events stay in the log after they are sent. Each open stream reads at its own position, so one
  // page cannot take an event away from another.
  void Publish(std::vector<std::string> files) {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.push_back(std::move(files));
    changed_.notify_all();
  }
  // Final: from here on Wait returns false at once, even to a stream that has events left to read.
  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }
  // A new stream takes this as its position, so it gets only what is published later.
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_.size();
  }
  // Waits for the event after `seen` (true, with its files), a time out (true, nothing)
  // or the end (false).
  bool Wait(size_t& seen, std::optional<std::vector<std::string>>& files) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition is tested before sleeping, so a stream that fell behind gets its backlog
    // without a wait. With `seen` 3 and five events logged, two calls return events 3 and 4 at
    // once and the third sleeps.
    changed_.wait_for(lock, kKeepAlive, [&] { return stopped_ || log_.size() > seen; });
    if (stopped_) return false;
    files.reset();
    // The files are copied while the lock is held, since a later Publish may move the log's
    // storage. Only this branch moves `seen` on, so a time out skips no event.
    if (log_.size() > seen) files = log_[seen++];
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::vector<std::string>> log_;
  bool stopped_ = false;
};

// What the source's files are on the disk, to tell which ones a burst of changes touched.
using Snapshot = std::map<std::string, std::pair<fs::file_time_type, uintmax_t>>;

// A file that vanishes between the listing and these calls does not throw: with an error code they
// return fixed failure values. Such a stamp differs from the real one taken before, so the file
// still shows as changed.
Snapshot Take(const SourceFiles& files) {
  Snapshot s;
  std::error_code ec;
  for (const auto& name : files.List()) {
    const fs::path p = fs::path(files.Root()) / name;
    s[name] = {fs::last_write_time(p, ec), fs::file_size(p, ec)};
  }
  return s;
}

// Finds new, altered and removed files. With a and b before, and an altered b and a new c after,
// the first loop gives b and c, the second adds a, and the sort puts them in order. No name comes
// twice, as the second loop takes only names missing from `after`.
std::vector<std::string> Changed(const Snapshot& before, const Snapshot& after) {
  std::vector<std::string> changed;
  for (const auto& [name, stamp] : after) {
    const auto it = before.find(name);
    if (it == before.end() || it->second != stamp) changed.push_back(name);
  }
  for (const auto& [name, stamp] : before)
    if (!after.count(name)) changed.push_back(name);
  std::sort(changed.begin(), changed.end());
  return changed;
}

// The site's index.html with ?token= added to its relative src and href references.
std::string WithTokenInReferences(const std::string& html, const std::string& token) {
  // A browser fetches what src and href name without any header of the page's own, so the token
  // has to travel in the URL, where Allowed also looks. For example "a.js" becomes "a.js?token=T"
  // and "a.js?v=1" becomes "a.js?v=1&token=T".
  std::string out;
  size_t at = 0;
  while (true) {
    size_t best = std::string::npos, length = 0;
    // Picks whichever attribute comes first after `at`. Not found is npos, the largest size_t, so
    // it never wins the comparison.
    for (const char* attr : {"src=\"", "href=\""}) {
      const size_t found = html.find(attr, at);
      if (found < best) best = found, length = std::strlen(attr);
    }
    if (best == std::string::npos) break;
    const size_t start = best + length, end = html.find('"', start);
    // A value whose quote is never closed ends the search; the text from `at` on is then copied
    // unchanged by the return.
    if (end == std::string::npos) break;
    std::string url = html.substr(start, end - start);
    // Only relative references get the token. One with a scheme has a colon and one to another
    // host without a scheme starts with a slash, so the token is not sent to other servers.
    const bool relative = !url.empty() && url.find(':') == std::string::npos && url[0] != '/' && url[0] != '#';
    if (relative) url += (url.find('?') == std::string::npos ? "?token=" : "&token=") + token;
    out += html.substr(at, start - at) + url;
    // Goes on at the closing quote, which is copied with the next piece.
    at = end;
  }
  return out + html.substr(at);
}

}  // namespace

// The state behind Studio, used by the server's pool threads, the watcher thread and whoever calls
// Stop. `engine` is held through a whole check, build or session test. `buildMutex` guards
// lastDisk, built, buildCount and replay, and `searchesMutex` guards searches.
struct Studio::Impl {
  StudioOptions options;
  SourceFiles files;
  httplib::Server server;
  std::string src;  // the source folder's real path
  int port = 0;
  std::mutex engine;  // engine code runs one at a time
  Events events;

  // The last build: its disk folder (the studio's own temporary folder), its files.
  TempFolder builds{"studio"};
  // When both locks are held, `engine` is taken first, as Build does. A method that takes them the
  // other way round could deadlock with it.
  std::mutex buildMutex;
  FileSet lastDisk;
  bool built = false;
  int buildCount = 0;
  std::string replay;  // the input script the play pane replays

  // The searches running in child processes, ended when the studio stops.
  std::mutex searchesMutex;
  std::set<pid_t> searches;

  std::thread watcher;
  std::promise<void> watching;  // kept once the watch is set up (or could not be)
  // Stop writes to end 1, and WatchSource polls end 0. Both stay -1 until Bind makes the pipe,
  // which Stop and the destructor check for.
  int stopPipe[2] = {-1, -1};
  // Set once, by the first Stop, and never cleared: a stopped studio cannot serve again.
  std::atomic<bool> stopping{false};

  // Members are built in the order they are declared: options, files, src. The folder is therefore
  // read from `options`, since `o` has been moved from by then, and src needs files to exist
  // already.
  explicit Impl(StudioOptions o) : options(std::move(o)), files(options.src), src(files.Root()) {
    if (options.token.empty()) options.token = NewToken();
  }

  std::string DiskFolder() const { return JoinPath(builds.Path(), "disk"); }

  // ---- the guard ----
  bool Allowed(const httplib::Request& req) const {
    const std::string host = req.get_header_value("Host");
    const std::string portText = ":" + std::to_string(port);
    if (host != "127.0.0.1" + portText && host != "localhost" + portText) return false;
    // The header decides whenever it is present, even if empty. The query parameter serves
    // requests that cannot set a header, such as a script reference or an event stream.
    const std::string token =
        req.has_header("X-Morvane-Token") ? req.get_header_value("X-Morvane-Token") : req.get_param_value("token");
    return SameInConstantTime(token, options.token);
  }

  // Runs an API handler: its ApiError and the kit's errors become answers.
  template <class F>
  void Api(httplib::Response& res, F&& handler) {
    // Handlers report failure by throwing, and locks they hold as guards are released before the
    // answer is written. The two specific types come before std::exception, so that ApiError keeps
    // its own status and SourceError answers 400 with its diagnostic line. Other standard
    // exceptions become 500.
    try {
      handler();
    } catch (const ApiError& e) {
      SendError(res, e.status, e.what());
    } catch (const SourceError& e) {
      SendError(res, 400, e.ToDiagnostic().Line());
    } catch (const std::exception& e) {
      SendError(res, 500, e.what());
    }
  }

  // ---- static files ----
  // A file of the page or the engine, with its ETag (a browser that has it gets 304).
  void ServeFile(const httplib::Request& req, httplib::Response& res, const std::string& name,
                 const std::string& bytes) {
    const std::string etag = ETagOf(bytes);
    res.set_header("ETag", etag);
    // Compares the header as one string, so a list of tags does not match and simply gets the full
    // file. The file is read and its tag computed each time; a 304 saves only the sending.
    if (req.get_header_value("If-None-Match") == etag) {
      res.status = 304;
      return;
    }
    res.set_content(bytes, ContentType(name).c_str());
  }

  // Accepts a single path component, because the callers join the name onto a folder. Any ".." is
  // refused, even inside a name such as "a..b", and so are hidden names.
  static bool PlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos &&
           name[0] != '.';
  }

  void Page(const httplib::Request& req, httplib::Response& res, std::string name) {
    if (name.empty()) name = "index.html";
    if (!PlainName(name)) return SendError(res, 404, "no such file");
    auto bytes = ReadFile(JoinPath(options.pageDir, name));
    if (!bytes) return SendError(res, 404, "no such file: " + name);
    if (name == "index.html") {
      // 17 is the length of the placeholder, and every occurrence is replaced. This is how the
      // page's own code learns the token it must send with its requests.
      for (size_t at = bytes->find("__MORVANE_TOKEN__"); at != std::string::npos;
           at = bytes->find("__MORVANE_TOKEN__", at))
        bytes->replace(at, 17, options.token);
      // The page now holds the token of this run. A copy kept by the browser could bring an old
      // token into a later run, so it is neither stored nor given an ETag.
      res.set_header("Cache-Control", "no-store");
      res.set_content(*bytes, ContentType(name).c_str());
      return;
    }
    ServeFile(req, res, name, *bytes);
  }

  void Play(const httplib::Request& req, httplib::Response& res, const std::string& name) {
    if (!PlainName(name)) return SendError(res, 404, "no such file");
    // Set before anything else so that it covers the errors and the two names made from memory,
    // which change with each build or replay. Engine files drop it again further down.
    res.set_header("Cache-Control", "no-store");
    if (name == "game.tar") {
      // Held while the archive is made, so that a build finishing meanwhile cannot replace the
      // files halfway through.
      std::lock_guard<std::mutex> lock(buildMutex);
      if (!built) return SendError(res, 404, "nothing is built yet (POST /api/build)");
      res.set_content(TarOf(lastDisk, "the studio's disk"), "application/x-tar");
      return;
    }
    if (name == "input.txt") {
      std::lock_guard<std::mutex> lock(buildMutex);
      res.set_content(replay, "text/plain; charset=utf-8");
      return;
    }
    auto bytes = ReadFile(JoinPath(options.engineDir, name));
    if (!bytes) return SendError(res, 404, "no such file of the browser engine: " + name + " (run ./web)");
    if (name == "index.html") {
      // The engine's page loads its parts by relative references, which would be refused without
      // the token. Like the studio's page it contains the token and so keeps no-store.
      res.set_content(WithTokenInReferences(*bytes, options.token), ContentType(name).c_str());
      return;
    }
    // With no-store in place the browser would keep no copy, and the ETag that ServeFile sends
    // would never come back.
    res.headers.erase("Cache-Control");
    ServeFile(req, res, name, *bytes);
  }

  // ---- the API ----
  void Files(httplib::Response& res) { SendJson(res, {{"files", files.List()}}); }

  void GetFile(const httplib::Request& req, httplib::Response& res) {
    const std::string path = PathParam(req);
    const auto bytes = files.Read(path);
    if (!bytes) throw ApiError(404, "no such file: " + path);
    // The page hands this tag back as If-Match when it saves, and PutFile compares it with the
    // file as it is then.
    res.set_header("ETag", ETagOf(*bytes));
    res.set_content(*bytes, ContentType(path).c_str());
  }

  void PutFile(const httplib::Request& req, httplib::Response& res) {
    const std::string path = PathParam(req);
    files.Resolve(path);  // a bad path is refused before anything else is looked at
    // Without If-Match the file is written whatever it holds now.
    if (req.has_header("If-Match")) {
      // A file that is gone counts as changed: saving it with an old tag gives 409 and does not
      // bring it back unasked.
      const auto now = files.Read(path);
      if (!now || ETagOf(*now) != req.get_header_value("If-Match"))
        throw ApiError(409, path + " changed since it was read");
    }
    // The new tag goes back with the answer, so the page can save again without reading the file
    // first.
    SendJson(res, {{"ok", true}, {"etag", files.Write(path, req.body)}});
  }

  void DeleteFile(const httplib::Request& req, httplib::Response& res) {
    const std::string path = PathParam(req);
    if (!files.Remove(path)) throw ApiError(404, "no such file: " + path);
    SendJson(res, {{"ok", true}});
  }

  void Toml(const httplib::Request& req, httplib::Response& res) {
    const std::string path = PathParam(req);
    const auto text = files.Read(path);
    if (!text) throw ApiError(404, "no such file: " + path);
    // Caught here and not in Api, whose 400 carries just a line of text: this answer has status
    // 200 and gives the line and column as numbers for the editor to point at.
    try {
      CheckTomlLimits(*text, path);
    } catch (const SourceError& e) {
      return SendJson(res, {{"error", e.what()}, {"line", e.where.line}, {"column", e.where.column}});
    }
    SendJson(res, TomlAsJson(*text));
  }

  void Edit(const httplib::Request& req, httplib::Response& res) {
    const Json body = ParseBody(req, false);
    if (!body.contains("path") || !body["path"].is_string()) throw ApiError(400, "edit needs a path");
    if (!body.contains("ops")) throw ApiError(400, "edit needs ops");
    const std::string path = body["path"].get<std::string>();
    const auto before = files.Read(path);
    if (!before) throw ApiError(404, "no such file: " + path);
    // Nothing is written until the whole edit has succeeded. If EditToml throws, the file stays as
    // it was.
    const std::string after = EditToml(*before, body["ops"]);
    const std::string etag = files.Write(path, after);
    SendJson(res, {{"ok", true}, {"before", *before}, {"after", after}, {"etag", etag}});
  }

  void Check(httplib::Response& res) {
    // Held to the end of the check, so a request that comes during a build waits for it.
    std::lock_guard<std::mutex> lock(engine);
    Json answer;
    try {
      const LoadedGame game = LoadGame(src);
      const CheckResult r = CheckGame(game);
      const CheckStatistics& s = r.statistics;
      answer = {{"diagnostics", RecordsJson(r.found.All(), src)},
                {"summary", SummaryJson(r.summary)},
                {"statistics",
                 {{"errors", r.errors},
                  {"warnings", r.warnings},
                  {"places_reachable", s.placesReachable},
                  {"places_named", s.placesNamed},
                  {"items", s.items},
                  {"rules", s.rules},
                  {"single_rules", s.singleRules},
                  {"pair_rules", s.pairRules},
                  {"messages_used", s.messagesUsed},
                  {"messages", s.messages},
                  {"location_pictures", s.locationPictures}}}};
    } catch (const SourceError& e) {
      // A source that does not load is still a normal answer with status 200. It has the same
      // three keys as a finished check, with an empty statistics object.
      const auto records = RecordsOf(e);
      answer = {{"diagnostics", RecordsJson(records, src)},
                {"summary", SummaryJson(StoppedAt(records))},
                {"statistics", Json::object()}};
    }
    SendJson(res, answer);
  }

  // The place or item a request names: a key of the source or a name as the board shows it.
  template <size_t N>
  static int Numbered(const std::array<std::string, N>& keys, const std::function<std::string(int)>& shown,
                      const std::string& wanted, int first, int last) {
    // Keys are tried over the whole range before any shown name, so an exact key wins even when
    // another entry's name folds to the same text. Keys are indexed by the number itself; 0 is
    // free to mean not found because the callers start at 1.
    for (int n = first; n <= last; ++n)
      if (size_t(n) < keys.size() && keys[size_t(n)] == wanted) return n;
    const std::string folded = FoldName(wanted);
    // An entry with no name is passed over, so it cannot match a text that folds to nothing.
    for (int n = first; n <= last; ++n)
      if (!shown(n).empty() && FoldName(shown(n)) == folded) return n;
    return 0;
  }

  // Builds the source and keeps the result for the play pane. With "from" it also writes a saved
  // story that starts at a chosen place with chosen items. lastDisk is replaced only at the end,
  // so a build that fails leaves the pane with the previous one.
  void Build(const httplib::Request& req, httplib::Response& res) {
    const Json body = ParseBody(req, true);
    std::lock_guard<std::mutex> lock(engine);
    BuiltGame game;
    try {
      BuildInto(src, DiskFolder(), BuildOptions{}, true, &game, nullptr);
    } catch (const SourceError& e) {
      // Errors in the source are an expected result and answer with status 200 and ok false; the
      // 4xx codes are for requests that make no sense.
      return SendJson(res, {{"ok", false}, {"diagnostics", RecordsJson(RecordsOf(e), src)}});
    }
    Json answer = {{"ok", true}};
    if (body.contains("from") && body["from"].is_object()) {
      const Json& from = body["from"];
      const auto tables = GameTables(game.files);
      // Places and items are numbered from 1 but their name tables start at 0, hence n - 1. The
      // names are in the game's Kamenický code page and must become UTF-8 to be compared with the
      // request's text.
      const auto place = Numbered(
          game.names.places, [&](int n) { return platform::KamenickyToUtf8(tables->PlaceNames[size_t(n - 1)]); },
          from.value("place", ""), 1, world::kPlaceCount);
      if (!place) throw ApiError(400, "no place is called " + Quoted(from.value("place", "")));
      std::vector<world::ItemId> items;
      for (const auto& item : from.value("items", Json::array())) {
        const std::string wanted = item.is_string() ? item.get<std::string>() : "";
        const int n = Numbered(
            game.names.items,
            [&](int i) {
              const auto& name = tables->ItemNames[size_t(i - 1)];
              // Not every item number has a name. The empty string makes Numbered skip it.
              return name ? platform::KamenickyToUtf8(*name) : std::string();
            },
            wanted, 1, world::kItemCount);
        if (!n) throw ApiError(400, "no item is called " + Quoted(wanted));
        items.push_back(world::ItemId(n));
      }
      world::WorldState w;
      if (!StartMap(game.files, w)) throw ApiError(400, "the game has no start map");
      // A missing seed means 1, the same default as in Solve and SessionTest, so that the three
      // agree unless the page says otherwise.
      w.CodeFlags = core::CodeFlagsOfSeed(body.value("seed", 1u));
      std::string error;
      // Place numbers run row by row; the map's index goes column by column.
      const world::Place at = world::PlaceToCell(place);
      if (!FromWorld(w, size_t(world::MapIndex(at)), items, error)) throw ApiError(400, error);
      const stories::StoryBytes story = stories::EncodeStory(w);
      // The story uses the slot numbered kStorySlotCount. The same number goes back as load_slot,
      // so the page knows which story to load.
      const int slot = stories::kStorySlotCount;
      const std::string name = stories::StoryFileName(slot);
      const std::string bytes(reinterpret_cast<const char*>(story.data()), story.size());
      // The story goes both into the file set, from which Play makes game.tar, and into the
      // folder, so that the two hold the same game.
      game.files.Put(name, bytes);
      WriteFileAtomically(JoinPath(DiskFolder(), name), bytes);
      answer["load_slot"] = slot;
    }
    {
      // Taken while `engine` is still held, but only for the hand-over, so Play and Replay are not
      // kept waiting through the build itself.
      std::lock_guard<std::mutex> b(buildMutex);
      lastDisk = game.files;
      built = true;
      // The number rises only with a finished build, so the page can tell a new game from the one
      // it already plays.
      answer["build"] = ++buildCount;
    }
    answer["files"] = game.files.Files().size();
    SendJson(res, answer);
  }

  // Runs without the `engine` lock, since the engine code works in the child. The request keeps
  // one pool thread until the search ends.
  void Solve(const httplib::Request& req, httplib::Response& res) {
    const Json body = ParseBody(req, true);
    std::string budget = "10s";  // the studio's search: long enough for a game, short enough to wait for
    if (body.contains("budget")) {
      const Json& b = body["budget"];
      // A budget may come as a number or as text: 5000 is dumped as "5000", while "5s" is taken
      // without its JSON quotes.
      budget = b.is_string() ? b.get<std::string>() : b.dump();
      // The parsed value is thrown away; parsing serves to refuse a bad budget with a clear 400.
      // The child's own complaint would be lost, as its error output goes to /dev/null.
      SolveOptions check;
      if (!ParseBudget(budget, check)) throw ApiError(400, "a budget is a number of states or a time as 5s, 2m");
    }
    const std::string seed = std::to_string(body.value("seed", 1u));
    // The search runs as the kit's solve command in a process of its own: the server
    // answers other requests meanwhile, the search's memory is its own, and a stop of the
    // studio ends it.
    std::error_code ec;
    // The link names the program that is running now, so the search uses the same build of the
    // kit, whatever the current folder or PATH.
    const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec) throw ApiError(500, "cannot find the kit's program to search with");
    const std::vector<std::string> args = {self, "solve", src, "--format", "json", "--budget", budget, "--seed", seed};
    std::vector<char*> argv;
    // argv only points into `args`, which must stay unchanged until the spawn. The cast suits the
    // old signature; posix_spawn does not write to the strings.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    // Close-on-exec matters because requests run in parallel: a second search started now would
    // otherwise inherit this write end, and the read below would not see the end of output until
    // that search finished too.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw ApiError(500, "cannot start the search");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The copy made on descriptor 1 does not carry the close-on-exec flag, so it alone stays open
    // in the child.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A child inherits the signal mask of the thread that starts it. The empty mask lets signals
    // such as an interrupt reach the search even if this thread blocks them.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t child = -1;
    // posix_spawn returns the error number and need not set errno, so the message is made from
    // `spawned`.
    const int spawned = ::posix_spawn(&child, self.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(fds[1]);
    if (spawned != 0) {
      ::close(fds[0]);
      throw ApiError(500, std::string("cannot start the search: ") + std::strerror(spawned));
    }
    {
      // Stop sets `stopping` before it takes this lock. So either its loop finds the child in the
      // set, or the test here sees the flag; no search slips between the two.
      std::lock_guard<std::mutex> lock(searchesMutex);
      searches.insert(child);
      // A stop that came first does not wait for this search either.
      if (stopping) ::kill(child, SIGKILL);
    }
    // The output ends when the last write end closes. The parent has closed its own already, so
    // that happens when the child exits or is killed.
    std::string text;
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      text.append(buffer, size_t(n));
    }
    ::close(fds[0]);
    // Collects the ended child, which would otherwise remain as a zombie. Its status is not looked
    // at: SolveAnswer judges by the text.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    {
      std::lock_guard<std::mutex> lock(searchesMutex);
      searches.erase(child);
    }
    // A search killed by Stop leaves no summary line, and SolveAnswer turns that into a 500.
    SendJson(res, SolveAnswer(text));
  }

  // The solve command's JSON Lines as the page takes them: the records, the summary, the
  // winning way and each dead end's way as lists of steps (from the lines "1. Vezmi klíč;
  // walk north to Náves (5, 7); 2. ..." that the records hold).
  Json SolveAnswer(const std::string& text) const {
    // The summary stays null until its line is found, which tells a finished search from one that
    // broke off.
    Json records = Json::array(), summary;
    for (const std::string& line : Lines(text)) {
      // Parses without exceptions, so a line that is not JSON, such as one cut short by a kill, is
      // skipped and the records before it are kept.
      Json r = Json::parse(line, nullptr, false);
      if (r.is_discarded() || !r.is_object()) continue;
      r["file"] = RelativeFile(r.value("file", ""));
      if (r.value("id", "") == "summary")
        summary = r;
      else
        records.push_back(r);
    }
    if (summary.is_null()) throw ApiError(500, "the search ended without an answer");
    const auto way = [](std::string line) {
      Json steps = Json::array();
      // Each step runs to the next "; " or to the end of the line. After the last one `at` lies
      // past the end, which ends the loop.
      for (size_t at = 0; at < line.size();) {
        size_t end = line.find("; ", at);
        if (end == std::string::npos) end = line.size();
        std::string step = line.substr(at, end - at);
        at = end + 2;
        // "12. Vezmi klíč": the command without its number.
        const size_t digits = step.find_first_not_of("0123456789");
        // In "12. Vezmi klíč" the first non-digit is at 2 and ". " follows there, so 4 characters
        // go. A step without a number, such as "walk north to Náves (5, 7)", stays whole, and so
        // does one that is nothing but digits.
        if (digits > 0 && digits != std::string::npos && step.compare(digits, 2, ". ") == 0) step.erase(0, digits + 2);
        if (!step.empty()) steps.push_back(step);
      }
      return steps;
    };
    const std::string message = summary.value("message", "");
    // The win is recognised by the wording of the summary. Whoever changes those phrases in the
    // solve command must change them here, or a won game is shown without its way.
    const bool won = message.find("can be won in") != std::string::npos ||
                     message.find("the shortest win takes") != std::string::npos;
    Json deadEnds = Json::array();
    for (const auto& r : records) {
      if (r.value("id", "") != "dead-end") continue;
      std::string reason = r.value("message", "");
      // "dead end 2: the door is shut" becomes "the door is shut". A message without that opening
      // is kept as it is, even if it has a colon.
      if (const size_t colon = reason.find(": "); reason.rfind("dead end ", 0) == 0 && colon != std::string::npos)
        reason.erase(0, colon + 2);
      std::string hint = r.value("hint", "");
      // 7 is the length of "after: "; what is left is a list of steps that `way` can split.
      if (hint.rfind("after: ", 0) == 0) hint.erase(0, 7);
      deadEnds.push_back({{"reason", reason}, {"way", way(hint)}});
    }
    // win is null when no win was found, which differs from an empty list: that means a win whose
    // summary listed no steps.
    return {{"records", records},
            {"summary", summary},
            {"win", won ? way(summary.value("hint", "")) : Json(nullptr)},
            {"dead_ends", deadEnds}};
  }

  // A file the kit named, relative to the source folder ("" for the folder itself).
  std::string RelativeFile(const std::string& file) const {
    if (file == src) return "";
    if (file.size() > src.size() && file.compare(0, src.size(), src) == 0 && file[src.size()] == '/')
      return file.substr(src.size() + 1);
    return file;
  }

  // Empty lines are dropped, and a last line without a newline is still returned.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      if (end > at) lines.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return lines;
  }

  void Replay(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(buildMutex);
    // The script is kept as it came, and Play serves it as input.txt. An empty body clears it.
    replay = req.body;
    SendJson(res, {{"ok", true}});
  }

  void SessionTest(const httplib::Request& req, httplib::Response& res) {
    const Json body = ParseBody(req, false);
    if (!body.contains("script") || !body["script"].is_string()) throw ApiError(400, "session-to-test needs a script");
    // The build is copied and `buildMutex` released before `engine` is waited for. Holding on to
    // it would reverse Build's order of locks. The copy also keeps the test on the build the
    // request found, even if another finishes during the wait.
    FileSet disk;
    {
      std::lock_guard<std::mutex> lock(buildMutex);
      if (!built) throw ApiError(409, "nothing is built yet (POST /api/build)");
      disk = lastDisk;
    }
    std::lock_guard<std::mutex> lock(engine);
    SendJson(res, {{"test", SessionToTest(disk, body["script"].get<std::string>(), body.value("seed", 1u))}});
  }

  void Metrics(httplib::Response& res) {
    // Each character's width at the boxes' size, and its advance in font units: a text's
    // width is its units added up and rounded once (TextWidth), which the page does to
    // measure exactly as the engine draws.
    Json widths = Json::object(), units = Json::object();
    for (int code = 32; code < 255; ++code) {
      if (!graph::font::HasGlyph(uint8_t(code))) continue;
      // The font is asked with a one-character string in the game's code page, while the page
      // looks the widths up by the UTF-8 character.
      const std::string c(1, char(code));
      widths[platform::KamenickyToUtf8(c)] = graph::font::TextWidth(c, layout::kBoxTextSize);
      // Measured at this size the width comes out in font units. The page has to add these and not
      // the pixel widths: three advances of 2.4 pixels make 7.2, drawn as 7, but rounded one by
      // one they add up to 6.
      units[platform::KamenickyToUtf8(c)] = graph::font::TextWidth(c, graph::font::kUnitsPerSize);
    }
    const auto& box = layout::kMessageBox;
    // Most limits are read from the engine's constants and follow a change there. The plain
    // numbers among them, such as 15, 255 and 40, are written here and have to be changed by hand.
    SendJson(
        res,
        {{"font",
          {{"size", layout::kBoxTextSize},
           {"height", graph::font::CellHeight(layout::kBoxTextSize)},
           {"widths", widths},
           {"units", units},
           {"units_per_size", graph::font::kUnitsPerSize}}},
         {"place_name_box",
          {{"width", layout::kPlaceNameLineWidth},
           {"lines", 2},
           {"hidden_from", 2 * layout::kPlaceNameLineWidth},
           {"chars", world::kPlaceNameCapacity},
           {"first_line_chars", 15}}},
         {"message_box", {{"width", box.right - box.left - 1}, {"lines", 1}, {"chars", action::kMessageTextCapacity}}},
         {"command_line",
          {{"chars", action::kCommandLineCapacity},
           {"fit_width", layout::kCommandLineFitWidth},
           {"long_size", layout::kLongCommandLineSize}}},
         {"names",
          {{"verb", world::kVerbNameCapacity}, {"item", 255}, {"place", world::kPlaceNameCapacity}, {"game", 40}}}});
  }

  void Palettes(httplib::Response& res) {
    Json palettes = Json::object(), pictures = Json::object();
    // The palettes by short ids, for the page's code.
    static const std::pair<Palette, const char*> kIds[] = {{Palette::Play, "play"},
                                                           {Palette::WarmFade, "warm_fade"},
                                                           {Palette::BlueFade, "blue_fade"},
                                                           {Palette::EndingRamp, "ending_ramp"}};
    // A palette missing from kIds is reported as "play", so a new palette needs its line in that
    // table to reach the page under its own name.
    const auto id = [](Palette p) {
      for (const auto& [palette, name] : kIds)
        if (palette == p) return name;
      return "play";
    };
    for (const auto& [p, name] : kIds) {
      Json colours = Json::array();
      // Each colour goes out as a list of three numbers: red, green, blue.
      for (const Rgb8& c : PaletteColours(p)) colours.push_back({c.r, c.g, c.b});
      palettes[name] = colours;
    }
    for (const auto& k : building::PictureKinds())
      pictures[k.kind] = {{"palette", id(k.palette)},
                          {"palette_name", PaletteName(k.palette)},
                          {"width", k.shape.width},
                          {"height", k.shape.height}};
    SendJson(res, {{"palettes", palettes}, {"pictures", pictures}});
  }

  void EventStream(httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    // Read while the request is handled and not at the first write, so a change published between
    // the two is still sent.
    const size_t start = events.Count();
    // The library calls this again and again, and each call sends one piece. `seen` and `first`
    // live in the lambda, so every connection has its own. An open stream occupies one pool thread
    // all the while.
    res.set_chunked_content_provider(
        "text/event-stream", [this, seen = start, first = true](size_t, httplib::DataSink& sink) mutable {
          // A line that starts with a colon is a comment in an event stream, and the browser
          // ignores it. Sending one at once lets the page see the connection open without waiting
          // for the first change.
          if (first) {
            first = false;
            const std::string hello = ": connected\n\n";
            return sink.write(hello.data(), hello.size());
          }
          std::optional<std::vector<std::string>> changed;
          // Reached once Events::Stop has run; ending the stream frees its pool thread for the
          // server's shutdown.
          if (!events.Wait(seen, changed)) {
            sink.done();
            return false;
          }
          // A change reads "event: change", then "data: " with an object such as
          // {"files":["a.toml"]}, then a blank line that ends the event. The compact dump has no
          // line breaks, so it fits the one data line.
          const std::string text =
              changed ? "event: change\ndata: " + Json{{"files", *changed}}.dump() + "\n\n" : ": keep-alive\n\n";
          return sink.write(text.data(), text.size());
        });
  }

  // ---- the watch ----
  void Watch() {
    Snapshot last = Take(files);
    bool first = true;
    std::string error;
    const bool ended = WatchSource(
        src, stopPipe[0],
        [&] {
          // WatchSource makes its first call once the watches are set. The snapshot is taken anew
          // at that point, so later bursts are compared with a state the watch covers, and the
          // promise then lets Bind return.
          if (first) {
            first = false;
            last = Take(files);
            watching.set_value();
            return true;
          }
          // The callback is not told which files changed, so the folder is listed again and
          // compared with the last snapshot.
          Snapshot now = Take(files);
          std::vector<std::string> changed = Changed(last, now);
          last = std::move(now);
          if (changed.empty()) changed = files.List();  // a change seen but not told apart: all
          events.Publish(std::move(changed));
          return !stopping;
        },
        error);
    // If the callback never ran, the promise is still open and Bind would wait for ever. The test
    // of `first` also keeps it from being set twice, which would throw.
    if (first) watching.set_value();  // the watch could not start: the studio serves all the same
    if (!ended && !stopping)
      std::fprintf(stderr, "morvane-kit studio: the watch of %s ended: %s\n", src.c_str(), error.c_str());
  }

  void Routes() {
    // Runs before any route is looked up, so the guard covers unknown paths as well. Handled ends
    // the request with the 403; Unhandled lets it go on to its route.
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Content-Type-Options", "nosniff");
      if (!Allowed(req)) {
        SendError(res, 403, "forbidden: the studio answers only its own page (its address with the token)");
        return httplib::Server::HandlerResponse::Handled;
      }
      if (req.path.rfind("/api/", 0) == 0) res.set_header("Cache-Control", "no-store");
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server.Get("/", [this](const httplib::Request& req, httplib::Response& res) { Page(req, res, ""); });
    server.Get(R"(/play/([^/]+))",
               [this](const httplib::Request& req, httplib::Response& res) { Play(req, res, req.matches[1]); });
    server.Get("/api/files",
               [this](const httplib::Request&, httplib::Response& res) { Api(res, [&] { Files(res); }); });
    server.Get("/api/file",
               [this](const httplib::Request& req, httplib::Response& res) { Api(res, [&] { GetFile(req, res); }); });
    server.Put("/api/file",
               [this](const httplib::Request& req, httplib::Response& res) { Api(res, [&] { PutFile(req, res); }); });
    server.Delete("/api/file", [this](const httplib::Request& req, httplib::Response& res) {
      Api(res, [&] { DeleteFile(req, res); });
    });
    server.Get("/api/toml",
               [this](const httplib::Request& req, httplib::Response& res) { Api(res, [&] { Toml(req, res); }); });
    server.Post("/api/edit",
                [this](const httplib::Request& req, httplib::Response& res) { Api(res, [&] { Edit(req, res); }); });
    server.Post("/api/check",
                [this](const httplib::Request&, httplib::Response& res) { Api(res, [&] { Check(res); }); });
    server.Post("/api/solve",
                [this](const httplib::Request& req, httplib::Response& res) { Api(res, [&] { Solve(req, res); }); });
    server.Post("/api/build",
                [this](const httplib::Request& req, httplib::Response& res) { Api(res, [&] { Build(req, res); }); });
    server.Put("/api/replay",
               [this](const httplib::Request& req, httplib::Response& res) { Api(res, [&] { Replay(req, res); }); });
    server.Post("/api/session-to-test", [this](const httplib::Request& req, httplib::Response& res) {
      Api(res, [&] { SessionTest(req, res); });
    });
    server.Get("/api/metrics",
               [this](const httplib::Request&, httplib::Response& res) { Api(res, [&] { Metrics(res); }); });
    server.Get("/api/palettes",
               [this](const httplib::Request&, httplib::Response& res) { Api(res, [&] { Palettes(res); }); });
    server.Get("/api/events", [this](const httplib::Request&, httplib::Response& res) { EventStream(res); });
    // The library takes the first pattern that matches, in the order they were added. This one
    // must come after every named GET route of the API, or it would answer in their place.
    server.Get(R"(/api/.*)",
               [](const httplib::Request&, httplib::Response& res) { SendError(res, 404, "no such API"); });
    server.Get(R"(/([^/]+))",
               [this](const httplib::Request& req, httplib::Response& res) { Page(req, res, req.matches[1]); });
    // The library calls this for every error status, including those SendError has already
    // answered. Only an empty body is filled in, so the handlers' own messages survive.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
      if (res.body.empty()) {
        const int status = res.status;
        SendError(res, status,
                  status == 404   ? "no such file"
                  : status == 413 ? "the request is too large (a form's body is read up to 8 KiB: send JSON)"
                                  : "the request cannot be answered (HTTP " + std::to_string(status) + ")");
      }
    });
    // Another program listening on the port already is an error (the library's default
    // would share the port with it).
    server.set_socket_options([](int sock) {
      // SO_REUSEADDR lets a restarted studio take its port again while old connections to it are
      // still winding down.
      int yes = 1;
      ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // One MiB above the largest file, so that a file of full size fits with room for the JSON
    // around an edit.
    server.set_payload_max_length(kMaxFileBytes + (1u << 20));
    // Event streams and searches each hold a thread for as long as they last, so the pool must be
    // a good deal larger than the number of short requests at one time. The library owns the pool
    // and deletes it.
    server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    // An idle connection keeps its pool thread until this many seconds have passed, hence the
    // short time.
    server.set_keep_alive_timeout(2);
    // An answer goes out as its header and then its body: without this the body waits for
    // the browser's delayed acknowledgement of the header (40 ms on Linux), at every request.
    server.set_tcp_nodelay(true);
  }
};

Studio::Studio(StudioOptions options) : impl_(std::make_unique<Impl>(std::move(options))) { impl_->Routes(); }

// Serve must have returned by now, as it runs on the server inside impl_. The watcher is joined
// before the pipe is closed, because it polls the read end until it finishes.
Studio::~Studio() {
  Stop();
  if (impl_->watcher.joinable()) impl_->watcher.join();
  for (int fd : impl_->stopPipe)
    if (fd >= 0) ::close(fd);
}

// Returns the port, or 0 with `error` set. Call it once and before Serve: the promise gives out
// its future only once, and the guard compares Host with the port set here.
int Studio::Bind(std::string& error) {
  if (impl_->options.port == 0) {
    impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    // The library reports failure with a negative number. It is turned into 0, so the one test
    // below serves both ways of binding.
    if (impl_->port <= 0) impl_->port = 0;
  } else if (impl_->server.bind_to_port("127.0.0.1", impl_->options.port)) {
    impl_->port = impl_->options.port;
  }
  if (impl_->port == 0) {
    error = "cannot listen on 127.0.0.1" +
            (impl_->options.port ? ":" + std::to_string(impl_->options.port) : std::string()) + ": " +
            std::strerror(errno);
    return 0;
  }
  // Non-blocking, so that the write in Stop cannot hang, and close-on-exec, so that the searches
  // do not inherit it.
  if (::pipe2(impl_->stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot make the watch's pipe: ") + std::strerror(errno);
    return 0;
  }
  impl_->watcher = std::thread([this] { impl_->Watch(); });
  // Ready means watched: a change made once the address is out is seen.
  impl_->watching.get_future().wait();
  return impl_->port;
}

void Studio::Serve() {
  // Blocks until Stop is called. A stop that came earlier is seen here, and the server does not
  // begin to listen.
  if (!impl_->stopping) impl_->server.listen_after_bind();
}

void Studio::Stop() {
  // exchange lets exactly one caller do the waking, however often and from however many threads
  // Stop is called. Streams and searches are ended before the server, since its pool threads may
  // be waiting in them.
  if (!impl_->stopping.exchange(true)) {
    impl_->events.Stop();
    std::lock_guard<std::mutex> lock(impl_->searchesMutex);
    // Killing a child closes its end of the pipe, so the read in Solve ends and its thread goes on
    // to collect the child.
    for (const pid_t search : impl_->searches) ::kill(search, SIGKILL);
    if (impl_->stopPipe[1] >= 0) {
      const char byte = 1;
      // Nobody reads the byte. It leaves the pipe readable, which is all that the poll in
      // WatchSource looks for.
      [[maybe_unused]] const ssize_t n = ::write(impl_->stopPipe[1], &byte, 1);
    }
  }
  // Again on every call: a server that only began to listen after the first call stops too.
  impl_->server.stop();
}

const std::string& Studio::Token() const { return impl_->options.token; }
int Studio::Port() const { return impl_->port; }
// Useful only after Bind, as the port is 0 until then. The token in the query is what gets the
// first request for the page past the guard.
std::string Studio::Address() const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + "/?token=" + impl_->options.token;
}

}  // namespace kit::studio
