// How the kit reports: every problem is one Diagnostic naming the author's file, line and
// column, with its id, its message and, where there is one, a hint. The builder and the
// check collect them all in one pass; a source with an error ends the command with exit
// code 2. Suggestions for names that are nearly right.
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

// The id of a source error that has no more particular one.
constexpr const char* kSourceErrorId = "source";

// One problem: "FILE:LINE:COLUMN: error: MESSAGE (HINT) [ID]". A source error (id
// "source") is written without its id and always with line and column, as the builder
// has always written it; a check's problem is "FILE:LINE: SEVERITY: MESSAGE [ID]".
struct Diagnostic {
  std::string file;
  int line = 0, column = 0;
  bool error = true;
  std::string id, message, hint;
  bool inSource = false;  // an error of the source itself: its line always names a column
  std::string Line() const;
};

// The problems of one run, in the order found; Sorted() puts them in source order.
class Diagnostics {
 public:
  void Add(Diagnostic d) { all_.push_back(std::move(d)); }
  void Error(const Where& w, std::string id, std::string message, std::string hint = {});
  void Warn(const Where& w, std::string id, std::string message, std::string hint = {});
  void Append(const Diagnostics& other);
  const std::vector<Diagnostic>& All() const { return all_; }
  int Errors() const;
  int Warnings() const { return int(all_.size()) - Errors(); }
  // By file (in the order the files first appear), then line and column; the order found
  // among equals.
  void Sort();

 private:
  std::vector<Diagnostic> all_;
};

// One error in the source: "FILE:LINE:COLUMN: error: MESSAGE".
struct SourceError : std::runtime_error {
  Where where;
  std::string id = kSourceErrorId, hint;
  explicit SourceError(Where w, const std::string& message, std::string errorId = kSourceErrorId,
                       std::string errorHint = {})
      : std::runtime_error(message), where(std::move(w)), id(std::move(errorId)), hint(std::move(errorHint)) {}
  // As a record; a suggestion the message ends with, " (did you mean 'x'?)" or " (known
  // keys here: ...)", becomes its hint (the line written stays the same).
  Diagnostic ToDiagnostic() const;
  virtual std::string Line() const { return ToDiagnostic().Line(); }
};

// Every error a source has, thrown once they are all collected; Line() is all their lines.
struct SourceErrors : SourceError {
  Diagnostics found;
  explicit SourceErrors(Diagnostics d);
  std::string Line() const override;
};

[[noreturn]] void Fail(const Where& where, const std::string& message);
[[noreturn]] void Fail(const Where& where, const std::string& message, std::string id, std::string hint = {});
// The same with the id first, as the file services and the output checks call it.
[[noreturn]] void FailAs(const Where& where, const char* id, const std::string& message);

// " (did you mean 'lantern'?)" for the closest of the known names, or "" when none is
// close enough to be a likely slip.
std::string Suggest(std::string_view name, const std::vector<std::string>& known);

// Quotes a name for a message: 'name'.
std::string Quoted(std::string_view name);

}  // namespace kit
