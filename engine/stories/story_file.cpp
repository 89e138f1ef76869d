// The story file's layout and check value, and the story directory's lines.
#include "engine/stories/story_file.h"

#include <algorithm>

#include "engine/world/constants.h"
#include "engine/world/formats.h"

namespace stories {

// The sums may wrap at 65536 without changing the result, because that is a multiple of 256. An
// inventory holding only item 9 gives 10; with a map sum of 300 the product 3000 leaves 184.
uint8_t StoryCheckValue(const uint8_t* storyBytes) {
  // Starting at 1 keeps an empty inventory from turning the product into 0 for every map.
  uint16_t inventorySum = 1;
  for (size_t i = 0; i < world::kSlots; ++i) inventorySum = uint16_t(inventorySum + storyBytes[kInventoryOffset + i]);
  uint16_t mapSum = 0;
  for (size_t i = 0; i < world::kMapFileSize; ++i) mapSum = uint16_t(mapSum + storyBytes[kMapOffset + i]);
  return uint8_t((uint32_t(inventorySum) * mapSum) % 256);
}

StoryBytes EncodeStory(const world::WorldState& world) {
  StoryBytes bytes{};
  std::copy(world.Inventory.begin(), world.Inventory.end(), bytes.begin() + kInventoryOffset);
  bytes[kSpellsKnownOffset] = world.SpellsKnown;
  std::copy(world.CodeFlags.begin(), world.CodeFlags.end(), bytes.begin() + kCodeFlagsOffset);
  world::EncodeMap(world.Map, bytes.data() + kMapOffset);
  bytes[kHeroXOffset] = world.Hero.x;
  bytes[kHeroYOffset] = world.Hero.y;
  // Must follow the inventory and map copies, whose bytes in the buffer it sums.
  bytes[kCheckValueOffset] = StoryCheckValue(bytes.data());
  return bytes;
}

// Needs all 1124 bytes readable. The world is overwritten even when the result is false, so the
// caller must not play on with it.
bool DecodeStory(const uint8_t* storyBytes, world::WorldState& world) {
  const uint8_t* inventory = storyBytes + kInventoryOffset;
  std::copy(inventory, inventory + world::kSlots, world.Inventory.begin());
  world.SpellsKnown = storyBytes[kSpellsKnownOffset];
  const uint8_t* flags = storyBytes + kCodeFlagsOffset;
  std::copy(flags, flags + world.CodeFlags.size(), world.CodeFlags.begin());
  world::DecodeMap(storyBytes + kMapOffset, world.Map);
  world.Hero = world::Place{storyBytes[kHeroXOffset], storyBytes[kHeroYOffset]};
  // A story from a sound save always holds a place of the map; a damaged one that does
  // not starts again where every story starts.
  if (!world::IsValidPlace(world.Hero)) world.Hero = game::kStartPlace;
  // Summed over the stored bytes, not the decoded world: an exits byte of 16 is sanitized to 0,
  // which would alter the map sum.
  return StoryCheckValue(storyBytes) == storyBytes[kCheckValueOffset];
}

std::string StoryFileName(int slot) { return "story.00" + std::to_string(slot); }

std::string EncodeStoryDirectory(int cursorRow, const SlotNameList& names) {
  std::string text = std::to_string(cursorRow) + "\r\n";
  // An empty name still gets its line, so later names keep their slots.
  for (const std::string& name : names) text += name.substr(0, kSlotNameCapacity) + "\r\n";
  return text;
}

}  // namespace stories
