// The solver's canonical states and their packing: two header bytes, the inventory, then
// each place that differs from the start as its index, exits byte and slots up to the
// last item.
#include "kit/analysis/solve_state.h"

#include <algorithm>
#include <cstring>

#include "engine/world/formats.h"

namespace kit {

namespace {

using world::ItemId;

const int kLockIndex = PlaceIndex(game::kLockPlace);

bool IsLever(ItemId i) { return i == game::kSwitchA || i == game::kSwitchB; }
ItemId OtherLever(ItemId i) { return i == game::kSwitchA ? game::kSwitchB : game::kSwitchA; }

// A rule that passes may still show a message or replace the picked item; the constructor judges
// that part by PickedAction.
bool OnlyReplaces(const world::FateRecord& r) {
  return !r.RemoveId1 && !r.RemoveId2 && !r.AddId1 && !r.AddId2 && !r.ExitsValue && !r.EndingCode;
}

// Holes before the last item count too: slots 5, 0, 7 and then zeros give 3, and slots that are
// all empty give 0.
size_t Used(const world::Slots& slots) {
  size_t n = slots.size();
  while (n > 0 && slots[n - 1] == 0) --n;
  return n;
}

}  // namespace

StateCodec::StateCodec(const world::WorldState& start, const world::GameData& tables, const action::RuleSource& rules,
                       bool leverClasses) {
  // The levers' privacy, from the start map and every rule.
  bool leversPrivate = true;
  // This fails both ways: for a lever outside the lock, and for anything but a lever inside it, an
  // empty slot (0) included. Levers relies on it, since it rewrites each slot of the lock.
  for (int i = 0; i < world::kPlaceCount; ++i)
    for (ItemId item : start.Map[size_t(i)].slots)
      if ((i == kLockIndex) != IsLever(item)) leversPrivate = false;
  for (ItemId item : start.Inventory) leversPrivate = leversPrivate && !IsLever(item);
  for (ItemId lever : {game::kSwitchA, game::kSwitchB}) {
    leversPrivate = leversPrivate && tables.TakeFlags[lever - 1] != 1;
    for (int other = 1; other <= world::kItemCount; ++other)
      leversPrivate = leversPrivate && world::PairRule(tables.PairTable, lever, ItemId(other)) == 0;
    for (int verb = 2; verb <= 9; ++verb) {
      const world::FateRecord r = rules.SingleRule(world::SingleRuleRecord(lever, verb));
      const world::FateRecord back = rules.SingleRule(world::SingleRuleRecord(OtherLever(lever), verb));
      const bool message = r.PickedAction == 0;
      // The same verb has to turn either lever into the other. Were a turn possible one way only,
      // a wrong lever might not be put right again, and states with the same count of wrong levers
      // would have different futures.
      const bool turns = r.PickedAction == OtherLever(lever) && back.PickedAction == lever;
      leversPrivate = leversPrivate && OnlyReplaces(r) && (message || turns);
    }
  }
  bool staysOpen = true;
  auto scan = [&](const world::FateRecord& r, ItemId picked) {
    if (IsLever(r.RemoveId1) || IsLever(r.RemoveId2) || IsLever(r.AddId1) || IsLever(r.AddId2)) leversPrivate = false;
    // For a pair rule picked is 0, which skips this test. A lever's own rules are skipped as well,
    // because the loop above has already judged what they turn into.
    if (picked && !IsLever(picked) && r.PickedAction >= 2 && r.PickedAction <= 254 && IsLever(r.PickedAction))
      leversPrivate = false;
    if (r.ExitsValue && world::PlaceToCell(r.ExitsAt) == game::kLockPlace) staysOpen = false;
  };
  for (int item = 1; item <= world::kItemCount; ++item)
    for (int verb = 2; verb <= 9; ++verb) scan(rules.SingleRule(world::SingleRuleRecord(ItemId(item), verb)), ItemId(item));
  for (int record = 0; record < 255; ++record) scan(rules.PairRule(uint32_t(record)), 0);
  // leverClasses switches off only the merging; lockStaysOpen_ keeps what the rules say, whatever
  // the option.
  leversPrivate_ = leversPrivate && leverClasses;
  lockStaysOpen_ = leversPrivate && staysOpen;
  base_ = start;
  base_.Hero = {};
  // This comes last because Canonical reads the two flags set above. The empty component adds no
  // mark to the lock, so its exits byte stays as the start has it.
  Canonical(base_, PlaceSet{});
}

void StateCodec::Levers(world::WorldState& w) const {
  // Levers that stand for the same distance from the code are alike: any one of the wrong
  // ones can be turned right and any right one wrong. The canonical levers are the code
  // with its first d levers turned.
  auto& cell = w.Map[size_t(kLockIndex)];
  // The shut byte counts with or without the visited mark, since the hero may still come by and
  // set it.
  const bool canOpen = cell.exits == game::kLockShut || cell.exits == (game::kLockShut & ~world::kVisitedMark);
  int wrong = 0;
  for (int k = 0; k < world::kSlots; ++k) wrong += cell.slots[size_t(k)] != ItemId(game::kSwitchA + w.CodeFlags[size_t(k)]);
  if (!canOpen && lockStaysOpen_) wrong = 0;
  // Only the count survives: with slots 4 and 7 wrong, wrong is 2, so slots 0 and 1 come out
  // turned and all the others right.
  for (int k = 0; k < world::kSlots; ++k) {
    const ItemId right = ItemId(game::kSwitchA + w.CodeFlags[size_t(k)]);
    cell.slots[size_t(k)] = k < wrong ? OtherLever(right) : right;
  }
}

void StateCodec::Canonical(world::WorldState& w, const PlaceSet& component) const {
  for (int i = 0; i < world::kPlaceCount; ++i)
    if (i != kLockIndex) w.Map[size_t(i)].exits &= uint8_t(~world::kVisitedMark);
  auto& lock = w.Map[size_t(kLockIndex)].exits;
  if (component[size_t(kLockIndex)] && lock < 60) lock = uint8_t(lock + world::kVisitedMark);
  // Only an inventory without holes is sorted: 7, 3 becomes 3, 7, but 7, 0, 3 stays as it is,
  // because there the position of the free slot is part of the state.
  const size_t packed = Used(w.Inventory);
  if (std::find(w.Inventory.begin(), w.Inventory.begin() + long(packed), 0) == w.Inventory.begin() + long(packed))
    std::sort(w.Inventory.begin(), w.Inventory.begin() + long(packed));
  if (leversPrivate_) Levers(w);
}

// w must already be canonical, because states are told apart by these bytes alone. The buffer has
// room for the worst case, a full inventory and every place changed with all its slots used.
void StateCodec::Pack(const world::WorldState& w, int representative, uint8_t lastFree, std::string& out) const {
  std::array<uint8_t, 4 + world::kSlots + world::kPlaceCount * (3 + world::kSlots)> bytes;
  size_t n = 0;
  bytes[n++] = uint8_t(representative);
  bytes[n++] = lastFree ? 1 : 0;
  bytes[n++] = w.SpellsKnown;
  const size_t carried = Used(w.Inventory);
  bytes[n++] = uint8_t(carried);
  for (size_t k = 0; k < carried; ++k) bytes[n++] = w.Inventory[k];
  // Places come in rising index order, so equal worlds give equal bytes. Two carried items and one
  // changed place with three used slots take 4 + 2 + 3 + 3 = 12 bytes.
  ForEachChangedPlace(w, base_, [&](size_t i) {
    const world::MapCell& cell = w.Map[i];
    const size_t used = Used(cell.slots);
    bytes[n++] = uint8_t(i);
    bytes[n++] = cell.exits;
    bytes[n++] = uint8_t(used);
    for (size_t k = 0; k < used; ++k) bytes[n++] = cell.slots[k];
  });
  out.assign(reinterpret_cast<const char*>(bytes.data()), n);
}

void StateCodec::Unpack(std::string_view bytes, world::WorldState& w, int& representative, uint8_t& lastFree) const {
  // Whatever Pack leaves out, such as CodeFlags and the unchanged places, comes from base_, so the
  // bytes must be from a codec built on the same start.
  w = base_;
  size_t at = 0;
  auto next = [&] { return uint8_t(bytes[at++]); };
  representative = next();
  lastFree = next();
  w.SpellsKnown = next();
  w.Inventory = {};
  const size_t carried = next();
  for (size_t k = 0; k < carried; ++k) w.Inventory[k] = next();
  while (at < bytes.size()) {
    world::MapCell& cell = w.Map[next()];
    cell.exits = next();
    const size_t used = next();
    // The copy from base_ still holds the items of the start here; without clearing them, a place
    // emptied since then would get them back.
    cell.slots = {};
    for (size_t k = 0; k < used; ++k) cell.slots[k] = next();
  }
  w.Hero = IndexPlace(representative);
}

}  // namespace kit
