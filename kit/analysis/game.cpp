// Loading a game for check, solve and map, and the engine's tables filled from its files.
#include "kit/analysis/game.h"

#include "engine/world/formats.h"
#include "engine/world/scramble.h"
#include "engine/world/world.h"
#include "kit/source/text.h"

namespace kit {

// Turns a path into a game's files in memory and fills the engine's own structures from them. A
// source folder is built and any other folder is read as data files, so both end up in the same
// FileSet and the functions after it need not know which it was. GameTables leaves an entry at its
// default when its file or line is missing, while StartMap refuses a missing or short map.
// MemoryRules keeps its own copy of the rule files, so it can be asked for records after the
// FileSet is gone.
LoadedGame LoadGame(const std::string& path) {
  LoadedGame game;
  game.path = path;
  if (!IsDirectory(path)) FailAs({path}, "not-a-source", "not a folder (a disk of data files or a game source)");
  if (IsSourceFolder(path)) {
    game.fromSource = true;
    game.built = BuildGame(path);
  } else {
    game.built.files = ReadFolder(path);
  }
  return game;
}

std::unique_ptr<world::GameData> GameTables(const FileSet& files) {
  auto t = std::make_unique<world::GameData>();
  // Lines beyond the table's size are dropped and entries without a line stay unset. The cut to
  // the text capacity comes before unscrambling, so it counts the bytes as they stand in the file.
  auto lines = [&](const char* name, size_t most, auto& table) {
    const std::string* bytes = files.Find(name);
    if (!bytes) return;
    const DataLines d = SplitDataLines(*bytes);
    for (size_t i = 0; i < d.lines.size() && i < most; ++i)
      table[i] = std::make_unique<std::string>(world::UnscrambleLine(d.lines[i].substr(0, world::kTextCapacity)));
  };
  lines(world::kItemNamesFile, world::kItemCount, t->ItemNames);
  lines(world::kMessagesFile, world::kMessagesRead, t->MessageLines);
  if (const std::string* take = files.Find(world::kTakeFlagsFile))
    for (size_t i = 0; i < take->size() && i < t->TakeFlags.size(); ++i) t->TakeFlags[i] = uint8_t((*take)[i]);
  if (const std::string* pairs = files.Find(world::kPairTableFile))
    for (size_t i = 0; i < pairs->size() && i < t->PairTable.size(); ++i) t->PairTable[i] = uint8_t((*pairs)[i]);
  if (const std::string* places = files.Find(world::kPlaceNamesFile)) {
    const DataLines d = SplitDataLines(*places);
    for (size_t i = 0; i < d.lines.size() && i < t->PlaceNames.size(); ++i)
      t->PlaceNames[i] = world::UnscrambleLine(d.lines[i].substr(0, world::kPlaceNameCapacity));
  }
  if (const std::string* pictures = files.Find(world::kPictureNumbersFile))
    for (size_t i = 0; i < pictures->size() && i < t->PictureNumbers.size(); ++i) t->PictureNumbers[i] = uint8_t((*pictures)[i]);
  if (const std::string* verbs = files.Find(world::kVerbNamesFile)) {
    const DataLines d = SplitDataLines(*verbs);
    // The file has no lines for verbs 0 and 1: its first line names verb 2 and its ninth verb 10.
    // These names are taken as they stand, without unscrambling.
    for (size_t v = 2; v <= 10 && v - 2 < d.lines.size(); ++v) t->VerbNames[v] = d.lines[v - 2].substr(0, world::kVerbNameCapacity);
  }
  return t;
}

bool StartMap(const FileSet& files, world::WorldState& state) {
  const std::string* map = files.Find(world::kMapFile);
  // DecodeMap gets a bare pointer and no length, so the size has to be checked before the call. On
  // false the state is untouched.
  if (!map || map->size() < world::kMapFileSize) return false;
  world::DecodeMap(reinterpret_cast<const uint8_t*>(map->data()), state.Map);
  state.Inventory = {};
  state.Inventory[0] = game::kStartingItem;
  state.SpellsKnown = 0;
  state.Hero = game::kStartPlace;
  return true;
}

MemoryRules::MemoryRules(const FileSet& files) {
  if (const std::string* s = files.Find(world::kSingleRulesFile)) single_ = *s;
  if (const std::string* p = files.Find(world::kPairRulesFile)) pairs_ = *p;
}

namespace {

world::FateRecord RecordOf(const std::string& bytes, uint32_t record, int& missing) {
  const size_t at = size_t(record) * world::kFateRecordSize;
  // Records count from 0, and a record must fit whole: one that begins inside the file but runs
  // past its end is counted as missing too.
  if (at + world::kFateRecordSize > bytes.size()) {
    ++missing;
    return world::EmptyFate;
  }
  return world::DecodeFateRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
}

}  // namespace

world::FateRecord MemoryRules::SingleRule(uint32_t record) const { return RecordOf(single_, record, missing); }
world::FateRecord MemoryRules::PairRule(uint32_t record) const { return RecordOf(pairs_, record, missing); }

}  // namespace kit
