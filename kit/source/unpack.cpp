// The unpack: a disk's data files become an editable source. Every byte is kept: what the
// readable form cannot say goes into escapes and raw.toml, and a file that still does not
// build back byte for byte is kept whole under raw/.
#include "kit/source/unpack.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>

#include "common/packed_image.h"
#include "engine/world/formats.h"
#include "engine/world/identity.h"
#include "engine/world/scramble.h"
#include "kit/cli/commands.h"
#include "kit/source/build.h"
#include "kit/source/text.h"
#include "platform/codepage.h"

namespace kit {
namespace {

using world::FateRecord;

// Index d is bit d of an exits byte: 1 north, 2 east, 4 south, 8 west. Places and RuleBody both
// rely on this order.
const char* const kDirectionNames[] = {"north", "east", "south", "west"};

// Only quotes and backslashes are escaped, so control codes must already be gone; Text sees to
// that. Its \x07 becomes \\x07 here, which TOML reads back as the kit's own escape.
std::string TomlString(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A bare key from a Czech name: letters without their accents, digits and '_'.
std::string KeyFromName(std::string_view kamenicky, const std::string& fallback) {
  std::string key;
  // The name is folded in UTF-8, where an accented letter takes two bytes: "Stará věž" becomes
  // stara_vez.
  const std::string utf8 = platform::KamenickyToUtf8(kamenicky);
  static const std::pair<const char*, char> kFolds[] = {
      {"á", 'a'}, {"č", 'c'}, {"ď", 'd'}, {"é", 'e'}, {"ě", 'e'}, {"í", 'i'}, {"ň", 'n'}, {"ó", 'o'}, {"ř", 'r'},
      {"š", 's'}, {"ť", 't'}, {"ú", 'u'}, {"ů", 'u'}, {"ý", 'y'}, {"ž", 'z'}, {"Á", 'a'}, {"Č", 'c'}, {"Ď", 'd'},
      {"É", 'e'}, {"Ě", 'e'}, {"Í", 'i'}, {"Ň", 'n'}, {"Ó", 'o'}, {"Ř", 'r'}, {"Š", 's'}, {"Ť", 't'}, {"Ú", 'u'},
      {"Ů", 'u'}, {"Ý", 'y'}, {"Ž", 'z'}, {"ä", 'a'}, {"ö", 'o'}, {"ü", 'u'}, {"ô", 'o'}, {"ľ", 'l'}, {"ĺ", 'l'}};
  for (size_t i = 0; i < utf8.size();) {
    bool folded = false;
    // A match moves i past the whole letter. A non-ASCII letter outside the table falls through
    // byte by byte and becomes a single '_', or nothing at the start of the key.
    for (const auto& [from, to] : kFolds) {
      const size_t n = std::strlen(from);
      if (utf8.compare(i, n, from) == 0) {
        key += to;
        i += n;
        folded = true;
        break;
      }
    }
    if (folded) continue;
    const char c = utf8[i++];
    if (std::isalnum(uint8_t(c)) && uint8_t(c) < 128) key += char(std::tolower(uint8_t(c)));
    else if (!key.empty() && key.back() != '_') key += '_';
  }
  while (!key.empty() && key.back() == '_') key.pop_back();
  // Cutting at 40 cannot split a character, as the key is plain ASCII by now. A name without
  // usable letters, or one starting with a digit such as "3 keys", takes the fallback, which the
  // callers start with a letter.
  if (key.size() > 40) key.resize(40);
  if (key.empty() || std::isdigit(uint8_t(key[0]))) key = fallback;
  return key;
}

// The first use keeps the key, later ones get _2, _3 and so on. The caller owns the set, one per
// kind, so an item and a place may share a key.
std::string UniqueKey(std::string key, std::set<std::string>& used) {
  if (used.insert(key).second) return key;
  for (int i = 2;; ++i) {
    const std::string k = key + "_" + std::to_string(i);
    if (used.insert(k).second) return k;
  }
}

std::string Number3(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%03d", n);
  return buf;
}

// Each reader turns data files into source files and notes what the source cannot hold. Verbs,
// Items and Places fill the key tables that Rules and Outro look up, so they must run first;
// otherwise those two would find empty keys. The disk is held by reference and must outlive this
// object.
struct Unpacker {
  const FileSet& disk;
  std::vector<OutFile> source;
  std::map<std::string, std::vector<std::string>> notes;  // per data file
  std::map<std::string, std::vector<std::string>> raw;    // raw.toml lines per data file

  // Indexed by number, entry 0 unused. An empty string means no key, and ItemRef and PlaceRef then
  // write the number.
  std::array<std::string, world::kItemIdCount> itemKeys;
  std::array<std::string, world::kPlaceCount + 1> placeKeys;
  std::array<std::string, world::kVerbCount + 1> verbKeys;
  std::map<int, std::string> pictureKeys;

  explicit Unpacker(const FileSet& d) : disk(d) {}

  void Add(const std::string& name, std::string bytes) { source.push_back({name, std::move(bytes), false}); }
  void Note(const std::string& file, const std::string& note) { notes[file].push_back(note); }
  void Raw(const std::string& file, const std::string& line) { raw[file].push_back(line); }

  const std::string& Bytes(const std::string& name) {
    // A missing file reads as empty, so the readers need no case for it; the string is static so
    // that the reference stays valid.
    static const std::string empty;
    const std::string* b = disk.Find(name);
    return b ? *b : empty;
  }

  // ---- line files ----
  DataLines Lines(const std::string& name, bool scrambled) {
    // Lines are split on the stored bytes, before each one is unscrambled. A missing or empty file
    // counts as properly ended and gets no raw.toml line.
    DataLines d = SplitDataLines(Bytes(name));
    if (scrambled)
      for (auto& l : d.lines) l = world::UnscrambleLine(l);
    if (!d.finalLineEnd) {
      Raw(name, "final_line_end = false");
      Note(name, "no final line end");
    }
    return d;
  }

  std::string Text(std::string_view bytes, const std::string& file) {
    size_t escapes = 0;
    std::string t = FromKamenicky(bytes, &escapes);
    if (escapes) escapeCount[file] += escapes;
    return t;
  }
  std::map<std::string, size_t> escapeCount;

  // ---- pictures ----
  // Writes the records of a picture file as PNGs; returns their source paths.
  std::vector<std::string> Pictures(const std::string& name, const PictureFile& pf, const std::string& folder,
                                    const std::string& stem) {
    const std::string& bytes = Bytes(name);
    std::vector<std::string> paths;
    int kept = 0;
    bool whole = false;
    for (int i = 0; i < pf.count; ++i) {
      const std::string path = folder + "/" + stem + (pf.count > 1 ? Number3(i + 1) : "") + ".png";
      paths.push_back(path);
      // The 1 by 1 picture is used for a record that is cut off or unreadable, so every record has
      // a path and the callers can index the result by number.
      Picture picture{1, 1, {0}};
      const size_t start = size_t(i) * pf.recordSize;
      if (start + pf.recordSize <= bytes.size()) {
        DecodedRecord d = DecodeRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + start, pf.recordSize);
        if (d.readable) {
          picture = d.picture;
          // Bytes after the picture that are not all zero go to raw.toml as hex under the record's
          // number, counted from 1; an all-zero tail needs no entry.
          if (!d.TailIsZero()) {
            Raw(name, "padding." + std::to_string(i + 1) + " = \"" + Hex(d.tail) + "\"");
            ++kept;
          }
        } else {
          whole = true;  // the verification keeps the file raw
        }
      }
      Add(path, EncodePicturePng(picture, pf.palette));
    }
    if (kept) Note(name, "padding kept in " + std::to_string(kept) + " record" + (kept > 1 ? "s" : ""));
    if (whole) Note(name, "a picture header that does not fit its record");
    const size_t full = pf.recordSize * size_t(pf.count);
    if (bytes.size() > full) Trailing(name, bytes.substr(full));
    return paths;
  }

  void Trailing(const std::string& name, std::string_view extra) {
    Raw(name, "trailing = \"" + Hex(extra) + "\"");
    Note(name, std::to_string(extra.size()) + " trailing bytes kept");
  }

  // ---- the files ----
  void Messages() {
    DataLines d = Lines(world::kMessagesFile, true);
    std::string out = "# The messages: NUMBER KEY: text, KEY: text or NUMBER: text (see the kit's README).\n";
    for (size_t i = 0; i < d.lines.size(); ++i) {
      // Empty lines are left out, as the numbers of the others show the gap. The last line is
      // written even when empty, so that the line count survives: "a", "", "" gives entries 1 and
      // 3.
      if (d.lines[i].empty() && i + 1 < d.lines.size()) continue;
      out += std::to_string(i + 1) + ": " + Text(d.lines[i], world::kMessagesFile) + "\n";
    }
    Add("messages.txt", out);
  }

  void Verbs() {
    DataLines d = Lines(world::kVerbNamesFile, false);
    const auto icons = Pictures(world::kVerbIconsFile, *FindPictureFile(world::kVerbIconsFile), "art/verbs", "verb");
    std::set<std::string> used;
    std::string out = "# The ten verbs: 1 walks; 3 takes, 4 puts down, 5 works the lock, 6 teaches spells on item 5,\n"
                      "# 9 casts spells, 10 takes two items.\n";
    for (int v = 1; v <= 10; ++v) {
      // The names file starts with verb 2, so verb v is on line v - 2 counted from 0 and verb 1
      // has no name there.
      const std::string name = v >= 2 && size_t(v - 2) < d.lines.size() ? d.lines[size_t(v - 2)] : "";
      // walk is claimed first; another verb whose name folds to walk becomes walk_2. A missing or
      // empty name gives verb_N.
      verbKeys[v] = UniqueKey(v == 1 ? "walk" : KeyFromName(name, "verb_" + std::to_string(v)), used);
      out += "\n[verbs." + verbKeys[v] + "]\nnumber = " + std::to_string(v) + "\n";
      if (v > 1) out += "name = " + TomlString(Text(name, world::kVerbNamesFile)) + "\n";
      out += "icon = " + TomlString(icons[size_t(v - 1)]) + "\n";
    }
    Add("verbs.toml", out);
  }

  void Items() {
    DataLines names = Lines(world::kItemNamesFile, true);
    const std::string& take = Bytes(world::kTakeFlagsFile);
    const auto icons = Pictures(world::kItemIconsFile, *FindPictureFile(world::kItemIconsFile), "art/items", "icon");
    int count = int(std::min<size_t>(names.lines.size(), world::kItemCount));
    // A nonzero take flag past the last name still makes an item: with 120 names and a flag at
    // 123, items 121 to 123 are written with empty names and fallback keys.
    for (int n = count + 1; n <= int(std::min<size_t>(take.size(), world::kItemCount)); ++n)
      if (take[size_t(n - 1)] != 0) count = n;
    std::set<std::string> used;
    std::string out = "# The items: number, name as the command line shows it, take flag, icon.\n";
    for (int n = 1; n <= count; ++n) {
      const std::string name = size_t(n - 1) < names.lines.size() ? names.lines[size_t(n - 1)] : "";
      itemKeys[n] = UniqueKey(KeyFromName(name, "item_" + std::to_string(n)), used);
      out += "\n[items." + itemKeys[n] + "]\nnumber = " + std::to_string(n) + "\n";
      // The disk's own game means the engine's special numbers it uses.
      if (!SpecialItemMeaning(n).empty()) out += "special = true\n";
      out += "name = " + TomlString(Text(name, world::kItemNamesFile)) + "\n";
      // Flag 1 is written as true, 0 is left out and any other value keeps its number, so each of
      // the 256 bytes can be told apart in the source.
      const uint8_t flag = size_t(n - 1) < take.size() ? uint8_t(take[size_t(n - 1)]) : 0;
      if (flag == 1) out += "take = true\n";
      else if (flag != 0) out += "take = " + std::to_string(flag) + "\n";
      out += "icon = " + TomlString(icons[size_t(n - 1)]) + "\n";
    }
    out += "\n[icons]  # icons of numbers without an item\n";
    for (int n = count + 1; n <= world::kIconCount; ++n) out += std::to_string(n) + " = " + TomlString(icons[size_t(n - 1)]) + "\n";
    if (names.lines.size() > size_t(world::kItemCount)) Note(world::kItemNamesFile, "more lines than the 150 items");
    if (take.size() != size_t(world::kItemCount)) Note(world::kTakeFlagsFile, "not 150 bytes long");
    Add("items.toml", out);
  }

  // A quoted key when the item has one, else the bare number, which covers 0 and numbers no item
  // uses; both forms are valid TOML values.
  std::string ItemRef(int n) { return n >= 1 && n < 256 && !itemKeys[n].empty() ? TomlString(itemKeys[n]) : std::to_string(n); }
  std::string PlaceRef(int n, bool here) {
    if (n == 0 && here) return "\"here\"";
    return n >= 1 && n <= 100 && !placeKeys[n].empty() ? TomlString(placeKeys[n]) : std::to_string(n);
  }

  void Places() {
    DataLines names = Lines(world::kPlaceNamesFile, true);
    const std::string& pictures = Bytes(world::kPictureNumbersFile);
    const std::string& map = Bytes(world::kMapFile);
    std::string out = "# The location pictures and the places. Map column x 1..10 west to east, row y 1..10\n"
                      "# north to south; an exit belongs to the place it leaves.\n\n[pictures]\n";
    for (const auto& [name, bytes] : disk.Files()) {
      int number = 0;
      if (!IsLocationPictureName(Lower(name), &number)) continue;
      pictureKeys[number] = "picture_" + Number3(number);
      const auto paths = Pictures(name, *FindPictureFile(name), "art/places", "hood_" + Number3(number));
      out += pictureKeys[number] + " = { number = " + std::to_string(number) + ", file = " + TomlString(paths[0]) + " }\n";
    }
    std::set<std::string> used;
    // Keys are given column by column, top to bottom, before any place is written. Two places
    // named "Les" at (1, 2) and (3, 1) become les and les_2 in that order; a cell without a name
    // gets place_x_y.
    for (int x = 1; x <= 10; ++x) {
      for (int y = 1; y <= 10; ++y) {
        const size_t index = size_t(world::MapIndex(x, y));
        const int number = world::PlaceNumber(x, y);
        const std::string name = index < names.lines.size() ? names.lines[index] : "";
        placeKeys[number] = UniqueKey(KeyFromName(name, "place_" + std::to_string(x) + "_" + std::to_string(y)), used);
      }
    }
    for (int x = 1; x <= 10; ++x) {
      for (int y = 1; y <= 10; ++y) {
        const size_t index = size_t(world::MapIndex(x, y));
        const int number = world::PlaceNumber(x, y);
        const std::string name = index < names.lines.size() ? names.lines[index] : "";
        const uint8_t picture = index < pictures.size() ? uint8_t(pictures[index]) : 0;
        uint8_t exits = 0;
        world::Slots slots{};
        // A map record is one exits byte and ten item slots: index 2 covers bytes 22 to 32. A
        // record cut off by the end of the file counts as empty.
        if ((index + 1) * 11 <= map.size()) {
          exits = uint8_t(map[index * 11]);
          std::memcpy(slots.data(), &map[index * 11 + 1], 10);
        }
        int lastSlot = 0;
        // Empty slots at the end are dropped, but one between items is written as "" so that later
        // items keep their slots: 5, 0, 7 gives three entries.
        for (int s = 0; s < 10; ++s)
          if (slots[size_t(s)]) lastSlot = s + 1;
        if (name.empty() && picture == 0 && exits == 0 && lastSlot == 0) continue;
        out += "\n[places." + placeKeys[number] + "]\nat = [" + std::to_string(x) + ", " + std::to_string(y) + "]\n";
        if (IsDeadlyCell(x, y)) out += "deadly = true\n";
        if (!name.empty()) out += "name = " + TomlString(Text(name, world::kPlaceNamesFile)) + "\n";
        if (picture) out += "picture = " + (pictureKeys.count(picture) ? TomlString(pictureKeys[picture]) : std::to_string(picture)) + "\n";
        // 0xB0 covers the bits that are neither a direction nor 0x40. With one of them set the
        // names could not give the byte back, so it is written as a number; 5 gives north and
        // south.
        const bool valid = (exits & 0xB0) == 0;
        if (valid) {
          out += "exits = [";
          bool first = true;
          for (int d = 0; d < 4; ++d)
            if (exits & (1 << d)) out += std::string(first ? "" : ", ") + "\"" + kDirectionNames[d] + "\"", first = false;
          out += "]\n";
          if (exits & world::kVisitedMark) out += "visited = true\n";
        } else {
          out += "exits_byte = " + std::to_string(exits) + "\n";
        }
        if (lastSlot) {
          out += "items = [";
          for (int s = 0; s < lastSlot; ++s) out += std::string(s ? ", " : "") + (slots[size_t(s)] ? ItemRef(slots[size_t(s)]) : "\"\"");
          out += "]\n";
        }
      }
    }
    if (names.lines.size() != 100) Note(world::kPlaceNamesFile, "not 100 lines");
    Add("places.toml", out);
  }

  // The readable form of a record, or nothing when it cannot give the same bytes back.
  std::string RuleBody(const FateRecord& r, bool pair, int low, int high) {
    // An empty result tells Rule to write the record as bytes. low and high are the pair's items
    // and are read only when pair is true.
    std::string s;
    if (r.MessageNumber) s += "message = " + std::to_string(r.MessageNumber) + "\n";
    if (pair) {
      // For a pair PickedAction is two bits, 1 for the lower item and 2 for the higher; 3 consumes
      // both. Larger values stay numbers.
      if (r.PickedAction >= 1 && r.PickedAction <= 3) {
        s += "consume = [";
        if (r.PickedAction & 1) s += ItemRef(low);
        if (r.PickedAction == 3) s += ", ";
        if (r.PickedAction & 2) s += ItemRef(high);
        s += "]\n";
      } else if (r.PickedAction) {
        s += "picked_action = " + std::to_string(r.PickedAction) + "\n";
      }
    } else if (r.PickedAction == 1) {
      s += "consume = true\n";
    } else if (r.PickedAction >= 2 && r.PickedAction <= 254) {
      // For a single item, 2 to 254 is the number of the item put in its place. 1 already means
      // consume, so item 1 cannot be named this way.
      s += "replace = " + ItemRef(r.PickedAction) + "\n";
    } else if (r.PickedAction == 255) {
      s += "picked_action = 255  # removes the item, as consume does, but without making room\n";
    }
    auto moves = [&](const char* key, const char* placeKey, uint8_t id1, uint8_t at1, uint8_t id2, uint8_t at2) -> bool {
      // Refuses what a list cannot show: a place without its item, or a second move without a
      // first, which would come back as the first. Two zero items write nothing and succeed.
      if ((id1 == 0 && at1 != 0) || (id2 == 0 && at2 != 0) || (id1 == 0 && id2 != 0)) return false;
      if (!id1) return true;
      s += std::string(key) + " = [{ item = " + ItemRef(id1) + ", " + placeKey + " = " + PlaceRef(at1, true) + " }";
      if (id2) s += ", { item = " + ItemRef(id2) + ", " + placeKey + " = " + PlaceRef(at2, true) + " }";
      s += "]\n";
      return true;
    };
    if (!moves("remove", "from", r.RemoveId1, r.RemoveAt1, r.RemoveId2, r.RemoveAt2)) return {};
    if (!moves("add", "to", r.AddId1, r.AddAt1, r.AddId2, r.AddAt2)) return {};
    // Value and place must both be set or both be zero; a record with only one of them goes out as
    // bytes.
    if (r.ExitsValue) {
      if (r.ExitsAt == 0) return {};
      s += "exits = { place = " + PlaceRef(r.ExitsAt, false);
      if (r.ExitsValue & 0xB0) {
        s += ", value = " + std::to_string(r.ExitsValue);
      } else {
        s += ", set = [";
        bool first = true;
        for (int d = 0; d < 4; ++d)
          if (r.ExitsValue & (1 << d)) s += std::string(first ? "" : ", ") + "\"" + kDirectionNames[d] + "\"", first = false;
        s += "]";
        if (r.ExitsValue & world::kVisitedMark) s += ", visited = true";
      }
      s += " }\n";
    } else if (r.ExitsAt) {
      return {};
    }
    if (r.EndingCode == 1) s += "ending = \"won\"\n";
    else if (r.EndingCode) s += "ending = " + std::to_string(r.EndingCode) + "  # lost: end box message " + std::to_string(300 + r.EndingCode) + "\n";
    // A record of zeros still needs some text, because an empty string means failure to Rule.
    return s.empty() ? "# nothing: a random answer\n" : s;
  }

  std::string Rule(const FateRecord& r, bool pair, int low, int high) {
    const std::string body = RuleBody(r, pair, low, high);
    if (!body.empty()) return body;
    uint8_t bytes[world::kFateRecordSize];
    world::EncodeFateRecord(r, bytes);
    return "bytes = \"" + Hex(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes)) +
           "\"  # a record the readable fields cannot say\n";
  }

