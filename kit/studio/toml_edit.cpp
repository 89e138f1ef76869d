// Format-keeping TOML edits: the parsed tree says where each value stands, the text
// around it is left as the author wrote it.
#include "kit/studio/toml_edit.h"

#include <algorithm>
#include <optional>

#include <toml++/toml.h>

#include "kit/cli/report.h"
#include "kit/source/diagnostics.h"
#include "kit/source/toml_reader.h"
#include "kit/studio/source_files.h"

namespace kit::studio {

namespace {

using Json = nlohmann::ordered_json;

bool IsBareKey(const std::string& key) {
  if (key.empty()) return false;
  for (char c : key)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

// A TOML basic string has JSON's escapes (\" \\ \b \t \n \f \r and \u00XX for the other
// control characters), so a JSON string is one as it stands.
std::string BasicString(const std::string& s) { return JsonString(s); }

std::string TomlKey(const std::string& key) { return IsBareKey(key) ? key : BasicString(key); }

std::string PathText(const Json& path) { return path.dump(); }

[[noreturn]] void Refuse(const std::string& message) { throw ApiError(400, message); }

// A header line's keys ("[places.well]" -> places, well), or nullopt for another line.
struct Header {
  std::vector<std::string> keys;
  bool array = false;
};
std::optional<Header> ParseHeader(std::string_view line) {
  size_t i = 0;
  auto blanks = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  };
  blanks();
  if (i >= line.size() || line[i] != '[') return std::nullopt;
  Header h;
  ++i;
  if (i < line.size() && line[i] == '[') h.array = true, ++i;
  for (;;) {
    blanks();
    if (i >= line.size()) return std::nullopt;
    std::string key;
    if (line[i] == '"' || line[i] == '\'') {
      // Quoted keys are compared as toml++ reads them: the text parsed as a one-key table.
      const char quote = line[i];
      size_t j = i + 1;
      while (j < line.size() && line[j] != quote) j += (quote == '"' && line[j] == '\\') ? 2 : 1;
      if (j >= line.size()) return std::nullopt;
      try {
        const toml::table t = toml::parse(std::string(line.substr(i, j + 1 - i)) + " = 0");
        if (t.empty()) return std::nullopt;
        key = std::string(t.cbegin()->first.str());
      } catch (const toml::parse_error&) {
        return std::nullopt;
      }
      i = j + 1;
    } else {
      while (i < line.size() && IsBareKey(std::string(1, line[i]))) key += line[i++];
      if (key.empty()) return std::nullopt;
    }
    h.keys.push_back(key);
    blanks();
    if (i < line.size() && line[i] == '.') {
      ++i;
      continue;
    }
    break;
  }
  if (i >= line.size() || line[i] != ']') return std::nullopt;
  if (h.array && (i + 1 >= line.size() || line[i + 1] != ']')) return std::nullopt;
  return h;
}

// The text with its lines and its parsed tree.
class Doc {
 public:
  explicit Doc(std::string text) : text_(std::move(text)) {
    try {
      root_ = toml::parse(text_);
    } catch (const toml::parse_error& e) {
      Refuse("the file would no longer be TOML: line " + std::to_string(e.source().begin.line) + ", column " +
             std::to_string(e.source().begin.column) + ": " + std::string(e.description()));
    }
    starts_.push_back(0);  // line 0 does not exist
    starts_.push_back(0);
    for (size_t i = 0; i < text_.size(); ++i)
      if (text_[i] == '\n') starts_.push_back(i + 1);
    eol_ = text_.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  }

