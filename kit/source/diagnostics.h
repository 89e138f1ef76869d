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

// One error in the source: "FILE:LINE:COLUMN: error: MESSAGE".
struct SourceError : std::runtime_error {
  Where where;
  explicit SourceError(Where w, const std::string& message) : std::runtime_error(message), where(std::move(w)) {}
  std::string Line() const;
};

[[noreturn]] void Fail(const Where& where, const std::string& message);

// " (did you mean 'lantern'?)" for the closest of the known names, or "" when none is
// close enough to be a likely slip.
std::string Suggest(std::string_view name, const std::vector<std::string>& known);

// Quotes a name for a message: 'name'.
std::string Quoted(std::string_view name);

}  // namespace kit
