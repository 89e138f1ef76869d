// The tables loaded from the game's data files, alive for the whole run, and the loading
// operations. The icons and item names are heap blocks owned here.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/world/formats.h"
#include "engine/world/world.h"

namespace world {

struct GameData {
  std::array<std::unique_ptr<IconImage>, kIconCount + 1> ItemIcons;  // 1..152
  std::array<std::string, kVerbCount + 1> VerbNames;                 // 2..10 (cut at 20)
  std::array<std::unique_ptr<std::string>, kItemCount> ItemNames;    // item 1 at entry 0
  std::array<std::unique_ptr<std::string>, kLastMessageNumber> MessageLines;  // message 1 at 0
  std::array<uint8_t, kItemCount> TakeFlags{};                       // item 1 at entry 0
  std::array<std::string, kPlaceCount> PlaceNames;                   // map order (x-1)*10+(y-1)
  std::array<uint8_t, kPlaceCount> PictureNumbers{};                 // map order
  std::array<IconImage, kMenuIconCount> MenuIcons{};
  std::array<IconImage, kVerbCount> VerbIcons{};
  std::array<uint8_t, kPairCount> PairTable{};                       // pair index 1 at entry 0
  std::array<CrossPicture, kCrossPictureCount> CrossPictures{};
  // The location picture on screen: its number byte, then the picture (9607 bytes in all).
  std::unique_ptr<std::array<uint8_t, 1 + kLocationPictureSize>> LocationPicture;
  bool LocationPictureHeld = false;  // the buffer starts with no picture
};
extern GameData Data;

// Texts with safe lookups: an item, message or place without a text gives an empty one.
// Item numbers above 150 (a story may carry any byte in a slot) have no name and cannot be
// taken; above 152 they have no icon either.
std::string_view ItemName(ItemId item);
std::string_view MessageLine(int number);
void SetMessageLine(int number, std::string_view text);
std::string_view PlaceName(Place p);
bool CanBeTaken(ItemId item);
const IconImage* ItemIcon(ItemId item);  // null above 152
// The PairTable entry of two items in either order: the record number (from 1) of their
// rule in "fate_003.gdt", 0 when the pair has no rule or is not two different items 1..150.
uint8_t PairRule(ItemId a, ItemId b);

void AllocateLocationPicture();
void LoadGameData();
void LoadWorldMap();
void ShowLocationPicture();
void ReleaseItemData();

}  // namespace world
