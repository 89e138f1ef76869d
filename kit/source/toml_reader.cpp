// TOML with positions.
#include "kit/source/toml_reader.h"

#include "kit/source/files.h"

namespace kit {

std::optional<toml::table> ParseTomlFile(const std::string& path, const std::string& shown) {
  auto bytes = ReadFile(path);
  if (!bytes) return std::nullopt;
  if (bytes->size() > kMaxTomlBytes) Fail({shown}, "the file is larger than " + std::to_string(kMaxTomlBytes) + " bytes");
  try {
    return toml::parse(*bytes, shown);
  } catch (const toml::parse_error& e) {
    const auto& where = e.source().begin;
    Fail({shown, int(where.line), int(where.column)}, std::string(e.description()));
  }
}

Where At(const std::string& file, const toml::node& node) {
  const auto& b = node.source().begin;
  return {file, int(b.line), int(b.column)};
}

std::string TypeName(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string: return "a text";
    case toml::node_type::integer: return "a whole number";
    case toml::node_type::floating_point: return "a decimal number";
    case toml::node_type::boolean: return "true or false";
    case toml::node_type::array: return "a list";
    case toml::node_type::table: return "a table";
    default: return "a date or time";
  }
}

Fields::Fields(const toml::table& table, const std::string& file, std::vector<std::string> allowed)
    : table_(table), file_(file) {
  for (const auto& [key, node] : table) {
    const std::string k(key.str());
    bool known = false;
    for (const auto& a : allowed) known = known || a == k;
    if (!known) {
      Where w = At(file, node);
      if (key.source().begin.line) w = {file, int(key.source().begin.line), int(key.source().begin.column)};
      std::string expected;
      for (const auto& a : allowed) expected += (expected.empty() ? "" : ", ") + a;
      std::string hint = Suggest(k, allowed);
      if (hint.empty()) hint = " (known keys here: " + expected + ")";
      Fail(w, "unknown key " + Quoted(k) + hint);
    }
  }
}

const toml::node* Fields::Get(std::string_view key) const { return table_.get(key); }

Where Fields::WhereOf(std::string_view key) const {
  const toml::node* n = Get(key);
  return n ? At(file_, *n) : At(file_, table_);
}

std::string StringOf(const toml::node& node, const std::string& file, std::string_view what) {
  if (!node.is_string()) Fail(At(file, node), std::string(what) + " must be a text in quotes, not " + TypeName(node));
  return std::string(*node.value<std::string_view>());
}

int64_t IntegerIn(const toml::node& node, const std::string& file, int64_t low, int64_t high, std::string_view what) {
  if (!node.is_integer()) Fail(At(file, node), std::string(what) + " must be a whole number, not " + TypeName(node));
  const int64_t v = *node.value<int64_t>();
  if (v < low || v > high) {
    std::string hint;
    if (v == high + 1) hint = " (one past the last)";
    Fail(At(file, node), std::string(what) + " " + std::to_string(v) + " is outside " + std::to_string(low) + ".." +
                             std::to_string(high) + hint);
  }
  return v;
}

std::optional<std::string> Fields::String(std::string_view key) const {
  const toml::node* n = Get(key);
  if (!n) return std::nullopt;
  return StringOf(*n, file_, Quoted(key));
}

std::optional<int64_t> Fields::Integer(std::string_view key, int64_t low, int64_t high) const {
  const toml::node* n = Get(key);
  if (!n) return std::nullopt;
  return IntegerIn(*n, file_, low, high, Quoted(key));
}

std::optional<bool> Fields::Boolean(std::string_view key) const {
  const toml::node* n = Get(key);
  if (!n) return std::nullopt;
  if (!n->is_boolean()) Fail(At(file_, *n), Quoted(key) + " must be true or false, not " + TypeName(*n));
  return *n->value<bool>();
}

const toml::array* Fields::Array(std::string_view key) const {
  const toml::node* n = Get(key);
  if (!n) return nullptr;
  if (!n->is_array()) Fail(At(file_, *n), Quoted(key) + " must be a list [ ... ], not " + TypeName(*n));
  return n->as_array();
}

const toml::table* Fields::Table(std::string_view key) const {
  const toml::node* n = Get(key);
  if (!n) return nullptr;
  if (!n->is_table()) Fail(At(file_, *n), Quoted(key) + " must be a table, not " + TypeName(*n));
  return n->as_table();
}

}  // namespace kit