  void Rules() {
    std::string out = "# The rules: one per verb 2..9 and item, one per pair of items for verb 10.\n";
    const std::string& single = Bytes(world::kSingleRulesFile);
    // Eight records an item, for verbs 2 to 9; a partial record at the end is not read. Record 17,
    // counted from 0, is item 17 / 8 + 1 = 3 and verb 17 % 8 + 2 = 3.
    const size_t records = std::min<size_t>(single.size() / world::kFateRecordSize, size_t(world::kItemCount) * 8);
    int odd = 0;
    for (size_t i = 0; i < records; ++i) {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(single.data()) + i * world::kFateRecordSize;
      if (std::all_of(p, p + world::kFateRecordSize, [](uint8_t b) { return b == 0; })) continue;
      const FateRecord r = world::DecodeFateRecord(p);
      const int item = int(i / 8) + 1, verb = int(i % 8) + 2;
      const std::string body = Rule(r, false, 0, 0);
      if (body.compare(0, 5, "bytes") == 0) ++odd;
      out += "\n[[rule]]\nverb = " + TomlString(verbKeys[verb]) + "\nitem = " + ItemRef(item) + "\n" + body;
    }
    if (odd) Note(world::kSingleRulesFile, std::to_string(odd) + " records kept as bytes");
    if (single.size() > size_t(world::kItemCount) * 8 * world::kFateRecordSize)
      Trailing(world::kSingleRulesFile, std::string_view(single).substr(size_t(world::kItemCount) * 8 * world::kFateRecordSize));
    const std::string& table = Bytes(world::kPairTableFile);
    const std::string& pairs = Bytes(world::kPairRulesFile);
    struct Pair {
      int record, low, high;
    };
    std::vector<Pair> list;
    for (size_t i = 0; i < std::min<size_t>(table.size(), world::kPairCount); ++i) {
      const int r = uint8_t(table[i]);
      if (!r) continue;
      const int index = int(i) + 1;
      // Pairs are ordered by the higher item, then the lower: (1,2), (1,3), (2,3), (1,4), (2,4).
      // For index 5, b grows to 4, as 4 * 3 / 2 = 6 is the first value not below 5; the lower item
      // is 5 - 3 * 2 / 2 = 2.
      int b = 2;
      while (b * (b - 1) / 2 < index) ++b;
      list.push_back({r, index - (b - 1) * (b - 2) / 2, b});
    }
    // Stable, so pairs that share a record keep their table order.
    std::stable_sort(list.begin(), list.end(), [](const Pair& a, const Pair& b) { return a.record < b.record; });
    // Record numbers are written only when the order of the rules would not give them.
    bool inOrder = list.size() * world::kFateRecordSize == pairs.size();
    // True only when the records run 1, 2, 3 without gap or sharing and fill the file exactly;
    // otherwise each rule carries its record number.
    for (size_t i = 0; i < list.size(); ++i) inOrder = inOrder && list[i].record == int(i) + 1;
    for (const auto& p : list) {
      FateRecord r;
      const size_t at = size_t(p.record - 1) * world::kFateRecordSize;
      if (at + world::kFateRecordSize <= pairs.size()) r = world::DecodeFateRecord(reinterpret_cast<const uint8_t*>(pairs.data()) + at);
      out += "\n[[rule]]\nverb = " + TomlString(verbKeys[10]) + "\nitems = [" + ItemRef(p.low) + ", " + ItemRef(p.high) + "]\n";
      if (!inOrder) out += "record = " + std::to_string(p.record) + "\n";
      out += Rule(r, true, p.low, p.high);
    }
    Add("rules.toml", out);
  }

