// The world state and the slot operations through which rules, commands and movement
// change it.
#include "engine/world/world.h"

#include "common/devices.h"
#include "engine/world/constants.h"
#include "engine/world/formats.h"
#include "engine/world/game_data.h"
#include "platform/host.h"

namespace world {

WorldState World;
uint8_t LastFreeSlot = 0;

namespace {

uint8_t FirstFreeSlot(const Slots& slots) {
  for (int k = 1; k <= kSlots; ++k) {
    if (slots[k - 1] == 0) return uint8_t(k);
  }
  return 0;
}

// One call closes one gap of exactly one slot: the first empty slot k is filled from
// k + 1 onward only when slot k + 1 holds an item.
void CloseFirstGap(Slots& slots, uint8_t k) {
  if (k == 0 || k == kSlots || slots[k] == 0) return;
  for (int i = k; i < kSlots; ++i) slots[i - 1] = slots[i];
  slots[kSlots - 1] = 0;
}

// The slots a place number names: the here target for 0, the place for 1..100. A number
// above 100 names no place (the data never holds one); the operations then do nothing.
Slots* TargetSlots(int placeNumber, HereTarget here) {
  if (placeNumber == 0) {
    if (here == HereTarget::Inventory) return &World.Inventory;
    return IsValidPlace(World.Hero) ? &World.HeroCell().slots : nullptr;
  }
  const Place p = PlaceToCell(placeNumber);
  return IsValidPlace(p) ? &World.Cell(p).slots : nullptr;
}

}  // namespace

Place PlaceToCell(int placeNumber) {
  if (placeNumber < 1 || placeNumber > kPlaceCount) return Place{0, 0};  // no place
  return Place{uint8_t((placeNumber - 1) % kMapSide + 1), uint8_t((placeNumber - 1) / kMapSide + 1)};
}

bool IsValidPlace(Place p) { return p.x >= 1 && p.x <= kMapSide && p.y >= 1 && p.y <= kMapSide; }

// Outside the map there is nothing to search: 0, and LastFreeSlot keeps its value.
uint8_t FindFreePlaceSlot(Place p) {
  if (!IsValidPlace(p)) return 0;
  LastFreeSlot = FirstFreeSlot(World.Cell(p).slots);
  return LastFreeSlot;
}

uint8_t FindFreeInventorySlot() {
  LastFreeSlot = FirstFreeSlot(World.Inventory);
  return LastFreeSlot;
}

void CompactPlace(Place p) {
  const uint8_t k = FindFreePlaceSlot(p);
  if (IsValidPlace(p)) CloseFirstGap(World.Cell(p).slots, k);
}

void CompactInventory() { CloseFirstGap(World.Inventory, FindFreeInventorySlot()); }

// Place 0 (here) and numbers above 100 do nothing.
void CompactNumberedPlace(int placeNumber) {
  const Place p = PlaceToCell(placeNumber);
  if (IsValidPlace(p)) CompactPlace(p);
}

void RemoveItem(int placeNumber, ItemId item, HereTarget here) {
  Slots* slots = TargetSlots(placeNumber, here);
  if (!slots) return;
  for (auto& slot : *slots) {
    if (slot == item) {
      slot = 0;
      return;
    }
  }
}

// A full target drops the item: the rule engine checks for room before it adds.
void AddItem(int placeNumber, ItemId item, HereTarget here) {
  Slots* slots = TargetSlots(placeNumber, here);
  if (!slots) return;
  for (auto& slot : *slots) {
    if (slot == 0) {
      slot = item;
      return;
    }
  }
}

// The byte is set whole, the visited mark included: a value without 64 makes a visited
// place unvisited again. It passes SanitizeExits like a map file's byte, which changes no
// valid value. Place 0 and numbers above 100 name no place: nothing is set and no cue
// sounds.
void SetExits(int placeNumber, uint8_t value) {
  const Place p = PlaceToCell(placeNumber);
  if (!IsValidPlace(p)) return;
  World.Cell(p).exits = SanitizeExits(value);
  devices::SweepCue();
}

void ReplacePickedObject(ItemId item, int row, int slot, uint8_t replacement, bool twoItemCommand) {
  if (slot < 1 || slot > kSlots) return;
  Slots* slots = nullptr;
  if (row == 2) slots = &World.Inventory;
  if (row == 3 && IsValidPlace(World.Hero)) slots = &World.HeroCell().slots;
  if (!slots || (*slots)[slot - 1] != item) return;
  (*slots)[slot - 1] = 0;
  if (replacement < 255 && !twoItemCommand) (*slots)[slot - 1] = replacement;
}

// Deliberately tests below 60, not below 64, as the game always has: with exits bytes
// kept to 0..15 and 64..79 the two agree.
void MarkVisited() {
  if (!IsValidPlace(World.Hero)) return;
  uint8_t& exits = World.HeroCell().exits;
  if (exits < 60) exits = uint8_t(exits + kVisitedMark);
}

bool IsVisited(Place p) { return IsValidPlace(p) && World.Cell(p).exits >= kVisitedMark; }

void ResetWorld() {
  for (auto& flag : World.CodeFlags) flag = uint8_t(platform::TheHost().Random(2));
  World.Inventory = Slots{};
  World.Inventory[0] = game::kStartingItem;
  World.SpellsKnown = 0;
  LoadWorldMap();
  World.Hero = game::kStartPlace;
}

}  // namespace world
