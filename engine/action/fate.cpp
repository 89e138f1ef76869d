// Fate rules: the rule record of a complete command is looked up, checked for room,
// applied to the world with the engine's built-in rules (take, put down, spells, the
// combination lock, the special pair), and its message drawn; then the deadly places and
// the end box.
#include <cstdlib>

#include "common/devices.h"
#include "common/graph.h"
#include "engine/action/action.h"
#include "engine/board/board.h"
#include "engine/colours.h"
#include "engine/layout.h"
#include "engine/screens/play_screen.h"
#include "engine/world/constants.h"
#include "engine/world/game_data.h"
#include "platform/dosfile.h"
#include "platform/host.h"

namespace action {

FateState Fate;

namespace {

using world::ItemId;
using world::Place;

const std::string kInventoryFull = "Tolik v\x88" "c\xA1 nepoberu.";           // "Tolik věcí nepoberu."
const std::string kPlaceFull = "U\x91 ted je tu hromada v\x88" "c\xA1.";       // "Už ted je tu hromada věcí."
const std::string kNoSpells = "J\xA0 zat\xA1m \x91\xA0" "dn\x82 kouzla neum\xA1m.";  // "Já zatím žádné kouzla neumím."
const std::string kClick = "Cvak!";

constexpr uint32_t kEndBoxDelayMs = 1000;  // after the command's message, before the box
constexpr uint32_t kEndBoxHoldMs = 5000;

// The rules from the files: each command opens the file, reads one record, closes it.
class FileRules : public RuleSource {
 public:
  world::FateRecord SingleRule(uint32_t record) const override { return Read(world::kSingleRulesFile, record); }
  world::FateRecord PairRule(uint32_t record) const override { return Read(world::kPairRulesFile, record); }

 private:
  static world::FateRecord Read(const char* fileName, uint32_t record) {
    platform::dos::File file;
    file.Reset(fileName, world::kFateRecordSize);
    file.Seek(record);
    uint8_t bytes[world::kFateRecordSize];
    file.Read(bytes, 1);
    file.Close();
    return world::DecodeFateRecord(bytes);
  }
};

// The texts the rules show, from the tables given.
std::string_view TableMessage(const world::GameData& t, int number) {
  if (number < 1 || number > world::kLastMessageNumber || !t.MessageLines[number - 1]) return {};
  return *t.MessageLines[number - 1];
}

std::string_view TableItemName(const world::GameData& t, ItemId item) {
  if (item < 1 || item > world::kItemCount || !t.ItemNames[item - 1]) return {};
  return *t.ItemNames[item - 1];
}

bool TableCanBeTaken(const world::GameData& t, ItemId item) {
  return item >= 1 && item <= world::kItemCount && t.TakeFlags[item - 1] == 1;
}

// The first empty slot of a slot row, or kSlots + 1 when every slot holds an item.
int FirstEmptySlot(const world::Slots& slots) {
  for (int k = 0; k < world::kSlots; ++k)
    if (slots[k] == 0) return k + 1;
  return world::kSlots + 1;
}

// One command's run of the rules.
struct FateRun {
  world::WorldAccess w;
  const world::GameData& tables;
  Command& c;
  FateOutcome out;

  world::WorldState& World() { return w.state; }

  void SetMessage(std::string text) {
    if (text.size() > kMessageTextCapacity) text.resize(kMessageTextCapacity);
    out.messageText = std::move(text);
  }