  const std::string& Text() const { return text_; }
  const toml::table& Root() const { return root_; }
  const std::string& Eol() const { return eol_; }
  // Lines from 1; the last one may be empty (after a final line end).
  size_t Lines() const { return starts_.size() - 1; }
  size_t LineStart(size_t line) const { return line < starts_.size() ? starts_[line] : text_.size(); }
  // The line without its line end.
  std::string_view Line(size_t line) const {
    const size_t a = LineStart(line);
    size_t b = line + 1 < starts_.size() ? starts_[line + 1] : text_.size();
    std::string_view s(text_.data() + a, b - a);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    return s;
  }
  // The byte offset of a position (columns count characters).
  size_t Offset(const toml::source_position& p) const {
    size_t at = LineStart(p.line);
    for (size_t column = 1; column < p.column && at < text_.size() && text_[at] != '\n'; ++column) {
      ++at;
      while (at < text_.size() && (uint8_t(text_[at]) & 0xC0) == 0x80) ++at;
    }
    return at;
  }
  bool Blank(size_t line) const { return Line(line).find_first_not_of(" \t") == std::string_view::npos; }
  bool Comment(size_t line) const {
    const auto s = Line(line);
    const size_t i = s.find_first_not_of(" \t");
    return i != std::string_view::npos && s[i] == '#';
  }

