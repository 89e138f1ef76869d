// The build of items.toml: the items, their names, take flags and icons.
#include "kit/source/builder.h"

namespace kit::building {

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

}  // namespace kit::building
