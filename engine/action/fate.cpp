// Fate rules: the rule record of a complete command is looked up, checked for room,
// applied to the world with the engine's built-in rules (take, put down, spells, the
// combination lock, the special pair), and its message drawn; then the deadly places and
// the end box.
#include <cstdlib>

#include "common/graph.h"
#include "engine/action/action.h"
#include "engine/world/constants.h"
#include "engine/core/flow.h"
#include "engine/screens/play_screen.h"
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

void SetMessage(std::string text) {
  if (text.size() > kMessageTextCapacity) text.resize(kMessageTextCapacity);
  Fate.MessageText = std::move(text);
}

world::FateRecord ReadRule(const char* fileName, uint32_t record) {
  platform::dos::File file;
  file.Reset(fileName, world::kFateRecordSize);
  file.Seek(record);
  uint8_t bytes[world::kFateRecordSize];
  file.Read(bytes, 1);
  file.Close();
  return world::DecodeFateRecord(bytes);
}

// The first empty slot of a slot row, or 11 when all ten hold items.
int FirstEmptySlot(const world::Slots& slots) {
  for (int k = 0; k < world::kSlots; ++k)
    if (slots[k] == 0) return k + 1;
  return 11;
}

// A rule that adds items needs room for them where they go. A place the rule also removes
// something from counts as having room (the removals run first; place numbers compared as
// stored, 0 included), and so does any place when the picked object itself is removed.
// An add to here (place 0) is thus exempt whenever a removal names here; when both name
// numbered places, the here target itself (the inventory or the hero's place) is checked.
void CheckRoom() {
  world::FateRecord& f = Fate.CurrentFate;
  const int limit = (f.AddId1 > 0 && f.AddAt1 == f.AddAt2) ? 9 : 10;
  auto refused = [&](int placeNumber) {
    int k = 1;
    if (placeNumber == 0) {
      k = FirstEmptySlot(Selection.LastPickRow == 2 ? world::World.Inventory : world::World.HeroCell().slots);
    } else if (const Place p = world::PlaceToCell(placeNumber); world::IsValidPlace(p)) {
      k = FirstEmptySlot(world::World.Cell(p).slots);
    }  // a place number beyond the map adds nothing, so it needs no room
    return k > limit && placeNumber != f.RemoveAt1 && placeNumber != f.RemoveAt2 && f.PickedAction != 1;
  };
  bool refuse = false;
  if (limit == 10) {
    if (f.AddId1 > 0 && refused(f.AddAt1)) refuse = true;
    else if (f.AddId2 > 0 && refused(f.AddAt2)) refuse = true;
  } else {
    refuse = refused(f.AddAt1);
  }
  if (refuse) {
    f = world::FateRecord{};
    f.MessageNumber = game::kMsgNoRoom;
  }
}

void SwapObjectsIntoOrder() {
  auto& s = Selection;
  if (s.SecondObject > 0 && s.FirstObject > s.SecondObject) {
    std::swap(s.FirstObject, s.SecondObject);
    std::swap(s.FirstObjectRow, s.SecondObjectRow);
    std::swap(s.FirstObjectSlot, s.SecondObjectSlot);
  }
}

void LookUpRule(int verb) {
  const auto& s = Selection;
  if (verb == game::kTwoObjectVerb) {
    Fate.CurrentFate = world::FateRecord{};
    if (s.FirstObject == s.SecondObject) return;  // an item used with itself has no rule
    const uint32_t pair = world::PairIndex(s.FirstObject, s.SecondObject);
    const uint8_t r = (pair >= 1 && pair <= world::kPairCount) ? world::Data.PairTable[pair - 1] : 0;
    if (r != 0) Fate.CurrentFate = ReadRule(world::kPairRulesFile, r - 1u);
  } else if (s.FirstObject > world::kItemCount) {
    // An item number beyond the game's items (bad map or story data) has no rules: the
    // command gives a random message instead of reading past the rule file's end.
    Fate.CurrentFate = world::FateRecord{};
  } else {
    Fate.CurrentFate = ReadRule(world::kSingleRulesFile, world::SingleRuleRecord(s.FirstObject, verb));
  }
}