 private:
  std::string text_;
  toml::table root_;
  std::vector<size_t> starts_;
  std::string eol_;
};

// A node reached by a path, with the keys of its tables (array entries by their array's key).
struct Found {
  const toml::node* node = nullptr;
  const toml::node* parent = nullptr;
  std::vector<std::string> keys;
  std::optional<toml::source_region> keySource;  // the key it stands under in its table
  size_t depth = 0;                              // how many path elements were found
};

Found Walk(const Doc& doc, const Json& path) {
  if (!path.is_array() || path.empty()) Refuse("a path is a list of keys and numbers, not " + PathText(path));
  Found f;
  f.node = &doc.Root();
  for (const Json& part : path) {
    if (part.is_string()) {
      const auto* table = f.node->as_table();
      if (!table) Refuse("the path " + PathText(path) + " names a key inside what is not a table");
      const std::string key = part.get<std::string>();
      auto it = table->find(key);
      if (it == table->end()) return f;
      f.parent = f.node;
      f.node = &it->second;
      f.keySource = it->first.source();
      f.keys.push_back(key);
    } else if (part.is_number_integer()) {
      const auto* array = f.node->as_array();
      if (!array) Refuse("the path " + PathText(path) + " names an entry of what is not a list");
      const auto index = part.get<int64_t>();
      if (index < 0 || size_t(index) >= array->size())
        Refuse("the path " + PathText(path) + " names entry " + std::to_string(index) + " of a list of " +
               std::to_string(array->size()));
      f.parent = f.node;
      f.node = array->get(size_t(index));
      f.keySource.reset();
    } else {
      Refuse("a path is a list of keys and numbers, not " + PathText(path));
    }
    ++f.depth;
  }
  return f;
}

// A table written under a header of its own ([a.b] or an [[a]] entry) at the line its
// source begins.
bool HasHeader(const Doc& doc, const toml::node& node, const std::vector<std::string>& keys) {
  const auto* table = node.as_table();
  if (!table || table->is_inline() || &node == &doc.Root()) return false;
  const auto header = ParseHeader(doc.Line(node.source().begin.line));
  return header && header->keys == keys;
}

bool IsArrayOfTables(const toml::node& node) {
  const auto* array = node.as_array();
  return array && !array->empty() && array->is_array_of_tables() && !array->get(0)->as_table()->is_inline();
}

// The last line of a table's own keys (not those of tables under headers of their own):
// the header's line when it has none.
size_t LastKeyLine(const Doc& doc, const toml::table& table, std::vector<std::string> keys, size_t atLeast) {
  size_t last = atLeast;
  for (const auto& [key, value] : table) {
    std::vector<std::string> childKeys = keys;
    childKeys.push_back(std::string(key.str()));
    if (IsArrayOfTables(value)) continue;
    if (const auto* t = value.as_table(); t && !t->is_inline()) {
      if (HasHeader(doc, value, childKeys)) continue;
      last = std::max(last, LastKeyLine(doc, *t, childKeys, last));  // a dotted key's table
      continue;
    }
    last = std::max<size_t>(last, value.source().end.line);
  }
  return last;
}

// The lines of every table under a header among node and what lies below it: each from
// the comment lines directly above its header to its last key.
void HeaderBlocks(const Doc& doc, const toml::node& node, const std::vector<std::string>& keys,
                  std::vector<std::pair<size_t, size_t>>& blocks) {
  if (IsArrayOfTables(node)) {
    for (const auto& entry : *node.as_array()) HeaderBlocks(doc, entry, keys, blocks);
    return;
  }
  const auto* table = node.as_table();
  if (!table || table->is_inline()) return;
  if (HasHeader(doc, node, keys)) {
    size_t first = node.source().begin.line;
    while (first > 1 && doc.Comment(first - 1)) --first;
    blocks.push_back({first, LastKeyLine(doc, *table, keys, node.source().begin.line)});
  }
  for (const auto& [key, value] : *table) {
    std::vector<std::string> childKeys = keys;
    childKeys.push_back(std::string(key.str()));
    HeaderBlocks(doc, value, childKeys, blocks);
  }
}

std::string Replace(const std::string& text, size_t from, size_t to, const std::string& with) {
  return text.substr(0, from) + with + text.substr(to);
}

// The text with the line end the last line lacks, when it lacks one.
std::string Ended(const Doc& doc) {
  const std::string& t = doc.Text();
  return t.empty() || t.back() == '\n' ? t : t + doc.Eol();
}

// Appends lines at the end of the file after one blank line (none in an empty file).
std::string AppendBlock(const Doc& doc, const std::vector<std::string>& lines) {
  std::string text = Ended(doc);
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r' || text[end - 1] == ' ' || text[end - 1] == '\t'))
    --end;
  const std::string trailing = text.substr(end);
  // One blank line between what was there and the new block, whatever blank lines ended it.
  if (end > 0)
    text = text.substr(0, end) + doc.Eol() + doc.Eol();
  else
    text.clear();
  (void)trailing;
  for (const auto& l : lines) text += l + doc.Eol();
  return text;
}

// Inserts a line after line `after`, indented as that line is.
std::string InsertLineAfter(const Doc& doc, size_t after, const std::string& line, bool indentLikeIt) {
  std::string text = Ended(doc);
  const size_t at = after + 1 <= doc.Lines() ? doc.LineStart(after + 1) : text.size();
  std::string indent;
  if (indentLikeIt) {
    const auto l = doc.Line(after);
    indent = std::string(l.substr(0, l.find_first_not_of(" \t")));
    if (indent.size() == l.size()) indent.clear();
  }
  const size_t insertAt = std::min(at, text.size());
  return text.substr(0, insertAt) + indent + line + doc.Eol() + text.substr(insertAt);
}

std::string HeaderText(const std::vector<std::string>& keys, bool array) {
  std::string h = array ? "[[" : "[";
  for (size_t i = 0; i < keys.size(); ++i) h += (i ? "." : "") + TomlKey(keys[i]);
  return h + (array ? "]]" : "]");
}

// {"a": {"b": V}} for the keys a, b and V: what a missing key path sets, as one value.
Json Nested(const Json& path, size_t from, const Json& value) {
  Json v = value;
  for (size_t i = path.size(); i-- > from + 1;) v = Json{{path[i].get<std::string>(), v}};
  return v;
}

std::string Set(const Doc& doc, const Json& path, const Json& value) {
  const Found f = Walk(doc, path);
  const std::string written = TomlValue(value);
  if (f.depth == path.size()) {
    const toml::node& n = *f.node;
    if (const auto* t = n.as_table(); t && !t->is_inline())
      Refuse("the path " + PathText(path) + " names a table: set its keys one by one");
    if (IsArrayOfTables(n)) Refuse("the path " + PathText(path) + " names a list of [[tables]]: append to it");
    return Replace(doc.Text(), doc.Offset(n.source().begin), doc.Offset(n.source().end), written);
  }
  for (size_t i = f.depth; i < path.size(); ++i)
    if (!path[i].is_string()) Refuse("the path " + PathText(path) + " names an entry of a list that does not exist");
  const toml::node& parent = *f.node;
  const auto* table = parent.as_table();
  if (!table) Refuse("the path " + PathText(path) + " names a key inside what is not a table");
  const std::string key = path[f.depth].get<std::string>();
  const bool oneKey = f.depth + 1 == path.size();
  if (table->is_inline()) {
    // Into an inline table: ", key = V" after its last value, or "{ key = V }" for an empty one.
    const std::string entry = TomlKey(key) + " = " + TomlValue(Nested(path, f.depth, value));
    if (table->empty())
      return Replace(doc.Text(), doc.Offset(parent.source().begin), doc.Offset(parent.source().end),
                     "{ " + entry + " }");
    size_t last = 0;
    for (const auto& [k, v] : *table) last = std::max(last, doc.Offset(v.source().end));
    return Replace(doc.Text(), last, last, ", " + entry);
  }
  const bool isRoot = &parent == &doc.Root();
  const bool isEntry = f.parent && IsArrayOfTables(*f.parent);
  if (isRoot || isEntry || HasHeader(doc, parent, f.keys)) {
    // A key of this table (an [[entry]] takes a missing table as an inline one); a key
    // of a table that does not exist yet gets a header of its own below.
    if (oneKey || isEntry) {
      const std::string line = TomlKey(key) + " = " + TomlValue(Nested(path, f.depth, value));
      if (isRoot) {
        // The root's keys come before the first header.
        size_t last = LastKeyLine(doc, *table, {}, 0);
        if (last == 0) {
          size_t first = 1;
          while (first <= doc.Lines() && (doc.Comment(first) || doc.Blank(first)) && !ParseHeader(doc.Line(first)))
            ++first;
          // Before the first table, and before the comment lines directly above it.
          size_t at = first;
          while (at > 1 && doc.Comment(at - 1)) --at;
          if (first > doc.Lines()) return AppendBlock(doc, {line});
          return InsertLineAfter(doc, at - 1, line, false);
        }
        return InsertLineAfter(doc, last, line, true);
      }
      const size_t last = LastKeyLine(doc, *table, f.keys, parent.source().begin.line);
      return InsertLineAfter(doc, last, line, last != parent.source().begin.line);
    }
  }
  // A new table: its header and its one key, at the end of the file.
  std::vector<std::string> keys = f.keys;
  for (size_t i = f.depth; i + 1 < path.size(); ++i) keys.push_back(path[i].get<std::string>());
  const std::string last = path.back().get<std::string>();
  return AppendBlock(doc, {HeaderText(keys, false), TomlKey(last) + " = " + written});
}

std::string Append(const Doc& doc, const Json& path, const Json& value) {
  if (!value.is_object()) Refuse("append takes an object of keys, not " + value.dump());
  const Found f = Walk(doc, path);
  for (const Json& p : path)
    if (!p.is_string()) Refuse("append takes the keys of a list of [[tables]], not " + PathText(path));
  if (f.depth == path.size() && !IsArrayOfTables(*f.node))
    Refuse("the path " + PathText(path) + " names no list of [[tables]]");
  if (f.depth + 1 < path.size()) Refuse("the path " + PathText(path) + " names a table that does not exist");
  std::vector<std::string> keys;
  for (const Json& p : path) keys.push_back(p.get<std::string>());
  std::vector<std::string> lines = {HeaderText(keys, true)};
  for (const auto& [k, v] : value.items()) lines.push_back(TomlKey(k) + " = " + TomlValue(v));
  return AppendBlock(doc, lines);
}

std::string Remove(const Doc& doc, const Json& path) {
  const Found f = Walk(doc, path);
  if (f.depth != path.size()) Refuse("the path " + PathText(path) + " names nothing in the file");
  const toml::node& n = *f.node;
  const std::string& text = doc.Text();
  std::vector<std::pair<size_t, size_t>> blocks;
  HeaderBlocks(doc, n, f.keys, blocks);
  const auto* table = n.as_table();
  const bool underHeaders = IsArrayOfTables(n) || (table && !table->is_inline());
  if (underHeaders) {
    if (blocks.empty()) Refuse("the path " + PathText(path) + " names a table the studio cannot remove line by line");
    // Each block with the blank lines after it; a block the file ends with takes the blank
    // lines before it instead, so that the file ends as it did.
    std::sort(blocks.begin(), blocks.end());
    std::vector<bool> gone(doc.Lines() + 2, false);
    for (auto [a, b] : blocks) {
      size_t after = b + 1;
      while (after <= doc.Lines() && doc.Blank(after)) ++after;
      const bool atEnd = after > doc.Lines() || (after == doc.Lines() && doc.Line(after).empty());
      if (atEnd) {
        while (a > 1 && doc.Blank(a - 1)) --a;
        b = doc.Lines();
      } else {
        b = after - 1;
      }
      for (size_t l = a; l <= b; ++l) gone[l] = true;
    }
    std::string out;
    for (size_t l = 1; l <= doc.Lines(); ++l) {
      if (gone[l]) continue;
      const size_t start = doc.LineStart(l);
      const size_t end = l + 1 <= doc.Lines() ? doc.LineStart(l + 1) : text.size();
      out += text.substr(start, end - start);
    }
    // A file whose last lines went keeps its final line end.
    if (!out.empty() && out.back() != '\n' && !text.empty() && text.back() == '\n') out += doc.Eol();
    return out;
  }
  const bool inLine = f.parent && (f.parent->is_array() || f.parent->as_table()->is_inline());
  if (!inLine) {
    // A key of a table: its lines.
    const size_t first = f.keySource ? f.keySource->begin.line : n.source().begin.line;
    const size_t last = n.source().end.line;
    const size_t a = doc.LineStart(first);
    const size_t b = last + 1 <= doc.Lines() ? doc.LineStart(last + 1) : text.size();
    return Replace(text, a, b, "");
  }
  // An entry of an inline table or of a list: its text and the comma that joins it.
  size_t a = doc.Offset(f.keySource && f.parent->is_table() ? f.keySource->begin : n.source().begin);
  size_t b = doc.Offset(n.source().end);
  size_t after = b;
  while (after < text.size() && (text[after] == ' ' || text[after] == '\t')) ++after;
  if (after < text.size() && text[after] == ',') {
    b = after + 1;
    while (b < text.size() && (text[b] == ' ' || text[b] == '\t')) ++b;
  } else {
    size_t before = a;
    while (before > 0 && (text[before - 1] == ' ' || text[before - 1] == '\t')) --before;
    if (before > 0 && text[before - 1] == ',') a = before - 1;
  }
  std::string out = Replace(text, a, b, "");
  // An entry on a line of its own takes the line.
  size_t lineStart = a == 0 ? std::string::npos : out.rfind('\n', a - 1);
  lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
  size_t lineEnd = out.find('\n', a);
  if (lineEnd == std::string::npos) lineEnd = out.size();
  const std::string line = out.substr(lineStart, lineEnd - lineStart);
  if (line.find_first_not_of(" \t\r") == std::string::npos && lineEnd < out.size())
    out.erase(lineStart, lineEnd + 1 - lineStart);
  return out;
}

}  // namespace

// A table under a header of its own takes a new last key: only the header's text changes,
// so its keys, its comments and its place in the file stay.
std::string Rename(const Doc& doc, const Json& path, const Json& to) {
  if (!to.is_string() || !IsBareKey(to.get<std::string>()))
    Refuse("a new key is letters, digits, _ and -, not " + to.dump());
  const Found f = Walk(doc, path);
  if (f.depth != path.size()) Refuse("there is no " + PathText(path) + " to rename");
  if (!path.back().is_string()) Refuse("a list entry has no key to rename");
  std::vector<std::string> keys = f.keys;
  keys.back() = to.get<std::string>();
  if (const auto* parent = f.parent ? f.parent->as_table() : nullptr; parent && parent->contains(keys.back()))
    Refuse("there is a " + PathText(path[0]) + " '" + keys.back() + "' already");
  if (!HasHeader(doc, *f.node, f.keys))
    Refuse(PathText(path) + " has no header of its own ([...]) whose key could change");
  const size_t line = f.node->source().begin.line;
  const std::string_view text = doc.Line(line);
  // The header runs from its '[' to the first ']' outside a quoted key.
  const size_t open = text.find('[');
  if (open == std::string_view::npos) Refuse("the header could not be read");
  size_t close = open + 1;
  for (char quote = 0; close < text.size() && (quote || text[close] != ']'); ++close) {
    if (quote == '"' && text[close] == '\\')
      ++close;
    else if (quote && text[close] == quote)
      quote = 0;
    else if (!quote && (text[close] == '"' || text[close] == '\''))
      quote = text[close];
  }
  if (close >= text.size()) Refuse("the header could not be read");
  const size_t start = doc.LineStart(line);
  return Replace(doc.Text(), start + open, start + close + 1, HeaderText(keys, false));
}

std::string TomlValue(const Json& value) {
  if (value.is_string()) return BasicString(value.get<std::string>());
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_number_integer()) return value.dump();
  if (value.is_number_float()) {
    std::string s = value.dump();
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    return s;
  }
  if (value.is_array()) {
    std::string s = "[";
    for (size_t i = 0; i < value.size(); ++i) s += (i ? ", " : "") + TomlValue(value[i]);
    return s + "]";
  }
  if (value.is_object()) {
    if (value.empty()) return "{}";
    std::string s = "{ ";
    bool first = true;
    for (const auto& [k, v] : value.items()) {
      s += (first ? "" : ", ") + TomlKey(k) + " = " + TomlValue(v);
      first = false;
    }
    return s + " }";
  }
  Refuse("TOML has no value for " + value.dump());
}