  void Screens() {
    std::string out = "# The game menu's icons, the compass cross and the title and ending pictures.\n";
    const auto menu = Pictures(world::kMenuIconsFile, *FindPictureFile(world::kMenuIconsFile), "art/menu", "menu");
    out += "menu = [";
    for (size_t i = 0; i < menu.size(); ++i) out += std::string(i ? ", " : "") + TomlString(menu[i]);
    out += "]\n\n[cross]\n";
    const auto cross = Pictures(world::kCrossFile, *FindPictureFile(world::kCrossFile), "art/cross", "cross");
    // The names follow the order of the records in the cross file: centre, then four open and four
    // closed directions.
    const char* names[] = {"centre",      "north_open",   "east_open",    "south_open",  "west_open",
                           "north_closed", "east_closed", "south_closed", "west_closed"};
    for (int i = 0; i < 9; ++i) out += std::string(names[i]) + " = " + TomlString(cross[size_t(i)]) + "\n";
    out += "\n[pictures]\n";
    for (const char* key : {"logo", "sign", "title", "guys"}) {
      const std::string file = std::string(key) + ".img";
      const auto path = Pictures(file, *FindPictureFile(file), "art", key);
      out += std::string(key) + " = " + TomlString(path[0]) + "\n";
    }
    Add("screens.toml", out);
  }

