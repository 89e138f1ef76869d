// TOML to JSON with source positions.
#include "kit/studio/toml_json.h"

#include <sstream>

#include <toml++/toml.h>

namespace kit::studio {

namespace {

// Parses TOML text and turns its node tree into JSON that carries source positions. TomlAsJson
// parses, then ValueOf and Wrapped call each other down the tree: ValueOf picks the JSON form from
// the node's type, and Wrapped puts the position around it. The root goes through ValueOf alone,
// so it has no position of its own.
nlohmann::ordered_json Wrapped(const toml::node& node);

nlohmann::ordered_json ValueOf(const toml::node& node) {
  if (const auto* t = node.as_table()) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // toml++ keeps a table's keys sorted, so the object lists them by name; the order of the text
    // shows only in the positions.
    for (const auto& [key, value] : *t) object[std::string(key.str())] = Wrapped(value);
    return object;
  }
  if (const auto* a = node.as_array()) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& value : *a) array.push_back(Wrapped(value));
    return array;
  }
  if (const auto* s = node.as_string()) return s->get();
  if (const auto* i = node.as_integer()) return i->get();
  if (const auto* f = node.as_floating_point()) return f->get();
  if (const auto* b = node.as_boolean()) return b->get();
  std::ostringstream text;  // a date, a time or both, as TOML writes it
  if (const auto* d = node.as_date()) text << d->get();
  if (const auto* t = node.as_time()) text << t->get();
  if (const auto* dt = node.as_date_time()) text << dt->get();
  return text.str();
}

nlohmann::ordered_json Wrapped(const toml::node& node) {
  const auto& s = node.source();
  return {{"value", ValueOf(node)},
          {"line", s.begin.line},
          {"column", s.begin.column},
          {"end_line", s.end.line},
          {"end_column", s.end.column}};
}

}  // namespace

nlohmann::ordered_json TomlAsJson(const std::string& text) {
  try {
    const toml::table root = toml::parse(text);
    return ValueOf(root);
  } catch (const toml::parse_error& e) {
    // Here "error" is a plain string, while a root key of that name in good TOML gives a wrapped
    // object, so the two can be told apart.
    return {
        {"error", std::string(e.description())}, {"line", e.source().begin.line}, {"column", e.source().begin.column}};
  }
}

}  // namespace kit::studio
