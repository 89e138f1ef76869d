// Edits of a TOML file that keep the author's text: a changed value replaces only its own
// text, a new key goes on a line of its own after the last key of its table (indented
// as that one), a new table or [[array]] entry is appended at the end of the file after
// one blank line, and a removed entry takes its own lines (a table also the comment lines
// directly above its header); every other byte, comments and order among them, stays.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace kit::studio {

// Applies the operations in order and returns the new text. Each is one of
//   {"set": PATH, "value": V}     V a string, number, bool, array or object (written as an
//                                 inline array or table on one line)
//   {"append": PATH, "value": O}  a new [[PATH]] entry with the object O's keys, one a line
//   {"remove": PATH}              a key, a table, an [[array]] entry, an array's element
// where PATH is a list of keys, with a number (from 0) for an entry of an array. Throws
// ApiError (400) for an operation that cannot be done, naming it, and when the text would
// no longer be TOML.
std::string EditToml(const std::string& text, const nlohmann::ordered_json& ops);

// A JSON value written as a TOML value: basic strings with escapes, inline arrays and
// tables on one line.
std::string TomlValue(const nlohmann::ordered_json& value);

}  // namespace kit::studio
