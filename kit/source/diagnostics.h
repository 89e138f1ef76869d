// How the kit reports: a source error names the author's file, line and column and ends
// the command with exit code 2; suggestions for names that are nearly right.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

constexpr int kExitOk = 0;        // done; check and solve found no problem
constexpr int kExitProblems = 1;  // check found an error; solve found no win or a dead end
constexpr int kExitUsage = 2;     // bad usage or an error in the source

// A position in an author's file: line and column count from 1; 0 when unknown.
struct Where {
  std::string file;
  int line = 0, column = 0;
};

// One problem found in a game, as every command reports it: the author's file, line and
// column (0 when unknown), error or warning, its id (a check id, or the kind of a build
// error), the message and, where there is one, a hint how to mend it.
struct Diagnostic {
  std::string file;
  int line = 0, column = 0;
  bool error = true;
  std::string id, message, hint;
};

// The text form of a record: "FILE:LINE[:COLUMN]: error|warning: MESSAGE [ID]" (the column
// only when known), the hint on a line of its own below.
std::string TextLine(const Diagnostic& d);

// The id of a build error whose kind has no id of its own: the source does not follow its
// format (a missing key, a number given twice, a wrong combination).
inline constexpr const char* kSourceFormatId = "source-format";

// One error in the source: "FILE:LINE:COLUMN: error: MESSAGE"; id names its kind.
struct SourceError : std::runtime_error {
  Where where;
  std::string id = kSourceFormatId;
  explicit SourceError(Where w, const std::string& message) : std::runtime_error(message), where(std::move(w)) {}
  SourceError(Where w, std::string kind, const std::string& message)
      : std::runtime_error(message), where(std::move(w)), id(std::move(kind)) {}
  std::string Line() const;
  Diagnostic Record() const;
};

[[noreturn]] void Fail(const Where& where, const std::string& message);
// The same with the id of the error's kind (kit/README.md lists them).
[[noreturn]] void Fail(const Where& where, const char* id, const std::string& message);

// " (did you mean 'lantern'?)" for the closest of the known names, or "" when none is
// close enough to be a likely slip.
std::string Suggest(std::string_view name, const std::vector<std::string>& known);

// Quotes a name for a message: 'name'.
std::string Quoted(std::string_view name);

}  // namespace kit
