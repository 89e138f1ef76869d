// The ways of moving at best: where items can be, which rules can take effect, which exits
// can open and where the special pair can be used, grown together until nothing changes.
#include "kit/analysis/ways.h"

namespace kit {

namespace {

using world::ItemId;
using Where = std::bitset<world::kPlaceCount>;

// The place an exit leads to when the exit bits are open, or -1.
int Neighbour(int p, int direction, uint8_t bits) {
  // An index is x * kMapSide + y, so the bounds are tested on x and y apart: one step south of a
  // column's last place would otherwise land at the top of the next column.
  const int x = p / world::kMapSide, y = p % world::kMapSide;
  if (!(bits & (1 << direction))) return -1;
  static constexpr int dx[] = {0, 1, 0, -1}, dy[] = {-1, 0, 1, 0};
  const int nx = x + dx[direction], ny = y + dy[direction];
  if (nx < 0 || nx >= world::kMapSide || ny < 0 || ny >= world::kMapSide) return -1;
  return nx * world::kMapSide + ny;
}

// Facts are only ever added here: items that a rule removes stay possible, and exits once open
// stay open. The result is therefore a bound on what can happen, not one playable course, and the
// growth must come to an end.
struct Growth {
  const world::GameData& tables;
  const std::vector<WayRule>& rules;
  Ways ways;
  std::array<Where, world::kItemIdCount> at{};      // where each item can lie
  std::array<bool, world::kItemIdCount> carried{};  // which items the hero can carry
  // Null where an item has no rule for the verb. The pointers lead into the caller's rules, which
  // must stay in place while this lives.
  std::array<std::array<const world::FateRecord*, world::kVerbCount + 1>, world::kItemIdCount> single{};
  bool changed = false;

  Growth(const world::GameData& t, const std::vector<WayRule>& r) : tables(t), rules(r) {
    ways.fires.assign(rules.size(), false);
    for (const auto& rule : rules)
      if (rule.verb <= 9) single[rule.picked][size_t(rule.verb)] = &rule.r;
  }

  // The hero can use an item at p when he can carry it at all or when it can lie there.
  bool Available(ItemId i, int p) const { return carried[i] || at[i][size_t(p)]; }
  void Carry(ItemId i) {
    if (i && !carried[i]) carried[i] = changed = true;
  }
  // Item 0 is no item, and p is -1 when a rule names a place off the map; both are passed over. As
  // in Carry and Open, changed is set only by a new fact, or the loop in FindWays would never end.
  void Lay(ItemId i, int p) {
    if (!i || p < 0 || at[i][size_t(p)]) return;
    at[i][size_t(p)] = true;
    changed = true;
  }
  void Open(int p, uint8_t bits) {
    if ((ways.exits[size_t(p)] | bits) == ways.exits[size_t(p)]) return;
    ways.exits[size_t(p)] |= bits;
    changed = true;
  }
  // A rule's item put here: the inventory or the place.
  void Put(ItemId i, int place, bool fromInventory, int p) {
    // A place named by the rule goes before the side the picked item was on.
    if (place) Lay(i, world::IsValidPlace(world::PlaceToCell(place)) ? PlaceIndex(world::PlaceToCell(place)) : -1);
    else if (fromInventory) Carry(i);
    else Lay(i, p);
  }
  void Effects(const WayRule& rule, int p, bool fromInventory) {
    const auto& r = rule.r;
    // For a single rule a PickedAction from 2 to 254 is the item that takes the picked one's
    // place, so it appears on the same side: carried, or lying at p.
    if (rule.verb <= 9 && r.PickedAction >= 2 && r.PickedAction <= 254) {
      if (fromInventory) Carry(r.PickedAction);
      else Lay(r.PickedAction, p);
    }
    if (r.AddId1) Put(r.AddId1, r.AddAt1, fromInventory, p);
    if (r.AddId2) Put(r.AddId2, r.AddAt2, fromInventory, p);
    if (r.ExitsValue && world::IsValidPlace(world::PlaceToCell(r.ExitsAt)))
      Open(PlaceIndex(world::PlaceToCell(r.ExitsAt)), r.ExitsValue & 15);
  }

  // The places reachable from the start by the exits and the special pair as they stand.
  void Reach() {
    // The search starts afresh each time, and enteredBy keeps the first way found into a place. It
    // does not set changed, since it depends only on facts whose growth sets it.
    ways.reached = {};
    ways.enteredBy.fill(Ways::kStart);
    std::vector<int> queue{PlaceIndex(game::kStartPlace)};
    ways.reached[size_t(queue[0])] = true;
    auto enter = [&](int q, int how) {
      if (q < 0 || ways.reached[size_t(q)]) return;
      ways.reached[size_t(q)] = true;
      ways.enteredBy[size_t(q)] = how;
      queue.push_back(q);
    };
    for (size_t head = 0; head < queue.size(); ++head) {
      const int p = queue[head];
      // The place and direction share one number: leaving place 12 by direction 1 gives kByExit +
      // 49.
      for (int d = 0; d < kDirections; ++d) enter(Neighbour(p, d, ways.exits[size_t(p)]), Ways::kByExit + p * 4 + d);
      // The pair takes the hero to a fixed row in his own column.
      if (Available(game::kPairLow, p) && Available(game::kPairHigh, p))
        enter(PlaceIndex({IndexPlace(p).x, game::kPairDestinationRow}), Ways::kByPair + p);
    }
  }

