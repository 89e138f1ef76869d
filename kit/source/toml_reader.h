// Reading the source's TOML files with positions: every value read knows its line and
// column, and a table refuses keys it does not know.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

#include "kit/source/diagnostics.h"

namespace kit {

// Largest TOML file read: a game's tables are a small fraction of this.
constexpr size_t kMaxTomlBytes = 8u << 20;
// Longest line and most parts of a dotted key or table name ("a.b.c" has three) read.
// The TOML library goes one level deeper into its own stack for each part of a key, so
// a key of tens of thousands of parts would overflow it; a game's keys have two or three
// parts and its lines a few dozen characters.
constexpr size_t kMaxTomlLineBytes = 64u << 10;
constexpr int kMaxTomlKeyParts = 64;

// Refuses, as a source error at its position, a line longer than kMaxTomlLineBytes or a
// key of more than kMaxTomlKeyParts parts, before the TOML library reads the text.
void CheckTomlLimits(std::string_view text, const std::string& shown);

// Parses a TOML file; nullopt when the file does not exist. Syntax errors and the limits
// above are source errors at their position.
std::optional<toml::table> ParseTomlFile(const std::string& path, const std::string& shown);

Where At(const std::string& file, const toml::node& node);

// A table's keys checked against the allowed ones (unknown keys are errors, with a
// suggestion); values read with their type checked.
class Fields {
 public:
  Fields(const toml::table& table, const std::string& file, std::vector<std::string> allowed);
  const toml::node* Get(std::string_view key) const;
  Where WhereOf(std::string_view key) const;  // the value's position (the table's when absent)
  Where WhereTable() const { return At(file_, table_); }

  std::optional<std::string> String(std::string_view key) const;
  std::optional<int64_t> Integer(std::string_view key, int64_t low, int64_t high) const;
  std::optional<bool> Boolean(std::string_view key) const;
  const toml::array* Array(std::string_view key) const;
  const toml::table* Table(std::string_view key) const;
  const std::string& File() const { return file_; }
  const toml::table& Raw() const { return table_; }

 private:
  const toml::table& table_;
  std::string file_;
};

std::string TypeName(const toml::node& node);
int64_t IntegerIn(const toml::node& node, const std::string& file, int64_t low, int64_t high, std::string_view what);
std::string StringOf(const toml::node& node, const std::string& file, std::string_view what);

}  // namespace kit
