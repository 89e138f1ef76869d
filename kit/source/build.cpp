// The build: the source's TOML tables, texts and PNG pictures become the data files, each
// written with the formats' own writers (rule records, the map, the scramble).
#include "kit/source/build.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

#include "common/packed_image.h"
#include "engine/world/formats.h"
#include "engine/world/scramble.h"
#include "kit/source/text.h"
#include "kit/source/toml_reader.h"

namespace kit {

bool IsSourceFolder(const std::string& dir) {
  return ReadFile(JoinPath(dir, "verbs.toml")).has_value();
}

namespace {

using world::FateRecord;

constexpr int kMaxMessage = 65535;
constexpr int kMaxPairRecords = 255;

const char* const kDirections[] = {"north", "east", "south", "west"};

struct Builder {
  std::string src;
  BuildOptions options;
  BuiltGame out;

  // Keys by name.
  std::map<std::string, int> verbKeys, itemKeys, placeKeys, messageKeys, pictureKeys;
  std::array<Where, 256> itemWhere;
  std::map<int, std::string> messages;  // number -> Kamenický text
  std::map<int, Where> messageWhere;
  std::array<std::string, 11> verbNames;
  std::array<std::string, 256> itemNames;
  std::array<uint8_t, 150> take{};
  std::array<std::string, 153> iconFiles;  // source-relative paths; [0] the default
  std::array<Where, 153> iconWhere;

  std::string Shown(const std::string& name) const { return JoinPath(src, name); }

  // Every file the build opens, whether the source names it or it is one of the fixed
  // files, is kept inside the source folder.
  std::string PathOf(const std::string& relative, const Where& where) const { return SourcePath(src, relative, where); }
  std::string FixedPath(const std::string& name) const { return PathOf(name, {Shown(name)}); }

  toml::table Toml(const std::string& name, bool required) {
    auto t = ParseTomlFile(FixedPath(name), Shown(name));
    if (!t && required) Fail({Shown(name)}, "missing: a game source needs " + name + " (see the kit's README)");
    return t ? std::move(*t) : toml::table{};
  }

  std::vector<std::string> Keys(const std::map<std::string, int>& m) const {
    std::vector<std::string> k;
    for (const auto& [key, n] : m) k.push_back(key);
    return k;
  }

  int Resolve(const toml::node& node, const std::map<std::string, int>& keys, const std::string& file,
              const char* what, int low, int high) {
    if (node.is_integer()) return int(IntegerIn(node, file, low, high, std::string(what) + " number"));
    const std::string key = StringOf(node, file, what);
    auto it = keys.find(key);
    if (it == keys.end()) Fail(At(file, node), std::string("no ") + what + " has the key " + Quoted(key) + Suggest(key, Keys(keys)));
    return it->second;
  }

  Picture Png(const std::string& relative, const Where& where, Palette palette) {
    const std::string path = PathOf(relative, where);
    if (!ReadFile(path)) Fail(where, "the picture " + Quoted(relative) + " does not exist");
    return ReadPicturePng(path, Shown(relative), palette, options.nearest);
  }

  std::string Record(const std::string& relative, const Where& where, Palette palette, size_t recordSize) {
    const Picture p = Png(relative, where, palette);
    std::string record = EncodeRecord(p, recordSize);
    if (record.empty())
      Fail({Shown(relative)}, "the picture is " + std::to_string(p.width) + " x " + std::to_string(p.height) +
                                  " pixels and needs " + std::to_string(PictureBytesUsed(p.width, p.height)) +
                                  " bytes; its record holds " + std::to_string(recordSize));
    return record;
  }

  std::string Text(const toml::node& node, const std::string& file, const char* what) {
    const std::string utf8 = StringOf(node, file, what);
    Where w = At(file, node);
    w.column += 1;  // after the opening quote
    return ToKamenicky(utf8, w);
  }

