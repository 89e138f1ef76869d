// Readers and writers of the data file layouts: the map, rule records,
// line files and the names of the location pictures.
#include "engine/world/formats.h"

#include <algorithm>
#include <cstdio>

#include "common/little_endian.h"
#include "engine/world/scramble.h"

namespace world {

using bytes::ReadWord;
using bytes::WriteWord;

// ---- the map ----

uint8_t SanitizeExits(uint8_t exits) {
  // Bits 16, 32 and 128 are dropped: 255 becomes 79, and 16 becomes 0, a place without exits.
  return uint8_t((exits & (kExitNorth | kExitEast | kExitSouth | kExitWest)) | (exits & kVisitedMark));
}

// Cell i starts at byte i * 11, its exits byte first and its ten slots after it. Place (2, 3) is
// cell 12 and starts at byte 132.
void DecodeMap(const uint8_t* bytes, std::array<MapCell, kPlaceCount>& map) {
  for (size_t i = 0; i < map.size(); ++i) {
    const uint8_t* cell = bytes + i * kMapCellSize;
    map[i].exits = SanitizeExits(cell[0]);
    std::copy(cell + 1, cell + kMapCellSize, map[i].slots.begin());
  }
}

void EncodeMap(const std::array<MapCell, kPlaceCount>& map, uint8_t* bytes) {
  for (size_t i = 0; i < map.size(); ++i) {
    uint8_t* cell = bytes + i * kMapCellSize;
    // Written as it stands; sanitizing happens only when the map is read.
    cell[0] = map[i].exits;
    std::copy(map[i].slots.begin(), map[i].slots.end(), cell + 1);
  }
}

// ---- rule records ----

FateRecord DecodeFateRecord(const uint8_t* bytes) {
  // Only the message number takes two bytes. The offsets here must stay the same as in
  // EncodeFateRecord, or stored rules change their meaning.
  FateRecord r;
  r.MessageNumber = ReadWord(bytes);
  r.PickedAction = bytes[2];
  r.RemoveId1 = bytes[3];
  r.RemoveAt1 = bytes[4];
  r.RemoveId2 = bytes[5];
  r.RemoveAt2 = bytes[6];
  r.AddId1 = bytes[7];
  r.AddAt1 = bytes[8];
  r.AddId2 = bytes[9];
  r.AddAt2 = bytes[10];
  r.ExitsValue = bytes[11];
  r.ExitsAt = bytes[12];
  r.EndingCode = bytes[13];
  return r;
}

void EncodeFateRecord(const FateRecord& r, uint8_t* bytes) {
  WriteWord(bytes, r.MessageNumber);
  bytes[2] = r.PickedAction;
  bytes[3] = r.RemoveId1;
  bytes[4] = r.RemoveAt1;
  bytes[5] = r.RemoveId2;
  bytes[6] = r.RemoveAt2;
  bytes[7] = r.AddId1;
  bytes[8] = r.AddAt1;
  bytes[9] = r.AddId2;
  bytes[10] = r.AddAt2;
  bytes[11] = r.ExitsValue;
  bytes[12] = r.ExitsAt;
  bytes[13] = r.EndingCode;
}

// Eight records per item: item 1 with verb 2 is record 0, item 2 with verb 3 is record 9. The
// ranges are not checked, so the caller must keep to verbs 2..9 and items from 1.
uint32_t SingleRuleRecord(ItemId item, int verb) { return uint32_t((int(item) - 1) * 8 + (verb - 2)); }

uint32_t PairIndex(ItemId a, ItemId b) {
  if (a > b) std::swap(a, b);
  // After the swap a is the smaller, so these two bounds cover both items.
  if (a < 1 || b > kItemCount || a == b) return 0;
  // Pairs are grouped by their higher item, and (b - 1) * (b - 2) / 2 of them come before b's
  // group. Items 13 and 98 give 4656 + 13 = 4669; 149 and 150 give 11175, the last entry.
  return uint32_t((b - 1) * (b - 2) / 2 + a);
}

uint8_t PairRule(const PairTableBytes& table, ItemId a, ItemId b) {
  const uint32_t index = PairIndex(a, b);
  // Index 0 must be caught first, since subtracting 1 would wrap it far past the table.
  return index == 0 ? 0 : table[index - 1];
}

// ---- line files ----

std::string EncodeTextLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

std::string EncodeScrambledLines(const std::vector<std::string>& lines) {
  std::vector<std::string> stored;
  stored.reserve(lines.size());
  // Each line is scrambled before the line ends are added, so CR LF stays plain in the file.
  for (const auto& line : lines) stored.push_back(ScrambleLine(line));
  return EncodeTextLines(stored);
}

// ---- file names ----

std::string LocationPictureFile(uint8_t pictureNumber) {
  // The longest result is 12 characters and its terminator, as a byte never needs more than three
  // digits.
  char name[16];
  std::snprintf(name, sizeof name, "hood_%03u.lim", unsigned(pictureNumber));
  return name;
}

}  // namespace world
