// A TOML file as JSON for the studio's page, every value with where it stands in the text.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace kit::studio {

// The root table as an object of key -> wrapped value, where a wrapped value is
// {"value": V, "line", "column", "end_line", "end_column"} (from 1, the end just after
// the value's last character; columns count characters) and V a string, number or bool,
// an array of wrapped values, or an object of key -> wrapped value (tables, inline tables;
// an array of tables is an array of wrapped objects). Dates and times are strings as
// written in TOML. A syntax error gives {"error": MESSAGE, "line", "column"}.
nlohmann::ordered_json TomlAsJson(const std::string& text);

}  // namespace kit::studio