  void Outro() {
    DataLines d = Lines(kOutroFile, true);
    std::string out = "# The ending: 12 closing lines; 13 pages of an item line (@key) and four text lines;\n"
                      "# 35 pairs of credit lines.\n";
    for (size_t i = 0; i < d.lines.size(); ++i) {
      const int index = int(i) + 1;
      // Item lines are every fifth from 13 to 73, one at the head of each of 13 pages of five
      // lines. No line is skipped in this loop, as its position gives each line its meaning.
      const bool itemLine = index >= 13 && index <= 77 && (index - 13) % 5 == 0;
      const std::string& line = d.lines[i];
      if (itemLine) {
        // An item line of at most three digits names the item; any other line is text.
        const bool digits = !line.empty() && line.size() <= 3 && line[0] != '0';
        // A leading zero is refused because a key could not show it. The limit 255 keeps n within
        // the numbers that have a key entry, and 0 means no item.
        const int n = digits ? WholeDecimal(line, 255).value_or(0) : 0;
        if (n >= 1 && !itemKeys[n].empty()) {
          out += "@" + itemKeys[n] + "\n";
          continue;
        }
      }
      // On an item line a text that itself starts with @ is written with \x40, so "@x" becomes
      // \x40x and is not taken for a key.
      std::string text = Text(line, kOutroFile);
      if (!text.empty() && text[0] == '#') text = "\\" + text;
      else if (itemLine && !text.empty() && text[0] == '@') text = "\\x40" + text.substr(1);
      out += text + "\n";
    }
    Add("outro.txt", out);
  }