  // ---- messages.txt ----
  void Messages() {
    const std::string name = "messages.txt";
    auto bytes = ReadFile(FixedPath(name));
    if (!bytes) Fail({Shown(name)}, "missing: a game source needs messages.txt (see the kit's README)");
    struct Pending {
      std::string key, text;
      Where where;
    };
    std::vector<Pending> unnumbered;
    const auto lines = SplitSourceLines(*bytes);
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string_view line = lines[i];
      const int ln = int(i) + 1;
      if (TrimEnd(line).empty() || line[0] == '#') continue;
      size_t p = 0;
      const std::optional<int> leading = ReadDecimal(line, p, kMaxMessage);
      const bool hasNumber = leading.has_value();
      const int number = leading.value_or(0);
      while (p < line.size() && line[p] == ' ') ++p;
      const size_t keyStart = p;
      while (p < line.size() && (std::isalnum(uint8_t(line[p])) || line[p] == '_' || line[p] == '-')) ++p;
      const std::string key(line.substr(keyStart, p - keyStart));
      if (p >= line.size() || line[p] != ':' || (!hasNumber && key.empty()))
        Fail({Shown(name), ln, int(p) + 1}, "expected a message line: NUMBER KEY: text, KEY: text or NUMBER: text");
      if (hasNumber && (number < 1 || number > kMaxMessage))
        Fail({Shown(name), ln, 1}, "a message number must be 1.." + std::to_string(kMaxMessage));
      ++p;
      if (p < line.size() && line[p] == ' ') ++p;
      const Where w{Shown(name), ln, int(p) + 1};
      const std::string text = ToKamenicky(TrimEnd(line.substr(p)), w);
      if (!key.empty() && messageKeys.count(key))
        Fail({Shown(name), ln, int(keyStart) + 1}, "the message key " + Quoted(key) + " is used twice");
      if (hasNumber) {
        if (messages.count(number))
          Fail({Shown(name), ln, 1}, "message " + std::to_string(number) + " is given twice (first at line " +
                                         std::to_string(messageWhere[number].line) + ")");
        messages[number] = text;
        messageWhere[number] = w;
        if (!key.empty()) messageKeys[key] = number;
      } else {
        messageKeys[key] = -1;
        unnumbered.push_back({key, text, w});
      }
    }
    int next = 22;
    for (const auto& u : unnumbered) {
      while (messages.count(next)) ++next;
      if (next > kMaxMessage) Fail(u.where, "no free message number is left");
      messages[next] = u.text;
      messageWhere[next] = u.where;
      messageKeys[u.key] = next;
    }
    std::vector<std::string> lines2;
    const int count = messages.empty() ? 0 : messages.rbegin()->first;
    lines2.resize(size_t(count));
    for (const auto& [n, text] : messages) {
      lines2[size_t(n - 1)] = text;
      out.origins.Set(world::kMessagesFile, n, messageWhere[n]);
    }
    PutScrambled(world::kMessagesFile, lines2);
    for (const auto& [key, n] : messageKeys) out.names.messages[n] = key;
  }

  void PutScrambled(const std::string& file, const std::vector<std::string>& lines) {
    std::vector<std::string> stored;
    for (const auto& l : lines) stored.push_back(world::ScrambleLine(l));
    out.files.Put(file, JoinDataLines({stored, true}));
  }

  // ---- verbs.toml ----
  void Verbs() {
    const std::string file = Shown("verbs.toml");
    toml::table t = Toml("verbs.toml", true);
    Fields top(t, file, {"verbs"});
    const toml::table* verbs = top.Table("verbs");
    if (!verbs) Fail({file, 1, 1}, "expected [verbs.KEY] tables for the ten verbs");
    std::array<Where, 11> seen{};
    std::array<std::string, 11> icons;
    for (const auto& [key, node] : *verbs) {
      const std::string k(key.str());
      if (!node.is_table()) Fail(At(file, node), "verb " + Quoted(k) + " must be a table [verbs." + k + "]");
      Fields f(*node.as_table(), file, {"number", "name", "icon"});
      auto number = f.Integer("number", 1, 10);
      if (!number) Fail(f.WhereTable(), "verb " + Quoted(k) + " needs its number (1..10)");
      const int v = int(*number);
      if (seen[v].line) Fail(f.WhereOf("number"), "verb " + std::to_string(v) + " is given twice (first at line " + std::to_string(seen[v].line) + ")");
      seen[v] = f.WhereOf("number");
      verbKeys[k] = v;
      out.names.verbs[v] = k;
      if (const auto* n = f.Get("name")) {
        if (v == 1) Fail(At(file, *n), "verb 1 is the walk verb: its label is the engine's \"Jít\" and takes no name");
        verbNames[v] = Text(*n, file, "the name");
        out.origins.Set(world::kVerbNamesFile, v - 1, At(file, *n));
      } else if (v != 1) {
        Fail(f.WhereTable(), "verb " + Quoted(k) + " needs its name");
      }
      auto icon = f.String("icon");
      if (!icon) Fail(f.WhereTable(), "verb " + Quoted(k) + " needs its icon");
      icons[v] = *icon;
      out.origins.Set(world::kVerbIconsFile, v, f.WhereOf("icon"));
    }
    for (int v = 1; v <= 10; ++v)
      if (!seen[v].line) Fail({file, 1, 1}, "verb " + std::to_string(v) + " is missing: all ten verbs 1..10 must be given");
    std::vector<std::string> lines;
    for (int v = 2; v <= 10; ++v) lines.push_back(verbNames[v]);
    out.files.Put(world::kVerbNamesFile, JoinDataLines({lines, true}));
    std::string set;
    for (int v = 1; v <= 10; ++v) set += Record(icons[v], *out.origins.Find(world::kVerbIconsFile, v), Palette::Play, world::kIconImageSize);
    out.files.Put(world::kVerbIconsFile, set);
  }

