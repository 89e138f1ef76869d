// The solver's search: breadth first over canonical states, counting commands (walking
// is free), each command run through the engine's own rule code at every place of the
// hero's component; then which states can still win, and the ways into those that cannot.
#include "kit/analysis/solve.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <numeric>
#include <cstdio>
#include <cstdlib>

#include "engine/world/formats.h"
#include "kit/analysis/solve_state.h"
#include "kit/analysis/state_set.h"
#include "kit/analysis/walks.h"
#include "platform/codepage.h"

namespace kit {
namespace {

using world::ItemId;
using world::Place;
using world::WorldState;

constexpr uint32_t kNone = PackedStates::kNone;
// kCut: a step from the state was not followed because the set of states was full.
constexpr uint8_t kExpanded = 1, kWins = 2, kCut = 4;

// A step between two states in 64 bits: a command at a place, its picks as the board
// holds them, or a walk through an exit that leaves the hero's component.
struct EdgeStep {
  bool exit = false;
  int place = 0;  // where the hero stands for it
  int direction = 0;
  action::Command command;
};

uint64_t EncodeStep(const EdgeStep& s) {
  const auto& c = s.command;
  uint64_t v = uint64_t(s.exit) | uint64_t(s.place) << 1 | uint64_t(s.direction) << 8 | uint64_t(c.verb) << 10 |
               uint64_t(c.first) << 14 | uint64_t(c.second) << 22;
  v |= uint64_t(c.firstRow) << 30 | uint64_t(c.firstSlot) << 32 | uint64_t(c.secondRow) << 36 |
       uint64_t(c.secondSlot) << 38 | uint64_t(c.lastPickRow) << 42 | uint64_t(c.lastPickSlot) << 44;
  return v;
}

EdgeStep DecodeStep(uint64_t v) {
  EdgeStep s;
  s.exit = v & 1;
  s.place = int(v >> 1 & 127);
  s.direction = int(v >> 8 & 3);
  auto& c = s.command;
  c.verb = int(v >> 10 & 15);
  c.first = ItemId(v >> 14);
  c.second = ItemId(v >> 22);
  c.firstRow = int(v >> 30 & 3);
  c.firstSlot = int(v >> 32 & 15);
  c.secondRow = int(v >> 36 & 3);
  c.secondSlot = int(v >> 38 & 15);
  c.lastPickRow = int(v >> 42 & 3);
  c.lastPickSlot = int(v >> 44 & 15);
  return s;
}

bool HasGap(const world::Slots& slots) {
  bool empty = false;
  for (ItemId i : slots) {
    if (i && empty) return true;
    empty = empty || !i;
  }
  return false;
}

// A rule that only shows a message.
bool NoEffects(const world::FateRecord& r) {
  return !r.PickedAction && !r.RemoveId1 && !r.RemoveId2 && !r.AddId1 && !r.AddId2 && !r.ExitsValue && !r.EndingCode;
}

bool IsFull(const world::Slots& slots) { return std::find(slots.begin(), slots.end(), 0) == slots.end(); }

bool IsDeadlyPlace(int place) {
  for (const auto& d : game::kDeadlyPlaces)
    if (PlaceIndex(d.place) == place) return true;
  return false;
}

bool SameExits(const WorldState& a, const WorldState& b) {
  for (size_t i = 0; i < a.Map.size(); ++i)
    if ((a.Map[i].exits ^ b.Map[i].exits) & ~world::kVisitedMark) return false;
  return true;
}

// A command on the board. shared: it reads nothing of the hero's place but its fullness
// (inventory items only, no putting down, not the special pair), so at every ordinary
// place of a component it gives the same world.
struct BoardCommand {
  action::Command command;
  bool shared = false;
};

// A rule that can be used again and again may make copies of items without end; the
// search follows at most kMaxCopies of any item, which no way to win needs, or as many as
// the start holds of the items it turns into or comes from by replacement (the lock's ten
// levers, down or up).
constexpr int kMaxCopies = 2;

using ItemCounts = std::array<uint16_t, world::kItemIdCount>;

ItemCounts CountItems(const WorldState& w) {
  ItemCounts count{};
  for (const auto& cell : w.Map)
    for (ItemId i : cell.slots) ++count[i];
  for (ItemId i : w.Inventory) ++count[i];
  count[0] = 0;
  return count;
}

}  // namespace

struct Solver::Impl {
  const FileSet& files;
  std::unique_ptr<world::GameData> tables;
  MemoryRules rules;
  WorldState start;
  std::unique_ptr<StateCodec> codec;
  SolveOptions options;

