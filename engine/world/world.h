// The world: the 10 x 10 map of places with their exits and item slots, the hero's
// inventory and position, and the flags that belong to a story. WorldState is exactly
// what a story file carries; the slot operations are the only way the rules, the commands
// and movement change it.
#pragma once

#include <array>
#include <cstdint>

#include "engine/world/constants.h"
#include "engine/world/place.h"

namespace world {

struct MapCell {
  uint8_t exits = 0;  // exit bits, plus kVisitedMark once the hero has stood there
  Slots slots{};      // the items lying there
};

struct WorldState {
  std::array<MapCell, kPlaceCount> Map{};  // cell (x, y) at (x - 1) * 10 + (y - 1)
  Slots Inventory{};                        // what the hero carries
  Place Hero = game::kStartPlace;           // where the hero stands
  uint8_t SpellsKnown = 0;                  // 1 once the hero has learnt to cast spells
  std::array<uint8_t, 10> CodeFlags{};      // the combination lock's code, 0/1 each

  MapCell& Cell(Place p) { return Map[MapIndex(p)]; }
  const MapCell& Cell(Place p) const { return Map[MapIndex(p)]; }
  MapCell& HeroCell() { return Cell(Hero); }
};

extern WorldState World;
// The result of the most recent free-slot search: 1..10, or 0 when none was found. Lives
// for the whole run: neither a new game nor a load resets it.
extern uint8_t LastFreeSlot;

// Where a place number 0 in a rule points: the inventory or the hero's place.
enum class HereTarget { Inventory, HeroPlace };

// The place of a place number 1..100 (PlaceNumber's inverse); (0, 0) for any other.
Place PlaceToCell(int placeNumber);
bool IsValidPlace(Place p);

// The slot operations on the game's own world (World and LastFreeSlot).
uint8_t FindFreePlaceSlot(Place p);
uint8_t FindFreeInventorySlot();
void CompactPlace(Place p);
void CompactInventory();
void CompactNumberedPlace(int placeNumber);
void RemoveItem(int placeNumber, ItemId item, HereTarget here);
void AddItem(int placeNumber, ItemId item, HereTarget here);
void SetExits(int placeNumber, uint8_t value);  // sounds the sweep cue
void ReplacePickedObject(ItemId item, int row, int slot, uint8_t replacement, bool twoItemCommand);
void MarkVisited();
bool IsVisited(Place p);
// The lock's code: ten flags, each the next number 0..1 of a random sequence (the host's,
// or one that replays it).
template <typename Draw>
void DrawCodeFlags(std::array<uint8_t, 10>& flags, Draw&& draw) {
  for (auto& flag : flags) flag = uint8_t(draw(2));
}
void ResetWorld();  // the new-game reset; reads the map file anew

// The same operations on a world given to them: the game's own, or a copy that the
// authoring kit's solver explores. Nothing here draws or sounds.
struct WorldAccess {
  WorldState& state;
  uint8_t& lastFreeSlot;  // the world's most recent free-slot search
};
WorldAccess TheWorld();  // World and LastFreeSlot
uint8_t FindFreePlaceSlot(WorldAccess w, Place p);
uint8_t FindFreeInventorySlot(WorldAccess w);
void CompactPlace(WorldAccess w, Place p);
void CompactInventory(WorldAccess w);
void CompactNumberedPlace(WorldAccess w, int placeNumber);
void RemoveItem(WorldState& w, int placeNumber, ItemId item, HereTarget here);
void AddItem(WorldState& w, int placeNumber, ItemId item, HereTarget here);
// SetExits without the sweep cue; false when the number names no place (nothing is set).
bool SetExitsByte(WorldState& w, int placeNumber, uint8_t value);
// Takes the picked item from its slot (the board's inventory or place row) and, in a one-item command, puts the
// replacement there: an item, or 0 for none; kPickedRemoved leaves the slot empty too.
void ReplacePickedObject(WorldState& w, ItemId item, int row, int slot, uint8_t replacement, bool twoItemCommand);
void MarkVisited(WorldState& w);
bool IsVisited(const WorldState& w, Place p);

}  // namespace world
