// The build of places.toml: the location pictures, the places, their exits and items, the map.
#include "kit/source/builder.h"

namespace kit::building {

// Builds the pictures first, then the places in two passes, and hands three arrays indexed by map
// cell to Finish(), which writes them as files. The first pass over the places only claims
// positions and keys; the second reads the contents. Place(), Message() and Directions() turn what
// an author writes into the numbers and bits of the records, and the rules use them as well.
// Message() needs the message keys already read, and Place() the place keys.
void Builder::Places() {
  const std::string file = Shown("places.toml");
  toml::table t = Toml("places.toml", true);
  Fields top(t, file, {"pictures", "places"});
  if (const toml::table* pictures = top.Table("pictures")) {
    std::map<int, Where> numbers;
    for (const auto& [key, node] : *pictures) {
      const std::string k(key.str());
      Try([&] {
        // Catches the error only to remember the key as failed, then passes it on to the
        // surrounding Try, which reports it.
        try {
          if (!node.is_table())
            Fail(At(file, node), "picture " + Quoted(k) + " must be { number = N, file = \"...\" }");
          Fields f(*node.as_table(), file, {"number", "file"});
          auto n = f.Integer("number", 0, 255);
          auto png = f.String("file");
          if (!n || !png) Fail(f.WhereTable(), "picture " + Quoted(k) + " needs its number (0..255) and its file");
          if (numbers.count(int(*n)))
            Fail(f.WhereOf("number"), "picture number " + std::to_string(*n) + " is given twice (first at line " +
                                          std::to_string(numbers[int(*n)].line) + ")");
          numbers[int(*n)] = f.WhereOf("number");
          pictureKeys[k] = int(*n);
        } catch (const SourceError&) {
          failedKeys["picture"].insert(k);
          throw;
        }
        // Past this point the key is already known, so a picture file that cannot be used does not
        // make the places naming that picture fail too.
        const Fields f(*node.as_table(), file, {"number", "file"});
        const int n = pictureKeys[k];
        const std::string name = world::LocationPictureFile(uint8_t(n));
        out.files.Put(name, Record(*f.String("file"), f.WhereOf("file"), Palette::Play, world::kLocationPictureSize,
                                   kLocationShape));
        out.origins.Set(name, 1, f.WhereOf("file"));
      });
    }
  }
  // Cells without a place keep an empty name, picture 0 and an all-zero map cell.
  std::array<std::string, world::kPlaceCount> names;
  std::array<uint8_t, world::kPlaceCount> pictures{};
  std::array<world::MapCell, world::kPlaceCount> map{};
  std::array<Where, world::kPlaceCount> placeWhere{};
  const toml::table* places = top.Table("places");
  // Without any places the three files are still written, at full size.
  if (!places) return Finish(names, pictures, map);
  // Keys first, so that exits and items may name any place.
  struct Entry {
    std::string key;
    const toml::table* table;
    int index;
  };
  std::vector<Entry> entries;
  const std::vector<std::string> keys = {"at", "name", "picture", "exits", "items", "visited", "exits_byte", "deadly"};
  for (const auto& [key, node] : *places) {
    const std::string k(key.str());
    Try([&] {
      try {
        if (!node.is_table()) Fail(At(file, node), "place " + Quoted(k) + " must be a table [places." + k + "]");
        Fields f(*node.as_table(), file, keys);
        const toml::array* at = f.Array("at");
        if (!at || at->size() != 2)
          Fail(f.WhereOf("at"), "place " + Quoted(k) + " needs at = [x, y], column and row 1..10");
        const int x = int(IntegerIn(*at->get(0), file, 1, 10, "the column x"));
        const int y = int(IntegerIn(*at->get(1), file, 1, 10, "the row y"));
        // The index counts from 0 down each column of ten rows: (7, 2) is 61, which the second
        // pass turns back with 61 / 10 + 1 = 7 and 61 % 10 + 1 = 2. Records in the files count
        // from 1, hence e.index + 1 there.
        const int index = world::MapIndex(x, y);
        // A line of 0 marks a free cell, since lines in a source file count from 1.
        if (placeWhere[index].line)
          Fail(f.WhereOf("at"), "place (" + std::to_string(x) + ", " + std::to_string(y) +
                                    ") is given twice (first at line " + std::to_string(placeWhere[index].line) + ")");
        placeWhere[index] = f.WhereOf("at");
        const int number = world::PlaceNumber(x, y);
        placeKeys[k] = number;
        out.names.places[number] = k;
        // Reached only by entries without an error, so the second pass can build its Fields and
        // use the index without checking again.
        entries.push_back({k, node.as_table(), index});
      } catch (const SourceError&) {
        failedKeys["place"].insert(k);
        throw;
      }
    });
  }
  for (const auto& e : entries) {
    const Fields f(*e.table, file, keys);
    const int x = e.index / 10 + 1, y = e.index % 10 + 1;
    out.origins.Set(world::kMapFile, e.index + 1, f.WhereTable());
    out.origins.Set(world::kPlaceNamesFile, e.index + 1, f.WhereOf("name"));
    // Each property is read in its own Try, so one place can report several errors in a single
    // build.
    if (const auto* n = f.Get("name")) Try([&] { names[e.index] = Text(*n, file, "the name"); });
    if (const auto* p = f.Get("picture"))
      Try([&] { pictures[e.index] = uint8_t(Resolve(*p, pictureKeys, file, "picture", 0, 255)); });
    auto& cell = map[e.index];
    Try([&] {
      if (const toml::array* exits = f.Array("exits")) {
        cell.exits = Directions(*exits, file);
        // Indexed by exit bit: 0 leads to the row above, 1 to the next column, 2 to the row below,
        // 3 to the previous column. At (10, 1) bits 0 and 1 both lead off the map, to row 0 and
        // column 11, and the inner Try reports both.
        static const int dx[] = {0, 1, 0, -1}, dy[] = {-1, 0, 1, 0};
        for (int d = 0; d < kDirections; ++d)
          if ((cell.exits & (1 << d)) && (x + dx[d] < 1 || x + dx[d] > 10 || y + dy[d] < 1 || y + dy[d] > 10))
            Try([&] {
              Fail(f.WhereOf("exits"),
                   "place " + Quoted(e.key) + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") has an exit " + kDirectionWords[d] + " off the map",
                   "exit-off-map");
            });
      }
    });
    Try([&] {
      // Must follow the exits, whose assignment would wipe the mark out again.
      if (f.Boolean("visited").value_or(false)) cell.exits |= world::kVisitedMark;
    });
    Try([&] {
      // Comes last because it replaces the whole byte, the exits and the visited mark included.
      // The check for exits off the map does not apply to it.
      if (auto raw = f.Integer("exits_byte", 0, 255)) cell.exits = uint8_t(*raw);
    });
    Try([&] { DeadlyPlace(f, e.key, x, y); });
    Try([&] {
      if (const toml::array* items = f.Array("items")) {
        // Checked before any slot is filled, and reported at the first item too many.
        if (items->size() > 10) Fail(At(file, *items->get(10)), "a place has ten slots; this is the 11th item");
        for (size_t s = 0; s < items->size(); ++s) {
          const toml::node& n = *items->get(s);
          // An empty string holds a slot open: ["", "lamp"] leaves the first slot empty and puts
          // the lamp in the second.
          if (n.is_string() && n.value<std::string_view>()->empty()) continue;
          Try([&] { cell.slots[s] = uint8_t(Item(n, file)); });
        }
      }
    });
  }
  Finish(names, pictures, map);
}

// A place on one of the engine's deadly cells ends the story there; the author says so
// with deadly = true, so that a place put there by chance is noticed.
void Builder::DeadlyPlace(const Fields& f, const std::string& key, int x, int y) {
  // Kept as an optional because saying nothing differs from saying false: the warning below is for
  // an author who did not mention the matter.
  const std::optional<bool> meant = f.Boolean("deadly");
  const game::DeadlyPlace* deadly = nullptr;
  for (const auto& d : game::kDeadlyPlaces)
    if (d.place.x == x && d.place.y == y) deadly = &d;
  const std::string at = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
  // On an ordinary cell deadly = true is an error, since the engine decides by position and the
  // source cannot add a deadly place.
  if (!deadly) {
    if (meant.value_or(false))
      Fail(f.WhereOf("deadly"), "place " + Quoted(key) + " at " + at +
                                    " cannot be deadly: the deadly places are (10, 1), (4, 10), (7, 10) and (10, 7)");
    return;
  }
  if (meant) return;
  const std::string when =
      deadly->itemInSlot1 ? " while item " + std::to_string(deadly->itemInSlot1) + " lies in its first slot" : "";
  Warn(f.WhereTable(), "deadly-place",
       "place " + Quoted(key) + " is at " + at + ", a deadly place: a command there" + when +
           " ends the story with message " + std::to_string(deadly->message),
       "say deadly = true in its table if that is meant");
}

// Sets bit i for the i-th direction word, so north and west give 1 | 8 = 9. A direction listed
// twice changes nothing, and an empty list gives 0.
uint8_t Builder::Directions(const toml::array& list, const std::string& file) {
  uint8_t bits = 0;
  for (const auto& node : list) {
    const std::string d = StringOf(node, file, "an exit");
    int bit = -1;
    for (int i = 0; i < kDirections; ++i)
      if (d == kDirectionWords[i]) bit = i;
    if (bit < 0)
      Fail(At(file, node), "an exit is north, east, south or west, not " + Quoted(d) +
                               Suggest(d, std::vector<std::string>(std::begin(kDirectionWords), std::end(kDirectionWords))));
    bits |= uint8_t(1 << bit);
  }
  return bits;
}

// Each file has a fixed size, whatever number of places the source has, because a cell is found by
// its position alone.
void Builder::Finish(const std::array<std::string, world::kPlaceCount>& names,
                     const std::array<uint8_t, world::kPlaceCount>& pictures,
                     const std::array<world::MapCell, world::kPlaceCount>& map) {
  PutScrambled(world::kPlaceNamesFile, std::vector<std::string>(names.begin(), names.end()));
  out.files.Put(world::kPictureNumbersFile, std::string(pictures.begin(), pictures.end()));
  std::string bytes(world::kMapFileSize, '\0');
  // The writer keeps the bytes as given: the start map is the author's, valid or not.
  for (size_t i = 0; i < map.size(); ++i) {
    // A cell takes 11 bytes, the exits and then ten item slots, so index 61 starts at byte 671.
    // Bytes that no cell covers stay zero.
    bytes[i * 11] = char(map[i].exits);
    std::memcpy(&bytes[i * 11 + 1], map[i].slots.data(), 10);
  }
  out.files.Put(world::kMapFile, bytes);
}

// The result 0 stands for "here". It is possible only where hereAllowed is set, as for a rule's
// removed and added items; otherwise the lowest number accepted is 1.
int Builder::Place(const toml::node& node, const std::string& file, bool hereAllowed) {
  if (node.is_string() && *node.value<std::string_view>() == "here") {
    if (!hereAllowed) Fail(At(file, node), "an exits change names a place, not \"here\"");
    return 0;
  }
  return Resolve(node, placeKeys, file, "place", hereAllowed ? 0 : 1, 255);
}

// A number is returned without asking whether such a message exists; callers that need its text
// use NeedsText().
int Builder::Message(const toml::node& node, const std::string& file) {
  if (node.is_integer()) return int(IntegerIn(node, file, 0, kMaxMessage, "a message number"));
  const std::string key = StringOf(node, file, "a message");
  auto it = messageKeys.find(key);
  if (it == messageKeys.end()) {
    // The line defining this key has already been reported, so the reference is given up through
    // Cascade and not as an unknown key.
    if (Failed("message", key)) throw Cascade{};
    Fail(At(file, node), "no message has the key " + Quoted(key) + Suggest(key, Keys(messageKeys)));
  }
  return it->second;
}

}  // namespace kit::building
