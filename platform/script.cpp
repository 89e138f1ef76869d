// Input-script parsing and playing. The timing rules: input commands are applied at an
// input call that finds the key buffer empty, no click waiting for its release and no
// wait running; a wait counts from the moment the command before it took effect.
#include "platform/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include "platform/codepage.h"
#include "platform/host_files.h"
#include "platform/program.h"

namespace platform {
namespace {

// A code of 0 marks a key known by its scan code alone. f1 to f10 are missing because KeyByName
// and ScriptKeyName compute them from kF1; f11 and f12 lie outside that calculation and need
// entries.
const std::map<std::string, KeyPress>& NamedKeys() {
  static const std::map<std::string, KeyPress> table = {
      {"space", {keys::kSpace, 57}},  {"enter", {keys::kEnter, 28}},
      {"esc", {keys::kEscape, 1}},    {"backspace", {keys::kBackspace, 14}},
      {"tab", {keys::kTab, 15}},      {"up", {0, keys::kUp}},
      {"down", {0, keys::kDown}},     {"left", {0, keys::kLeft}},
      {"right", {0, keys::kRight}},   {"home", {0, keys::kHome}},
      {"end", {0, keys::kEnd}},       {"pgup", {0, keys::kPgUp}},
      {"pgdn", {0, keys::kPgDn}},     {"ins", {0, keys::kIns}},
      {"del", {0, keys::kDel}},       {"f11", {0, keys::kF11}},
      {"f12", {0, keys::kF12}},
  };
  return table;
}

// A whole decimal number of digits only (no sign, no blanks) within low..high.
bool ParseNumber(const std::string& word, uint32_t low, uint32_t high, uint32_t& value) {
  const char* end = word.data() + word.size();
  // Checked before from_chars so that an empty word or a sign is refused. The result in value
  // counts only when the function returns true: a number outside the range may already have been
  // stored there.
  if (word.empty() || word[0] < '0' || word[0] > '9') return false;
  auto [stop, error] = std::from_chars(word.data(), end, value);
  return error == std::errc() && stop == end && value >= low && value <= high;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::optional<uint16_t> ButtonByName(const std::string& name) {
  if (name == "left") return kLeftButton;
  if (name == "right") return kRightButton;
  return std::nullopt;
}

// Parses one non-blank, comment-free line. Returns an error message, or "" when fine.
std::string ParseLine(const std::string& raw, ScriptCommand& command) {
  // Needs at least one word. ParseScriptLine ensures that by skipping blank and comment lines
  // first; cutting a later '#' still leaves the start of the first word.
  auto words = Words(raw);
  const std::string& verb = words[0];
  // The bounds count arguments without the verb: count(2, 3) accepts lines of 3 or 4 words.
  auto count = [&](size_t low, size_t high) { return words.size() >= low + 1 && words.size() <= high + 1; };
  // Returns the error text or "", like ParseLine itself. It reads words[at] and words[at + 1]
  // unchecked, so the word count must be tested before the call.
  auto coordinates = [&](size_t at) -> std::string {
    uint32_t x, y;
    if (!ParseNumber(words[at], 0, kScreenWidth - 1, x)) return "bad x coordinate '" + words[at] + "' (0..639)";
    if (!ParseNumber(words[at + 1], 0, kScreenHeight - 1, y)) return "bad y coordinate '" + words[at + 1] + "' (0..479)";
    command.x = int(x);
    command.y = int(y);
    return "";
  };
  using K = ScriptCommand::Kind;
  if (verb == "key") {
    if (words.size() < 2) return "key needs at least one key name";
    command.kind = K::Keys;
    for (size_t i = 1; i < words.size(); ++i) {
      auto key = KeyByName(words[i]);
      if (!key) return "unknown key '" + words[i] + "'";
      // One command holds the whole sequence: "key a b enter" becomes three presses, which the
      // player hands out one at a time.
      command.keys.push_back(*key);
    }
    return "";
  }
  if (verb == "type") {
    // Everything after "type " literally, blanks and '#' included.
    size_t start = raw.find("type") + 4;
    // Drops a single separator. Further blanks belong to the text, so two blanks before "hi" type
    // one blank and then "hi".
    if (start < raw.size() && (raw[start] == ' ' || raw[start] == '\t')) ++start;
    std::string text = raw.substr(start);
    if (text.empty()) return "type needs a text";
    command.kind = K::Keys;
    size_t pos = 0;
    while (pos < text.size()) {
      char32_t cp = DecodeUtf8(text, pos);
      int code = UnicodeToKamenicky(cp);
      // Refuses control codes and characters that the code page lacks while the script is being
      // parsed, not in the middle of a run.
      if (code < 32 || code == 127) return "a character of the text has no key in the code page";
      // Typed characters carry scan code 0, unlike named keys: "key space" sends 57 with its code.
      command.keys.push_back({uint8_t(code), 0});
    }
    return "";
  }
  if (verb == "move") {
    if (!count(2, 2)) return "move needs X and Y";
    command.kind = K::Move;
    return coordinates(1);
  }
  if (verb == "press" || verb == "release") {
    if (!count(1, 1)) return verb + " needs left or right";
    auto button = ButtonByName(words[1]);
    if (!button) return "unknown button '" + words[1] + "'";
    command.kind = verb == "press" ? K::Press : K::Release;
    command.button = *button;
    return "";
  }
  if (verb == "click") {
    if (!count(2, 3)) return "click needs X Y [left|right]";
    command.kind = K::Click;
    // Four words mean that a button was named; otherwise the command keeps its default, the left
    // button.
    if (words.size() == 4) {
      auto button = ButtonByName(words[3]);
      if (!button) return "unknown button '" + words[3] + "'";
      command.button = *button;
    }
    return coordinates(1);
  }
  if (verb == "wait") {
    uint32_t ms;
    if (!count(1, 1)) return "wait needs a number of milliseconds";
    // The upper limit is 100,000 seconds, nearly 28 hours. In microseconds that no longer fits 32
    // bits, which is why StartWaitIfDue widens before multiplying.
    if (!ParseNumber(words[1], 0, 100000000, ms)) return "bad number of milliseconds '" + words[1] + "'";
    command.kind = K::Wait;
    command.ms = ms;
    return "";
  }
  if (verb == "shot" || verb == "text" || verb == "attr") {
    if (!count(1, 1)) return verb + " needs a file name";
    command.kind = verb == "shot" ? K::Shot : verb == "text" ? K::Text : K::Attr;
    // The path is kept as written. FileSource puts the start folder before a relative one, whereas
    // ParseScript leaves it alone. Since the line was split into words, a file name cannot contain
    // blanks.
    command.path = words[1];
    return "";
  }
  return "unknown command '" + verb + "'";
}


}  // namespace

// Tries the named keys, then f1 to f10, then a single character. The order lets "f" fall through
// to the letter, because a function key needs at least two characters.
std::optional<KeyPress> KeyByName(const std::string& name) {
  auto& table = NamedKeys();
  if (auto it = table.find(name); it != table.end()) return it->second;
  if (name.size() >= 2 && name[0] == 'f') {
    uint32_t n;
    // "f5" gives kF1 + 4. "f13" fails the range and is then refused below as more than one
    // character.
    if (ParseNumber(name.substr(1), 1, 10, n)) return KeyPress{0, uint8_t(keys::kF1 + n - 1)};
  }
  size_t pos = 0;
  char32_t cp = DecodeUtf8(name, pos);
  if (pos != name.size()) return std::nullopt;
  int code = UnicodeToKamenicky(cp);
  // Starts at 33, not 32, so the blank has to be written by its name, "space".
  if (code < 33 || code == 127) return std::nullopt;
  return KeyPress{uint8_t(code), 0};
}

std::string ScriptKeyName(KeyPress key) {
  // A key with a character code is matched by that code alone, whatever its scan code; scan codes
  // are compared only when the code is 0. The map is sorted, so if two names matched, the
  // alphabetically first would be returned.
  for (const auto& [name, named] : NamedKeys())
    if (named.code == key.code && (key.code != 0 || named.scan == key.scan)) return name;
  if (key.code == 0) {
    if (key.scan >= keys::kF1 && key.scan <= keys::kF10) return "f" + std::to_string(key.scan - keys::kF1 + 1);
    return "";
  }
  // Control codes without an entry in the table have no script name, and the caller gets "".
  if (key.code < 33 || key.code == 127) return "";
  std::string name;
  AppendUtf8(name, KamenickyToUnicode(key.code));
  return name;
}

namespace {

enum class LineKind { Blank, Command, Error };

// One line of a script, with its number: blank (or a comment), a command, or an error.
LineKind ParseScriptLine(std::string line, int number, ScriptCommand& command, ScriptError& error) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kMaxScriptLineBytes) {
    error = {number, "the line is longer than " + std::to_string(kMaxScriptLineBytes >> 10) + " KB"};
    return LineKind::Error;
  }
  auto words = Words(line);
  if (words.empty() || words[0][0] == '#') return LineKind::Blank;
  if (words[0] != "type") {
    // A '#' starts a comment, except inside the literal text of `type`.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
  }
  command = ScriptCommand{};
  command.line = number;
  std::string problem = ParseLine(line, command);
  if (problem.empty()) return LineKind::Command;
  error = {number, problem};
  return LineKind::Error;
}

// The commands of a list in memory.
class ListSource final : public ScriptSource {
 public:
  explicit ListSource(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}
  std::optional<ScriptCommand> Next() override {
    if (next_ >= commands_.size()) return std::nullopt;
    // Moves the command out of the list, so a source can be played once and not rewound.
    return std::move(commands_[next_++]);
  }

