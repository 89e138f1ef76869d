// The solver: a breadth-first search over the game's states from the start, each command
// run through the engine's own rule code; the shortest way to win, and the dead ends.
#include "kit/solve.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <unordered_map>

#include "engine/layout.h"
#include "engine/world/formats.h"
#include "kit/commands.h"
#include "kit/files.h"
#include "platform/codepage.h"

namespace kit {
namespace {

using world::ItemId;
using world::Place;
using world::WorldState;

// The solver numbers every distinct state it meets and stores it as a node, so one growing list
// serves as both the search queue and the record of how each state was reached. Search fills that
// list and the report by trying the commands Steps offers through ApplyStep, telling states apart
// by Key. PathTo, Reason and StepText then turn node numbers into steps and sentences.
// SolveCommand drives it all: load the game, obtain the lock's code, search, print, and write a
// script on request. Search must run before WithTravel or Script, because it sets the start state
// they replay from.
const char* const kDirectionWords[] = {"north", "east", "south", "west"};
// Indexed by direction, like the words above and the exit bits. Rows grow southward, so north is y
// - 1: from (4, 5), direction 0 leads to (4, 4) and direction 1 to (5, 5).
constexpr int kDx[] = {0, 1, 0, -1}, kDy[] = {-1, 0, 1, 0};

// A state as stored: the cells that differ from the start map, and the rest whole.
struct Packed {
  // Place index and new content. Pack casts the index to one byte, so this form holds for maps of
  // at most 256 places.
  std::vector<std::pair<uint8_t, world::MapCell>> cells;
  world::Slots inventory{};
  Place hero;
  uint8_t spells = 0;
  uint8_t lastFree = 0;  // only whether the last free-slot search found a slot matters
};

// A node's number is its position in the list and never changes. A parent is stored before its
// children, so following parent always ends at node 0, whose parent is -1.
struct Node {
  Packed state;
  int parent = -1;
  Step step;  // how the parent led here
  // Numbers of the states one step leads to, including states found earlier by another way. The
  // same number can appear twice when two commands have the same effect.
  std::vector<int> next;
  bool wins = false;  // some command from here wins
};

}  // namespace

struct Solver::Impl {
  // A reference, so the file set given to the constructor must outlive the solver.
  const FileSet& files;
  std::unique_ptr<world::GameData> tables;
  MemoryRules rules;
  // The base that Pack and Unpack measure against. Once the first state is packed it must not
  // change, or every stored state would unpack to something else.
  WorldState start;
  std::vector<Node> nodes;
  std::unordered_map<std::string, int> seen;
  std::array<bool, 256> placeRelevant{};

  explicit Impl(const FileSet& f) : files(f), tables(GameTables(f)), rules(f) {}

  // Keeps just the cells whose exits or slots differ from the start. The lock's code is not
  // stored, since Unpack gets it back from start.
  Packed Pack(const WorldState& w, uint8_t lastFree) const {
    Packed p;
    for (size_t i = 0; i < w.Map.size(); ++i)
      if (w.Map[i].exits != start.Map[i].exits || w.Map[i].slots != start.Map[i].slots) p.cells.push_back({uint8_t(i), w.Map[i]});
    p.inventory = w.Inventory;
    p.hero = w.Hero;
    p.spells = w.SpellsKnown;
    p.lastFree = lastFree ? 1 : 0;
    return p;
  }

  // Copies the whole start first, which also brings back the fields Packed lacks, then lays the
  // changed cells over it.
  void Unpack(const Packed& p, WorldState& w, uint8_t& lastFree) const {
    w = start;
    for (const auto& [i, cell] : p.cells) w.Map[i] = cell;
    w.Inventory = p.inventory;
    w.Hero = p.hero;
    w.SpellsKnown = p.spells;
    lastFree = p.lastFree;
  }