  void Round(const world::WorldState& start) {
    // Places that open up during this round are worked through in the next one, while new items
    // count at once for the places and rules still to come.
    Reach();
    // Spells take effect only once the spell book has been read somewhere.
    bool spells = false;
    for (int p = 0; p < world::kPlaceCount; ++p) spells = spells || (ways.reached[size_t(p)] && Available(game::kSpellBook, p));
    for (int p = 0; p < world::kPlaceCount; ++p) {
      if (!ways.reached[size_t(p)]) continue;
      for (int i = 1; i <= world::kItemCount; ++i) {
        const ItemId item = ItemId(i);
        // Taking and putting down, unless the item's own rule replaces it instead.
        const world::FateRecord* take = single[item][game::kTakeVerb];
        const world::FateRecord* put = single[item][game::kPutDownVerb];
        // A rule with PickedAction 0 leaves the item as it is, so the normal taking still counts;
        // any other value blocks it here. Putting down follows the same test.
        if (at[item][size_t(p)] && tables.TakeFlags[size_t(i - 1)] == 1 && (!take || take->PickedAction == 0)) Carry(item);
        if (carried[item] && (!put || put->PickedAction == 0)) Lay(item, p);
      }
      for (size_t k = 0; k < rules.size(); ++k) {
        const WayRule& rule = rules[k];
        if (rule.verb == game::kSpellVerb && !spells) continue;
        // Both sides are tried, since the side decides where the results go: into the inventory or
        // onto the place.
        for (bool fromInventory : {true, false}) {
          const bool here = rule.verb <= 9 ? (fromInventory ? carried[rule.picked] : at[rule.picked][size_t(p)])
                                           : (fromInventory ? carried[rule.picked] || carried[rule.second]
                                                            : at[rule.picked][size_t(p)] || at[rule.second][size_t(p)]);
          // For a pair, one item on this side is enough for here, but both must be at hand. With
          // one carried and the other lying at p, the rule takes effect on both sides.
          const bool together = rule.verb <= 9 || (Available(rule.picked, p) && Available(rule.second, p));
          if (!here || !together) continue;
          if (!ways.fires[k]) ways.fires[k] = changed = true;
          // The effects are applied again even when the rule has fired before, as they may depend
          // on the place, and p may be newly reached.
          Effects(rule, p, fromInventory);
        }
      }
    }
    // The lock opens south once it can be entered shut and its levers can be worked.
    const int lock = PlaceIndex(game::kLockPlace);
    // Only the four exit bits are compared, so a visited mark makes no difference.
    const bool shut = (start.Map[size_t(lock)].exits & 15) == (game::kLockShut & 15);
    bool shutByRule = false;
    for (size_t k = 0; k < rules.size(); ++k)
      shutByRule = shutByRule || (ways.fires[k] && rules[k].r.ExitsValue &&
                                  world::PlaceToCell(rules[k].r.ExitsAt) == game::kLockPlace &&
                                  (rules[k].r.ExitsValue & 15) == (game::kLockShut & 15));
    // One kind of lever at hand is enough; whether the code can really be set is not asked.
    if (ways.reached[size_t(lock)] && (shut || shutByRule) &&
        (Available(game::kSwitchA, lock) || Available(game::kSwitchB, lock)))
      Open(lock, game::kLockOpen & 15);
  }
};

}  // namespace

PlaceSet Ways::Leading(int to) const {
  // This searches backwards from the target, which is itself in the result. Exits are followed
  // from places never reached too, while pairFrom holds reached places only.
  PlaceSet seen{};
  seen[size_t(to)] = true;
  std::vector<int> queue{to};
  for (size_t head = 0; head < queue.size(); ++head) {
    const int q = queue[head];
    for (int p = 0; p < world::kPlaceCount; ++p) {
      if (seen[size_t(p)]) continue;
      bool leads = pairFrom[size_t(p)] && PlaceIndex({IndexPlace(p).x, game::kPairDestinationRow}) == q;
      for (int d = 0; d < kDirections && !leads; ++d) leads = Neighbour(p, d, exits[size_t(p)]) == q;
      if (leads) seen[size_t(p)] = true, queue.push_back(p);
    }
  }
  return seen;
}

Ways FindWays(const world::WorldState& start, const world::GameData& tables, const std::vector<WayRule>& rules) {
  Growth g(tables, rules);
  for (int p = 0; p < world::kPlaceCount; ++p) {
    g.ways.exits[size_t(p)] = start.Map[size_t(p)].exits & 15;
    // Empty slots are entered as item 0 as well, which is why its entries are cleared below,
    // before the first round.
    for (ItemId i : start.Map[size_t(p)].slots) g.at[i][size_t(p)] = true;
  }
  for (ItemId i : start.Inventory) g.carried[i] = true;
  g.carried[game::kStartingItem] = true;
  g.at[0] = {};
  g.carried[0] = false;
  // A round without a new fact ends the loop. Since a fact is never taken back and there are
  // finitely many, such a round must come.
  do {
    g.changed = false;
    g.Round(start);
  } while (g.changed);
  g.Reach();
  // pairFrom waits for the final facts, because an item found late may complete the pair at a
  // place reached early.
  for (int p = 0; p < world::kPlaceCount; ++p)
    g.ways.pairFrom[size_t(p)] = g.ways.reached[size_t(p)] && g.Available(game::kPairLow, p) && g.Available(game::kPairHigh, p);
  for (int i = 1; i < 256; ++i) g.ways.exists[size_t(i)] = g.carried[size_t(i)] || g.at[size_t(i)].any();
  return g.ways;
}

}  // namespace kit
