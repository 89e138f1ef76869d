// morvane-kit's reports for editors: --format json on build, check and solve as JSON Lines
// (escaped for any text, the same problems as the text form), and watch, which builds and
// checks a source again on every change until it is told to end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <variant>

#include "kit/cli/report.h"
#include "kit/source/files.h"
#include "kit/source/unpack.h"
#include "tests/support/fixture_game.h"
#include "tests/support/headless.h"

namespace {

namespace fs = std::filesystem;
namespace fx = testing_support::fixture;
using testing_support::TempDir;

void WriteAll(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// Replaces a file the way editors and sed -i do: a new file renamed over the old one.
void ReplaceByRename(const std::string& path, const std::string& bytes) {
  WriteAll(path + ".new~", bytes);
  fs::rename(path + ".new~", path);
}

// ---- a small JSON reader: one flat object of strings and whole numbers, keys in order ----

using JsonValue = std::variant<std::string, long long>;
using JsonObject = std::vector<std::pair<std::string, JsonValue>>;

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : s_(text) {}
  std::optional<JsonObject> Object() {
    JsonObject object;
    if (!Eat('{')) return std::nullopt;
    if (Eat('}')) return End(object);
    do {
      std::string key;
      if (!String(key) || !Eat(':')) return std::nullopt;
      if (Peek() == '"') {
        std::string value;
        if (!String(value)) return std::nullopt;
        object.emplace_back(key, value);
      } else {
        long long value = 0;
        if (!Number(value)) return std::nullopt;
        object.emplace_back(key, value);
      }
    } while (Eat(','));
    if (!Eat('}')) return std::nullopt;
    return End(object);
  }

 private:
  std::optional<JsonObject> End(JsonObject& object) {
    if (i_ != s_.size()) return std::nullopt;
    return object;
  }
  char Peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
  bool Eat(char c) {
    if (Peek() != c) return false;
    ++i_;
    return true;
  }
  bool Number(long long& v) {
    const size_t start = i_;
    while (Peek() >= '0' && Peek() <= '9') v = v * 10 + (s_[i_++] - '0');
    return i_ > start;
  }
  bool String(std::string& out) {
    if (!Eat('"')) return false;
    while (i_ < s_.size()) {
      const auto c = uint8_t(s_[i_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;  // a control character must be escaped
      if (c != '\\') {
        out += char(c);
        continue;
      }
      const char e = Peek();
      ++i_;
      static const std::map<char, char> simple = {{'"', '"'},  {'\\', '\\'}, {'/', '/'},  {'b', '\b'},
                                                  {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'}};
      if (simple.count(e)) {
        out += simple.at(e);
      } else if (e == 'u' && i_ + 4 <= s_.size()) {
        const unsigned cp = unsigned(std::stoul(std::string(s_.substr(i_, 4)), nullptr, 16));
        i_ += 4;
        if (cp < 0x80) {
          out += char(cp);
        } else if (cp < 0x800) {
          out += char(0xC0 | (cp >> 6)), out += char(0x80 | (cp & 0x3F));
        } else {
          out += char(0xE0 | (cp >> 12)), out += char(0x80 | ((cp >> 6) & 0x3F)), out += char(0x80 | (cp & 0x3F));
        }
      } else {
        return false;
      }
    }
    return false;
  }
  std::string_view s_;
  size_t i_ = 0;
};

// A record of the report, read back; fails the test when the line is no such record.
struct Record {
  std::string file, severity, id, message, hint;
  long long line = -1, column = -1;
  bool ok = false;
};
Record ReadRecord(const std::string& line) {
  Record r;
  const auto object = JsonReader(line).Object();
  EXPECT_TRUE(object) << "not a JSON object: " << line;
  if (!object) return r;
  std::vector<std::string> keys;
  for (const auto& [key, value] : *object) {
    keys.push_back(key);
    const auto* text = std::get_if<std::string>(&value);
    const auto* number = std::get_if<long long>(&value);
    if (key == "line" || key == "column") {
      EXPECT_TRUE(number) << key << " in " << line;
      (key == "line" ? r.line : r.column) = number ? *number : -1;
    } else {
      EXPECT_TRUE(text) << key << " in " << line;
      if (!text) continue;
      if (key == "file") r.file = *text;
      if (key == "severity") r.severity = *text;
      if (key == "id") r.id = *text;
      if (key == "message") r.message = *text;
      if (key == "hint") r.hint = *text;
    }
  }
  std::vector<std::string> want = {"file", "line", "column", "severity", "id", "message"};
  if (!r.hint.empty()) want.push_back("hint");
  EXPECT_EQ(keys, want) << line;
  EXPECT_TRUE(r.severity == "error" || r.severity == "warning" || r.severity == "info") << line;
  r.ok = keys == want;
  return r;
}

// Every line of a JSON Lines report, read; the last one is the summary.
std::vector<Record> ReadReport(const std::string& out) {
  std::vector<Record> records;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) records.push_back(ReadRecord(line));
  EXPECT_FALSE(records.empty());
  if (!records.empty()) {
    EXPECT_EQ(records.back().severity, "info") << out;
    EXPECT_EQ(records.back().id, "summary") << out;
  }
  for (size_t i = 0; i + 1 < records.size(); ++i) EXPECT_NE(records[i].severity, "info") << out;
  return records;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The fixture game's disk (disk/) and its source (src/) in one folder.
struct Scene {
  TempDir root;
  explicit Scene(const testing_support::FixtureOptions& options = {}) {
    fs::create_directories(Path("disk"));
    testing_support::WriteFixtureGame(Path("disk"), options);
    for (const auto& f : kit::UnpackDisk(kit::ReadFolder(Path("disk"))).files) WriteAll(Path("src/" + f.name), f.bytes);
  }
  std::string Path(const std::string& name) const { return root.File(name); }
  testing_support::ProgramRun Kit(const std::vector<std::string>& args) const {
    return testing_support::RunBuiltProgram("morvane-kit", args, root.path());
  }
};

// ---- JSON text ----

TEST(KitJson, AnyTextIsEscapedAndReadsBackTheSame) {
  struct Case {
    std::string text, json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\games\\", "\"C:\\\\games\\\\\""},
      {"a\nb\tc\rd\be\ff", "\"a\\nb\\tc\\rd\\be\\ff\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
      {"Náves – „u studny“ … 😀", "\"Náves – „u studny“ … 😀\""},  // UTF-8 as it is
      {"/slash/", "\"/slash/\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kit::JsonString(c.text), c.json) << c.text;
    const kit::Diagnostic d{c.text, 3, 0, false, "some-id", c.text, c.text};
    const Record r = ReadRecord(kit::JsonLine(d));
    EXPECT_EQ(r.file, c.text);
    EXPECT_EQ(r.message, c.text);
    EXPECT_EQ(r.hint, c.text);
    EXPECT_EQ(r.line, 3);
    EXPECT_EQ(r.column, 0);
    EXPECT_EQ(r.severity, "warning");
  }
  // Bytes that are no UTF-8 (a stray continuation, a cut sequence, an overlong form, a
  // surrogate, beyond U+10FFFF) become U+FFFD each, so that the line stays valid JSON.
  const std::string f = "\\ufffd";
  const std::pair<const char*, std::string> bad[] = {{"\x80", f},
                                                     {"\xc3", f},
                                                     {"\xe2\x80", f + f},
                                                     {"\xc0\xaf", f + f},
                                                     {"\xed\xa0\x80", f + f + f},
                                                     {"\xf4\x90\x80\x80", f + f + f + f},
                                                     {"\xff", f},
                                                     {"\xc3"
                                                      "a",
                                                      f + "a"}};
  for (const auto& [bytes, json] : bad)
    EXPECT_EQ(kit::JsonString(std::string("x") + bytes + "y"), "\"x" + json + "y\"") << kit::JsonString(bytes);
}

// ---- the commands ----

// The same problems as the text form, record for record, in the same order.
TEST(KitJson, CheckReportsEveryProblemOfTheTextFormAsARecord) {
  Scene s;
  // A message that no rule shows, at a known line.
  const std::string messages = ReadAll(s.Path("src/messages.txt"));
  const long long unusedLine = std::count(messages.begin(), messages.end(), '\n') + 1;
  WriteAll(s.Path("src/messages.txt"), messages + "250: nobody shows this\n");
  const auto text = s.Kit({"check", "src"});
  const auto json = s.Kit({"check", "src", "--format", "json"});
  EXPECT_EQ(json.exitCode, text.exitCode);
  EXPECT_EQ(json.err, "");
  const auto records = ReadReport(json.out);
  const auto lines = Lines(text.out);
  ASSERT_EQ(records.size(), lines.size()) << json.out << text.out;
  bool unused = false;
  for (size_t i = 0; i + 1 < records.size(); ++i) {
    const Record& r = records[i];
    EXPECT_EQ(
        lines[i],
        (kit::Diagnostic{r.file, int(r.line), int(r.column), r.severity == "error", r.id, r.message, r.hint}.Line()));
    EXPECT_GE(r.line, 1) << lines[i];
    unused = unused || (r.id == "message-unused" && r.file == "src/messages.txt" && r.line == unusedLine &&
                        r.severity == "warning" && r.message == "message 250 is shown by no rule");
  }
  EXPECT_TRUE(unused) << json.out;
  EXPECT_EQ(records.back().message, lines.back());
  EXPECT_EQ(records.back().file, "src");
  // Switched off, it is not reported in either form.
  const auto off = s.Kit({"check", "src", "--format", "json", "--no", "message-unused"});
  EXPECT_EQ(off.out.find("message-unused"), std::string::npos) << off.out;
  // The text form is the default, and another format is a usage error.
  EXPECT_EQ(s.Kit({"check", "src", "--format", "text"}).out, text.out);
  const auto wrong = s.Kit({"check", "src", "--format", "xml"});
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_NE(wrong.err.find("--format is text or json, not 'xml'"), std::string::npos) << wrong.err;
}

// A build error is a record with its file, line, column and kind on stdout; its exit code
// and its text form on stderr stay as they were.
TEST(KitJson, BuildErrorsAreRecordsOfTheirKind) {
  struct Case {
    const char* what;
    const char* file;
    std::string prepend;  // put before the file's text
    const char* id;
    long long line, column;
  } cases[] = {
      {"an unclosed string", "verbs.toml", "x = \"open\n", "toml-syntax", 1, 0},
      {"a key the table does not know", "verbs.toml", "colour = 1\n", "unknown-key", 1, 1},
      {"a character the code page lacks", "messages.txt", "40: a snowman ☃\n", "code-page", 1, 15},
      {"a message line of no form", "messages.txt", "?? what\n", "source", 1, 0},
  };
  for (const auto& c : cases) {
    Scene s;
    const std::string path = s.Path(std::string("src/") + c.file);
    WriteAll(path, c.prepend + ReadAll(path));
    const auto json = s.Kit({"build", "src", "out", "--format", "json"});
    EXPECT_EQ(json.exitCode, 2) << c.what;
    EXPECT_EQ(json.err, "") << c.what;
    const auto records = ReadReport(json.out);
    ASSERT_EQ(records.size(), 2u) << c.what << json.out;
    const Record& r = records[0];
    EXPECT_EQ(r.file, std::string("src/") + c.file) << c.what;
    EXPECT_EQ(r.severity, "error") << c.what;
    EXPECT_EQ(r.id, c.id) << c.what << ": " << r.message;
    EXPECT_EQ(r.line, c.line) << c.what;
    if (c.column) EXPECT_EQ(r.column, c.column) << c.what;
    EXPECT_FALSE(fs::exists(s.Path("out"))) << c.what;
    // check and solve on the source report the same record.
    for (const char* command : {"check", "solve"}) {
      const auto other = s.Kit({command, "src", "--format", "json"});
      EXPECT_EQ(other.exitCode, 2) << command;
      EXPECT_EQ(Lines(other.out), Lines(json.out)) << command;
    }
    const auto text = s.Kit({"build", "src", "out"});
    EXPECT_EQ(text.exitCode, 2);
    EXPECT_EQ(text.out, "");
    EXPECT_TRUE(text.err.starts_with(std::string("src/") + c.file + ":" + std::to_string(c.line) + ":")) << text.err;
    EXPECT_NE(text.err.find(r.message), std::string::npos) << c.what << text.err;
  }
  // A key holding quotes, a backslash and a control character: its message, exactly.
  Scene s;
  WriteAll(s.Path("src/verbs.toml"), "\"a\\\"b\\\\c\\u0001\" = 1\n" + ReadAll(s.Path("src/verbs.toml")));
  const auto json = s.Kit({"build", "src", "out", "--format", "json"});
  EXPECT_EQ(Lines(json.out).at(0),
            "{\"file\":\"src/verbs.toml\",\"line\":1,\"column\":1,\"severity\":\"error\",\"id\":\"unknown-key\","
            "\"message\":\"unknown key 'a\\\"b\\\\c\\u0001'\",\"hint\":\"known keys here: verbs\"}");
  // A build that succeeds says its summary last, after a warning for each file it added
  // for the disk to be complete (the fixture game has no introduction, say).
  Scene clean;
  const auto built = clean.Kit({"build", "src", "out", "--format", "json"});
  EXPECT_EQ(built.exitCode, 0);
  const auto records = ReadReport(built.out);
  ASSERT_GE(records.size(), 1u);
  EXPECT_TRUE(records.back().message.starts_with("built ")) << records.back().message;
  for (size_t i = 0; i + 1 < records.size(); ++i) {
    EXPECT_EQ(records[i].id, "default-file") << records[i].message;
    EXPECT_EQ(records[i].severity, "warning");
  }
  const auto notSource = clean.Kit({"build", "disk", "out2", "--format", "json"});
  EXPECT_EQ(notSource.exitCode, 2);
  EXPECT_EQ(ReadReport(notSource.out).at(0).id, "not-a-source");
}

TEST(KitJson, SolveReportsTheDeadEndsTheLimitsAndTheWin) {
  {
    Scene s;
    const auto run = s.Kit({"solve", "disk", "--format", "json"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const auto records = ReadReport(run.out);
    ASSERT_EQ(records.size(), 1u) << run.out;
    EXPECT_NE(records[0].message.find("the story can be won in 2 commands; 0 dead ends"), std::string::npos)
        << records[0].message;
    EXPECT_EQ(records[0].hint,
              "walk west to Studna (4, 8); 1. Použij vědro; walk south to Sklep pod studnou (4, 9); "
              "2. Kouzli prsten");
  }
  // Examining the bucket breaks it: the ring can then never appear.
  testing_support::FixtureOptions options;
  world::FateRecord breaks;
  breaks.MessageNumber = fx::kMsgStone;
  breaks.PickedAction = 255;
  options.rules.push_back({fx::kBucket, fx::kExamineVerb, breaks});
  Scene s(options);
  auto run = s.Kit({"solve", "disk", "--format", "json"});
  EXPECT_EQ(run.exitCode, 1) << run.out;
  auto records = ReadReport(run.out);
  ASSERT_GE(records.size(), 2u) << run.out;
  EXPECT_EQ(records[0].id, "dead-end");
  EXPECT_EQ(records[0].severity, "warning");
  EXPECT_EQ(records[0].file, "disk");
  EXPECT_EQ(records[0].message, "dead end 1: gone for good: vědro");
  EXPECT_EQ(records[0].hint, "after: walk west to Studna (4, 8); 1. Prozkoumej vědro");
  run = s.Kit({"solve", "disk", "--format", "json", "--budget", "10"});
  EXPECT_EQ(run.exitCode, 1);
  records = ReadReport(run.out);
  ASSERT_GE(records.size(), 2u) << run.out;
  EXPECT_EQ(records[0].id, "limit-reached");
  EXPECT_EQ(records[0].hint, "raise it with --budget N");
  // A game without a start cannot be searched.
  Scene never;
  fs::remove(never.Path("disk/map.gdt"));
  run = never.Kit({"solve", "disk", "--format", "json"});
  EXPECT_EQ(run.exitCode, 1);
  records = ReadReport(run.out);
  ASSERT_EQ(records.size(), 2u) << run.out;
  EXPECT_EQ(records[0].id, "solve-error");
  EXPECT_EQ(records[0].severity, "error");
  EXPECT_EQ(records[0].message, "map.gdt is missing or shorter than 1100 bytes: there is no start");
}

// ---- watch ----

// morvane-kit watch as a child, its stdout read line by line with a bound on each wait.
class WatchChild {
 public:
  WatchChild(const std::string& folder, const std::vector<std::string>& args) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(pipeFds[1], 1);
      ::close(pipeFds[0]);
      ::close(pipeFds[1]);
      if (::chdir(folder.c_str()) != 0) _exit(127);
      const std::string program = std::string(MORVANE_BIN_DIR) + "/morvane-kit";
      std::vector<char*> argv = {const_cast<char*>(program.c_str())};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      _exit(127);
    }
    ::close(pipeFds[1]);
    fd_ = pipeFds[0];
  }
  ~WatchChild() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
  }
  // The next line of its output (without the line end); nullopt when none came within a
  // minute (a bound for the test not to hang, not a measure of speed) or the child ended.
  std::optional<std::string> NextLine() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (size_t nl; (nl = buffer_.find('\n')) == std::string::npos;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{fd_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) return std::nullopt;
      char chunk[4096];
      const ssize_t got = ::read(fd_, chunk, sizeof chunk);
      if (got <= 0) return std::nullopt;
      buffer_.append(chunk, size_t(got));
    }
    const size_t nl = buffer_.find('\n');
    std::string line = buffer_.substr(0, nl);
    buffer_.erase(0, nl + 1);
    return line;
  }
  // The records up to and with the next summary; nullopt when they did not come.
  std::optional<std::vector<Record>> NextReport() {
    std::vector<Record> report;
    while (const auto line = NextLine()) {
      report.push_back(ReadRecord(*line));
      if (report.back().id == "summary") return report;
    }
    return std::nullopt;
  }
  // Sends the signal and waits for the end (a minute at most); the exit code, or -1.
  int End(int signal) {
    ::kill(pid_, signal);
    for (int i = 0; i < 600; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      ::usleep(100000);
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool reaped_ = false;
  std::string buffer_;
};

TEST(KitWatch, EveryChangeGivesAFreshReportUntilSigterm) {
  Scene s;
  WatchChild watch(s.root.path(), {"watch", "src", "out", "--format", "json"});
  auto report = watch.NextReport();
  ASSERT_TRUE(report);
  EXPECT_TRUE(report->back().message.starts_with("built ")) << report->back().message;
  EXPECT_TRUE(fs::exists(s.Path("out/map.gdt")));
  // An error, written as an editor writes (a new file renamed over the old one): it is
  // reported, and the watch goes on.
  const std::string verbs = ReadAll(s.Path("src/verbs.toml"));
  ReplaceByRename(s.Path("src/verbs.toml"), "x = \"open\n" + verbs);
  report = watch.NextReport();
  ASSERT_TRUE(report);
  ASSERT_EQ(report->size(), 2u);
  EXPECT_EQ(report->at(0).id, "toml-syntax");
  EXPECT_EQ(report->at(0).file, "src/verbs.toml");
  // Mended: built again, with a problem of check's.
  ReplaceByRename(s.Path("src/verbs.toml"), verbs);
  report = watch.NextReport();
  ASSERT_TRUE(report);
  EXPECT_TRUE(report->back().message.starts_with("built ")) << report->back().message;
  // A folder made while watching is watched as well.
  fs::create_directories(s.Path("src/art/new"));
  report = watch.NextReport();
  ASSERT_TRUE(report);
  WriteAll(s.Path("src/art/new/note.txt"), "x");
  report = watch.NextReport();
  ASSERT_TRUE(report);
  EXPECT_EQ(watch.End(SIGTERM), 0);
}

TEST(KitWatch, TheTextFormReportsAsBuildAndCheckDoAndEndsOnCtrlC) {
  Scene s;
  const auto check = s.Kit({"check", "src"});
  WatchChild watch(s.root.path(), {"watch", "src", "out"});
  // build's line, check's lines, then the note that the watch goes on.
  std::vector<std::string> lines;
  for (auto line = watch.NextLine(); line; line = watch.NextLine()) {
    lines.push_back(*line);
    if (line->starts_with("watching ")) break;
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "watching src for changes (Ctrl+C ends)");
  EXPECT_TRUE(lines.front().starts_with("built ") && lines.front().ends_with(" files into out")) << lines.front();
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end() - 1), Lines(check.out));
  // A file touched: the same report again, after an empty line.
  const std::string verbs = ReadAll(s.Path("src/verbs.toml"));
  WriteAll(s.Path("src/verbs.toml"), verbs);
  EXPECT_EQ(watch.NextLine(), "");
  EXPECT_EQ(watch.NextLine(), lines.front());
  EXPECT_EQ(watch.End(SIGINT), 0);
}

TEST(KitWatch, WhatIsNoSourceOrAnOutInsideItIsRefused) {
  Scene s;
  struct Case {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"watch", "disk", "out"},
       "disk/verbs.toml:1:1: error: missing: a game source holds verbs.toml [not-a-source]\n"},
      {{"watch", "nowhere", "out"}, "nowhere:1:1: error: not a folder [not-a-source]\n"},
      {{"watch", "src", "src/out"}, "src/out:1:1: error: the output folder lies inside the source folder src"},
      {{"watch", "src", "src"}, "src:1:1: error: the output folder is the source folder src"},
      {{"watch", "src"}, "usage: morvane-kit watch SRC OUT"},
  };
  for (const auto& c : cases) {
    const auto run = s.Kit(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(s.Path("out")));
    EXPECT_FALSE(fs::exists(s.Path("src/out")));
  }
}

}  // namespace