std::string NamedMessage(int message, ItemId item) {
  std::string text(world::MessageLine(message));
  text += ' ';
  text += world::ItemName(item);
  text += '.';
  return text;
}

void Take(int m) {
  const ItemId item = Selection.FirstObject;
  if (!world::CanBeTaken(item)) {
    if (m <= game::kRandomMessages) SetMessage(std::string(world::MessageLine(game::kMsgCannotTake)));
    return;
  }
  if (m <= game::kRandomMessages) SetMessage(NamedMessage(game::kMsgTaken, item));
  const uint8_t k = world::FindFreeInventorySlot();
  if (k == 0) {
    SetMessage(kInventoryFull);
    return;
  }
  world::World.HeroCell().slots[Selection.LastPickSlot - 1] = 0;
  world::World.Inventory[k - 1] = item;
}

void PutDown(int m) {
  const ItemId item = Selection.FirstObject;
  if (m <= game::kRandomMessages) SetMessage(NamedMessage(game::kMsgPutDown, item));
  const uint8_t k = world::FindFreePlaceSlot(world::World.Hero);
  if (k == 0) {
    SetMessage(kPlaceFull);
    return;
  }
  world::World.Inventory[Selection.LastPickSlot - 1] = 0;
  world::World.HeroCell().slots[k - 1] = item;
}

void ApplyEffects(int verb, world::HereTarget here) {
  world::FateRecord& f = Fate.CurrentFate;
  const auto& s = Selection;
  if (f.PickedAction > 0) {
    if (verb == game::kTwoObjectVerb) {
      if (f.PickedAction == 1 || f.PickedAction == 3)
        world::ReplacePickedObject(s.FirstObject, s.FirstObjectRow, s.FirstObjectSlot, 0, true);
      if (f.PickedAction == 2 || f.PickedAction == 3)
        world::ReplacePickedObject(s.SecondObject, s.SecondObjectRow, s.SecondObjectSlot, 0, true);
    } else {
      if (f.PickedAction == 1) f.PickedAction = 0;
      world::ReplacePickedObject(s.FirstObject, s.FirstObjectRow, s.FirstObjectSlot, f.PickedAction, false);
    }
  }
  if (f.RemoveId1 > 0) world::RemoveItem(f.RemoveAt1, f.RemoveId1, here);
  if (f.RemoveId2 > 0) world::RemoveItem(f.RemoveAt2, f.RemoveId2, here);
  if (f.AddId1 > 0) world::AddItem(f.AddAt1, f.AddId1, here);
  if (f.AddId2 > 0) world::AddItem(f.AddAt2, f.AddId2, here);
  if (f.ExitsValue > 0) world::SetExits(f.ExitsAt, f.ExitsValue);
}

void WorkTheLock() {
  auto& cell = world::World.Cell(game::kLockPlace);
  bool right = true;
  for (int k = 0; k < world::kSlots; ++k)
    if (cell.slots[k] == ItemId(game::kSwitchB - world::World.CodeFlags[k])) right = false;
  if (right && cell.exits == game::kLockShut) {
    cell.exits = game::kLockOpen;  // no sweep cue: the lock opens quietly
    SetMessage(std::string(world::MessageLine(game::kMsgLockOpens)));
  } else {
    SetMessage(kClick);
  }
}

