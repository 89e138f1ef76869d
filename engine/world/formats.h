// The layouts of the game's data files, each with its reader and writer side by side, so
// that the engine, the tests and the authoring kit share one definition. Explicit widths
// and byte order everywhere; no struct is ever dumped to disk.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/world/world.h"

namespace world {

// ---- sizes and counts ----
constexpr int kItemCount = 150;            // items with a name and a take flag
constexpr int kIconCount = 152;            // item icons (151, 152: the ending only)
constexpr int kVerbCount = 10;
constexpr int kMenuIconCount = 6;
constexpr int kCrossPictureCount = 9;
constexpr int kLastMessageNumber = 500;    // message numbers 1..500
constexpr int kMessagesRead = 401;         // lines read from "chats.ctx"
constexpr int kPairCount = 11175;          // unordered pairs of items 1..150
constexpr size_t kIconImageSize = 993;
constexpr size_t kCrossPictureSize = 486;
constexpr size_t kLocationPictureSize = 9606;
constexpr size_t kFateRecordSize = 14;
constexpr size_t kMapCellSize = 11;
constexpr size_t kMapFileSize = kMapCellSize * kPlaceCount;  // 1100
constexpr size_t kVerbNameCapacity = 20;
constexpr size_t kPlaceNameCapacity = 35;
constexpr size_t kTextCapacity = 255;

using IconImage = std::array<uint8_t, kIconImageSize>;
using CrossPicture = std::array<uint8_t, kCrossPictureSize>;

// ---- the map: 100 cells of 11 bytes, column by column ----
// Every exits byte read passes through SanitizeExits, so the world never holds one that
// the exit decoding and the visited mark cannot handle; item bytes are kept as they are.
void DecodeMap(const uint8_t* bytes, std::array<MapCell, kPlaceCount>& map);
void EncodeMap(const std::array<MapCell, kPlaceCount>& map, uint8_t* bytes);
// Exits bytes outside 0..15 and 64..79 are read as what the bits say: the exit bits of
// the low nibble, visited when bit 6 is set.
uint8_t SanitizeExits(uint8_t exits);

// ---- rule records ----
// What a rule does to the item the command picked (FateRecord::PickedAction). A rule of one
// item: kPickedKept, kPickedConsumed, kPickedRemoved, or the item that replaces it.
enum PickedActionValue : uint8_t {
  kPickedKept = 0,       // the item stays; take and put down do their own work
  kPickedConsumed = 1,   // the item goes, and its slot counts as room for what the rule adds
  kPickedRemoved = 255,  // the item goes, but makes no room
};
constexpr uint8_t kFirstReplacement = 2, kLastReplacement = 254;  // replaced by this item
// A rule of two items: which of them are used up, as bits (the lower item number first).
enum PairConsumedValue : uint8_t {
  kConsumesLower = 1,
  kConsumesHigher = 2,
  kConsumesBoth = kConsumesLower | kConsumesHigher,
};
// One byte: a test for kPickedConsumed also sees a pair's kConsumesLower.
static_assert(int(kConsumesLower) == int(kPickedConsumed));

// How a rule ends the story (FateRecord::EndingCode): from kFirstLostEnding on, the story
// is lost with end box message kEndBoxMessageBase + the code.
enum EndingCodeValue : uint8_t {
  kPlayOn = 0,
  kEndingWon = 1,
  kFirstLostEnding = 2,
};

struct FateRecord {
  uint16_t MessageNumber = 0;  // 0: one of messages 1..10 at random
  uint8_t PickedAction = kPickedKept;  // a PickedActionValue, a replacement or a PairConsumedValue
  uint8_t RemoveId1 = 0, RemoveAt1 = 0;
  uint8_t RemoveId2 = 0, RemoveAt2 = 0;
  uint8_t AddId1 = 0, AddAt1 = 0;
  uint8_t AddId2 = 0, AddAt2 = 0;
  uint8_t ExitsValue = 0, ExitsAt = 0;
  uint8_t EndingCode = kPlayOn;  // an EndingCodeValue: play on, won, lost from kFirstLostEnding
  bool operator==(const FateRecord&) const = default;
};
// The record of a command without a rule: 14 zero bytes, a random answer and no effects.
inline constexpr FateRecord EmptyFate{};
FateRecord DecodeFateRecord(const uint8_t* bytes);
void EncodeFateRecord(const FateRecord& record, uint8_t* bytes);
// Record number (from 0) of verb 2..9 on item 1..150 in "fate_001.gdt".
uint32_t SingleRuleRecord(ItemId item, int verb);
// Pair index (from 1) of two different items 1..150, in either order; 0 for the same item
// twice or an item outside 1..150, which have no entry in the pair table.
uint32_t PairIndex(ItemId a, ItemId b);
// The pair table: for each pair index (from 1, at entry 0) the record number (from 1) of
// the pair's rule in "fate_003.gdt", 0 when the pair has no rule.
using PairTableBytes = std::array<uint8_t, kPairCount>;
// The entry of two items in either order; 0 when the pair has no rule or is not two
// different items 1..150.
uint8_t PairRule(const PairTableBytes& table, ItemId a, ItemId b);

// ---- line files ----
// The bytes of a line file: each line followed by CR LF. A ".ctx" file holds every line
// scrambled; text of codes 32..255 never scrambles into CR, LF or Ctrl-Z (the offsets are
// at most 9, so a wrapped code is at most 8), so its lines read back as written.
std::string EncodeTextLines(const std::vector<std::string>& lines);
std::string EncodeScrambledLines(const std::vector<std::string>& lines);

// ---- file names ----
inline constexpr const char* kItemIconsFile = "item.set";
inline constexpr const char* kVerbNamesFile = "verbs.ptx";
inline constexpr const char* kItemNamesFile = "items.ctx";
inline constexpr const char* kMessagesFile = "chats.ctx";
inline constexpr const char* kTakeFlagsFile = "get.gdt";
inline constexpr const char* kPlaceNamesFile = "places.ctx";
inline constexpr const char* kPictureNumbersFile = "lim.gdt";
inline constexpr const char* kMenuIconsFile = "menu.set";
inline constexpr const char* kVerbIconsFile = "act.set";
inline constexpr const char* kPairTableFile = "fate_004.gdt";
inline constexpr const char* kCrossFile = "cross.set";
inline constexpr const char* kMapFile = "map.gdt";
inline constexpr const char* kSingleRulesFile = "fate_001.gdt";
inline constexpr const char* kPairRulesFile = "fate_003.gdt";
// "hood_" + the picture number in three digits + ".lim".
std::string LocationPictureFile(uint8_t pictureNumber);

}  // namespace world
