// TOML with positions.
#include "kit/source/toml_reader.h"

#include <algorithm>

#include "kit/source/files.h"

namespace kit {

namespace {

bool IsBareKeyChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// A walk through TOML text that knows its strings and comments: outside them, words
// (bare words and quoted strings) joined by dots are counted. Only a key joins more than
// two that way (a decimal number or a time has one dot at most), so a chain of more than
// kMaxTomlKeyParts is a key of more than that many parts wherever it stands: left of
// "=", in a [table] or [[array]] header, or in an inline table.
class LimitScan {
 public:
  // Holds a view of text and a reference to shown; both must outlive the scan.
  LimitScan(std::string_view text, const std::string& shown) : s_(text), shown_(shown) {}

  void Run() {
    // Strings and comments are consumed whole, so a # or a dot inside them is not seen here.
    // Triple quotes are tested before single ones because they begin with the same character. Each
    // branch moves on by at least one byte.
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '#') {
        while (i_ < s_.size() && s_[i_] != '\n') Next();
      } else if (Opens(kBasicTriple) || Opens(kLiteralTriple)) {
        MultiLineString();
      } else if (c == '"' || c == '\'' || IsBareKeyChar(c)) {
        Chain();
      } else {
        Next();
      }
    }
    // A last line without a line feed never passes the check in Next, so it is measured here.
    EndOfLine();
  }

 private:
  static constexpr std::string_view kBasicTriple = "\"\"\"", kLiteralTriple = "'''";

  // Near the end substr gives fewer than three bytes, which equal no delimiter. i_ may reach the
  // size but not pass it, since substr throws beyond that.
  bool Opens(std::string_view delimiter) const { return s_.substr(i_, 3) == delimiter; }
  // One byte on; a line end checks the line's length.
  void Next() {
    // Every move of i_ goes through here, inside strings too, which keeps line_ and lineStart_
    // right. The caller makes sure that i_ is inside the text.
    if (s_[i_] == '\n') {
      EndOfLine();
      ++line_;
      lineStart_ = i_ + 1;
    }
    ++i_;
  }
  void EndOfLine() const {
    size_t end = std::min(i_, s_.size());
    // The CR of a CR LF is not part of the length: 65536 bytes before it pass, 65537 are refused.
    if (end > lineStart_ && s_[end - 1] == '\r') --end;
    if (end - lineStart_ > kMaxTomlLineBytes)
      FailAs({shown_, line_, 1}, "too-large",
             "the line is longer than " + std::to_string(kMaxTomlLineBytes) +
                 " bytes; the kit reads TOML lines of at most 64 KiB");
  }
  int Column(size_t at) const {
    int column = 1;
    // UTF-8 continuation bytes (binary 10xxxxxx) add nothing, so a two-byte letter counts as one
    // column.
    for (size_t k = lineStart_; k < at; ++k) column += (uint8_t(s_[k]) & 0xC0) != 0x80;
    return column;
  }
  void SkipBlanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) Next();
  }
  // A string on one line, from its opening quote; an unclosed one ends at the line end
  // (the TOML library reports it).
  void QuotedString() {
    const char quote = s_[i_];
    Next();
    while (i_ < s_.size() && s_[i_] != '\n') {
      const char c = s_[i_];
      Next();
      if (c == quote) return;
      // In a "..." string the byte after a backslash is skipped, so \" does not close it; '...'
      // has no escapes. A line feed is left alone so that the string still ends with its line.
      if (c == '\\' && quote == '"' && i_ < s_.size() && s_[i_] != '\n') Next();
    }
  }
  // """...""" or '''...''', whose closing quotes may follow one or two quotes of its text.
  void MultiLineString() {
    const char quote = s_[i_];
    const std::string_view delimiter = quote == '"' ? kBasicTriple : kLiteralTriple;
    for (int k = 0; k < 3; ++k) Next();
    while (i_ < s_.size()) {
      if (Opens(delimiter)) {
        for (int k = 0; k < 3; ++k) Next();
        // When five quotes end the string, the first three close it here and the other two belong
        // to its text; left unread they would look like the start of another string.
        for (int k = 0; k < 2 && i_ < s_.size() && s_[i_] == quote; ++k) Next();
        return;
      }
      const char c = s_[i_];
      Next();
      if (c == '\\' && quote == '"' && i_ < s_.size()) Next();
    }
  }
  // Words joined by dots, blanks allowed around each dot.
  void Chain() {
    const size_t start = i_;  // on the line being read: a key does not span lines
    int parts = 0;
    for (;;) {
      // A word always starts here: Run checks the first one, the test at the bottom of the loop
      // each later one.
      if (s_[i_] == '"' || s_[i_] == '\'')
        QuotedString();
      else
        while (i_ < s_.size() && IsBareKeyChar(s_[i_])) Next();
      // Counted word by word, so 64 parts pass and the 65th stops the scan with the key's first
      // column.
      if (++parts > kMaxTomlKeyParts)
        FailAs({shown_, line_, Column(start)}, "too-large",
               "a key of more than " + std::to_string(kMaxTomlKeyParts) +
                   " parts joined by dots (the kit reads keys of at most " + std::to_string(kMaxTomlKeyParts) + ")");
      SkipBlanks();
      if (i_ >= s_.size() || s_[i_] != '.') return;
      Next();
      SkipBlanks();
      if (i_ >= s_.size()) return;
      const char c = s_[i_];
      // A triple quote after a dot is no key part. It is left for Run, because QuotedString would
      // read its first two quotes as an empty string.
      const bool word = IsBareKeyChar(c) || (c == '"' && !Opens(kBasicTriple)) || (c == '\'' && !Opens(kLiteralTriple));
      if (!word) return;
    }
  }

  std::string_view s_;
  const std::string& shown_;
  size_t i_ = 0, lineStart_ = 0;
  int line_ = 1;
};