  // The key that tells states apart: visited marks are left out (walking sets them and
  // only travel reads them), except the lock's place, whose whole byte the lock tests.
  std::string Key(const WorldState& w, uint8_t lastFree) const {
    // Every field has a fixed width, so no separators are needed. With 100 places the key takes
    // 100 x 11 + 10 + 4 = 1114 bytes, which the reserve covers without regrowth.
    std::string k;
    k.reserve(1120);
    for (size_t i = 0; i < w.Map.size(); ++i) {
      uint8_t exits = w.Map[i].exits;
      // States that differ just in visited marks share a key, so the stored node carries the marks
      // of whichever path arrived first.
      if (i != size_t((game::kLockPlace.x - 1) * 10 + (game::kLockPlace.y - 1))) exits &= uint8_t(~world::kVisitedMark);
      k += char(exits);
      k.append(reinterpret_cast<const char*>(w.Map[i].slots.data()), 10);
    }
    // The order of what the hero carries matters only through its gaps: items packed at
    // the front are told apart as a set (commands pick them by slot either way).
    world::Slots inventory = w.Inventory;
    size_t packed = 0;
    while (packed < inventory.size() && inventory[packed]) ++packed;
    bool gapless = true;
    for (size_t i = packed; i < inventory.size(); ++i) gapless = gapless && inventory[i] == 0;
    // Slots 7, 3 and then empty give the same key as 3, 7 and then empty. With 7, empty, 3 the gap
    // clears gapless and the order is kept, because the position of a gap can matter.
    if (gapless) std::sort(inventory.begin(), inventory.begin() + long(packed));
    k.append(reinterpret_cast<const char*>(inventory.data()), 10);
    k += char(w.Hero.x);
    k += char(w.Hero.y);
    k += char(w.SpellsKnown);
    k += char(lastFree ? 1 : 0);
    return k;
  }
};

// Runs one step on a world: a move or a command through the rules. Returns the outcome.
Outcome ApplyStep(WorldState& w, uint8_t& lastFree, const world::GameData& tables, const action::RuleSource& rules,
                  const Step& step) {
  if (step.kind == Step::Move) {
    // The remainder drops the two top bits; bits 0 to 3 are the exits in direction order. A value
    // of 5 has bits 0 and 2 set, so north and south are open.
    const uint8_t bits = w.HeroCell().exits % 64;
    if (!(bits & (1 << step.direction))) return Outcome::Impossible;
    // The neighbour is tested before the hero is moved, so an impossible step leaves the world as
    // it was.
    const Place next{uint8_t(w.Hero.x + kDx[step.direction]), uint8_t(w.Hero.y + kDy[step.direction])};
    if (!world::IsValidPlace(next)) return Outcome::Impossible;
    w.Hero = next;
    world::MarkVisited(w);
    return Outcome::PlayOn;
  }
  // Reachability is not tested here. The caller must have done that, as WithTravel does.
  if (step.kind == Step::Travel) {
    w.Hero = step.target;
    world::MarkVisited(w);
    return Outcome::PlayOn;
  }
  action::Command c = step.command;
  // The random source is fixed at 0, so a command gives the same result whenever it is tried in
  // the same state. The search relies on this: it expands each stored state once.
  const action::FateOutcome out =
      action::RunFate({w, lastFree}, tables, rules, c, [](uint32_t) { return uint32_t(0); });
  world::MarkVisited(w);  // the board is redrawn after every command
  // The win is tested first, so a winning command counts as won even if it leaves the hero in a
  // deadly place.
  if (out.fate.EndingCode == 1) return Outcome::Won;
  if (action::DeadlyPlaceMessage(w) != 0 || out.fate.EndingCode >= 2) return Outcome::Lost;
  return Outcome::PlayOn;
}

namespace {

// Every step the player can take in a state. Putting an item down is tried only for items
// that some rule or built-in needs lying at a place (a removal from a numbered place, a
// rule acting on "here", the lock's switches, the deadly places' items) or when the hero
// carries ten: everywhere else it only multiplies the states.
std::vector<Step> Steps(const WorldState& w, const world::GameData& tables, const std::array<bool, 256>& placeRelevant) {
  // The order of this list settles ties: among equally short ways to win, the search reports the
  // one it meets first. Walks come first, then single-object commands by verb, then pairs.
  std::vector<Step> steps;
  const uint8_t bits = w.Cell(w.Hero).exits % 64;
  for (int d = 0; d < 4; ++d) {
    if (!(bits & (1 << d))) continue;
    const Place next{uint8_t(w.Hero.x + kDx[d]), uint8_t(w.Hero.y + kDy[d])};
    if (!world::IsValidPlace(next)) continue;
    Step s;
    s.kind = Step::Move;
    s.direction = d;
    steps.push_back(s);
  }
  struct Cell {
    int row, slot;
    ItemId item;
  };
  // Rows follow the board as Script clicks it: 2 is the inventory, 3 is what lies at the hero's
  // place. Slots count from 1 here and from 0 in the arrays.
  std::vector<Cell> cells;
  for (int k = 1; k <= 10; ++k)
    if (w.Inventory[k - 1]) cells.push_back({2, k, w.Inventory[k - 1]});
  for (int k = 1; k <= 10; ++k)
    if (w.Cell(w.Hero).slots[k - 1]) cells.push_back({3, k, w.Cell(w.Hero).slots[k - 1]});
  bool full = true;
  for (ItemId i : w.Inventory) full = full && i != 0;
  for (int verb = 2; verb <= 9; ++verb) {
    for (const auto& cell : cells) {
      if (verb == game::kPutDownVerb && cell.row == 2 && !full && !placeRelevant[cell.item]) continue;
      Step s;
      s.kind = Step::Command;
      // A command with one object leaves the second object at 0 and repeats the first pick as the
      // last pick.
      s.command = {verb, cell.item, 0, cell.row, cell.slot, 0, 0, cell.row, cell.slot};
      steps.push_back(s);
    }
  }
  // Both orders of a pair are tried, because the command records which object was picked last;
  // here that is b.
  for (const auto& a : cells) {
    for (const auto& b : cells) {
      // Compares positions rather than items, so two copies of one item may still be combined with
      // each other.
      if (a.row == b.row && a.slot == b.slot) continue;
      // This one pair is offered even without an entry in the pair table. For other pairs, a table
      // value of 0 means there is no rule and the command is skipped.
      const bool special = std::min(a.item, b.item) == game::kPairLow && std::max(a.item, b.item) == game::kPairHigh;
      if (!special && world::PairRule(tables.PairTable, a.item, b.item) == 0) continue;
      Step s;
      s.kind = Step::Command;
      s.command = {game::kTwoObjectVerb, a.item, b.item, a.row, a.slot, b.row, b.slot, b.row, b.slot};
      steps.push_back(s);
    }
  }
  return steps;
}

// A rule that can be used again and again may make copies of items without end; the
// search follows at most kMaxCopies of any item, which no way to win needs, or as many as
// the start already holds (the lock's ten switches, say).
constexpr int kMaxCopies = 2;

using ItemCounts = std::array<uint16_t, 256>;

// Counts the copies of each item over the whole map and the inventory. Slot value 0 means empty
// and is not counted. The counters are 16 bits wide because a map of 100 places with ten slots
// could hold more than 255 copies.
ItemCounts CountItems(const WorldState& w) {
  ItemCounts count{};
  for (const auto& cell : w.Map)
    for (ItemId i : cell.slots)
      if (i) ++count[i];
  for (ItemId i : w.Inventory)
    if (i) ++count[i];
  return count;
}

// An item that starts with one copy is allowed two, so a step that makes a third is refused. One
// that starts with ten may keep ten but not reach eleven.
bool TooManyCopies(const WorldState& w, const ItemCounts& allowed) {
  const ItemCounts count = CountItems(w);
  for (size_t i = 1; i < count.size(); ++i)
    if (count[i] > allowed[i]) return true;
  return false;
}

}  // namespace

Solver::Solver(const FileSet& files) : impl_(std::make_unique<Impl>(files)) {}
// Defined here because the header only declares Impl, and destroying the unique_ptr needs the
// complete type.
Solver::~Solver() = default;

const world::GameData& Solver::Tables() const { return *impl_->tables; }
const action::RuleSource& Solver::Rules() const { return impl_->rules; }
const WorldState& Solver::Start() const { return impl_->start; }

// Works in four stages: mark the items worth putting down, search forward from the start, record
// the first win, then look backwards for dead ends. It resets its own state but adds to the
// report's lists and counters, so pass a fresh report each time.
bool Solver::Search(const std::array<uint8_t, 10>& codeFlags, size_t budget, SolveReport& report) {
  auto& s = *impl_;
  const auto began = std::chrono::steady_clock::now();
  if (!StartMap(s.files, s.start)) {
    report.error = "map.gdt is missing or shorter than 1100 bytes: there is no start";
    return false;
  }
  s.start.CodeFlags = codeFlags;
  s.placeRelevant = {};
  for (ItemId i : {game::kSwitchA, game::kSwitchB}) s.placeRelevant[i] = true;
  for (const auto& d : game::kDeadlyPlaces) s.placeRelevant[d.itemInSlot1] = true;
  // Marks the items a rule needs lying somewhere. A rule that removes item 12 from place 34 marks
  // 12. A rule of item 5 that adds something at place 0, meaning here, marks 5, since where 5 is
  // used then matters. Pair rules pass 0 because they have no single picked item.
  auto mark = [&](const world::FateRecord& r, ItemId picked) {
    if (r.RemoveId1 && r.RemoveAt1) s.placeRelevant[r.RemoveId1] = true;
    if (r.RemoveId2 && r.RemoveAt2) s.placeRelevant[r.RemoveId2] = true;
    const bool here = (r.RemoveId1 && !r.RemoveAt1) || (r.RemoveId2 && !r.RemoveAt2) || (r.AddId1 && !r.AddAt1) ||
                      (r.AddId2 && !r.AddAt2);
    if (here && picked) s.placeRelevant[picked] = true;
  };
  for (int item = 1; item <= world::kItemCount; ++item)
    for (int verb = 2; verb <= 9; ++verb)
      mark(s.rules.SingleRule(world::SingleRuleRecord(ItemId(item), verb)), ItemId(item));
  s.rules.missing = 0;
  for (int r = 0; r < 255; ++r) mark(s.rules.PairRule(uint32_t(r)), 0);
  // The scan above also asks for records that no command may ever use. Clearing the count makes
  // the report speak of the search alone.
  s.rules.missing = 0;
  world::MarkVisited(s.start);  // the play screen marks the start place
  s.nodes.clear();
  s.seen.clear();
  // Node 0 must be the start: PathTo stops there and the dead-end pass skips it.
  s.nodes.push_back({s.Pack(s.start, 0), -1, {}, {}, false});
  s.seen[s.Key(s.start, 0)] = 0;
  int winner = -1;
  Step winningStep;
  report.complete = true;
  ItemCounts allowed = CountItems(s.start);
  for (auto& n : allowed) n = std::max<uint16_t>(n, kMaxCopies);
  // The list is its own queue. New states go to the end while the loop moves forward, so states
  // are expanded in order of their distance from the start.
  for (size_t i = 0; i < s.nodes.size(); ++i) {
    WorldState w;
    uint8_t lastFree = 0;
    // Works on an unpacked copy, because adding a node below may move the whole list and would
    // leave a reference into it dangling.
    s.Unpack(s.nodes[i].state, w, lastFree);
    for (const Step& step : Steps(w, *s.tables, s.placeRelevant)) {
      WorldState after = w;
      uint8_t free = lastFree;
      const Outcome o = ApplyStep(after, free, *s.tables, s.rules, step);
      if (o == Outcome::Won) {
        // Every state with a winning command is marked, since the backward pass starts from all of
        // them. Just the first one gives the reported way, and the search order makes that a
        // shortest one.
        s.nodes[i].wins = true;
        if (winner < 0) {
          winner = int(i);
          winningStep = step;
        }
        continue;
      }
      // Lost and impossible steps leave no edge, so a state whose steps all end that way counts as
      // a dead end.
      if (o != Outcome::PlayOn) continue;
      if (TooManyCopies(after, allowed)) {
        ++report.copiesCut;
        continue;
      }
      std::string key = s.Key(after, free);
      auto it = s.seen.find(key);
      int target;
      if (it == s.seen.end()) {
        // At the budget new states are dropped, but the loop still expands those already stored,
        // so a win among them can still be found.
        if (s.nodes.size() >= budget) {
          report.complete = false;
          continue;
        }
        // The number is taken before the node is added, which keeps seen and nodes in step.
        target = int(s.nodes.size());
        s.seen.emplace(std::move(key), target);
        s.nodes.push_back({s.Pack(after, free), int(i), step, {}, false});
      } else {
        target = it->second;
      }
      // A step that changes nothing the key sees is left out, as it cannot help a state to reach a
      // win.
      if (target != int(i)) s.nodes[i].next.push_back(target);
    }
  }
  report.states = s.nodes.size();
  report.missingRecords = s.rules.missing;
  if (winner >= 0) {
    // The winning state itself is never stored, so its last command is added by hand. If the start
    // can win at once, the way is that one step.
    report.winning = PathTo(winner);
    report.winning.push_back(winningStep);
    report.won = true;
  }
  // Skipped when the budget was hit: with edges missing, a state that can still win might look
  // dead.
  if (report.complete) {
    // Which states can still win: back from the winning ones along the edges.
    std::vector<std::vector<int>> back(s.nodes.size());
    for (size_t i = 0; i < s.nodes.size(); ++i)
      for (int j : s.nodes[i].next) back[size_t(j)].push_back(int(i));
    // A state is alive when it can win directly or leads to an alive state. Each enters the queue
    // once, so loops in the graph do no harm.
    std::vector<bool> alive(s.nodes.size(), false);
    std::deque<int> queue;
    for (size_t i = 0; i < s.nodes.size(); ++i)
      if (s.nodes[i].wins) alive[i] = true, queue.push_back(int(i));
    while (!queue.empty()) {
      const int j = queue.front();
      queue.pop_front();
      for (int i : back[size_t(j)])
        if (!alive[size_t(i)]) alive[size_t(i)] = true, queue.push_back(i);
    }
    if (winner >= 0) {
      for (size_t i = 1; i < s.nodes.size(); ++i) {
        // Reports just the step that crosses from alive to dead. If 5 is alive, 9 follows it dead
        // and 12 follows 9, then 9 is listed and 12 is not. Node 0 is left out because it has no
        // parent.
        if (alive[i] || !alive[size_t(s.nodes[i].parent)]) continue;
        DeadEnd d;
        d.path = PathTo(int(i));
        d.reason = Reason(s.nodes[i].parent, int(i));
        report.deadEnds.push_back(std::move(d));
      }
    }
  }
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  return true;
}

// Collects steps from the node up to the start and returns them reversed, in playing order. Node 0
// gives an empty path.
std::vector<Step> Solver::PathTo(int node) const {
  std::vector<Step> path;
  for (int i = node; impl_->nodes[size_t(i)].parent >= 0; i = impl_->nodes[size_t(i)].parent) path.push_back(impl_->nodes[size_t(i)].step);
  return {path.rbegin(), path.rend()};
}

// Compares the states on both sides of the fatal step. A vanished item is named first, because it
// explains more than the step does. An item that drops from two copies to one is not reported as
// gone.
std::string Solver::Reason(int parent, int child) const {
  WorldState a, b;
  uint8_t fa = 0, fb = 0;
  impl_->Unpack(impl_->nodes[size_t(parent)].state, a, fa);
  impl_->Unpack(impl_->nodes[size_t(child)].state, b, fb);
  const Step& step = impl_->nodes[size_t(child)].step;
  auto count = [](const WorldState& w, ItemId item) {
    int n = 0;
    for (const auto& cell : w.Map)
      for (ItemId i : cell.slots) n += i == item;
    for (ItemId i : w.Inventory) n += i == item;
    return n;
  };
  std::string gone;
  for (int item = 1; item < 256; ++item)
    if (count(a, ItemId(item)) > 0 && count(b, ItemId(item)) == 0)
      gone += (gone.empty() ? "" : ", ") + ItemText(ItemId(item));
  if (!gone.empty()) return "gone for good: " + gone;
  if (step.kind == Step::Move) return "no way back from " + PlaceText(b.Hero);
  return "no win can follow";
}

std::string Solver::ItemText(ItemId item) const {
  // Items count from 1 and names from 0. An item without a usable name is shown by its number,
  // such as "item 57".
  if (item >= 1 && item <= world::kItemCount && impl_->tables->ItemNames[item - 1] && !impl_->tables->ItemNames[item - 1]->empty())
    return platform::KamenickyToUtf8(*impl_->tables->ItemNames[item - 1]);
  return "item " + std::to_string(item);
}

std::string Solver::PlaceText(Place p) const {
  // Places are stored column by column: (3, 4) has index 2 x 10 + 3 = 23. An invalid place is
  // never looked up and shows as bare coordinates.
  std::string name = world::IsValidPlace(p) ? platform::KamenickyToUtf8(impl_->tables->PlaceNames[(p.x - 1) * 10 + (p.y - 1)]) : "";
  const std::string at = "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
  return name.empty() ? at : name + " " + at;
}

// The hero is updated as the text is made, so call this once for each step, in order, beginning at
// the start place.
std::string Solver::StepText(const Step& step, Place& hero) const {
  if (step.kind == Step::Move) {
    hero = Place{uint8_t(hero.x + kDx[step.direction]), uint8_t(hero.y + kDy[step.direction])};
    return std::string("walk ") + kDirectionWords[step.direction] + " to " + PlaceText(hero);
  }
  if (step.kind == Step::Travel) {
    hero = step.target;
    return "travel to " + PlaceText(hero);
  }
  const auto& c = step.command;
  const auto& verbs = impl_->tables->VerbNames;
  std::string text = platform::KamenickyToUtf8(verbs[size_t(c.verb)]);
  if (text.empty()) text = "verb " + std::to_string(c.verb);
  text += " " + ItemText(c.first);
  if (c.verb == game::kTwoObjectVerb) text += " a " + ItemText(c.second);
  if (c.first == game::kPairLow && c.second == game::kPairHigh) hero.y = game::kPairDestinationRow;
  return text;
}

// ---- the input script ----

namespace {

// The pause of 300 ms after each click separates it from the next one.
std::string Click(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\nwait 300\n"; }
// On the board, row 1 holds the verbs, with the verb number as the column. Rows 2 and 3 hold
// objects, with the slot as the column.
std::string ClickCell(int column, int row) { return Click(layout::CellCentreX(column), layout::CellCentreY(row)); }

const layout::Region& Arm(int direction) {
  static const layout::Region* arms[] = {&layout::kNorthArm, &layout::kEastArm, &layout::kSouthArm, &layout::kWestArm};
  return *arms[direction];
}

}  // namespace

// Replays the path while rewriting it, so each travel is judged in the world as it stands at that
// moment. The result is a winning path if the input was one.
std::vector<Step> Solver::WithTravel(const std::vector<Step>& path) const {
  // Runs of three or more steps become one travel when the minimap allows it: the target
  // visited and reachable through open exits (the engine's own search decides).
  std::vector<Step> out;
  WorldState w = impl_->start;
  uint8_t lastFree = 0;
  for (size_t i = 0; i < path.size();) {
    size_t j = i;
    while (j < path.size() && path[j].kind == Step::Move) ++j;
    if (j - i >= 3) {
      // Finds where the run ends on a copy, with a scratch lastFree, so the real replay has not
      // moved if travel turns out to be barred.
      WorldState probe = w;
      for (size_t k = i; k < j; ++k) {
        uint8_t f = lastFree;
        ApplyStep(probe, f, *impl_->tables, impl_->rules, path[k]);
      }
      const Place target = probe.Hero;
      // CanReach takes just the target and looks at the engine's global world, so the replayed
      // world is put there for the test and the old one restored at once.
      const WorldState saved = world::World;
      world::World = w;
      // The visited mark is read from the world before the run, so a walk into a new place does
      // not become a travel.
      const bool reach = world::IsVisited(w, target) && action::CanReach(target) && !(target == w.Hero);
      world::World = saved;
      if (reach) {
        Step t;
        t.kind = Step::Travel;
        t.target = target;
        ApplyStep(w, lastFree, *impl_->tables, impl_->rules, t);
        out.push_back(t);
        i = j;
        continue;
      }
    }
    // Takes one step and tries again from the next place. A barred run of five moves is thus
    // retried as four and then as three before the rest is walked.
    ApplyStep(w, lastFree, *impl_->tables, impl_->rules, path[i]);
    out.push_back(path[i]);
    ++i;
  }
  // The same way again with travel's own effects: it must still win.
  WorldState again = impl_->start;
  uint8_t f = 0;
  Outcome last = Outcome::PlayOn;
  // Travel marks just its target as visited, not the places between, so the shortened way can
  // differ from the walked one. If it does not end in a win, the original path is returned.
  for (const auto& step : out) last = ApplyStep(again, f, *impl_->tables, impl_->rules, step);
  return last == Outcome::Won ? out : path;
}

// Expects a path that wins, since the keys after the last step answer the ending. The code flags
// are written into a comment for the reader and play no part in the clicks.
std::string Solver::Script(const std::vector<Step>& path, const std::array<uint8_t, 10>& codeFlags, uint32_t seed) const {
  std::string s = "# The winning way found by morvane-kit solve, for korvex --seed " + std::to_string(seed) +
                  " only: the lock's code (CodeFlags";
  for (uint8_t f : codeFlags) s += " " + std::to_string(f);
  s += ") comes from the seed.\n# Run it in the disk folder: korvex --seed " + std::to_string(seed) + " --input THIS_FILE\n";
  s += "# The title: a key after its fades, then the play screen.\nwait 3100\nkey space\nwait 1500\n";
  Place hero = impl_->start.Hero;
  for (const auto& step : path) {
    const Place before = hero;
    s += "# " + StepText(step, hero) + "\n";
    if (step.kind == Step::Move) {
      const auto& arm = Arm(step.direction);
      s += Click(arm.CentreX(), arm.CentreY());
    } else if (step.kind == Step::Travel) {
      const int x = layout::MinimapCellLeft(step.target.x) + layout::kMinimapCellSize / 2;
      const int y = layout::MinimapCellTop(step.target.y) + layout::kMinimapCellSize / 2;
      s += Click(x, y);
    } else {
      const auto& c = step.command;
      s += ClickCell(c.verb, 1);
      if (c.verb == game::kTwoObjectVerb) {
        // The first picked object is the one not picked last.
        const bool firstPickedFirst = !(c.lastPickRow == c.firstRow && c.lastPickSlot == c.firstSlot);
        // With the first object at row 2, slot 3 and the second at row 3, slot 1 picked last, the
        // clicks go to the first and then the second.
        if (firstPickedFirst) {
          s += ClickCell(c.firstSlot, c.firstRow);
          s += ClickCell(c.secondSlot, c.secondRow);
        } else {
          s += ClickCell(c.secondSlot, c.secondRow);
          s += ClickCell(c.firstSlot, c.firstRow);
        }
      } else {
        s += ClickCell(c.firstSlot, c.firstRow);
      }
    }
    (void)before;
  }
  s += "# The end box (6 s), the closing text and the 13 pages, a key each.\nwait 6500\n";
  // One key for the closing text and 13 for the pages make 14.
  for (int i = 0; i < 14; ++i) s += "key space\nwait 100\n";
  s += "# The credits run by themselves; a key ends the last picture and the program.\nkey space\n";
  return s;
}

// ---- the command ----

int SolveCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  std::vector<std::string> pos;
  std::vector<std::pair<std::string, std::string>> opts;
  std::string error;
  if (!SplitArgs(args, {}, {"--script", "--budget", "--seed"}, pos, opts, error)) return Usage(err, error);
  if (pos.size() != 1) return Usage(err, "solve takes DISK or SRC");
  std::string scriptFile;
  size_t budget = 2000000;
  uint32_t seed = 1;
  for (const auto& [name, value] : opts) {
    if (name == "--script") scriptFile = value;
    char* end = nullptr;
    if (name == "--budget" || name == "--seed") {
      const unsigned long long v = std::strtoull(value.c_str(), &end, 10);
      // Rejects an empty value, trailing characters such as "12x", and 0. A value of -1 wraps
      // round to a huge number and fails the upper limit, which also keeps the seed within 32
      // bits.
      if (!end || *end || value.empty() || v == 0 || v > 4000000000ull) return Usage(err, name + " takes a whole number 1..4000000000");
      if (name == "--budget") budget = size_t(v);
      else seed = uint32_t(v);
    }
  }
  LoadedGame game = LoadGame(pos[0]);
  // korvex itself draws the lock's code: it needs the data files in a folder.
  std::string disk = pos[0];
  std::string temp;
  if (game.fromSource) {
    // The process number keeps the folders of runs working at the same time apart.
    temp = (std::filesystem::temp_directory_path() / ("morvane-kit-solve-" + std::to_string(::getpid()))).string();
    std::vector<OutFile> files;
    for (const auto& [name, bytes] : game.built.files.Files()) files.push_back({name, *bytes, false});
    WriteFolderAtomically(temp, files);
    disk = temp;
  }
  auto flags = SeededCodeFlags(disk, seed);
  // The folder is needed just until the code has been drawn. A failed removal is ignored, as it
  // does not affect the answer.
  if (!temp.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(temp, ec);
  }
  std::array<uint8_t, 10> codeFlags{};
  if (flags) {
    codeFlags = *flags;
  } else {
    std::fprintf(out, "note: korvex could not start on this game, so the lock's code is taken as all 0\n");
  }
  // The solver keeps a reference to these files, so game must stay alive until the end of the
  // function.
  Solver solver(game.built.files);
  SolveReport report;
  if (!solver.Search(codeFlags, budget, report)) {
    std::fprintf(out, "%s: error: %s\n", pos[0].c_str(), report.error.c_str());
    return kExitProblems;
  }
  std::fprintf(out, "searched %zu states in %.2f s (the lock's code of seed %u:", report.states, report.seconds, seed);
  for (uint8_t f : codeFlags) std::fprintf(out, " %u", unsigned(f));
  std::fprintf(out, ")\n");
  if (!report.complete)
    std::fprintf(out, "the search stopped at its budget of %zu states before it had seen every state; "
                      "raise it with --budget N\n", budget);
  if (report.copiesCut)
    std::fprintf(out, "note: %zu steps were not followed because they made a third copy of an item\n", report.copiesCut);
  if (report.missingRecords)
    std::fprintf(out, "warning: %d commands asked for rule records beyond the end of their file "
                      "(korvex would stop with an input/output error)\n", report.missingRecords);
  if (!report.won) {
    std::fprintf(out, "the story cannot be won%s\n", report.complete ? "" : " within the states searched");
    return kExitProblems;
  }
  std::fprintf(out, "the story can be won in %zu steps:\n", report.winning.size());
  Place hero = solver.Start().Hero;
  for (size_t i = 0; i < report.winning.size(); ++i)
    std::fprintf(out, "  %3zu. %s\n", i + 1, solver.StepText(report.winning[i], hero).c_str());
  const size_t shown = std::min<size_t>(report.deadEnds.size(), 20);
  if (report.deadEnds.empty() && report.complete) std::fprintf(out, "no dead ends\n");
  else if (!report.deadEnds.empty()) std::fprintf(out, "%zu dead ends (states from which the story can no longer be won):\n", report.deadEnds.size());
  for (size_t i = 0; i < shown; ++i) {
    const auto& d = report.deadEnds[i];
    std::fprintf(out, "  dead end %zu: %s, after:\n", i + 1, d.reason.c_str());
    // Each dead end's path begins at the start, so the hero's place is reset for every one.
    Place h = solver.Start().Hero;
    for (size_t k = 0; k < d.path.size(); ++k) std::fprintf(out, "    %3zu. %s\n", k + 1, solver.StepText(d.path[k], h).c_str());
  }
  if (shown < report.deadEnds.size()) std::fprintf(out, "  ... and %zu more\n", report.deadEnds.size() - shown);
  if (!scriptFile.empty()) {
    // The script uses the version shortened by travel, so it may hold fewer steps than the list
    // printed above.
    WriteFileAtomically(scriptFile, solver.Script(solver.WithTravel(report.winning), codeFlags, seed));
    std::fprintf(out, "wrote the input script %s (for korvex --seed %u)\n", scriptFile.c_str(), seed);
  }
  // Success means more than a win: the search must also have been complete and found no dead ends.
  return report.deadEnds.empty() && report.complete ? kExitOk : kExitProblems;
}

}  // namespace kit
