// Input scripts: the parser, the script file checked whole and then read as it plays, and
// the player that feeds a script's keys, pointer moves, clicks, waits and screen dumps to
// the host at the program's input calls.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace platform {

struct ScriptCommand {
  enum class Kind { Keys, Move, Press, Release, Click, Wait, Shot, Text, Attr };
  Kind kind;
  std::vector<KeyPress> keys;  // Keys: one press each, in order
  int x = 0, y = 0;            // Move, Click
  uint16_t button = kLeftButton;  // Press, Release, Click
  uint32_t ms = 0;             // Wait
  std::string path;            // Shot, Text, Attr (taken from the start folder)
  int line = 0;                // where it stands in the file
};

struct ScriptError {
  int line;             // 0 when the file itself cannot be read
  std::string message;  // what is wrong
};

// The largest input script read: far more than a million commands.
constexpr uint64_t kMaxScriptBytes = 64ull << 20;
// The longest line of a script, its line end aside (a `type` text of 64 KB keys).
constexpr size_t kMaxScriptLineBytes = 64 * 1024;

// Parses script text. On error returns nullopt and fills error.
std::optional<std::vector<ScriptCommand>> ParseScript(const std::string& text, ScriptError& error);

// One key name of a `key` command (space, enter, f5, a single character...).
std::optional<KeyPress> KeyByName(const std::string& name);
// The other way: the name a script gives a key, or "" when a script cannot name it.
std::string ScriptKeyName(KeyPress key);

// Where a playing script takes its commands from, one at a time: a list in memory, or the
// script file read a piece at a time, so that a run holds no more of a long script than
// the command it is at.
class ScriptSource {
 public:
  virtual ~ScriptSource() = default;
  // The next command; nullopt at the end. A file changed so that a line no longer parses
  // since it was checked ends the program with the reason on stderr (exit 2).
  virtual std::optional<ScriptCommand> Next() = 0;
};

// Opens an input script: an ordinary file (not a directory, device or pipe) of at most
// kMaxScriptBytes whose every line parses. Relative paths of its dumps are taken from
// startFolder. On error returns null and fills error (line 0: the file itself).
std::unique_ptr<ScriptSource> OpenScriptFile(const std::string& path, const std::string& startFolder,
                                             ScriptError& error);

class Script {
 public:
  explicit Script(std::vector<ScriptCommand> commands, std::string name = "script");
  Script(std::unique_ptr<ScriptSource> source, std::string name);

  // At an input call: applies what is due (keys one per call, moves, presses, dumps).
  void OnInputCall(Machine& host);
  // After the program took a key out of the buffer.
  void OnKeyTaken(Machine& host);
  // After the program read the mouse status: a click's button goes up after one read
  // that saw it down.
  void OnStatusRead(Machine& host, const MouseState& seen);
  // Whenever the clock may have moved (pauses too): a running wait that has ended lets
  // the dumps right after it happen at once.
  void OnClock(Machine& host);
  // When a running wait ends, in clock microseconds (for a virtual clock to stop there).
  std::optional<uint64_t> WaitEndUs() const;

  // Nothing more will ever happen: every command applied, no key or click pending.
  bool UsedUp(const Machine& host) const;
  // A source that has more commands by now (one fed while the program runs): the script
  // takes up its next command when it has none ahead.
  void Resume();
  bool Finished() const { return !ahead_ && keyIndex_ < 0; }
  // Everything applied and taken up: from now on only real input comes.
  bool Done() const { return Finished() && !keyInBuffer_ && !clickPending_ && !waitUntilUs_; }
  // When the script last moved on (a command applied, a key taken, a click released).
  uint64_t LastProgressUs() const { return lastEffectUs_; }
  // The line of the command the script is held at (a key not yet read, a click not yet
  // released), or 0.
  int HeldAtLine() const;
  const std::string& Name() const { return name_; }

 private:
  bool Blocked(const Machine& host) const;
  void Advance();  // the command ahead becomes the current one; the next is fetched
  bool AheadIs(ScriptCommand::Kind kind) const { return ahead_ && ahead_->kind == kind; }
  void ApplyDumps(Machine& host);
  void StartWaitIfDue();
  void Dump(Machine& host, const ScriptCommand& command);

  std::unique_ptr<ScriptSource> source_;
  std::string name_;
  std::optional<ScriptCommand> current_;  // the command last taken (keys being delivered)
  std::optional<ScriptCommand> ahead_;    // the next command to consider
  int keyIndex_ = -1;           // within the current Keys command being delivered, else -1
  bool keyInBuffer_ = false;    // a key of ours waits in the buffer
  bool clickPending_ = false;   // a click's button is down until one status read
  uint16_t clickButton_ = 0;
  uint64_t lastEffectUs_ = 0;   // when the last command took effect
  std::optional<uint64_t> waitUntilUs_;
};

}  // namespace platform