  // ---- items.toml ----
  void Items() {
    const std::string file = Shown("items.toml");
    toml::table t = Toml("items.toml", true);
    Fields top(t, file, {"items", "icons"});
    struct Entry {
      std::string key;
      const toml::table* table;
    };
    std::vector<Entry> entries;
    std::set<int> taken;
    if (const toml::table* items = top.Table("items")) {
      for (const auto& [key, node] : *items) {
        const std::string k(key.str());
        if (!node.is_table()) Fail(At(file, node), "item " + Quoted(k) + " must be a table [items." + k + "]");
        entries.push_back({k, node.as_table()});
      }
    }
    // Fixed numbers first, then the lowest free numbers in the order of the file.
    std::vector<int> numbers(entries.size(), 0);
    for (size_t i = 0; i < entries.size(); ++i) {
      Fields f(*entries[i].table, file, {"number", "name", "take", "icon"});
      if (auto n = f.Integer("number", 1, world::kItemCount)) {
        if (taken.count(int(*n)))
          Fail(f.WhereOf("number"), "item number " + std::to_string(*n) + " is given twice (first at line " +
                                        std::to_string(itemWhere[*n].line) + ")");
        taken.insert(int(*n));
        numbers[i] = int(*n);
        itemWhere[*n] = f.WhereOf("number");
      }
    }
    int next = 1;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (numbers[i]) continue;
      while (taken.count(next)) ++next;
      if (next > world::kItemCount) Fail(At(file, *entries[i].table), "more than 150 items: no number is left");
      numbers[i] = next;
      taken.insert(next);
      itemWhere[next] = At(file, *entries[i].table);
    }
    int highest = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      const int n = numbers[i];
      Fields f(*entries[i].table, file, {"number", "name", "take", "icon"});
      itemKeys[entries[i].key] = n;
      out.names.items[n] = entries[i].key;
      highest = std::max(highest, n);
      if (const auto* name = f.Get("name")) itemNames[n] = Text(*name, file, "the name");
      out.origins.Set(world::kItemNamesFile, n, itemWhere[n]);
      out.origins.Set(world::kTakeFlagsFile, n, itemWhere[n]);
      if (const auto* tk = f.Get("take")) {
        if (tk->is_boolean()) take[n - 1] = *tk->value<bool>() ? 1 : 0;
        else take[n - 1] = uint8_t(IntegerIn(*tk, file, 0, 255, "'take'"));
      }
      if (auto icon = f.String("icon")) {
        iconFiles[n] = *icon;
        iconWhere[n] = f.WhereOf("icon");
      }
    }
    if (const toml::table* icons = top.Table("icons")) {
      for (const auto& [key, node] : *icons) {
        const std::string k(key.str());
        int n = 0;
        if (k == "default") {
          n = 0;
        } else {
          n = WholeDecimal(k, world::kIconCount).value_or(0);
          if (n < 1)
            Fail({file, int(key.source().begin.line), int(key.source().begin.column)},
                 "[icons] takes 'default' or an icon number 1..152, not " + Quoted(k));
          if (!iconFiles[n].empty())
            Fail(At(file, node), "icon " + std::to_string(n) + " is already given by its item (line " + std::to_string(iconWhere[n].line) + ")");
        }
        iconFiles[n] = StringOf(node, file, "an icon");
        iconWhere[n] = At(file, node);
      }
    }
    std::vector<std::string> names;
    for (int n = 1; n <= highest; ++n) names.push_back(itemNames[n]);
    PutScrambled(world::kItemNamesFile, names);
    out.files.Put(world::kTakeFlagsFile, std::string(take.begin(), take.end()));
    std::string set;
    for (int n = 1; n <= world::kIconCount; ++n) {
      const int from = iconFiles[n].empty() ? 0 : n;
      if (iconFiles[from].empty())
        Fail({file, 1, 1}, "icon " + std::to_string(n) + " has no picture: give its item an icon, or [icons] a default");
      set += Record(iconFiles[from], iconWhere[from], Palette::Play, world::kIconImageSize);
      out.origins.Set(world::kItemIconsFile, n, iconWhere[from]);
    }
    out.files.Put(world::kItemIconsFile, set);
  }

  int Item(const toml::node& node, const std::string& file) { return Resolve(node, itemKeys, file, "item", 1, 255); }

  // ---- places.toml ----
  void Places() {
    const std::string file = Shown("places.toml");
    toml::table t = Toml("places.toml", true);
    Fields top(t, file, {"pictures", "places"});
    if (const toml::table* pictures = top.Table("pictures")) {
      std::map<int, Where> numbers;
      for (const auto& [key, node] : *pictures) {
        const std::string k(key.str());
        if (!node.is_table()) Fail(At(file, node), "picture " + Quoted(k) + " must be { number = N, file = \"...\" }");
        Fields f(*node.as_table(), file, {"number", "file"});
        auto n = f.Integer("number", 0, 255);
        auto png = f.String("file");
        if (!n || !png) Fail(f.WhereTable(), "picture " + Quoted(k) + " needs its number (0..255) and its file");
        if (numbers.count(int(*n)))
          Fail(f.WhereOf("number"), "picture number " + std::to_string(*n) + " is given twice (first at line " +
                                        std::to_string(numbers[int(*n)].line) + ")");
        numbers[int(*n)] = f.WhereOf("number");
        pictureKeys[k] = int(*n);
        const std::string name = world::LocationPictureFile(uint8_t(*n));
        out.files.Put(name, Record(*png, f.WhereOf("file"), Palette::Play, world::kLocationPictureSize));
        out.origins.Set(name, 1, f.WhereOf("file"));
      }
    }
    std::array<std::string, 100> names;
    std::array<uint8_t, 100> pictures{};
    std::array<world::MapCell, world::kPlaceCount> map{};
    std::array<Where, 100> placeWhere{};
    const toml::table* places = top.Table("places");
    if (!places) return Finish(names, pictures, map);
    // Keys first, so that exits and items may name any place.
    struct Entry {
      std::string key;
      const toml::table* table;
      int index;
    };
    std::vector<Entry> entries;
    for (const auto& [key, node] : *places) {
      const std::string k(key.str());
      if (!node.is_table()) Fail(At(file, node), "place " + Quoted(k) + " must be a table [places." + k + "]");
      Fields f(*node.as_table(), file, {"at", "name", "picture", "exits", "items", "visited", "exits_byte"});
      const toml::array* at = f.Array("at");
      if (!at || at->size() != 2) Fail(f.WhereOf("at"), "place " + Quoted(k) + " needs at = [x, y], column and row 1..10");
      const int x = int(IntegerIn(*at->get(0), file, 1, 10, "the column x"));
      const int y = int(IntegerIn(*at->get(1), file, 1, 10, "the row y"));
      const int index = world::MapIndex(x, y);
      if (placeWhere[index].line)
        Fail(f.WhereOf("at"), "place (" + std::to_string(x) + ", " + std::to_string(y) + ") is given twice (first at line " +
                                  std::to_string(placeWhere[index].line) + ")");
      placeWhere[index] = f.WhereOf("at");
      const int number = world::PlaceNumber(x, y);
      placeKeys[k] = number;
      out.names.places[number] = k;
      entries.push_back({k, node.as_table(), index});
    }
    for (const auto& e : entries) {
      Fields f(*e.table, file, {"at", "name", "picture", "exits", "items", "visited", "exits_byte"});
      out.origins.Set(world::kMapFile, e.index + 1, f.WhereTable());
      out.origins.Set(world::kPlaceNamesFile, e.index + 1, f.WhereOf("name"));
      if (const auto* n = f.Get("name")) names[e.index] = Text(*n, file, "the name");
      if (const auto* p = f.Get("picture")) pictures[e.index] = uint8_t(Resolve(*p, pictureKeys, file, "picture", 0, 255));
      auto& cell = map[e.index];
      if (const toml::array* exits = f.Array("exits")) cell.exits = Directions(*exits, file);
      if (f.Boolean("visited").value_or(false)) cell.exits |= world::kVisitedMark;
      if (auto raw = f.Integer("exits_byte", 0, 255)) cell.exits = uint8_t(*raw);
      if (const toml::array* items = f.Array("items")) {
        if (items->size() > 10) Fail(At(file, *items->get(10)), "a place has ten slots; this is the 11th item");
        for (size_t s = 0; s < items->size(); ++s) {
          const toml::node& n = *items->get(s);
          if (n.is_string() && n.value<std::string_view>()->empty()) continue;
          cell.slots[s] = uint8_t(Item(n, file));
        }
      }
    }
    Finish(names, pictures, map);
  }

  uint8_t Directions(const toml::array& list, const std::string& file) {
    uint8_t bits = 0;
    for (const auto& node : list) {
      const std::string d = StringOf(node, file, "an exit");
      int bit = -1;
      for (int i = 0; i < 4; ++i)
        if (d == kDirections[i]) bit = i;
      if (bit < 0) Fail(At(file, node), "an exit is north, east, south or west, not " + Quoted(d) +
                                            Suggest(d, {"north", "east", "south", "west"}));
      bits |= uint8_t(1 << bit);
    }
    return bits;
  }

  void Finish(const std::array<std::string, 100>& names, const std::array<uint8_t, 100>& pictures,
              const std::array<world::MapCell, world::kPlaceCount>& map) {
    PutScrambled(world::kPlaceNamesFile, std::vector<std::string>(names.begin(), names.end()));
    out.files.Put(world::kPictureNumbersFile, std::string(pictures.begin(), pictures.end()));
    std::string bytes(world::kMapFileSize, '\0');
    // The writer keeps the bytes as given: the start map is the author's, valid or not.
    for (size_t i = 0; i < map.size(); ++i) {
      bytes[i * 11] = char(map[i].exits);
      std::memcpy(&bytes[i * 11 + 1], map[i].slots.data(), 10);
    }
    out.files.Put(world::kMapFile, bytes);
  }

  int Place(const toml::node& node, const std::string& file, bool hereAllowed) {
    if (node.is_string() && *node.value<std::string_view>() == "here") {
      if (!hereAllowed) Fail(At(file, node), "an exits change names a place, not \"here\"");
      return 0;
    }
    return Resolve(node, placeKeys, file, "place", hereAllowed ? 0 : 1, 255);
  }

  int Message(const toml::node& node, const std::string& file) {
    if (node.is_integer()) return int(IntegerIn(node, file, 0, kMaxMessage, "a message number"));
    const std::string key = StringOf(node, file, "a message");
    auto it = messageKeys.find(key);
    if (it == messageKeys.end()) Fail(At(file, node), "no message has the key " + Quoted(key) + Suggest(key, Keys(messageKeys)));
    return it->second;
  }

  // ---- rules.toml ----
  void Rules() {
    const std::string file = Shown("rules.toml");
    toml::table t = Toml("rules.toml", true);
    Fields top(t, file, {"rule"});
    std::string single(size_t(world::kItemCount) * 8 * world::kFateRecordSize, '\0');
    std::array<uint8_t, world::kPairCount> pairTable{};
    std::map<int, std::pair<FateRecord, Where>> pairRecords;
    std::map<uint32_t, Where> pairSeen;
    std::map<uint32_t, Where> singleSeen;
    struct PendingPair {
      FateRecord record;
      uint32_t pair;
      Where where;
    };
    std::vector<PendingPair> pending;
    const toml::array* rules = top.Array("rule");
    if (rules) {
      for (const auto& node : *rules) {
        if (!node.is_table()) Fail(At(file, node), "each [[rule]] is a table");
        const toml::table& rt = *node.as_table();
        Fields f(rt, file, {"verb", "item", "items", "message", "replace", "consume", "picked_action", "remove", "add",
                            "exits", "ending", "record", "bytes"});
        const Where where = f.WhereTable();
        const toml::node* verbNode = f.Get("verb");
        if (!verbNode) Fail(where, "a rule needs its verb");
        const int verb = Resolve(*verbNode, verbKeys, file, "verb", 1, 10);
        if (verb == 1) Fail(At(file, *verbNode), "the walk verb has no rules");
        FateRecord r;
        if (const auto* m = f.Get("message")) r.MessageNumber = uint16_t(Message(*m, file));
        Effects(f, r);
        if (const auto* e = f.Get("ending")) {
          if (e->is_integer()) r.EndingCode = uint8_t(IntegerIn(*e, file, 0, 255, "an ending code"));
          else if (e->is_string() && *e->value<std::string_view>() == "won") r.EndingCode = 1;
          else {
            const int m = Message(*e, file);
            if (m < 302 || m > 555)
              Fail(At(file, *e), "a lost ending names its end box message, numbered 302..555; this one is message " + std::to_string(m));
            r.EndingCode = uint8_t(m - 300);
          }
        }
        if (verb == 10) {
          const toml::array* items = f.Array("items");
          if (!items || items->size() != 2) Fail(f.WhereOf("items"), "a rule of verb 10 names its two items: items = [\"a\", \"b\"]");
          if (f.Get("item")) Fail(f.WhereOf("item"), "a rule of verb 10 names two items with 'items', not 'item'");
          const int a = Resolve(*items->get(0), itemKeys, file, "item", 1, 150);
          const int b = Resolve(*items->get(1), itemKeys, file, "item", 1, 150);
          if (a == b) Fail(At(file, *items->get(1)), "a pair rule needs two different items");
          const int low = std::min(a, b), high = std::max(a, b);
          if (const toml::array* consume = f.Array("consume")) {
            for (const auto& c : *consume) {
              const int n = Resolve(c, itemKeys, file, "item", 1, 150);
              if (n != low && n != high) Fail(At(file, c), "'consume' lists items of the pair only");
              r.PickedAction |= uint8_t(n == low ? 1 : 2);
            }
          } else if (f.Get("consume")) {
            Fail(f.WhereOf("consume"), "'consume' of a pair rule is a list of its items");
          }
          if (f.Get("replace")) Fail(f.WhereOf("replace"), "a pair rule cannot replace its items; use 'consume' and 'add'");
          if (auto pa = f.Integer("picked_action", 0, 255)) r.PickedAction = uint8_t(*pa);
          if (f.Get("bytes")) r = Bytes(f);
          const uint32_t pair = world::PairIndex(uint8_t(low), uint8_t(high));
          if (pairSeen.count(pair))
            Fail(where, "the pair already has a rule (line " + std::to_string(pairSeen[pair].line) + ")");
          pairSeen[pair] = where;
          if (auto rec = f.Integer("record", 1, kMaxPairRecords)) {
            auto it = pairRecords.find(int(*rec));
            if (it != pairRecords.end() && !(it->second.first == r))
              Fail(f.WhereOf("record"), "record " + std::to_string(*rec) + " is shared with the rule at line " +
                                            std::to_string(it->second.second.line) + ", which says something else");
            pairRecords[int(*rec)] = {r, where};
            pairTable[pair - 1] = uint8_t(*rec);
          } else {
            pending.push_back({r, pair, where});
          }
        } else {
          if (f.Get("items")) Fail(f.WhereOf("items"), "only verb 10 takes two items; this rule names one with 'item'");
          const toml::node* itemNode = f.Get("item");
          if (!itemNode) Fail(where, "a rule needs its item");
          const int item = Resolve(*itemNode, itemKeys, file, "item", 1, 150);
          if (f.Get("record")) Fail(f.WhereOf("record"), "'record' belongs to pair rules");
          if (const auto* c = f.Get("consume")) {
            if (!c->is_boolean()) Fail(At(file, *c), "'consume' of a single-item rule is true or false");
            if (*c->value<bool>()) r.PickedAction = 1;
          }
          if (const auto* rep = f.Get("replace")) {
            if (r.PickedAction) Fail(At(file, *rep), "a rule either consumes or replaces its item");
            const int n = Resolve(*rep, itemKeys, file, "item", 2, 254);
            r.PickedAction = uint8_t(n);
          }
          if (auto pa = f.Integer("picked_action", 0, 255)) r.PickedAction = uint8_t(*pa);
          if (f.Get("bytes")) r = Bytes(f);
          const uint32_t index = world::SingleRuleRecord(uint8_t(item), verb);
          if (singleSeen.count(index))
            Fail(where, "verb " + std::to_string(verb) + " on this item already has a rule (line " +
                            std::to_string(singleSeen[index].line) + ")");
          singleSeen[index] = where;
          world::EncodeFateRecord(r, reinterpret_cast<uint8_t*>(&single[index * world::kFateRecordSize]));
          out.origins.Set(world::kSingleRulesFile, int(index) + 1, where);
        }
      }
    }
    int next = 1;
    for (const auto& p : pending) {
      while (pairRecords.count(next)) ++next;
      if (next > kMaxPairRecords) Fail(p.where, "more than 255 pair rules: the pair table holds record numbers up to 255");
      pairRecords[next] = {p.record, p.where};
      pairTable[p.pair - 1] = uint8_t(next);
    }
    std::string records;
    const int count = pairRecords.empty() ? 0 : pairRecords.rbegin()->first;
    records.assign(size_t(count) * world::kFateRecordSize, '\0');
    for (const auto& [n, rec] : pairRecords) {
      world::EncodeFateRecord(rec.first, reinterpret_cast<uint8_t*>(&records[size_t(n - 1) * world::kFateRecordSize]));
      out.origins.Set(world::kPairRulesFile, n, rec.second);
    }
    for (const auto& [pair, where] : pairSeen) out.origins.Set(world::kPairTableFile, int(pair), where);
    out.files.Put(world::kSingleRulesFile, single);
    out.files.Put(world::kPairRulesFile, records);
    out.files.Put(world::kPairTableFile, std::string(pairTable.begin(), pairTable.end()));
  }

  void Effects(const Fields& f, FateRecord& r) {
    const std::string& file = f.File();
    auto moves = [&](const char* key, const char* placeKey, uint8_t& id1, uint8_t& at1, uint8_t& id2, uint8_t& at2) {
      const toml::array* list = f.Array(key);
      if (!list) return;
      if (list->size() > 2) Fail(At(file, *list->get(2)), std::string("a rule has room for two in '") + key + "'");
      for (size_t i = 0; i < list->size(); ++i) {
        const toml::node& n = *list->get(i);
        if (!n.is_table()) Fail(At(file, n), std::string("each entry of '") + key + "' is { item = ..., " + placeKey + " = ... }");
        Fields e(*n.as_table(), file, {"item", placeKey});
        const toml::node* item = e.Get("item");
        const toml::node* place = e.Get(placeKey);
        if (!item) Fail(e.WhereTable(), "the entry names no item");
        (i == 0 ? id1 : id2) = uint8_t(Item(*item, file));
        (i == 0 ? at1 : at2) = place ? uint8_t(Place(*place, file, true)) : 0;
      }
    };
    moves("remove", "from", r.RemoveId1, r.RemoveAt1, r.RemoveId2, r.RemoveAt2);
    moves("add", "to", r.AddId1, r.AddAt1, r.AddId2, r.AddAt2);
    if (const toml::table* ex = f.Table("exits")) {
      Fields e(*ex, file, {"place", "set", "visited", "value"});
      const toml::node* place = e.Get("place");
      if (!place) Fail(e.WhereTable(), "an exits change names its place");
      r.ExitsAt = uint8_t(Place(*place, file, false));
      uint8_t value = 0;
      if (const toml::array* set = e.Array("set")) value = Directions(*set, file);
      if (e.Boolean("visited").value_or(false)) value |= world::kVisitedMark;
      if (auto raw = e.Integer("value", 0, 255)) value = uint8_t(*raw);
      if (value == 0)
        Fail(e.WhereTable(), "an exits byte of 0 means no change: a place cannot lose all its exits unless it stays visited");
      r.ExitsValue = value;
    }
  }

  FateRecord Bytes(const Fields& f) {
    const std::string hex = *f.String("bytes");
    std::string bytes;
    if (!HexBytes(hex, bytes) || bytes.size() != world::kFateRecordSize)
      Fail(f.WhereOf("bytes"), "'bytes' holds the record's 14 bytes in hex");
    return world::DecodeFateRecord(reinterpret_cast<const uint8_t*>(bytes.data()));
  }

  // ---- screens.toml ----
  void Screens() {
    const std::string file = Shown("screens.toml");
    toml::table t = Toml("screens.toml", true);
    Fields top(t, file, {"menu", "cross", "pictures"});
    const toml::array* menu = top.Array("menu");
    if (!menu || menu->size() != 6) Fail(top.WhereOf("menu"), "menu lists the six menu icons");
    std::string set;
    for (size_t i = 0; i < 6; ++i) {
      const toml::node& n = *menu->get(i);
      set += Record(StringOf(n, file, "a menu icon"), At(file, n), Palette::Play, world::kIconImageSize);
      out.origins.Set(world::kMenuIconsFile, int(i) + 1, At(file, n));
    }
    out.files.Put(world::kMenuIconsFile, set);
    const char* cross[] = {"centre",      "north_open",   "east_open",    "south_open",  "west_open",
                           "north_closed", "east_closed", "south_closed", "west_closed"};
    const toml::table* ct = top.Table("cross");
    if (!ct) Fail(top.WhereTable(), "[cross] names the nine pieces of the compass cross");
    Fields c(*ct, file, std::vector<std::string>(std::begin(cross), std::end(cross)));
    std::string pieces;
    for (int i = 0; i < 9; ++i) {
      auto path = c.String(cross[i]);
      if (!path) Fail(c.WhereTable(), std::string("[cross] needs ") + cross[i]);
      pieces += Record(*path, c.WhereOf(cross[i]), Palette::Play, world::kCrossPictureSize);
      out.origins.Set(world::kCrossFile, i + 1, c.WhereOf(cross[i]));
    }
    out.files.Put(world::kCrossFile, pieces);
    const toml::table* pt = top.Table("pictures");
    if (!pt) Fail(top.WhereTable(), "[pictures] names the logo, sign, title and guys pictures");
    Fields p(*pt, file, {"logo", "sign", "title", "guys"});
    for (const char* key : {"logo", "sign", "title", "guys"}) {
      auto path = p.String(key);
      if (!path) Fail(p.WhereTable(), std::string("[pictures] needs ") + key);
      const std::string name = std::string(key) + ".img";
      const PictureFile* pf = FindPictureFile(name);
      out.files.Put(name, Record(*path, p.WhereOf(key), pf->palette, pf->recordSize));
      out.origins.Set(name, 1, p.WhereOf(key));
    }
  }

  // ---- outro.txt and the plain texts ----
  void Outro() {
    const std::string name = "outro.txt";
    auto bytes = ReadFile(FixedPath(name));
    if (!bytes) Fail({Shown(name)}, "missing: a game source needs outro.txt, the ending's 147 lines");
    std::vector<std::string> lines;
    const auto source = SplitSourceLines(*bytes);
    for (size_t i = 0; i < source.size(); ++i) {
      std::string_view line = TrimEnd(source[i]);
      if (!line.empty() && line[0] == '#') continue;
      const Where w{Shown(name), int(i) + 1, 1};
      const int index = int(lines.size()) + 1;
      const bool itemLine = index >= 13 && index <= 77 && (index - 13) % 5 == 0;
      if (line.size() >= 2 && line[0] == '\\' && line[1] == '#') line.remove_prefix(1);
      if (itemLine && !line.empty() && line[0] == '@') {
        const std::string key(line.substr(1));
        auto it = itemKeys.find(key);
        if (it == itemKeys.end()) Fail({w.file, w.line, 2}, "no item has the key " + Quoted(key) + Suggest(key, Keys(itemKeys)));
        lines.push_back(std::to_string(it->second));
      } else {
        lines.push_back(ToKamenicky(line, w));
      }
      out.origins.Set(kOutroFile, index, w);
    }
    PutScrambled(kOutroFile, lines);
  }

  void PlainText(const std::string& name, const char* file) {
    auto bytes = ReadFile(FixedPath(name));
    if (!bytes) return;
    std::vector<std::string> lines;
    const auto source = SplitSourceLines(*bytes);
    for (size_t i = 0; i < source.size(); ++i) lines.push_back(ToKamenicky(TrimEnd(source[i]), {Shown(name), int(i) + 1, 1}));
    out.files.Put(file, JoinDataLines({lines, true}));
  }

  // ---- raw.toml: what unpack kept that the readable source cannot say ----
  void Raw() {
    const std::string file = Shown("raw.toml");
    toml::table t = Toml("raw.toml", false);
    Fields top(t, file, {"files"});
    const toml::table* files = top.Table("files");
    if (!files) return;
    for (const auto& [key, node] : *files) {
      const std::string name(key.str());
      if (!IsGameFileName(name))
        Fail({file, int(key.source().begin.line), int(key.source().begin.column)},
             "[files] names only the game's data files (such as \"map.gdt\" or \"hood_000.lim\"), not " + Quoted(name));
      if (!node.is_table()) Fail(At(file, node), "[files.\"" + name + "\"] is a table");
      Fields f(*node.as_table(), file, {"raw", "omit", "final_line_end", "trailing", "padding"});
      if (f.Boolean("omit").value_or(false)) {
        out.files.Remove(name);
        continue;
      }
      if (auto path = f.String("raw")) {
        auto bytes = ReadFile(PathOf(*path, f.WhereOf("raw")));
        if (!bytes) Fail(f.WhereOf("raw"), "the raw file " + Quoted(*path) + " does not exist");
        out.files.Put(name, *bytes);
        continue;
      }
      std::string* bytes = const_cast<std::string*>(out.files.Find(name));
      if (!bytes) Fail(At(file, node), "the source builds no file " + Quoted(name));
      if (auto padding = f.Table("padding")) Padding(name, *padding, *bytes, file);
      if (auto end = f.Boolean("final_line_end"); end && !*end) {
        if (bytes->size() < 2 || bytes->compare(bytes->size() - 2, 2, "\r\n") != 0)
          Fail(f.WhereOf("final_line_end"), "the file has no line end to leave out");
        bytes->resize(bytes->size() - 2);
      }
      if (auto trailing = f.String("trailing")) {
        std::string extra;
        if (!HexBytes(*trailing, extra)) Fail(f.WhereOf("trailing"), "'trailing' holds bytes in hex");
        *bytes += extra;
      }
    }
  }

  void Padding(const std::string& name, const toml::table& padding, std::string& bytes, const std::string& file) {
    const PictureFile* pf = FindPictureFile(name);
    if (!pf) Fail(At(file, padding), Quoted(name) + " holds no pictures");
    for (const auto& [key, node] : padding) {
      const int record = WholeDecimal(key.str(), pf->count).value_or(0);
      if (record < 1) Fail(At(file, node), "a padding names a record 1.." + std::to_string(pf->count));
      std::string pad;
      if (!HexBytes(StringOf(node, file, "a padding"), pad)) Fail(At(file, node), "a padding holds bytes in hex");
      const size_t start = size_t(record - 1) * pf->recordSize;
      const auto size = graph::PackedImageSize(reinterpret_cast<const uint8_t*>(&bytes[start]));
      const size_t used = PictureBytesUsed(size.width, size.height);
      if (pad.size() != pf->recordSize - used)
        Fail(At(file, node), "the picture of record " + std::to_string(record) + " leaves " +
                                 std::to_string(pf->recordSize - used) + " bytes of padding, not " + std::to_string(pad.size()));
      bytes.replace(start + used, pad.size(), pad);
    }
  }
};

}  // namespace

bool HexBytes(std::string_view hex, std::string& out) {
  out.clear();
  int high = -1;
  for (char c : hex) {
    if (c == ' ') continue;
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    if (v < 0) return false;
    if (high < 0) {
      high = v;
    } else {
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
    out += digits[uint8_t(c) >> 4];
    out += digits[uint8_t(c) & 15];
  }
  return out;
}

BuiltGame BuildGame(const std::string& srcDir, const BuildOptions& options) {
  Builder b;
  b.src = srcDir;
  b.options = options;
  b.Messages();
  b.Verbs();
  b.Items();
  b.Places();
  b.Rules();
  b.Screens();
  b.Outro();
  b.PlainText("intro.txt", kIntroFile);
  b.PlainText("faq.txt", kFaqFile);
  b.PlainText("readme.txt", kReadmeFile);
  b.Raw();
  return std::move(b.out);
}

}  // namespace kit