  // A rule that adds items needs room for them where they go. A place the rule also
  // removes something from counts as having room (the removals run first; place numbers
  // compared as stored, 0 included), and so does any place when the picked object itself
  // is removed. An add to here (place 0) is thus exempt whenever a removal names here;
  // when both name numbered places, the here target itself (the inventory or the hero's
  // place) is checked.
  void CheckRoom() {
    world::FateRecord& f = out.fate;
    // When both adds name the same place, it needs two free slots: deliberately even when
    // no second item is added, as the game always tested it.
    const bool sameTarget = f.AddId1 > 0 && f.AddAt1 == f.AddAt2;
    const int limit = sameTarget ? world::kSlots - 1 : world::kSlots;
    auto refused = [&](int placeNumber) {
      int k = 1;
      if (placeNumber == 0) {
        k = FirstEmptySlot(c.lastPickRow == layout::kInventoryRow ? World().Inventory : World().HeroCell().slots);
      } else if (const Place p = world::PlaceToCell(placeNumber); world::IsValidPlace(p)) {
        k = FirstEmptySlot(World().Cell(p).slots);
      }  // a place number beyond the map adds nothing, so it needs no room
      return k > limit && placeNumber != f.RemoveAt1 && placeNumber != f.RemoveAt2 &&
             f.PickedAction != world::kPickedConsumed;
    };
    bool refuse = false;
    if (!sameTarget) {
      if (f.AddId1 > 0 && refused(f.AddAt1)) refuse = true;
      else if (f.AddId2 > 0 && refused(f.AddAt2)) refuse = true;
    } else {
      refuse = refused(f.AddAt1);
    }
    if (refuse) {
      f = world::EmptyFate;
      f.MessageNumber = game::kMsgNoRoom;
    }
  }

  void SwapObjectsIntoOrder() {
    if (c.second > 0 && c.first > c.second) {
      std::swap(c.first, c.second);
      std::swap(c.firstRow, c.secondRow);
      std::swap(c.firstSlot, c.secondSlot);
    }
  }

  void LookUpRule(const RuleSource& rules) {
    if (c.verb == game::kTwoObjectVerb) {
      out.fate = world::EmptyFate;
      if (c.first == c.second) return;  // an item used with itself has no rule
      const uint8_t r = world::PairRule(tables.PairTable, c.first, c.second);
      if (r != 0) out.fate = rules.PairRule(r - 1u);
    } else if (c.first > world::kItemCount) {
      // An item number beyond the game's items (bad map or story data) has no rules: the
      // command gives a random message instead of reading past the rule file's end.
      out.fate = world::EmptyFate;
    } else {
      out.fate = rules.SingleRule(world::SingleRuleRecord(c.first, c.verb));
    }
  }

  std::string NamedMessage(int message, ItemId item) {
    std::string text(TableMessage(tables, message));
    text += ' ';
    text += TableItemName(tables, item);
    text += '.';
    return text;
  }

  void Take(int m) {
    const ItemId item = c.first;
    if (!TableCanBeTaken(tables, item)) {
      if (m <= game::kRandomMessages) SetMessage(std::string(TableMessage(tables, game::kMsgCannotTake)));
      return;
    }
    if (m <= game::kRandomMessages) SetMessage(NamedMessage(game::kMsgTaken, item));
    const uint8_t k = world::FindFreeInventorySlot(w);
    if (k == 0) {
      SetMessage(kInventoryFull);
      return;
    }
    World().HeroCell().slots[c.lastPickSlot - 1] = 0;
    World().Inventory[k - 1] = item;
  }

  void PutDown(int m) {
    const ItemId item = c.first;
    if (m <= game::kRandomMessages) SetMessage(NamedMessage(game::kMsgPutDown, item));
    const uint8_t k = world::FindFreePlaceSlot(w, World().Hero);
    if (k == 0) {
      SetMessage(kPlaceFull);
      return;
    }
    World().Inventory[c.lastPickSlot - 1] = 0;
    World().HeroCell().slots[k - 1] = item;
  }

