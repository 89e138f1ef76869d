// The build of items.toml: the items, their names, take flags and icons.
#include "kit/source/builder.h"

namespace kit {

// Turns the [items] and [icons] tables into the item names, take flags and icon files.
// Builder::Items() first collects the entries, then settles fixed numbers, then gives the free
// ones out, and only after that reads names, flags and icons, because everything it stores is
// indexed by the final number. SpecialItemMeaning() is what keeps automatic numbers away from
// those the engine treats specially; it also words the warning when an author picks one. Errors
// are gathered entry by entry through Try, so one bad item does not hide the others.
std::string SpecialItemMeaning(int n) {
  if (n == game::kStartingItem) return "the hero carries it at the start";
  if (n == game::kSpellBook) return "the spell book: the learn verb on it teaches the spells";
  if (n == game::kPairLow || n == game::kPairHigh) return "items 13 and 98 used together carry the hero to row 2";
  if (n == game::kSwitchA || n == game::kSwitchB) return "the switches of the combination lock at (7, 2)";
  for (const auto& d : game::kDeadlyPlaces)
    if (n == d.itemInSlot1)
      return "in the first slot of (" + std::to_string(d.place.x) + ", " + std::to_string(d.place.y) +
             ") it makes the place deadly (message " + std::to_string(d.message) + ")";
  return {};
}

// Looks at the position alone: a place that turns deadly only while a certain item lies in its
// first slot counts as deadly here too.
bool IsDeadlyCell(int x, int y) {
  for (const auto& d : game::kDeadlyPlaces)
    if (d.place.x == x && d.place.y == y) return true;
  return false;
}

namespace building {

void Builder::Items() {
  const std::string file = Shown("items.toml");
  toml::table t = Toml("items.toml", true);
  Fields top(t, file, {"items", "icons"});
  struct Entry {
    std::string key;
    const toml::table* table;
  };
  std::vector<Entry> entries;
  std::set<int> taken;
  // Set when an entry could not be read to the end. The icon loop below consults it, since a
  // missing picture may then be only a consequence of an error already reported.
  bool entryFailed = false;
  if (const toml::table* items = top.Table("items")) {
    for (const auto& [key, node] : *items) {
      const std::string k(key.str());
      entryFailed |= !Try([&] {
        if (!node.is_table()) {
          // Keeping the key of a broken entry lets a later reference to it be told apart from a
          // reference to an item nobody wrote.
          failedKeys["item"].insert(k);
          Fail(At(file, node), "item " + Quoted(k) + " must be a table [items." + k + "]");
        }
        entries.push_back({k, node.as_table()});
      });
    }
  }
  const std::vector<std::string> keys = {"number", "name", "take", "icon", "special"};
  // Fixed numbers first, then the lowest free numbers in the order of the file; a number
  // the engine gives a meaning of its own is never given to an item that has none.
  std::vector<int> numbers(entries.size(), 0);
  std::vector<bool> special(entries.size(), false);
  for (size_t i = 0; i < entries.size(); ++i) {
    entryFailed |= !Try([&] {
      Fields f(*entries[i].table, file, keys);
      special[i] = f.Boolean("special").value_or(false);
      if (auto n = f.Integer("number", 1, world::kItemCount)) {
        if (taken.count(int(*n)))
          Fail(f.WhereOf("number"), "item number " + std::to_string(*n) + " is given twice (first at line " +
                                        std::to_string(itemWhere[*n].line) + ")");
        taken.insert(int(*n));
        numbers[i] = int(*n);
        itemWhere[*n] = f.WhereOf("number");
        const std::string meaning = SpecialItemMeaning(int(*n));
        // Only a warning, because the number itself is valid; special = true in the item's table
        // silences it.
        if (!meaning.empty() && !special[i])
          Warn(f.WhereOf("number"), "special-number",
               "item " + Quoted(entries[i].key) + " has the number " + std::to_string(*n) +
                   ", which the engine gives a meaning: " + meaning,
               "say special = true in its table if that is meant");
      }
      // special = true says the author means the engine's meaning: a number without one
      // (or none at all) is a misunderstanding worth stopping for.
      if (special[i] && SpecialItemMeaning(numbers[i]).empty())
        Fail(f.WhereOf("special"),
             "item " + Quoted(entries[i].key) +
                 (numbers[i] ? " has the number " + std::to_string(numbers[i]) + ", which"
                             : " has no number, and an automatic one") +
                 " has no meaning to the engine; its special numbers are 5, 9, 13, 15, 20, 21, 83, 90 and 98");
    });
  }
  // Runs after every fixed number is in taken, so an automatic number cannot collide with one
  // written further on. With 1 and 3 fixed, three unnumbered items get 2, 4 and 6: 5 is passed
  // over because the engine gives it a meaning.
  int next = 1;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (numbers[i]) continue;
    while (taken.count(next) || !SpecialItemMeaning(next).empty()) ++next;
    if (next > world::kItemCount) {
      Try([&] { Fail(At(file, *entries[i].table), "more than 150 items: no number is left"); });
      failedKeys["item"].insert(entries[i].key);
      continue;
    }
    numbers[i] = next;
    taken.insert(next);
    itemWhere[next] = At(file, *entries[i].table);
  }
  // The names file ends at the highest number in use, not at the number of items.
  int highest = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const int n = numbers[i];
    if (!n) continue;
    itemKeys[entries[i].key] = n;
    out.names.items[n] = entries[i].key;
    highest = std::max(highest, n);
    out.origins.Set(world::kItemNamesFile, n, itemWhere[n]);
    out.origins.Set(world::kTakeFlagsFile, n, itemWhere[n]);
    entryFailed |= !Try([&] {
      Fields f(*entries[i].table, file, keys);
      // Name and take each have a Try of their own, so an error in one still lets the icon be
      // read. Their results are dropped on purpose: only a failure that may have cost an icon has
      // to reach entryFailed.
      if (const auto* name = f.Get("name")) Try([&] { itemNames[n] = Text(*name, file, "the name"); });
      Try([&] {
        // A boolean is stored as 1 or 0, while an integer goes into the file as the raw byte. Item
        // n sits at offset n - 1.
        if (const auto* tk = f.Get("take")) {
          if (tk->is_boolean())
            take[n - 1] = *tk->value<bool>() ? 1 : 0;
          else
            take[n - 1] = uint8_t(IntegerIn(*tk, file, 0, 255, "'take'"));
        }
      });
      if (auto icon = f.String("icon")) {
        iconFiles[n] = *icon;
        iconWhere[n] = f.WhereOf("icon");
      }
    });
  }
  // These come after the items' own icons so that an icon given in both places is caught. Slot 0
  // of iconFiles holds the default, which no item can claim because item numbers start at 1.
  if (const toml::table* icons = top.Table("icons")) {
    for (const auto& [key, node] : *icons) {
      const std::string k(key.str());
      entryFailed |= !Try([&] {
        int n = 0;
        if (k == "default") {
          n = 0;
        } else {
          // Text that is no number falls back to 0 and is refused together with a written 0;
          // otherwise it would overwrite the default's slot.
          n = WholeDecimal(k, world::kIconCount).value_or(0);
          if (n < 1)
            Fail({file, int(key.source().begin.line), int(key.source().begin.column)},
                 "[icons] takes 'default' or an icon number 1..152, not " + Quoted(k));
          if (!iconFiles[n].empty())
            Fail(At(file, node), "icon " + std::to_string(n) + " is already given by its item (line " +
                                     std::to_string(iconWhere[n].line) + ")");
        }
        iconFiles[n] = StringOf(node, file, "an icon");
        iconWhere[n] = At(file, node);
      });
    }
  }
  std::vector<std::string> names;
  // Unused numbers keep a line of their own so that line n stays item n: items 1 and 4 alone give
  // four lines.
  for (int n = 1; n <= highest; ++n) names.push_back(itemNames[n]);
  PutScrambled(world::kItemNamesFile, names);
  out.files.Put(world::kTakeFlagsFile, std::string(take.begin(), take.end()));
  std::string set;
  // With three icons of their own and a default for the rest, Record runs four times, however many
  // icons share the default.
  std::map<int, std::string> records;  // by the icon they come from: the default is read once
  std::set<int> failed;
  for (int n = 1; n <= world::kIconCount; ++n) {
    // Slot 0, the default, stands in for an icon without a picture of its own.
    const int from = iconFiles[n].empty() ? 0 : n;
    if (iconFiles[from].empty()) {
      // An item in error may be the one that had the icon.
      if (!entryFailed)
        Try([&] {
          Fail({file, 1, 1},
               "icon " + std::to_string(n) + " has no picture: give its item an icon, or [icons] a default");
        });
      // Raised even when the error was just reported, so a missing default is named once and not
      // again for each further icon.
      entryFailed = true;
      continue;
    }
    // A picture that failed once is not read again; without this a broken default would be
    // reported for every icon that uses it.
    if (failed.count(from)) continue;
    if (!records.count(from) && !Try([&] {
          records[from] = Record(iconFiles[from], iconWhere[from], Palette::Play, world::kIconImageSize, kIconShape);
        })) {
      failed.insert(from);
      continue;
    }
    // Records are appended in icon order and a skipped one leaves no gap, so the set is only
    // complete when no error was found.
    set += records[from];
    out.origins.Set(world::kItemIconsFile, n, iconWhere[from]);
  }
  out.files.Put(world::kItemIconsFile, set);
}

}  // namespace building
}  // namespace kit
