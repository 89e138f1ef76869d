// Loading the game's data files into the tables that live for the whole run, the safe
// lookups into them, and the location picture with its one-entry cache.
#include "engine/world/game_data.h"

#include <cstring>

#include "common/graph.h"
#include "engine/layout.h"
#include "engine/world/scramble.h"
#include "platform/dosfile.h"
#include "platform/host.h"

namespace world {

GameData Data;

namespace {

using platform::dos::File;
using platform::dos::TextFile;

// Reads a byte file into a row of fixed-size pictures, one after the other; a file shorter
// than all of them ends the program with error 100.
template <typename Table, size_t N>
void ReadRecordsBlock(std::string_view fileName, std::array<Table, N>& tables) {
  File file;
  file.Reset(fileName, 1);
  for (auto& table : tables) file.Read(table.data(), uint32_t(table.size()));
  file.Close();
}

}  // namespace

// ---- lookups ----

std::string_view ItemName(ItemId item) {
  if (item < 1 || item > kItemCount || !Data.ItemNames[item - 1]) return {};
  return *Data.ItemNames[item - 1];
}

// A message number with no line behind it (0, beyond the lines the file gave, above 500)
// shows as an empty message: the game's choice for a rule that names a missing line.
std::string_view MessageLine(int number) {
  if (number < 1 || number > kLastMessageNumber || !Data.MessageLines[number - 1]) return {};
  return *Data.MessageLines[number - 1];
}

// The new text replaces the entry whole, whatever the length of the line the file gave
// it; like every message it is kept to 255 characters.
void SetMessageLine(int number, std::string_view text) {
  if (number < 1 || number > kLastMessageNumber) return;
  Data.MessageLines[number - 1] = std::make_unique<std::string>(text.substr(0, kTextCapacity));
}

std::string_view PlaceName(Place p) {
  if (!IsValidPlace(p)) return {};
  return Data.PlaceNames[MapIndex(p)];
}

// Only a take flag of exactly 1 lets an item be taken.
bool CanBeTaken(ItemId item) { return item >= 1 && item <= kItemCount && Data.TakeFlags[item - 1] == 1; }

const IconImage* ItemIcon(ItemId item) {
  if (item < 1 || item > kIconCount) return nullptr;
  return Data.ItemIcons[item].get();
}

uint8_t PairRule(ItemId a, ItemId b) { return PairRule(Data.PairTable, a, b); }

// ---- loading ----

namespace {

// Reads up to highest + 1 lines of a scrambled file into table entries 0..highest; the
// other entries are left without text.
template <size_t N>
void ReadScrambledLines(std::string_view fileName, int highest, std::array<std::unique_ptr<std::string>, N>& table) {
  for (auto& entry : table) entry.reset();
  TextFile file;
  file.Reset(fileName);
  for (int i = 0; i <= highest && size_t(i) < N && !file.Eof(); ++i) {
    table[size_t(i)] = std::make_unique<std::string>(UnscrambleLine(file.ReadLine(kTextCapacity)));
  }
  file.Close();
}

// Reads up to count bytes; fewer are accepted and the rest of the destination is 0.
void ReadBlock(std::string_view fileName, size_t count, uint8_t* destination) {
  std::memset(destination, 0, count);
  File file;
  file.Reset(fileName, 1);
  file.BlockRead(destination, uint32_t(count));
  file.Close();
}

}  // namespace

void LoadGameData() {
  File records;
  records.Reset(kItemIconsFile, kIconImageSize);
  for (int i = 1; i <= kIconCount; ++i) {
    Data.ItemIcons[i] = std::make_unique<IconImage>();
    records.Read(Data.ItemIcons[i]->data(), 1);
  }
  records.Close();

  TextFile lines;
  lines.Reset(kVerbNamesFile);
  for (int verb = 2; verb <= kVerbCount; ++verb) Data.VerbNames[verb] = lines.ReadLine(kVerbNameCapacity);
  lines.Close();

  ReadScrambledLines(kItemNamesFile, kItemCount - 1, Data.ItemNames);
  ReadScrambledLines(kMessagesFile, kMessagesRead - 1, Data.MessageLines);
  ReadBlock(kTakeFlagsFile, Data.TakeFlags.size(), Data.TakeFlags.data());

  // Cut to 35 characters as stored, then unscrambled.
  lines.Reset(kPlaceNamesFile);
  for (auto& name : Data.PlaceNames) name = UnscrambleLine(lines.ReadLine(kPlaceNameCapacity));
  lines.Close();

  records.Reset(kPictureNumbersFile, kPlaceCount);
  records.Read(Data.PictureNumbers.data(), 1);
  records.Close();

  ReadRecordsBlock(kMenuIconsFile, Data.MenuIcons);
  ReadRecordsBlock(kVerbIconsFile, Data.VerbIcons);
  ReadBlock(kPairTableFile, Data.PairTable.size(), Data.PairTable.data());
  ReadRecordsBlock(kCrossFile, Data.CrossPictures);
}

void LoadWorldMap() {
  std::array<uint8_t, kMapFileSize> bytes{};
  File file;
  file.Reset(kMapFile, 1);
  file.Read(bytes.data(), uint32_t(bytes.size()));
  file.Close();
  DecodeMap(bytes.data(), World.Map);
}

void AllocateLocationPicture() {
  // The one big buffer the game takes from its heap (once a run, at start-up).
  platform::TheHost().HoldMemory(int64_t(1 + kLocationPictureSize));
  Data.LocationPicture = std::make_unique<std::array<uint8_t, 1 + kLocationPictureSize>>();
  Data.LocationPictureHeld = false;
}

// The picture number in the buffer's first byte is a one-entry cache: moving between
// places that share a picture opens no file. A flag says whether the buffer holds a
// picture at all, so that picture 0 is read on the first call too.
// A hero off the map (only a damaged story could put him there) has no picture to show.
void ShowLocationPicture() {
  if (!IsValidPlace(World.Hero)) return;
  if (!Data.LocationPicture) AllocateLocationPicture();  // start-up allocates it; a test may not
  auto& buffer = *Data.LocationPicture;
  const uint8_t number = Data.PictureNumbers[MapIndex(World.Hero)];
  if (!Data.LocationPictureHeld || buffer[0] != number) {
    Data.LocationPictureHeld = false;  // until the new picture has arrived whole
    File file;
    file.Reset(LocationPictureFile(number), kLocationPictureSize);
    file.Read(buffer.data() + 1, 1);
    file.Close();
    buffer[0] = number;
    Data.LocationPictureHeld = true;
  }
  graph::putimage(layout::kPictureLeft, layout::kPictureTop, buffer.data() + 1, graph::kCopyPut,
                  kLocationPictureSize);
}

void ReleaseItemData() {
  for (auto& icon : Data.ItemIcons) icon.reset();
  for (auto& name : Data.ItemNames) name.reset();
}

}  // namespace world