  void ApplyEffects(world::HereTarget here) {
    world::FateRecord& f = out.fate;
    if (f.PickedAction != world::kPickedKept) {
      if (c.verb == game::kTwoObjectVerb) {
        // Exactly these values: any other byte of a pair's rule uses up neither item.
        if (f.PickedAction == world::kConsumesLower || f.PickedAction == world::kConsumesBoth)
          world::ReplacePickedObject(World(), c.first, c.firstRow, c.firstSlot, 0, true);
        if (f.PickedAction == world::kConsumesHigher || f.PickedAction == world::kConsumesBoth)
          world::ReplacePickedObject(World(), c.second, c.secondRow, c.secondSlot, 0, true);
      } else {
        // A consumed item is replaced by no item, an empty slot; the record as applied
        // then reads as keeping it.
        if (f.PickedAction == world::kPickedConsumed) f.PickedAction = world::kPickedKept;
        world::ReplacePickedObject(World(), c.first, c.firstRow, c.firstSlot, f.PickedAction, false);
      }
    }
    if (f.RemoveId1 > 0) world::RemoveItem(World(), f.RemoveAt1, f.RemoveId1, here);
    if (f.RemoveId2 > 0) world::RemoveItem(World(), f.RemoveAt2, f.RemoveId2, here);
    if (f.AddId1 > 0) world::AddItem(World(), f.AddAt1, f.AddId1, here);
    if (f.AddId2 > 0) world::AddItem(World(), f.AddAt2, f.AddId2, here);
    if (f.ExitsValue > 0) out.exitsSet = world::SetExitsByte(World(), f.ExitsAt, f.ExitsValue);
  }

  void WorkTheLock() {
    auto& cell = World().Cell(game::kLockPlace);
    bool right = true;
    for (int k = 0; k < world::kSlots; ++k)
      if (cell.slots[k] == ItemId(game::kSwitchB - World().CodeFlags[k])) right = false;
    if (right && cell.exits == game::kLockShut) {
      cell.exits = game::kLockOpen;  // no sweep cue: the lock opens quietly
      SetMessage(std::string(TableMessage(tables, game::kMsgLockOpens)));
    } else {
      SetMessage(kClick);
    }
  }

  // Gaps are closed only when the most recent free-slot search found a slot, as the game
  // always did, even early in a run when no search has happened yet. Deliberate: saved
  // stories and walkthroughs depend on where items end up.
  void CloseGaps() {
    if (w.lastFreeSlot == 0) return;
    const world::FateRecord& f = out.fate;
    if (f.PickedAction == world::kPickedConsumed) world::CompactPlace(w, World().Hero);
    if (f.RemoveId1 > 0) world::CompactNumberedPlace(w, f.RemoveAt1);
    if (f.RemoveId2 > 0) world::CompactNumberedPlace(w, f.RemoveAt2);
    world::CompactInventory(w);
    world::CompactPlace(w, World().Hero);
  }
};

void DrawMessage() {
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, layout::kBoxTextSize);
  graph::settextjustify(graph::kCenterText, graph::kCenterText);
  graph::setcolor(colours::kTextShadow);
  graph::outtextxy(layout::kMessageAt.x + 1, layout::kMessageAt.y + 1, Fate.MessageText);
  graph::setcolor(colours::kMessageText);
  graph::outtextxy(layout::kMessageAt.x, layout::kMessageAt.y, Fate.MessageText);
  screens::PlayScreen.MessageShown = Fate.MessageText;
}

Command SelectedCommand() {
  const auto& s = Selection;
  return {s.SelectedVerb,     s.FirstObject,      s.SecondObject, s.FirstObjectRow, s.FirstObjectSlot,
          s.SecondObjectRow,  s.SecondObjectSlot, s.LastPickRow,  s.LastPickSlot};
}

}  // namespace

const RuleSource& RuleFiles() {
  static const FileRules files;
  return files;
}