std::string EditToml(const std::string& text, const Json& ops) {
  if (!ops.is_array()) Refuse("ops is a list of operations");
  try {
    CheckTomlLimits(text, "the file");
  } catch (const SourceError& e) {
    Refuse(e.what());
  }
  try {
    (void)toml::parse(text);
  } catch (const toml::parse_error& e) {
    Refuse("the file is not TOML as it stands (line " + std::to_string(e.source().begin.line) + ", column " +
           std::to_string(e.source().begin.column) + ": " + std::string(e.description()) + "): mend it first");
  }
  std::string current = text;
  for (const Json& op : ops) {
    if (!op.is_object()) Refuse("an operation is an object, not " + op.dump());
    const Doc doc(current);
    if (op.contains("set")) {
      if (!op.contains("value")) Refuse("set needs a value");
      current = Set(doc, op["set"], op["value"]);
    } else if (op.contains("append")) {
      if (!op.contains("value")) Refuse("append needs a value");
      current = Append(doc, op["append"], op["value"]);
    } else if (op.contains("remove")) {
      current = Remove(doc, op["remove"]);
    } else if (op.contains("rename")) {
      if (!op.contains("to")) Refuse("rename needs the new key: to");
      current = Rename(doc, op["rename"], op["to"]);
    } else {
      Refuse("an operation is set, append, remove or rename, not " + op.dump());
    }
  }
  const Doc check(current);  // refuses a text that no longer parses
  return current;
}

}  // namespace kit::studio