  PackedStates states;
  std::vector<uint32_t> parent, dist;
  std::vector<uint64_t> via;  // the step from the parent
  std::vector<uint8_t> flags;
  std::vector<uint64_t> edgeBegin;
  std::vector<uint32_t> edgeCount, edges;
  std::deque<uint32_t> queue;
  bool budgetHit = false, timeHit = false;
  size_t explored = 0;
  uint32_t winner = kNone;
  uint64_t winStep = 0;
  size_t selfLoops = 0, copiesCut = 0;

  std::array<bool, world::kItemIdCount> placeRelevant{};
  std::array<bool, world::kItemIdCount> paired{};  // items with a pair rule, and the special pair
  std::array<std::array<bool, world::kVerbCount>, world::kItemIdCount> inert{};  // a message at most, no built-in
  std::array<bool, 256> pairInert{};                                             // by pair rule record (a byte), from 1
  ItemCounts allowed{};
  std::vector<BoardCommand> commands;
  std::vector<uint32_t> next;
  std::string key;

  explicit Impl(const FileSet& f) : files(f), tables(GameTables(f)), rules(f) {}

  void Prepare();
  PlaceSet ComponentOf(const WorldState& w, int place) const {
    if (options.freeWalking) return WalkComponent(w, place);
    PlaceSet one{};
    one[size_t(place)] = true;
    return one;
  }
  // The key of a world whose hero stands in the given component.
  void KeyWith(WorldState& w, const PlaceSet& component, uint8_t lastFree, std::string& out) const {
    codec->Canonical(w, component);
    codec->Pack(w, Representative(component), lastFree, out);
  }
  void KeyOf(WorldState w, uint8_t lastFree, std::string& out) const {
    const PlaceSet component = ComponentOf(w, PlaceIndex(w.Hero));
    KeyWith(w, component, lastFree, out);
  }
  // What a command's rule may do besides showing a message: the items it may make more
  // of (those it adds, its replacement) and whether it may set exits (the lock's too).
  struct Effects {
    std::array<ItemId, 3> made{};
    bool exits = false;
  };
  std::array<std::array<Effects, 10>, 256> singleEffects{};
  std::array<Effects, 256> pairEffects{};  // by pair rule record, from 1
  static Effects EffectsOf(const world::FateRecord& r, bool single) {
    const bool replaces = single && r.PickedAction >= 2 && r.PickedAction <= 254;
    return {{r.AddId1, r.AddId2, replaces ? r.PickedAction : ItemId(0)}, r.ExitsValue != 0};
  }
  const Effects& EffectsOf(const action::Command& c) const {
    if (c.verb == game::kTwoObjectVerb) return pairEffects[world::PairRule(tables->PairTable, c.first, c.second)];
    return singleEffects[c.first][size_t(c.verb)];
  }
  // Whether after holds more copies of an item made than allowed; w: the world the
  // command ran on, counts: its counts (a command makes at most three). Only the slots
  // the command changed are counted again: a few places at most, the map has a hundred.
  bool TooManyCopies(const WorldState& w, const WorldState& after, const std::array<ItemId, 3>& made,
                     const ItemCounts& counts) const {
    std::array<int, 3> n{};
    bool near = false;
    for (size_t k = 0; k < made.size(); ++k) {
      n[k] = counts[made[k]];
      near = near || (made[k] && counts[made[k]] + 3 > allowed[made[k]]);
    }
    if (!near) return false;
    auto recount = [&](const world::Slots& was, const world::Slots& now) {
      for (size_t k = 0; k < made.size(); ++k)
        n[k] += int(std::count(now.begin(), now.end(), made[k])) - int(std::count(was.begin(), was.end(), made[k]));
    };
    ForEachChangedPlace(w, after, [&](size_t i) { recount(w.Map[i].slots, after.Map[i].slots); });
    recount(w.Inventory, after.Inventory);
    for (size_t k = 0; k < made.size(); ++k)
      if (made[k] && n[k] > allowed[made[k]]) return true;
    return false;
  }
  // A command that changes nothing but perhaps closes gaps: a rule that only shows a
  // message and no built-in, or a refusal (taking what the hero carries, putting down
  // what lies there).
  bool Inert(const action::Command& c) const {
    if (c.verb == game::kTwoObjectVerb) {
      if (std::min(c.first, c.second) == game::kPairLow && std::max(c.first, c.second) == game::kPairHigh) return false;
      return pairInert[world::PairRule(tables->PairTable, c.first, c.second)];
    }
    if (c.verb == game::kTakeVerb && c.lastPickRow == 2) return true;
    if (c.verb == game::kPutDownVerb && c.lastPickRow == 3) return true;
    return c.first <= world::kItemCount && inert[c.first][size_t(c.verb)];
  }
  void Commands(const WorldState& w, bool all, bool shared, bool quiet, std::vector<BoardCommand>& out) const;
  void Add(uint32_t from, const std::string& k, int weight, uint64_t step);
  void Expand(uint32_t node);
  void Run(std::chrono::steady_clock::time_point began);
  size_t MemoryBytes() const {
    return states.MemoryBytes() + parent.capacity() * 4 + dist.capacity() * 4 + via.capacity() * 8 + flags.capacity() +
           edgeBegin.capacity() * 8 + edgeCount.capacity() * 4 + edges.capacity() * 4 + queue.size() * 4;
  }
  std::vector<uint32_t> Chain(uint32_t node) const;
  bool Replay(uint32_t node, const uint64_t* last, std::vector<Step>& out) const;
  bool ReplayStep(WorldState& w, uint8_t& lastFree, uint64_t step, std::string_view target, bool wins, bool loose,
                  std::vector<Step>& out) const;
  std::string Reason(uint32_t node) const;
};

// Every command at the hero's place: each verb 2..9 on each item on the board, and verb
// 10 on each pair that has a rule (or is the special pair), in both orders of picking when
// the two lie in different rows (within a row the order changes nothing). Unless all:
// - putting an item down is left out for items that no rule or built-in needs lying at a
//   place while the hero carries fewer than ten: elsewhere it only multiplies the states;
// - without shared, the shared commands are left out;
// - commands that change nothing but the closing of gaps all give the same world: none is
//   tried when quiet (no gap can close), else the first;
// - of the lock's private levers one that is right and one that is wrong stand for all.
void Solver::Impl::Commands(const WorldState& w, bool all, bool shared, bool quiet, std::vector<BoardCommand>& out) const {
  out.clear();
  struct Cell {
    int row, slot;
    ItemId item;
  };
  std::array<Cell, 2 * world::kSlots> cells;
  size_t count = 0;
  for (int k = 1; k <= world::kSlots; ++k)
    if (w.Inventory[size_t(k - 1)]) cells[count++] = {2, k, w.Inventory[size_t(k - 1)]};
  const world::Slots& here = w.Cell(w.Hero).slots;
  const bool levers = !all && codec->LeversPrivate() && w.Hero == game::kLockPlace;
  for (int k = 1; k <= world::kSlots; ++k)
    if (here[size_t(k - 1)]) cells[count++] = {3, k, here[size_t(k - 1)]};
  const bool full = IsFull(w.Inventory);
  bool inertKept = false;
  for (int verb = 2; verb <= 9; ++verb) {
    bool rightKept = false, wrongKept = false;
    for (size_t i = 0; i < count; ++i) {
      const Cell& c = cells[i];
      const bool putDown = verb == game::kPutDownVerb && c.row == 2;
      const action::Command command{verb, c.item, 0, c.row, c.slot, 0, 0, c.row, c.slot};
      if (!all) {
        if (putDown && !full && !placeRelevant[c.item]) continue;
        if (c.row == 2 && !putDown && !shared) continue;
        if (Inert(command)) {
          if (quiet || inertKept) continue;
          inertKept = true;
        } else if (levers && c.row == 3) {
          const bool right = c.item == ItemId(game::kSwitchA + w.CodeFlags[size_t(c.slot - 1)]);
          bool& kept = right ? rightKept : wrongKept;
          if (kept) continue;
          kept = true;
        }
      }
      out.push_back({command, c.row == 2 && !putDown});
    }
  }
  for (size_t i = 0; i < count; ++i)
    for (size_t j = 0; j < count; ++j) {
      const Cell &a = cells[i], &b = cells[j];
      if (i == j || (a.row == b.row && j < i) || !paired[a.item] || !paired[b.item]) continue;
      const bool special = std::min(a.item, b.item) == game::kPairLow && std::max(a.item, b.item) == game::kPairHigh;
      const bool bothCarried = a.row == 2 && b.row == 2;
      const uint8_t rule = world::PairRule(tables->PairTable, a.item, b.item);
      if (!special && rule == 0) continue;
      if (!all && !special) {
        if (bothCarried && !shared) continue;
        if (pairInert[rule]) {
          if (quiet || inertKept) continue;
          inertKept = true;
        }
      }
      out.push_back({{game::kTwoObjectVerb, a.item, b.item, a.row, a.slot, b.row, b.slot, b.row, b.slot},
                     bothCarried && !special});
    }
}

void Solver::Impl::Prepare() {
  placeRelevant = {};
  for (ItemId i : {game::kSwitchA, game::kSwitchB}) placeRelevant[i] = true;
  for (const auto& d : game::kDeadlyPlaces) placeRelevant[d.itemInSlot1] = true;
  auto mark = [&](const world::FateRecord& r, ItemId picked) {
    if (r.RemoveId1 && r.RemoveAt1) placeRelevant[r.RemoveId1] = true;
    if (r.RemoveId2 && r.RemoveAt2) placeRelevant[r.RemoveId2] = true;
    const bool here = (r.RemoveId1 && !r.RemoveAt1) || (r.RemoveId2 && !r.RemoveAt2) || (r.AddId1 && !r.AddAt1) ||
                      (r.AddId2 && !r.AddAt2);
    if (here && picked) placeRelevant[picked] = true;
  };
  // Replacement joins items into families whose copies are counted together.
  std::array<int, 256> family;
  std::iota(family.begin(), family.end(), 0);
  auto root = [&](int i) {
    while (family[size_t(i)] != i) i = family[size_t(i)] = family[size_t(family[size_t(i)])];
    return i;
  };
  for (int item = 1; item <= world::kItemCount; ++item)
    for (int verb = 2; verb <= 9; ++verb) {
      const world::FateRecord r = rules.SingleRule(world::SingleRuleRecord(ItemId(item), verb));
      mark(r, ItemId(item));
      if (r.PickedAction >= 2 && r.PickedAction <= 254) family[size_t(root(item))] = root(r.PickedAction);
      const bool canTake = tables->TakeFlags[size_t(item - 1)] == 1;
      const bool builtIn = (verb == game::kTakeVerb && canTake) || verb == game::kPutDownVerb ||
                           (verb == game::kLearnVerb && item == game::kSpellBook) ||
                           (verb == game::kLockVerb && (item == game::kSwitchA || item == game::kSwitchB));
      inert[size_t(item)][size_t(verb)] = NoEffects(r) && !builtIn;
      singleEffects[size_t(item)][size_t(verb)] = EffectsOf(r, true);
    }
  paired = {};
  paired[game::kPairLow] = paired[game::kPairHigh] = true;
  for (int a = 1; a <= world::kItemCount; ++a)
    for (int b = a + 1; b <= world::kItemCount; ++b)
      if (world::PairRule(tables->PairTable, ItemId(a), ItemId(b))) paired[size_t(a)] = paired[size_t(b)] = true;
  for (int r = 0; r < 255; ++r) {
    mark(rules.PairRule(uint32_t(r)), 0);
    pairInert[size_t(r + 1)] = NoEffects(rules.PairRule(uint32_t(r)));
    pairEffects[size_t(r + 1)] = EffectsOf(rules.PairRule(uint32_t(r)), false);
  }
  rules.missing = 0;
  const ItemCounts count = CountItems(start);
  ItemCounts familyCount{};
  for (int i = 1; i < 256; ++i) familyCount[size_t(root(i))] += count[size_t(i)];
  for (int i = 1; i < 256; ++i) allowed[size_t(i)] = std::max<uint16_t>(familyCount[size_t(root(i))], kMaxCopies);
}

void Solver::Impl::Add(uint32_t from, const std::string& k, int weight, uint64_t step) {
  const auto [id, isNew] = states.Insert(k, options.budget);
  if (id == kNone) {
    budgetHit = true;
    flags[from] |= kCut;
    return;
  }
  const uint32_t d = dist[from] + uint32_t(weight);
  if (isNew) {
    parent.push_back(from);
    dist.push_back(d);
    via.push_back(step);
    flags.push_back(0);
    edgeBegin.push_back(0);
    edgeCount.push_back(0);
  } else if (id == from) {
    ++selfLoops;
    return;
  } else if (!(flags[id] & kExpanded) && d < dist[id]) {
    dist[id] = d;
    parent[id] = from;
    via[id] = step;
  } else {
    next.push_back(id);
    return;
  }
  if (weight == 0) queue.push_front(id);
  else queue.push_back(id);
  next.push_back(id);
}

void Solver::Impl::Expand(uint32_t node) {
  WorldState w;
  int rep = 0;
  uint8_t lastFree = 0;
  codec->Unpack(states.Bytes(node), w, rep, lastFree);
  const PlaceSet component = ComponentOf(w, rep);
  std::vector<int> places;
  for (int i = 0; i < world::kPlaceCount; ++i)
    if (component[size_t(i)]) places.push_back(i);
  next.clear();
  // Walks that leave the component: one-way exits (every exit when walking is not free).
  for (int p : places)
    for (int d = 0; d < kDirections; ++d) {
      const int q = ExitTarget(w, p, d);
      if (q < 0 || component[size_t(q)]) continue;
      WorldState there = w;
      there.Hero = IndexPlace(q);
      KeyOf(there, lastFree, key);
      EdgeStep s;
      s.exit = true;
      s.place = p;
      s.direction = d;
      Add(node, key, 0, EncodeStep(s));
    }
  // Commands at each place. Those that read nothing of the place run once at its first
  // ordinary place (not deadly, no gap in its slots, room left) and stand for all of them.
  std::array<bool, world::kPlaceCount> ordinary{};
  int first = -1;
  for (int p : places) {
    const auto& slots = w.Map[size_t(p)].slots;
    ordinary[size_t(p)] = !IsDeadlyPlace(p) && !HasGap(slots) && !IsFull(slots);
    if (ordinary[size_t(p)] && first < 0) first = p;
  }
  const bool inventoryGaps = HasGap(w.Inventory);
  const ItemCounts counts = CountItems(w);
  for (int p : places) {
    w.Hero = IndexPlace(p);
    const auto& slots = w.Map[size_t(p)].slots;
    // A command without a rule or built-in changes nothing unless closing gaps does.
    const bool quiet = lastFree == 0 || (!inventoryGaps && !HasGap(slots) && !IsFull(slots));
    Commands(w, false, !ordinary[size_t(p)] || p == first, quiet, commands);
    for (const BoardCommand& bc : commands) {
      const action::Command& c = bc.command;
      const bool shared = bc.shared && ordinary[size_t(p)];
      if (shared && p != first) continue;
      WorldState after = w;
      uint8_t free = lastFree;
      Step step;
      step.kind = Step::Command;
      step.command = c;
      const Outcome o = ApplyStep(after, free, *tables, rules, step);
      EdgeStep s;
      s.place = p;
      s.command = c;
      if (o == Outcome::Won) {
        flags[node] |= kWins;
        if (winner == kNone) {
          winner = node;
          winStep = EncodeStep(s);
        }
        continue;
      }
      if (o != Outcome::PlayOn) continue;
      const Effects& effects = EffectsOf(c);
      if (TooManyCopies(w, after, effects.made, counts)) {
        ++copiesCut;
        continue;
      }
      const bool lock = c.verb == game::kLockVerb && (c.first == game::kSwitchA || c.first == game::kSwitchB);
      const bool sameExits = !(effects.exits || lock) || SameExits(after, w);
      if (shared && !sameExits) {
        // The exits changed: each ordinary place may now lie in a component of its own.
        for (int q : places) {
          if (!ordinary[size_t(q)]) continue;
          WorldState at = after;
          at.Hero = IndexPlace(q);
          KeyOf(at, free, key);
          Add(node, key, 1, EncodeStep(s));
        }
        continue;
      }
      if (sameExits && component[size_t(PlaceIndex(after.Hero))]) KeyWith(after, component, free, key);
      else KeyOf(after, free, key);
      Add(node, key, 1, EncodeStep(s));
    }
  }
  std::sort(next.begin(), next.end());
  next.erase(std::unique(next.begin(), next.end()), next.end());
  edgeBegin[node] = edges.size();
  edgeCount[node] = uint32_t(next.size());
  edges.insert(edges.end(), next.begin(), next.end());
}

void Solver::Impl::Run(std::chrono::steady_clock::time_point began) {
  using Clock = std::chrono::steady_clock;
  const auto limit = std::chrono::duration<double>(options.timeLimit);
  auto nextProgress = began + std::chrono::seconds(1);
  WorldState w = start;
  world::MarkVisited(w);  // the play screen marks the start place
  KeyOf(w, 0, key);
  states.Insert(key, options.budget);
  parent.push_back(kNone);
  dist.push_back(0);
  via.push_back(0);
  flags.push_back(0);
  edgeBegin.push_back(0);
  edgeCount.push_back(0);
  queue.push_back(0);
  while (!queue.empty()) {
    const auto now = Clock::now();
    if (now - began >= limit) {
      timeHit = true;
      break;
    }
    if (options.progress && now >= nextProgress) {
      options.progress({states.Size(), explored, std::chrono::duration<double>(now - began).count(), MemoryBytes()});
      nextProgress = now + std::chrono::seconds(1);
    }
    const uint32_t node = queue.front();
    queue.pop_front();
    if (flags[node] & kExpanded) continue;
    flags[node] |= kExpanded;
    ++explored;
    Expand(node);
  }
}

std::vector<uint32_t> Solver::Impl::Chain(uint32_t node) const {
  std::vector<uint32_t> chain;
  for (uint32_t i = node; i != kNone; i = parent[i]) chain.push_back(i);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// A state's bytes with the inventory as the items it holds in order of number, gaps left
// out: the played world may hold in another order what the search held in order, and a
// command that leaves a gap then gives another order there.
namespace {

std::string LooseKey(std::string_view key) {
  const size_t carried = uint8_t(key[3]);
  std::string items;
  for (char c : key.substr(4, carried))
    if (c) items += c;
  std::sort(items.begin(), items.end(), [](char a, char b) { return uint8_t(a) < uint8_t(b); });
  return std::string(key.substr(0, 3)) + char(items.size()) + items + std::string(key.substr(4 + carried));
}

}  // namespace

// One step of a way on the world as played: the walk to its place, then the state's own
// step with its picks found again by item (the played world may hold the same items in
// another order, or the lock's levers otherwise), or failing that any step from a place
// of the component that leads to the same state; loose: to the same state but for the
// order of the inventory.
bool Solver::Impl::ReplayStep(WorldState& w, uint8_t& lastFree, uint64_t encoded, std::string_view target, bool wins,
                              bool loose, std::vector<Step>& out) const {
  std::string k;
  auto attempt = [&](int place, const Step& step) {
    WorldState t = w;
    uint8_t f = lastFree;
    std::vector<Step> walk;
    for (int d : ShortestWalk(t, PlaceIndex(t.Hero), place)) {
      Step m;
      m.direction = d;
      ApplyStep(t, f, *tables, rules, m);
      walk.push_back(m);
    }
    if (PlaceIndex(t.Hero) != place) return false;
    const Outcome o = ApplyStep(t, f, *tables, rules, step);
    if (wins ? o != Outcome::Won : o != Outcome::PlayOn) return false;
    if (!wins) {
      KeyOf(t, f, k);
      if (loose ? LooseKey(k) != LooseKey(target) : k != target) return false;
    }
    out.insert(out.end(), walk.begin(), walk.end());
    out.push_back(step);
    w = t;
    lastFree = f;
    return true;
  };
  const EdgeStep s = DecodeStep(encoded);
  Step own;
  if (s.exit) {
    own.direction = s.direction;
    if (attempt(s.place, own)) return true;
  } else {
    own.kind = Step::Command;
    own.command = s.command;
    auto& c = own.command;
    auto find = [&](int row, int& slot, ItemId item, int avoidRow, int avoidSlot) {
      const world::Slots& slots = row == 2 ? w.Inventory : w.Map[size_t(s.place)].slots;
      if (slot >= 1 && slots[size_t(slot - 1)] == item && !(row == avoidRow && slot == avoidSlot)) return true;
      for (int k2 = 1; k2 <= world::kSlots; ++k2)
        if (slots[size_t(k2 - 1)] == item && !(row == avoidRow && k2 == avoidSlot)) {
          slot = k2;
          return true;
        }
      return false;
    };
    const bool lastIsFirst = c.lastPickRow == c.firstRow && c.lastPickSlot == c.firstSlot;
    bool found = find(c.firstRow, c.firstSlot, c.first, 0, 0);
    if (found && c.second) found = find(c.secondRow, c.secondSlot, c.second, c.firstRow, c.firstSlot);
    c.lastPickRow = lastIsFirst || !c.second ? c.firstRow : c.secondRow;
    c.lastPickSlot = lastIsFirst || !c.second ? c.firstSlot : c.secondSlot;
    // A command on carried items alone is played where the hero stands, when it gives
    // the same state there.
    const bool carriedOnly = c.firstRow == 2 && (!c.second || c.secondRow == 2) && c.verb != game::kPutDownVerb;
    if (found && carriedOnly && PlaceIndex(w.Hero) != s.place && attempt(PlaceIndex(w.Hero), own)) return true;
    if (found && attempt(s.place, own)) return true;
  }
  const PlaceSet component = ComponentOf(w, PlaceIndex(w.Hero));
  std::vector<BoardCommand> all;
  for (int q = 0; q < world::kPlaceCount; ++q) {
    if (!component[size_t(q)]) continue;
    for (int d = 0; d < kDirections && !wins; ++d) {
      Step m;
      m.direction = d;
      if (ExitTarget(w, q, d) >= 0 && attempt(q, m)) return true;
    }
    WorldState there = w;
    there.Hero = IndexPlace(q);
    Commands(there, true, true, false, all);
    for (const BoardCommand& bc : all) {
      Step step;
      step.kind = Step::Command;
      step.command = bc.command;
      if (attempt(q, step)) return true;
    }
  }
  return false;
}

bool Solver::Impl::Replay(uint32_t node, const uint64_t* last, std::vector<Step>& out) const {
  const std::vector<uint32_t> chain = Chain(node);
  WorldState w = start;
  world::MarkVisited(w);
  uint8_t lastFree = 0;
  auto step = [&](uint64_t encoded, std::string_view target, bool wins) {
    return ReplayStep(w, lastFree, encoded, target, wins, false, out) ||
           ReplayStep(w, lastFree, encoded, target, wins, true, out);
  };
  for (size_t i = 1; i < chain.size(); ++i)
    if (!step(via[chain[i]], states.Bytes(chain[i]), false)) return false;
  return !last || step(*last, {}, true);
}

std::string Solver::Impl::Reason(uint32_t node) const {
  WorldState a, b;
  int ra = 0, rb = 0;
  uint8_t fa = 0, fb = 0;
  codec->Unpack(states.Bytes(parent[node]), a, ra, fa);
  codec->Unpack(states.Bytes(node), b, rb, fb);
  const ItemCounts before = CountItems(a), after = CountItems(b);
  std::string gone;
  for (int item = 1; item < 256; ++item) {
    if (codec->LeversPrivate() && (item == game::kSwitchA || item == game::kSwitchB)) continue;
    if (before[size_t(item)] > 0 && after[size_t(item)] == 0)
      gone += (gone.empty() ? "" : ", ") + ItemText(*tables, ItemId(item));
  }
  if (!gone.empty()) return "gone for good: " + gone;
  if (DecodeStep(via[node]).exit) return "no way back from " + PlaceText(*tables, IndexPlace(rb));
  return "no win can follow";
}

// Runs one step on a world: a move or a command through the rules. Returns the outcome.
Outcome ApplyStep(WorldState& w, uint8_t& lastFree, const world::GameData& tables, const action::RuleSource& rules,
                  const Step& step) {
  if (step.kind == Step::Move) {
    const int next = ExitTarget(w, PlaceIndex(w.Hero), step.direction);
    if (next < 0) return Outcome::Impossible;
    w.Hero = IndexPlace(next);
    world::MarkVisited(w);
    return Outcome::PlayOn;
  }
  if (step.kind == Step::Travel) {
    w.Hero = step.target;
    world::MarkVisited(w);
    return Outcome::PlayOn;
  }
  action::Command c = step.command;
  const action::FateOutcome out =
      action::RunFate({w, lastFree}, tables, rules, c, [](uint32_t) { return uint32_t(0); });
  world::MarkVisited(w);  // the board is redrawn after every command
  if (out.fate.EndingCode == 1) return Outcome::Won;
  if (action::DeadlyPlaceMessage(w) != 0 || out.fate.EndingCode >= 2) return Outcome::Lost;
  return Outcome::PlayOn;
}

Solver::Solver(const FileSet& files) : impl_(std::make_unique<Impl>(files)) {}
Solver::~Solver() = default;

const world::GameData& Solver::Tables() const { return *impl_->tables; }
const action::RuleSource& Solver::Rules() const { return impl_->rules; }
const WorldState& Solver::Start() const { return impl_->start; }

bool Solver::Search(const std::array<uint8_t, 10>& codeFlags, const SolveOptions& options, SolveReport& report) {
  auto& s = *impl_;
  const auto began = std::chrono::steady_clock::now();
  if (!StartMap(s.files, s.start)) {
    report.error = "map.gdt is missing or shorter than 1100 bytes: there is no start";
    return false;
  }
  s.start.CodeFlags = codeFlags;
  s.options = options;
  s.Prepare();
  s.codec = std::make_unique<StateCodec>(s.start, *s.tables, s.rules, options.leverClasses);
  s.rules.missing = 0;
  s.Run(began);
  report.states = s.states.Size();
  report.explored = s.explored;
  report.steps = s.edges.size();
  report.selfLoops = s.selfLoops;
  report.copiesCut = s.copiesCut;
  report.stateLimit = s.budgetHit;
  report.timeLimit = s.timeHit;
  report.complete = !s.budgetHit && !s.timeHit;
  report.missingRecords = s.rules.missing;
  report.memoryBytes = s.MemoryBytes();
  if (s.winner != kNone) {
    report.won = true;
    report.winCommands = s.dist[s.winner] + 1;
    if (!s.Replay(s.winner, &s.winStep, report.winning)) report.error = "the winning way could not be played again";
  }
  if (report.won || !report.complete) {
    // Which states can still win: back from the winning ones along the steps. In a search
    // that stopped early a state may also win through what it did not follow: the states
    // not explored and those with a step left out count as winning.
    const size_t n = s.states.Size();
    std::vector<uint64_t> begin(n + 1, 0);
    for (uint32_t j : s.edges) ++begin[j + 1];
    for (size_t i = 0; i < n; ++i) begin[i + 1] += begin[i];
    std::vector<uint32_t> back(s.edges.size());
    std::vector<uint64_t> fill(begin.begin(), begin.end() - 1);
    for (uint32_t i = 0; i < n; ++i)
      for (uint64_t e = s.edgeBegin[i]; e < s.edgeBegin[i] + s.edgeCount[i]; ++e) back[fill[s.edges[e]]++] = i;
    report.memoryBytes += begin.capacity() * 8 * 2 + back.capacity() * 4;
    std::vector<uint8_t> alive(n, 0);
    std::vector<uint32_t> todo;
    for (uint32_t i = 0; i < n; ++i)
      if ((s.flags[i] & (kWins | kCut)) || !(s.flags[i] & kExpanded)) alive[i] = 1, todo.push_back(i);
    while (!todo.empty()) {
      const uint32_t j = todo.back();
      todo.pop_back();
      for (uint64_t e = begin[j]; e < begin[j + 1]; ++e)
        if (!alive[back[e]]) alive[back[e]] = 1, todo.push_back(back[e]);
    }
    for (uint32_t i = 1; i < n; ++i) {
      if (alive[i]) continue;
      ++report.deadStates;
      if (options.keepDeadKeys) {
        WorldState w;
        int rep = 0;
        uint8_t lastFree = 0;
        s.codec->Unpack(s.states.Bytes(i), w, rep, lastFree);
        std::string k;
        w.Hero = IndexPlace(rep);
        PlaceSet component = WalkComponent(w, rep);
        s.codec->Canonical(w, component);
        s.codec->Pack(w, Representative(component), lastFree, k);
        report.deadKeys.push_back(std::move(k));
      }
      if (!alive[s.parent[i]]) continue;
      if (report.deadEntries++ >= options.deadEndWays) continue;
      DeadEnd d;
      if (!s.Replay(i, nullptr, d.path)) report.error = "the way into a dead end could not be played again";
      d.reason = s.Reason(i);
      report.deadEnds.push_back(std::move(d));
    }
    std::sort(report.deadKeys.begin(), report.deadKeys.end());
    report.deadKeys.erase(std::unique(report.deadKeys.begin(), report.deadKeys.end()), report.deadKeys.end());
  }
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  return true;
}

std::string ItemText(const world::GameData& tables, ItemId item) {
  if (item >= 1 && item <= world::kItemCount && tables.ItemNames[item - 1] && !tables.ItemNames[item - 1]->empty())
    return platform::KamenickyToUtf8(*tables.ItemNames[item - 1]);
  return "item " + std::to_string(item);
}

std::string PlaceText(const world::GameData& tables, Place p) {
  std::string name = world::IsValidPlace(p) ? platform::KamenickyToUtf8(tables.PlaceNames[size_t(PlaceIndex(p))]) : "";
  const std::string at = "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
  return name.empty() ? at : name + " " + at;
}

}  // namespace kit