bool Has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The TOML library's phrase for a syntax error said in the author's words.
std::string SyntaxInWords(std::string_view d) {
  // The first match decides, so the order of the tests is part of the result. A phrase that
  // matches none of them reaches the author in the library's own words.
  const bool endOfFile = Has(d, "end-of-file");
  const bool lineEnd = Has(d, "control characters") || Has(d, "saw '\\n'") || endOfFile;
  if (Has(d, "parsing literal string") && lineEnd) return "string not closed; missing '";
  if (Has(d, "parsing string") && lineEnd) return "string not closed; missing \"";
  if (Has(d, "unknown escape sequence"))
    return "unknown escape in the string: write \\\\ for a backslash, \\\" for a quote, or \\xNN for a byte";
  if (Has(d, "parsing table header") && Has(d, "expected ']'")) return "table header not closed; missing ]";
  if (Has(d, "parsing array") && (endOfFile || Has(d, "expected"))) return "list not closed; missing ]";
  if (Has(d, "parsing inline table"))
    return "inline table not closed; missing } (an inline table { ... } stands on one line)";
  if (Has(d, "cannot redefine existing")) {
    // Everything from the first ' on is kept, quote marks included; with no ' the name is empty.
    const size_t q = d.find('\'');
    const std::string name = q == std::string_view::npos ? "" : std::string(d.substr(q));
    return "the key " + name + " is given twice";
  }
  if (Has(d, "expected value")) return "a key with no value after '='";
  if (Has(d, "expected '='")) return "expected '=' after the key (a key with blanks is written in quotes)";
  if (Has(d, "expected a comment or whitespace")) return "more after the value: one key and value a line";
  const bool value =
      Has(d, "parsing boolean") || Has(d, "parsing value") || Has(d, "parsing integer") || Has(d, "parsing floating");
  if (value && !Has(d, "exceeded"))
    return "a value is a text in quotes, a whole number, true or false, a list [ ... ] or a table { ... }";
  // Anything else: the library's own words without its prefix.
  if (const size_t colon = d.find(": "); d.substr(0, 19) == "Error while parsing" && colon != std::string_view::npos)
    return std::string(d.substr(colon + 2));
  return std::string(d);
}

}  // namespace

void CheckTomlLimits(std::string_view text, const std::string& shown) { LimitScan(text, shown).Run(); }

