// The build: the source's TOML tables, texts and PNG pictures become the data files, each
// written with the formats' own writers (rule records, the map, the scramble).
#include "kit/source/build.h"

#include "kit/source/builder.h"

namespace kit {

// A folder counts as a game source when its verbs.toml can be read, and the code below turns such
// a folder into the game's data files. BuildGame runs one Builder through the parts in a fixed
// order, with the keyed tables before the rules and screens. The Builder methods here are the
// shared helpers for reading tables, resolving keys and encoding pictures. Problems gather in the
// Builder's diagnostics, so one build can report errors from several parts.
bool IsSourceFolder(const std::string& dir) { return ReadFile(JoinPath(dir, "verbs.toml")).has_value(); }

namespace building {

// A missing optional file gives an empty table, so callers can read it as a file with no entries.
toml::table Builder::Toml(const std::string& name, bool required) {
  auto t = ParseTomlFile(FixedPath(name), Shown(name));
  if (!t && required)
    FailAs({Shown(name)}, "missing-file", "missing: a game source needs " + name + " (see the kit's README)");
  return t ? std::move(*t) : toml::table{};
}

std::vector<std::string> Builder::Keys(const std::map<std::string, int>& m) const {
  std::vector<std::string> k;
  for (const auto& [key, n] : m) k.push_back(key);
  return k;
}

// Accepts either a number within low and high or a key from the table, and returns the number in
// both cases.
int Builder::Resolve(const toml::node& node, const std::map<std::string, int>& keys, const std::string& file,
                     const char* what, int low, int high) {
  if (node.is_integer()) return int(IntegerIn(node, file, low, high, std::string(what) + " number"));
  const std::string key = StringOf(node, file, what);
  auto it = keys.find(key);
  if (it == keys.end()) {
    // The key is unknown because its own definition already failed. Cascade ends this piece of
    // work without reporting a second error for the same cause.
    if (Failed(what, key)) throw Cascade{};
    // Fail must not return here, because the iterator is at the end and the line below reads
    // through it.
    Fail(At(file, node), std::string("no ") + what + " has the key " + Quoted(key) + Suggest(key, Keys(keys)));
  }
  return it->second;
}

Picture Builder::Png(const std::string& relative, const Where& where, Palette palette) {
  const std::string path = PathOf(relative, where);
  // Checked before decoding, so that the error points to the source line that names the picture.
  if (!ReadFile(path)) FailAs(where, "missing-file", "the picture " + Quoted(relative) + " does not exist");
  return ReadPicturePng(path, Shown(relative), palette, options.nearest);
}

std::string Builder::Record(const std::string& relative, const Where& where, Palette palette, size_t recordSize,
                            const Shape& shape) {
  const Picture p = Png(relative, where, palette);
  const std::string size = std::to_string(p.width) + " x " + std::to_string(p.height);
  const std::string needed =
      std::string(shape.what) + " " + std::to_string(shape.width) + " x " + std::to_string(shape.height);
  // Named where the source names the picture, so that the author finds the line.
  if (p.width > shape.width || p.height > shape.height)
    Fail(where, "the picture " + Quoted(relative) + " is " + size + " pixels; " + needed, "picture-size");
  // An empty result means the encoded picture does not fit. A picture can pass the size test above
  // and still need more bytes than its record has.
  std::string record = EncodeRecord(p, recordSize);
  if (record.empty())
    Fail(where,
         "the picture " + Quoted(relative) + " is " + size + " pixels and needs " +
             std::to_string(PictureBytesUsed(p.width, p.height)) + " bytes; its record holds " +
             std::to_string(recordSize) + " (" + needed + ")",
         "picture-size");
  return record;
}

// Drops a diagnostic equal to an earlier one in file, position and message, so a value read twice
// is reported once.
void Builder::Report(Diagnostic d) {
  for (const auto& seen : found.All())
    if (seen.file == d.file && seen.line == d.line && seen.column == d.column && seen.message == d.message) return;
  found.Add(std::move(d));
}

std::string Builder::Text(const toml::node& node, const std::string& file, const char* what) {
  const std::string utf8 = StringOf(node, file, what);
  Where w = At(file, node);
  w.column += 1;  // after the opening quote
  return ToKamenicky(utf8, w);
}

}  // namespace building

// Spaces are skipped anywhere, even between the two digits of a byte. An odd number of digits or
// another character gives false, and out may then hold the bytes read so far. Empty input succeeds
// with no bytes.
bool HexBytes(std::string_view hex, std::string& out) {
  out.clear();
  int high = -1;
  for (char c : hex) {
    if (c == ' ') continue;
    int v = -1;
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'a' && c <= 'f')
      v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    if (v < 0) return false;
    if (high < 0) {
      high = v;
    } else {
      // For "41" this is 4 x 16 + 1 = 65.
      out += char(high * 16 + v);
      high = -1;
    }
  }
  return high < 0;
}

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    // The cast matters where char is signed: a byte such as 0xe9 would otherwise give a negative
    // index.
    out += digits[uint8_t(c) >> 4];
    out += digits[uint8_t(c) & 15];
  }
  return out;
}

// Always hands back what was built, even after errors, so the caller must check found before using
// the result.
BuiltGame BuildGame(const std::string& srcDir, const BuildOptions& options, Diagnostics& found) {
  building::Builder b;
  b.src = srcDir;
  b.options = options;
  // A part that stops early leaves its keys unknown: what the later parts say of them
  // would only repeat its error.
  auto part = [&](auto&& run, std::initializer_list<const char*> kinds) {
    if (!b.Try(run))
      for (const char* kind : kinds) b.brokenKinds.insert(kind);
  };
  part([&] { b.Messages(); }, {"message"});
  part([&] { b.Verbs(); }, {"verb"});
  part([&] { b.Items(); }, {"item"});
  part([&] { b.Places(); }, {"place", "picture"});
  part([&] { b.Rules(); }, {});
  part([&] { b.Screens(); }, {});
  part([&] { b.Outro(); }, {});
  part([&] { b.PlainText("intro.txt", kIntroFile); }, {});
  part([&] { b.PlainText("faq.txt", kFaqFile); }, {});
  part([&] { b.PlainText("readme.txt", kReadmeFile); }, {});
  part([&] { b.Identity(); }, {});
  // The last two parts work on the finished files, so they are skipped once an error has been
  // found.
  if (!b.found.Errors()) part([&] { b.Complete(); }, {});
  if (!b.found.Errors()) part([&] { b.Raw(); }, {});  // raw.toml adjusts the files built
  b.found.Sort();
  found.Append(b.found);
  return std::move(b.out);
}

// Throws all the errors together; without errors, the remaining diagnostics travel with the game
// as warnings.
BuiltGame BuildGame(const std::string& srcDir, const BuildOptions& options) {
  Diagnostics found;
  BuiltGame game = BuildGame(srcDir, options, found);
  if (found.Errors()) throw SourceErrors(std::move(found));
  game.warnings = std::move(found);
  return game;
}

}  // namespace kit