  // GAME.INI as game.toml: every key the file gives (the defaults for those it lacks).
  void Identity() {
    const std::string* bytes = disk.Find(world::kIdentityFile);
    // Without the file no source is written for it. Only the four parsed values are written; when
    // the build gives other bytes from them, UnpackDisk keeps the file whole.
    if (!bytes) return;
    const world::GameIdentity id = world::ParseIdentity(*bytes);
    std::string out = "# The game's name and the texts that name it (GAME.INI on the disk; see the kit's README).\n";
    out += "name = " + TomlString(Text(id.name, world::kIdentityFile)) + "\n";
    out += "banner = " + TomlString(Text(id.banner, world::kIdentityFile)) + "\n";
    out += "caption = " + TomlString(Text(id.caption, world::kIdentityFile)) + "\n";
    out += "farewell = " + TomlString(Text(id.farewell, world::kIdentityFile)) + "\n";
    Add(kIdentitySource, out);
  }

  void Plain(const char* file, const char* source) {
    if (!disk.Has(file)) return;
    DataLines d = Lines(file, false);
    std::string out;
    for (const auto& l : d.lines) out += Text(l, file) + "\n";
    Add(source, out);
  }
};

}  // namespace

UnpackResult UnpackDisk(const FileSet& disk) {
  Unpacker u(disk);
  u.Messages();
  u.Verbs();
  u.Items();
  u.Places();
  u.Rules();
  u.Screens();
  u.Outro();
  u.Plain(kIntroFile, "intro.txt");
  u.Plain(kFaqFile, "faq.txt");
  u.Plain(kReadmeFile, "readme.txt");
  u.Identity();
  for (const auto& [file, n] : u.escapeCount) u.Note(file, std::to_string(n) + " escape" + (n > 1 ? "s" : "") + " in the text");

  // The files of the game on the disk, and those it lacks.
  std::vector<std::string> gameFiles;
  for (const auto& f : EngineFiles()) gameFiles.push_back(f);
  for (const char* f : {kIntroFile, kFaqFile, kReadmeFile, world::kIdentityFile})
    if (disk.Has(f)) gameFiles.push_back(f);
  std::vector<std::string> others;
  for (const auto& [name, bytes] : disk.Files()) {
    const std::string lower = Lower(name);
    if (IsLocationPictureName(lower)) {
      gameFiles.push_back(lower);
      continue;
    }
    bool known = false;
    for (const auto& g : gameFiles) known = known || Lower(g) == lower;
    if (!known) others.push_back(name);
  }
  for (const auto& f : EngineFiles())
    if (!disk.Has(f)) {
      // A reader given a missing file still writes its source, as Bytes returns it empty; this
      // line records that the file itself was absent.
      u.Raw(f, "omit = true");
      u.Note(f, "missing from the disk: left out of the build too");
    }
  // The build completes a disk with what the installer's list needs; a disk without those
  // files stays without them.
  std::vector<std::string> uncompleted;
  for (int n = 0; n < kListedLocationPictures; ++n) uncompleted.push_back(world::LocationPictureFile(uint8_t(n)));
  for (const char* f : {kIntroFile, kFaqFile, kReadmeFile}) uncompleted.push_back(f);
  for (const auto& f : uncompleted)
    if (!disk.Has(f)) u.Raw(Lower(f), "omit = true");

  // Build the readable source, compare, and keep whatever differs whole.
  auto rawToml = [&]() {
    // Called anew in each pass, because u.raw may change between them. The padding lines of a file
    // are gathered into one inline table: padding.3 = "0A" ends up as padding = { 3 = "0A" }.
    std::string out = "# What unpack kept that the readable source cannot say (see the kit's README).\n";
    for (const auto& [file, lines] : u.raw) {
      out += "\n[files." + TomlString(file) + "]\n";
      std::vector<std::string> padding;
      for (const auto& l : lines) {
        if (l.compare(0, 8, "padding.") == 0) padding.push_back(l.substr(8));
        else out += l + "\n";
      }
      if (!padding.empty()) {
        out += "padding = { ";
        for (size_t i = 0; i < padding.size(); ++i) out += std::string(i ? ", " : "") + padding[i];
        out += " }\n";
      }
    }
    return out;
  };
  UnpackResult result;
  // The first pass builds the readable source and compares. Files that differ are added whole, and
  // the second pass builds again with them; its files are then the result. A source error in
  // either build stops the unpack.
  for (int pass = 0; pass < 2; ++pass) {
    // A copy, so that raw.toml is not added to u.source and the second pass gets just the new one.
    std::vector<OutFile> files = u.source;
    if (!u.raw.empty()) files.push_back({"raw.toml", rawToml(), false});
    // The source is built back from a private temporary folder, removed at the end.
    const TempFolder folder("unpack");
    const std::string temp = JoinPath(folder.Path(), "src");
    std::set<std::string> differing;
    try {
      WriteFolderAtomically(temp, files, {"unpack", {}, false, false});
      BuiltGame built = BuildGame(temp);
      for (const auto& name : gameFiles) {
        const std::string* want = disk.Find(name);
        const std::string* got = built.files.Find(name);
        // A file that the build does not give counts as differing; one missing from the disk is
        // not compared.
        if (want && (!got || *got != *want)) differing.insert(name);
      }
    } catch (const SourceError& e) {
      throw SourceError(e.where, "unpack could not build its own source back: " + std::string(e.what()));
    }
    if (differing.empty() || pass == 1) {
      result.files = std::move(files);
      break;
    }
    for (const auto& name : differing) {
      const std::string* bytes = disk.Find(name);
      // Assigned, not appended: lines on padding or trailing bytes and their notes no longer
      // matter once the whole file is kept. Its readable source stays beside it.
      u.raw[Lower(name)] = {"raw = " + TomlString("raw/" + Lower(name))};
      u.source.push_back({"raw/" + Lower(name), *bytes, false});
      u.notes[Lower(name)] = {"kept whole under raw/ (its bytes have no readable form)"};
    }
  }
  for (const auto& name : gameFiles) {
    if (!disk.Has(name)) continue;
    auto it = u.notes.find(Lower(name));
    std::string line = Lower(name) + ": ";
    if (it == u.notes.end() || it->second.empty()) {
      line += "readable";
    } else {
      for (size_t i = 0; i < it->second.size(); ++i) line += (i ? "; " : "") + it->second[i];
    }
    result.report.push_back(line);
  }
  for (const auto& f : EngineFiles())
    if (!disk.Has(f)) result.report.push_back(f + ": missing from the disk");
  for (const auto& name : others) result.report.push_back(name + ": not a data file of the game, left out");
  return result;
}

int UnpackCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  std::vector<std::string> pos;
  std::vector<std::pair<std::string, std::string>> opts;
  std::string error;
  if (!SplitArgs(args, {"--force"}, {}, pos, opts, error)) return Usage(err, error);
  if (pos.size() != 2) return Usage(err, "unpack takes DISK and SRC");
  LeftOut leftOut;
  // Everything is read and unpacked before the target is written, so an error on the way leaves
  // SRC as it was. The report is printed only after the write has returned.
  const FileSet disk = ReadFolder(pos[0], &leftOut);
  const UnpackResult result = UnpackDisk(disk);
  WriteFolderAtomically(pos[1], result.files, {"unpack", {{"the disk folder", pos[0]}}, HasOption(opts, "--force"), true});
  for (const auto& line : result.report) std::fprintf(out, "%s\n", line.c_str());
  if (!leftOut.Empty()) std::fprintf(out, "%s\n", leftOut.Line().c_str());
  return kExitOk;
}

}  // namespace kit