std::optional<toml::table> ParseTomlFile(const std::string& path, const std::string& shown) {
  // The size is checked before the scan and the scan before toml::parse, so the library gets only
  // text within the limits. Fail does not return, which is why nothing follows the catch.
  auto bytes = ReadFile(path);
  if (!bytes) return std::nullopt;
  if (bytes->size() > kMaxTomlBytes)
    FailAs({shown}, "too-large", "the file is larger than " + std::to_string(kMaxTomlBytes) + " bytes");
  CheckTomlLimits(*bytes, shown);
  try {
    return toml::parse(*bytes, shown);
  } catch (const toml::parse_error& e) {
    const auto& where = e.source().begin;
    Fail({shown, int(where.line), int(where.column)}, SyntaxInWords(e.description()), "toml-syntax");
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

// Keeps a reference to the table, which must outlive this object and the pointers that Get, Array
// and Table return; the file name is copied.
Fields::Fields(const toml::table& table, const std::string& file, std::vector<std::string> allowed)
    : table_(table), file_(file) {
  Diagnostics unknown;  // every unknown key of the table, not the first only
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
      unknown.Error(w, "unknown-key", "unknown key " + Quoted(k) + hint);
    }
  }
  // One unknown key goes out through Fail like any single error; several are thrown together as
  // SourceErrors. They are sorted because a toml::table is walked in key order, not in the order
  // of the file.
  if (unknown.Errors() == 1) {
    const Diagnostic& d = unknown.All()[0];
    Fail({d.file, d.line, d.column}, d.message, d.id);
  }
  if (unknown.Errors()) {
    unknown.Sort();
    throw SourceErrors(std::move(unknown));
  }
}

const toml::node* Fields::Get(std::string_view key) const { return table_.get(key); }

Where Fields::WhereOf(std::string_view key) const {
  const toml::node* n = Get(key);
  return n ? At(file_, *n) : At(file_, table_);
}

std::string StringOf(const toml::node& node, const std::string& file, std::string_view what) {
  if (!node.is_string())
    FailAs(At(file, node), "value-type", std::string(what) + " must be a text in quotes, not " + TypeName(node));
  // The type test above makes the dereference valid; the copy frees the result from the table's
  // lifetime.
  return std::string(*node.value<std::string_view>());
}

int64_t IntegerIn(const toml::node& node, const std::string& file, int64_t low, int64_t high, std::string_view what) {
  if (!node.is_integer())
    FailAs(At(file, node), "value-type", std::string(what) + " must be a whole number, not " + TypeName(node));
  // value() converts between some types in toml++, so the is_integer test above, not this call, is
  // what refuses the others.
  const int64_t v = *node.value<int64_t>();
  if (v < low || v > high) {
    std::string hint;
    // Both bounds are allowed values; with 1..150, 151 gets the hint and 152 does not.
    if (v == high + 1) hint = " (one past the last)";
    FailAs(At(file, node), "value-range",
           std::string(what) + " " + std::to_string(v) + " is outside " + std::to_string(low) + ".." +
               std::to_string(high) + hint);
  }
  return v;
}

std::optional<std::string> Fields::String(std::string_view key) const {
  const toml::node* n = Get(key);
  // A missing key is nullopt, so the caller can choose a default, while a key of the wrong type is
  // an error. The readers below do the same, Array and Table with a null pointer.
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
  if (!n->is_boolean())
    FailAs(At(file_, *n), "value-type", Quoted(key) + " must be true or false, not " + TypeName(*n));
  return *n->value<bool>();
}

const toml::array* Fields::Array(std::string_view key) const {
  const toml::node* n = Get(key);
  if (!n) return nullptr;
  if (!n->is_array()) FailAs(At(file_, *n), "value-type", Quoted(key) + " must be a list [ ... ], not " + TypeName(*n));
  return n->as_array();
}

const toml::table* Fields::Table(std::string_view key) const {
  const toml::node* n = Get(key);
  if (!n) return nullptr;
  if (!n->is_table()) FailAs(At(file_, *n), "value-type", Quoted(key) + " must be a table, not " + TypeName(*n));
  return n->as_table();
}

}  // namespace kit
