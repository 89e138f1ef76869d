// The story file and the story directory: their layouts, each reader beside its writer,
// shared by the engine, the tests and the kit. Explicit offsets, one byte per field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/world/world.h"

namespace stories {

constexpr int kStorySlotCount = 5;      // story.001 .. story.005
constexpr size_t kSlotNameCapacity = 40;

// ---- the story file: 1124 bytes ----
constexpr size_t kInventoryOffset = 0;    // 10 ItemIds, slot 1 first
constexpr size_t kSpellsKnownOffset = 10;
constexpr size_t kCodeFlagsOffset = 11;   // flags 1..10
constexpr size_t kMapOffset = 21;         // 1100 bytes, the layout of the map file
constexpr size_t kHeroXOffset = 1121;
constexpr size_t kHeroYOffset = 1122;
constexpr size_t kCheckValueOffset = 1123;
constexpr size_t kStoryFileSize = 1124;

using StoryBytes = std::array<uint8_t, kStoryFileSize>;

// (A * B) mod 256 of a story file's bytes, with A = 1 + the sum of the inventory bytes and
// B = the sum of the map bytes, both 16-bit sums. SpellsKnown, the code flags and the
// hero's position take no part.
uint8_t StoryCheckValue(const uint8_t* storyBytes);

// The world as a story file, its check value in the last byte.
StoryBytes EncodeStory(const world::WorldState& world);

// Reads a story file's fields into world and tells whether its stored check value is the
// one its bytes give. Whatever the bytes hold, the world stays safe to use: exits bytes
// pass the map's sanitizer, item bytes are kept, and a hero position outside the map reads
// as the start place.
bool DecodeStory(const uint8_t* storyBytes, world::WorldState& world);

// "story.00" + the slot number: story.001 .. story.005 (the probe also looks at 006).
std::string StoryFileName(int slot);

// ---- the story directory: six lines, each ended by CR LF ----
// The cursor row of the last load or save in decimal, then the names of slots 1..5.
inline constexpr const char* kStoryDirectoryFile = "stories.dir";
using SlotNameList = std::array<std::string, kStorySlotCount>;
std::string EncodeStoryDirectory(int cursorRow, const SlotNameList& names);

}  // namespace stories