 private:
  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
};

// A script file read a piece at a time: checked whole when it is opened, then parsed
// again line by line as the script plays. Only the bytes that the check saw are read.
class FileSource final : public ScriptSource {
 public:
  FileSource(int fd, uint64_t size, std::string path, std::string folder)
      : fd_(fd), size_(size), path_(std::move(path)), folder_(std::move(folder)) {}
  // The object owns the descriptor from construction on. Copying is deleted because two copies
  // would close the same one.
  ~FileSource() override { close(fd_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // Goes through every line; false and error at the first that does not parse.
  bool Check(ScriptError& error) {
    ScriptCommand command;
    for (;;) {
      switch (NextLine(command, error)) {
        // The check has consumed the whole file, so reading must go back to the start before the
        // first Next().
        case Step::End: return Rewind(error);
        case Step::Error: return false;
        case Step::Command: break;
      }
    }
  }

  std::optional<ScriptCommand> Next() override {
    ScriptCommand command;
    ScriptError error;
    switch (NextLine(command, error)) {
      case Step::End: return std::nullopt;
      case Step::Command: return command;
      case Step::Error: break;
    }
    // The interface has no way to return an error, so a line that no longer parses, or a failed
    // read, ends the program by exception.
    std::fprintf(stderr, "%s:%d: %s\n", path_.c_str(), error.line, error.message.c_str());
    throw ProgramEnd{kExitBadUsage};
  }

 private:
  enum class Step { Command, End, Error };

  Step NextLine(ScriptCommand& command, ScriptError& error) {
    std::string line;
    for (;;) {
      bool any = false;
      line.clear();
      for (;;) {
        if (pos_ == buffer_.size() && !Fill(error)) return Step::Error;
        if (pos_ == buffer_.size()) break;  // the end of the file
        any = true;
        const char c = buffer_[pos_++];
        if (c == '\n') break;
        line += c;
        // Enough to tell a line that is too long (a CR before the LF aside): no more of
        // it is kept, so a huge line costs no memory.
        if (line.size() > kMaxScriptLineBytes + 1) break;
      }
      if (!any) return Step::End;
      ++number_;
      switch (ParseScriptLine(line, number_, command, error)) {
        case LineKind::Blank: continue;
        case LineKind::Error: return Step::Error;
        case LineKind::Command: break;
      }
      // Relative paths of the dumps are taken from the folder the program started in,
      // even if the program changes its directory later.
      if (!command.path.empty() && command.path[0] != '/') command.path = folder_ + "/" + command.path;
      return Step::Command;
    }
  }

  // The next piece of the file; false (and error) when it cannot be read.
  bool Fill(ScriptError& error) {
    // Asks for no more than what remains of the size at opening. A file of 150,000 bytes comes in
    // pieces of 65,536, 65,536 and 18,928, then one of 0, which means the end. Bytes appended
    // later are ignored.
    buffer_.resize(size_t(std::min<uint64_t>(kPieceSize, size_ - read_)));
    pos_ = 0;
    size_t got = 0;
    // read may return less than was asked for, so the loop goes on until the piece is full or the
    // file ends.
    while (got < buffer_.size()) {
      const ssize_t n = read(fd_, buffer_.data() + got, buffer_.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = {0, "cannot read the input script"};
        return false;
      }
      if (n == 0) break;  // shorter now than when it was opened
      got += size_t(n);
    }
    // Cuts off the part that was not filled, so that a shortened file does not yield zero bytes as
    // script text.
    buffer_.resize(got);
    read_ += got;
    return true;
  }

  // Resets the descriptor's offset and the counters together. If read_ kept its value, Fill would
  // find nothing left to read; if number_ did, messages during play would give wrong lines.
  bool Rewind(ScriptError& error) {
    if (lseek(fd_, 0, SEEK_SET) != 0) {
      error = {0, "cannot read the input script"};
      return false;
    }
    buffer_.clear();
    pos_ = 0;
    read_ = 0;
    number_ = 0;
    return true;
  }

  static constexpr size_t kPieceSize = 64 * 1024;
  int fd_;
  uint64_t size_;  // the file's size when it was opened
  std::string path_, folder_;
  std::string buffer_;
  size_t pos_ = 0;
  uint64_t read_ = 0;
  int number_ = 0;
};

std::string MegabytesOf(uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

}  // namespace

// All or nothing: commands parsed before a bad line are dropped with it. Blank and comment lines
// still advance the number, so errors match the text's own lines, counted from 1.
std::optional<std::vector<ScriptCommand>> ParseScript(const std::string& text, ScriptError& error) {
  std::vector<ScriptCommand> commands;
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ScriptCommand command;
    switch (ParseScriptLine(line, ++number, command, error)) {
      case LineKind::Blank: break;
      case LineKind::Error: return std::nullopt;
      case LineKind::Command: commands.push_back(std::move(command)); break;
    }
  }
  return commands;
}

std::unique_ptr<ScriptSource> OpenScriptFile(const std::string& path, const std::string& startFolder,
                                             ScriptError& error) {
  // A pipe or a device must not hold the program at the open, nor feed it for ever.
  int fd;
  do {
    // O_NONBLOCK makes the open of a pipe without a writer return at once, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. O_CLOEXEC closes the descriptor in programs
    // started by exec.
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = {0, "cannot read the input script " + path + ": " + std::strerror(errno)};
    return nullptr;
  }
  struct stat st;
  // Asks about the open descriptor and not the path, so the file examined is the one that will be
  // read even if the path is replaced meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    error = {0, "the input script " + path + " is not an ordinary file"};
    return nullptr;
  }
  if (uint64_t(st.st_size) > kMaxScriptBytes) {
    close(fd);
    error = {0, "the input script " + path + " is larger than " + MegabytesOf(kMaxScriptBytes)};
    return nullptr;
  }
  // Non-blocking mode was needed for the open alone; the reads go back to ordinary blocking.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // From here the FileSource closes the descriptor, also when the check fails and the pointer is
  // dropped. The error returns above have to close it themselves.
  auto source = std::make_unique<FileSource>(fd, uint64_t(st.st_size), path, startFolder);
  if (!source->Check(error)) return nullptr;
  return source;
}

Script::Script(std::vector<ScriptCommand> commands, std::string name)
    : Script(std::make_unique<ListSource>(std::move(commands)), std::move(name)) {}

Script::Script(std::unique_ptr<ScriptSource> source, std::string name)
    : source_(std::move(source)), name_(std::move(name)) {
  // One command is fetched in advance, so Finished() is true from the start for an empty script.
  // Reading it may throw ProgramEnd.
  ahead_ = source_->Next();
}

void Script::Resume() {
  if (!ahead_) ahead_ = source_->Next();
}

// Call this only when a command is ahead and the current one's keys have been delivered, since it
// replaces *current_, which keyIndex_ refers to.
void Script::Advance() {
  current_ = std::move(ahead_);
  // Moving from an optional leaves it engaged, so this assignment is what empties ahead_ at the
  // end of the script.
  ahead_ = source_->Next();
}

bool Script::Blocked(const Machine& host) const {
  return !host.KeyBufferEmpty() || clickPending_ || waitUntilUs_.has_value();
}

void Script::StartWaitIfDue() {
  // A wait starts once the command before it is completely over: its keys delivered and taken, its
  // click released. With the last effect at 2,000,000 us, "wait 500" ends at 2,500,000, however
  // late this is called. Setting the end stops the loop, so one wait starts per call.
  while (!waitUntilUs_ && keyIndex_ < 0 && !keyInBuffer_ && !clickPending_ && AheadIs(ScriptCommand::Kind::Wait)) {
    waitUntilUs_ = lastEffectUs_ + uint64_t(ahead_->ms) * 1000;
    Advance();
  }
}

// Loops because one jump of the clock can finish several waits. After an effect at 0, "wait 100"
// and "wait 200" end at 100,000 and 300,000 us; a single call at 350,000 completes both.
void Script::OnClock(Machine& host) {
  for (;;) {
    StartWaitIfDue();
    if (!waitUntilUs_ || host.Micros() < *waitUntilUs_) return;
    // A wait takes effect when it ends: a wait right after it counts from there.
    lastEffectUs_ = *waitUntilUs_;
    waitUntilUs_.reset();
    ApplyDumps(host);
  }
}

std::optional<uint64_t> Script::WaitEndUs() const { return waitUntilUs_; }

void Script::ApplyDumps(Machine& host) {
  using K = ScriptCommand::Kind;
  while (AheadIs(K::Shot) || AheadIs(K::Text) || AheadIs(K::Attr)) {
    Advance();
    Dump(host, *current_);
    // A dump takes effect at the present clock time, not at the planned end of the wait before it,
    // so a wait after the dump counts from here.
    lastEffectUs_ = host.Micros();
  }
}

void Script::Dump(Machine& host, const ScriptCommand& command) {
  bool ok = true;
  if (command.kind == ScriptCommand::Kind::Shot) {
    ok = host.SaveScreenshot(command.path);
  } else {
    const auto& text = host.Text();
    ok = WriteWholeFile(command.path, command.kind == ScriptCommand::Kind::Text ? text.DumpText() : text.DumpAttributes());
  }
  // A failed dump is reported with its script line and the script carries on; the exit code is not
  // touched.
  if (!ok) std::fprintf(stderr, "%s:%d: cannot write %s\n", name_.c_str(), command.line, command.path.c_str());
}

// Waits that are over are settled first. Then commands are applied until something blocks: a key
// in the buffer, a click not yet seen or a running wait. Moves, presses and dumps can therefore
// share one call with the key that follows them.
void Script::OnInputCall(Machine& host) {
  OnClock(host);
  using K = ScriptCommand::Kind;
  while (!Blocked(host)) {
    if (keyIndex_ >= 0) {
      const auto& c = *current_;
      host.PushKey(c.keys[size_t(keyIndex_)]);
      keyInBuffer_ = true;
      // The index returns to -1 when the last key is pushed, not when it is taken; keyInBuffer_
      // covers the time in between.
      if (++keyIndex_ >= int(c.keys.size())) keyIndex_ = -1;
      return;  // one key per call
    }
    if (!ahead_) return;
    if (ahead_->kind == K::Wait) {
      // "wait 0" is over at once and the loop continues. A longer wait leaves waitUntilUs_ set,
      // and Blocked then ends the loop.
      OnClock(host);  // starts it; one that is already over lets the next command through
      continue;
    }
    Advance();
    const auto& c = *current_;
    switch (c.kind) {
      case K::Keys:
        // Goes back to the loop, which pushes the first key in this same call. The effect time is
        // left alone here, because a key takes effect when the program takes it. ParseLine refuses
        // a command without keys, so index 0 exists.
        keyIndex_ = 0;
        continue;
      case K::Move:
        host.SetMousePosition(c.x, c.y);
        break;
      case K::Press:
        host.SetMouseButton(c.button, true);
        break;
      case K::Release:
        host.SetMouseButton(c.button, false);
        break;
      case K::Click:
        host.SetMousePosition(c.x, c.y);
        host.SetMouseButton(c.button, true);
        // Blocks the script until OnStatusRead sees the button down, so the program cannot miss a
        // click between two reads.
        clickPending_ = true;
        clickButton_ = c.button;
        return;  // this same call sees the button down
      case K::Wait:
        break;  // taken above
      case K::Shot:
      case K::Text:
      case K::Attr:
        Dump(host, c);
        break;
    }
    lastEffectUs_ = host.Micros();
  }
}

void Script::OnKeyTaken(Machine& host) {
  // Without a script key in the buffer, the key taken was not ours and must not shift the timing
  // of the script.
  if (!keyInBuffer_) return;
  keyInBuffer_ = false;
  lastEffectUs_ = host.Micros();
  StartWaitIfDue();
}

void Script::OnStatusRead(Machine& host, const MouseState& seen) {
  // Tests the state the program was given. A read that does not show this button down leaves the
  // click pending.
  if (!clickPending_ || !(seen.buttons & clickButton_)) return;
  clickPending_ = false;
  host.SetMouseButton(clickButton_, false);
  lastEffectUs_ = host.Micros();
  // A wait after the click starts now, counted from the release, and not at the next input call.
  StartWaitIfDue();
}

int Script::HeldAtLine() const {
  // keyIndex_ is tested as well because, between two keys of one command, the buffer can be empty
  // while the command is unfinished.
  if ((keyInBuffer_ || clickPending_ || keyIndex_ >= 0) && current_) return current_->line;
  return 0;
}

// The conditions of Done() plus an empty key buffer, so a key that did not come from the script
// also has to be read first.
bool Script::UsedUp(const Machine& host) const {
  return Finished() && !keyInBuffer_ && !clickPending_ && !waitUntilUs_ &&
         host.KeyBufferEmpty();
}

}  // namespace platform