// Gaps are closed only when the most recent free-slot search found a slot, as the game
// always did, even early in a run when no search has happened yet. Deliberate: saved
// stories and walkthroughs depend on where items end up.
void CloseGaps() {
  if (world::LastFreeSlot == 0) return;
  const world::FateRecord& f = Fate.CurrentFate;
  if (f.PickedAction == 1) world::CompactPlace(world::World.Hero);
  if (f.RemoveId1 > 0) world::CompactNumberedPlace(f.RemoveAt1);
  if (f.RemoveId2 > 0) world::CompactNumberedPlace(f.RemoveAt2);
  world::CompactInventory();
  world::CompactPlace(world::World.Hero);
}

void DrawMessage() {
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, 6);
  graph::settextjustify(graph::kCenterText, graph::kCenterText);
  graph::setcolor(0);
  graph::outtextxy(322, 421, Fate.MessageText);
  graph::setcolor(11);
  graph::outtextxy(321, 420, Fate.MessageText);
}

}  // namespace

void ApplyFate() {
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, 6);
  graph::settextjustify(graph::kCenterText, graph::kCenterText);
  const int verb = Selection.SelectedVerb;
  int m = 0;
  bool refusal = false;
  if (Selection.LastPickRow == 2 && verb == game::kTakeVerb) {
    m = game::kMsgTakeCarried;
    refusal = true;
  } else if (Selection.LastPickRow == 3 && verb == game::kPutDownVerb) {
    m = game::kMsgPutDownHere;
    refusal = true;
  }
  if (refusal) Fate.CurrentFate = world::FateRecord{};
  SwapObjectsIntoOrder();
  if (!refusal) {
    LookUpRule(verb);
    CheckRoom();
    m = Fate.CurrentFate.MessageNumber;
    if (m == 0) m = 1 + int(platform::TheHost().Random(game::kRandomMessages));
  }
  SetMessage(std::string(world::MessageLine(m)));
  const auto here = Selection.LastPickRow == 2 ? world::HereTarget::Inventory : world::HereTarget::HeroPlace;
  if (verb == game::kTakeVerb && m != game::kMsgTakeCarried && Fate.CurrentFate.PickedAction == 0) Take(m);
  if (verb == game::kPutDownVerb && m != game::kMsgPutDownHere && Fate.CurrentFate.PickedAction == 0) PutDown(m);
  if (verb == game::kSpellVerb && world::World.SpellsKnown != 1) {
    SetMessage(kNoSpells);
  } else {
    ApplyEffects(verb, here);
  }
  if (verb == game::kLearnVerb && Selection.FirstObject == game::kSpellBook) world::World.SpellsKnown = 1;
  if (verb == game::kLockVerb &&
      (Selection.FirstObject == game::kSwitchA || Selection.FirstObject == game::kSwitchB))
    WorkTheLock();
  CloseGaps();
  DrawMessage();
  if (Selection.FirstObject == game::kPairLow && Selection.SecondObject == game::kPairHigh) {
    world::World.Hero.y = game::kPairDestinationRow;
    screens::RedrawPlace();
  }
  Selection.SecondObject = 0;
}

void CheckPlaceEvents() {
  for (const auto& deadly : game::kDeadlyPlaces) {
    if (!(world::World.Hero == deadly.place)) continue;
    if (deadly.itemInSlot1 != 0 && world::World.Cell(deadly.place).slots[0] != deadly.itemInSlot1) continue;
    ShowEndBox(world::MessageLine(deadly.message));
  }
}

void ShowEndBox(std::string_view text) {
  auto& host = platform::TheHost();
  host.Delay(1000);
  core::Flow.GameInProgress = false;
  graph::setcolor(4);
  graph::setfillstyle(graph::kSolidFill, 0);
  for (int i = 0; i <= 25; ++i) graph::bar3d(10, 245 - i, 630, 245 + i, 0, 1);
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, 6);
  graph::settextjustify(graph::kCenterText, graph::kCenterText);
  graph::setcolor(1);
  graph::outtextxy(321, 241, text);
  graph::setcolor(4);
  graph::outtextxy(320, 240, text);
  core::Flow.StopWaiting = true;
  host.Delay(5000);
}

}  // namespace action
