// The world state and the slot operations through which rules, commands and movement
// change it.
#include "engine/world/world.h"

#include "common/devices.h"
#include "engine/layout.h"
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
Slots* TargetSlots(WorldState& w, int placeNumber, HereTarget here) {
  if (placeNumber == 0) {
    if (here == HereTarget::Inventory) return &w.Inventory;
    return IsValidPlace(w.Hero) ? &w.HeroCell().slots : nullptr;
  }
  const Place p = PlaceToCell(placeNumber);
  return IsValidPlace(p) ? &w.Cell(p).slots : nullptr;
}

}  // namespace

WorldAccess TheWorld() { return {World, LastFreeSlot}; }

Place PlaceToCell(int placeNumber) {
  if (placeNumber < 1 || placeNumber > kPlaceCount) return Place{0, 0};  // no place
  return Place{uint8_t((placeNumber - 1) % kMapSide + 1), uint8_t((placeNumber - 1) / kMapSide + 1)};
}

bool IsValidPlace(Place p) { return p.x >= 1 && p.x <= kMapSide && p.y >= 1 && p.y <= kMapSide; }

// Outside the map there is nothing to search: 0, and LastFreeSlot keeps its value.
uint8_t FindFreePlaceSlot(WorldAccess w, Place p) {
  if (!IsValidPlace(p)) return 0;
  w.lastFreeSlot = FirstFreeSlot(w.state.Cell(p).slots);
  return w.lastFreeSlot;
}

uint8_t FindFreeInventorySlot(WorldAccess w) {
  w.lastFreeSlot = FirstFreeSlot(w.state.Inventory);
  return w.lastFreeSlot;
}

void CompactPlace(WorldAccess w, Place p) {
  const uint8_t k = FindFreePlaceSlot(w, p);
  if (IsValidPlace(p)) CloseFirstGap(w.state.Cell(p).slots, k);
}

void CompactInventory(WorldAccess w) { CloseFirstGap(w.state.Inventory, FindFreeInventorySlot(w)); }

// Place 0 (here) and numbers above 100 do nothing.
void CompactNumberedPlace(WorldAccess w, int placeNumber) {
  const Place p = PlaceToCell(placeNumber);
  if (IsValidPlace(p)) CompactPlace(w, p);
}

void RemoveItem(WorldState& w, int placeNumber, ItemId item, HereTarget here) {
  Slots* slots = TargetSlots(w, placeNumber, here);
  if (!slots) return;
  for (auto& slot : *slots) {
    if (slot == item) {
      slot = 0;
      return;
    }
  }
}

// A full target drops the item: the rule engine checks for room before it adds.
void AddItem(WorldState& w, int placeNumber, ItemId item, HereTarget here) {
  Slots* slots = TargetSlots(w, placeNumber, here);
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
// valid value. Place 0 and numbers above 100 name no place: nothing is set.
bool SetExitsByte(WorldState& w, int placeNumber, uint8_t value) {
  const Place p = PlaceToCell(placeNumber);
  if (!IsValidPlace(p)) return false;
  w.Cell(p).exits = SanitizeExits(value);
  return true;
}

void ReplacePickedObject(WorldState& w, ItemId item, int row, int slot, uint8_t replacement, bool twoItemCommand) {
  if (slot < 1 || slot > kSlots) return;
  Slots* slots = nullptr;
  if (row == layout::kInventoryRow) slots = &w.Inventory;
  if (row == layout::kPlaceRow && IsValidPlace(w.Hero)) slots = &w.HeroCell().slots;
  if (!slots || (*slots)[slot - 1] != item) return;
  (*slots)[slot - 1] = 0;
  if (replacement != kPickedRemoved && !twoItemCommand) (*slots)[slot - 1] = replacement;
}

// Tests below kVisitedTest, not below kVisitedMark.
void MarkVisited(WorldState& w) {
  if (!IsValidPlace(w.Hero)) return;
  uint8_t& exits = w.HeroCell().exits;
  if (exits < kVisitedTest) exits = uint8_t(exits + kVisitedMark);
}

bool IsVisited(const WorldState& w, Place p) { return IsValidPlace(p) && w.Cell(p).exits >= kVisitedMark; }

// ---- the same on the game's own world ----

uint8_t FindFreePlaceSlot(Place p) { return FindFreePlaceSlot(TheWorld(), p); }
uint8_t FindFreeInventorySlot() { return FindFreeInventorySlot(TheWorld()); }
void CompactPlace(Place p) { CompactPlace(TheWorld(), p); }
void CompactInventory() { CompactInventory(TheWorld()); }
void CompactNumberedPlace(int placeNumber) { CompactNumberedPlace(TheWorld(), placeNumber); }
void RemoveItem(int placeNumber, ItemId item, HereTarget here) { RemoveItem(World, placeNumber, item, here); }
void AddItem(int placeNumber, ItemId item, HereTarget here) { AddItem(World, placeNumber, item, here); }

// No place, no cue.
void SetExits(int placeNumber, uint8_t value) {
  if (SetExitsByte(World, placeNumber, value)) devices::SweepCue();
}

void ReplacePickedObject(ItemId item, int row, int slot, uint8_t replacement, bool twoItemCommand) {
  ReplacePickedObject(World, item, row, slot, replacement, twoItemCommand);
}

void MarkVisited() { MarkVisited(World); }
bool IsVisited(Place p) { return IsVisited(World, p); }

void ResetWorld() {
  DrawCodeFlags(World.CodeFlags, [](uint32_t range) { return platform::TheHost().Random(range); });
  World.Inventory = Slots{};
  World.Inventory[0] = game::kStartingItem;
  World.SpellsKnown = 0;
  LoadWorldMap();
  World.Hero = game::kStartPlace;
}

}  // namespace world