FateOutcome RunFate(world::WorldAccess w, const world::GameData& tables, const RuleSource& rules, Command& command,
                    const std::function<uint32_t(uint32_t)>& random) {
  FateRun run{w, tables, command, {}};
  const int verb = command.verb;
  int m = 0;
  bool refusal = false;
  if (command.lastPickRow == layout::kInventoryRow && verb == game::kTakeVerb) {
    m = game::kMsgTakeCarried;
    refusal = true;
  } else if (command.lastPickRow == layout::kPlaceRow && verb == game::kPutDownVerb) {
    m = game::kMsgPutDownHere;
    refusal = true;
  }
  if (refusal) run.out.fate = world::EmptyFate;
  run.SwapObjectsIntoOrder();
  if (!refusal) {
    run.LookUpRule(rules);
    run.CheckRoom();
    m = run.out.fate.MessageNumber;
    if (m == 0) m = 1 + int(random(game::kRandomMessages));
  }
  run.SetMessage(std::string(TableMessage(tables, m)));
  const auto here =
      command.lastPickRow == layout::kInventoryRow ? world::HereTarget::Inventory : world::HereTarget::HeroPlace;
  const bool kept = run.out.fate.PickedAction == world::kPickedKept;
  if (verb == game::kTakeVerb && m != game::kMsgTakeCarried && kept) run.Take(m);
  if (verb == game::kPutDownVerb && m != game::kMsgPutDownHere && kept) run.PutDown(m);
  if (verb == game::kSpellVerb && w.state.SpellsKnown != 1) {
    run.SetMessage(kNoSpells);
  } else {
    run.ApplyEffects(here);
  }
  if (verb == game::kLearnVerb && command.first == game::kSpellBook) w.state.SpellsKnown = 1;
  if (verb == game::kLockVerb && (command.first == game::kSwitchA || command.first == game::kSwitchB)) run.WorkTheLock();
  run.CloseGaps();
  if (command.first == game::kPairLow && command.second == game::kPairHigh) {
    w.state.Hero.y = game::kPairDestinationRow;
    run.out.heroCarried = true;
  }
  return std::move(run.out);
}

int DeadlyPlaceMessage(const world::WorldState& w) {
  for (const auto& deadly : game::kDeadlyPlaces) {
    if (!(w.Hero == deadly.place)) continue;
    if (deadly.itemInSlot1 != 0 && w.Cell(deadly.place).slots[0] != deadly.itemInSlot1) continue;
    return deadly.message;
  }
  return 0;
}

// The drawing around the rule engine: the text style, the sweep cue, the message and the
// redrawn place after the special pair.
void ApplyFate() {
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, layout::kBoxTextSize);
  graph::settextjustify(graph::kCenterText, graph::kCenterText);
  Command command = SelectedCommand();
  FateOutcome outcome = RunFate(world::TheWorld(), world::Data, RuleFiles(), command,
                                [](uint32_t range) { return platform::TheHost().Random(range); });
  auto& s = Selection;
  s.FirstObject = command.first;
  s.SecondObject = command.second;
  s.FirstObjectRow = command.firstRow;
  s.FirstObjectSlot = command.firstSlot;
  s.SecondObjectRow = command.secondRow;
  s.SecondObjectSlot = command.secondSlot;
  Fate.CurrentFate = outcome.fate;
  Fate.MessageText = std::move(outcome.messageText);
  if (outcome.exitsSet) devices::SweepCue();
  DrawMessage();
  if (outcome.heroCarried) screens::RedrawPlace();
  Selection.SecondObject = 0;
}

void CheckPlaceEvents() {
  if (const int message = DeadlyPlaceMessage(world::World)) ShowEndBox(world::MessageLine(message));
}

void ShowEndBox(std::string_view text) {
  auto& host = platform::TheHost();
  host.Delay(kEndBoxDelayMs);
  board::Board.GameInProgress = false;
  graph::setcolor(colours::kEndBoxLine);
  graph::setfillstyle(graph::kSolidFill, colours::kEndBoxFill);
  using layout::kEndBoxLeft, layout::kEndBoxRight, layout::kEndBoxMiddle;
  for (int i = 0; i <= layout::kEndBoxHalfHeight; ++i)
    graph::bar3d(kEndBoxLeft, kEndBoxMiddle - i, kEndBoxRight, kEndBoxMiddle + i, 0, 1);
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, layout::kBoxTextSize);
  graph::settextjustify(graph::kCenterText, graph::kCenterText);
  graph::setcolor(colours::kEndBoxShadow);
  graph::outtextxy(layout::kEndBoxTextAt.x + 1, layout::kEndBoxTextAt.y + 1, text);
  graph::setcolor(colours::kEndBoxText);
  graph::outtextxy(layout::kEndBoxTextAt.x, layout::kEndBoxTextAt.y, text);
  board::Board.StopWaiting = true;
  host.Delay(kEndBoxHoldMs);
}

}  // namespace action
