// The world's slot operations: free-slot searches, closing one gap, removing and adding
// with the here target, place numbers, exits and the visited mark, the picked object,
// numbers that name no place, and the new-game reset on the fixture game.
#include "engine/world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/world/constants.h"
#include "engine/world/formats.h"
#include "tests/support/fixture_game.h"
#include "tests/support/headless.h"

namespace world {
namespace {

// Five distinct item numbers, none of them 0, because 0 marks an empty slot.
constexpr ItemId A = 31, B = 32, C = 33, D = 34, E = 35;

// World and LastFreeSlot are globals that outlive a test, so both are reset before each one;
// otherwise a leftover item or slot number could decide the next result.
class WorldTest : public testing::Test {
 protected:
  void SetUp() override {
    World = WorldState{};
    LastFreeSlot = 0;
  }
};

// ---- closing gaps ----

struct CompactCase {
  // lastFree is the first empty slot of before, counted from 1, or 0 when all ten are taken. It is
  // the slot found before the gap closes, not the first empty one afterwards.
  const char* name;
  Slots before, after;
  uint8_t lastFree;
};

// The gap closes only when the slot right after the first empty one is filled. In {A, 0, B, 0, C}
// slot 2 is empty and slot 3 holds B, so everything from slot 3 on moves down by one: {A, B, 0,
// C}, with the second gap now in slot 3. In {A, 0, 0, B} slot 3 is empty too, so nothing moves. An
// empty slot 10 has nothing after it to pull down.
const CompactCase kCompactCases[] = {
    {"one gap closes", {A, 0, B, C}, {A, B, C}, 2},
    {"a gap of two stays", {A, 0, 0, B}, {A, 0, 0, B}, 2},
    {"one call closes the first gap only", {A, 0, B, 0, C}, {A, B, 0, C}, 2},
    {"gap in slot 1", {0, A, B, 0, C}, {A, B, 0, C}, 1},
    {"full", {A, B, C, D, E, A, B, C, D, E}, {A, B, C, D, E, A, B, C, D, E}, 0},
    {"only slot 10 empty", {A, B, C, D, E, A, B, C, D, 0}, {A, B, C, D, E, A, B, C, D, 0}, 10},
    {"gap in slot 9", {A, B, C, D, E, A, B, C, 0, D}, {A, B, C, D, E, A, B, C, D, 0}, 9},
    {"empty", {}, {}, 1},
};

TEST_F(WorldTest, CompactPlaceClosesExactlyOneOneSlotGap) {
  const Place p{3, 4};
  for (const auto& c : kCompactCases) {
    World.Cell(p).slots = c.before;
    // No search can give 77, as results run from 0 to 10, so a call that fails to store its result
    // shows up, even in the full case that expects 0.
    LastFreeSlot = 77;
    CompactPlace(p);
    EXPECT_EQ(World.Cell(p).slots, c.after) << c.name;
    EXPECT_EQ(LastFreeSlot, c.lastFree) << c.name;
  }
}

TEST_F(WorldTest, CompactInventoryAndNumberedPlaceFollowTheSameRule) {
  for (const auto& c : kCompactCases) {
    World.Inventory = c.before;
    CompactInventory();
    EXPECT_EQ(World.Inventory, c.after) << c.name;
    EXPECT_EQ(LastFreeSlot, c.lastFree) << c.name;

    World.Cell({8, 6}).slots = c.before;
    // Number 58 is column 8 of row 6: (6 - 1) * 10 + 8.
    CompactNumberedPlace(58);
    EXPECT_EQ(World.Cell({8, 6}).slots, c.after) << c.name;
    EXPECT_EQ(LastFreeSlot, c.lastFree) << c.name;
  }
}

// Here 0 is no shorthand for the hero's place or the inventory, unlike in RemoveItem and AddItem.
// Both hold a gap that could be closed, so falling back to either would change it, and
// LastFreeSlot must keep its 7.
TEST_F(WorldTest, CompactNumberedPlaceWithoutAPlaceDoesNothing) {
  World.Hero = {5, 8};
  World.HeroCell().slots = {A, 0, B};
  World.Inventory = {A, 0, B};
  const WorldState before = World;
  for (int number : {0, 101, 255, -1}) {
    LastFreeSlot = 7;
    CompactNumberedPlace(number);
    EXPECT_EQ(LastFreeSlot, 7) << number;
  }
  EXPECT_EQ(World.HeroCell().slots, before.Cell({5, 8}).slots);
  EXPECT_EQ(World.Inventory, before.Inventory);
}

// The slot is returned and also stored in LastFreeSlot, counted from 1. A full list stores 0,
// replacing the 3 from the search before.
TEST_F(WorldTest, FreeSlotSearchesStoreTheirResult) {
  World.Cell({2, 2}).slots = {A, B, 0, C};
  EXPECT_EQ(FindFreePlaceSlot({2, 2}), 3);
  EXPECT_EQ(LastFreeSlot, 3);
  World.Inventory = {A, B, C, D, E, A, B, C, D, E};
  EXPECT_EQ(FindFreeInventorySlot(), 0);
  EXPECT_EQ(LastFreeSlot, 0);
  // Outside the map there is nothing to search, and the last result stays.
  LastFreeSlot = 4;
  EXPECT_EQ(FindFreePlaceSlot({0, 3}), 0);
  EXPECT_EQ(FindFreePlaceSlot({11, 3}), 0);
  EXPECT_EQ(LastFreeSlot, 4);
}

// ---- place numbers ----

TEST(PlaceNumbers, RunRowByRow) {
  // A Place is column first, then row, and the number is (row - 1) * 10 + column: (5, 8) gives 7 *
  // 10 + 5 = 75. The pair 10 and 11 checks the step to the next row.
  const std::pair<int, Place> cases[] = {{1, {1, 1}},  {10, {10, 1}}, {11, {1, 2}},
                                         {20, {10, 2}}, {58, {8, 6}},  {75, {5, 8}}, {100, {10, 10}}};
  for (const auto& [number, place] : cases) {
    EXPECT_EQ(PlaceToCell(number), place) << number;
    EXPECT_TRUE(IsValidPlace(PlaceToCell(number)));
  }
  for (int number : {0, 101, 255, -5}) EXPECT_FALSE(IsValidPlace(PlaceToCell(number))) << number;
}

// ---- removing and adding ----

struct TargetCase {
  const char* name;
  int placeNumber;
  HereTarget here;
  // A function rather than a stored reference, because HeroCell() depends on where the hero stands
  // when it is called, and the tests move him after this table is built.
  Slots& (*slots)();
};

// A place number from 1 to 100 decides alone; the here target counts only when the number is 0.
// The first row therefore names HeroPlace while the tests keep the hero at (2, 9), away from (8,
// 6).
const TargetCase kTargets[] = {
    {"numbered place", 58, HereTarget::HeroPlace, [](void) -> Slots& { return World.Cell({8, 6}).slots; }},
    {"here, inventory", 0, HereTarget::Inventory, [](void) -> Slots& { return World.Inventory; }},
    {"here, hero's place", 0, HereTarget::HeroPlace, [](void) -> Slots& { return World.HeroCell().slots; }},
};

TEST_F(WorldTest, RemoveItemClearsTheLowestSlotThatHoldsIt) {
  World.Hero = {2, 9};
  for (const auto& t : kTargets) {
    // C lies in slots 3 and 7, and only slot 3 may be emptied. Item 99 is in no slot, so removing
    // it must leave the list as it is.
    t.slots() = {A, B, C, 0, D, 0, C, E};
    LastFreeSlot = 6;
    RemoveItem(t.placeNumber, C, t.here);
    EXPECT_EQ(t.slots(), (Slots{A, B, 0, 0, D, 0, C, E})) << t.name;  // no gap is closed
    RemoveItem(t.placeNumber, 99, t.here);
    EXPECT_EQ(t.slots(), (Slots{A, B, 0, 0, D, 0, C, E})) << t.name;
    EXPECT_EQ(LastFreeSlot, 6) << t.name;
  }
}

TEST_F(WorldTest, AddItemFillsTheLowestEmptySlotOrDropsTheItem) {
  World.Hero = {2, 9};
  for (const auto& t : kTargets) {
    t.slots() = {A, 0, B, 0};
    LastFreeSlot = 9;
    AddItem(t.placeNumber, E, t.here);
    EXPECT_EQ(t.slots(), (Slots{A, E, B, 0})) << t.name;
    EXPECT_EQ(LastFreeSlot, 9) << t.name;  // AddItem searches without recording

    const Slots full = {A, B, C, D, E, A, B, C, D, E};
    t.slots() = full;
    // With no empty slot the item is lost, not moved elsewhere: the inventory and all the places
    // are compared with this copy.
    const WorldState before = World;
    AddItem(t.placeNumber, 7, t.here);
    EXPECT_EQ(t.slots(), full) << t.name;
    EXPECT_EQ(World.Inventory, before.Inventory) << t.name;
    for (int i = 0; i < kPlaceCount; ++i) ASSERT_EQ(World.Map[size_t(i)].slots, before.Map[size_t(i)].slots) << t.name;
  }
}

// Only 0 means here, so these numbers must not fall back to the here target. Every list holds A
// and has an empty slot, so a stray removal or addition would show.
TEST_F(WorldTest, PlaceNumbersAbove100ChangeNothing) {
  World.Hero = {5, 8};
  for (auto& cell : World.Map) cell.slots = {A, 0, B};
  World.Inventory = {A, 0, B};
  for (int number : {101, 200, 255}) {
    RemoveItem(number, A, HereTarget::Inventory);
    AddItem(number, C, HereTarget::HeroPlace);
  }
  for (const auto& cell : World.Map) ASSERT_EQ(cell.slots, (Slots{A, 0, B}));
  EXPECT_EQ(World.Inventory, (Slots{A, 0, B}));
}

// ---- exits and visits ----

TEST_F(WorldTest, SetExitsReplacesTheWholeByteAndSweeps) {
  EXPECT_EQ(testing_support::RunHeadless("", [](platform::Host& host) {
    // 79 is the visited mark 64 plus exits 15. Writing 6 replaces the mark too, so the place
    // counts as unvisited until MarkVisited makes it 6 + 64 = 70.
    World.Cell({5, 7}).exits = 79;
    SetExits(65, 6);  // place 65 is (5, 7)
    EXPECT_EQ(World.Cell({5, 7}).exits, 6);
    EXPECT_FALSE(IsVisited({5, 7}));
    ASSERT_FALSE(host.ToneLog().empty());
    EXPECT_EQ(host.ToneLog().front().hz, 780u);
    EXPECT_EQ(host.ToneLog().back().hz, 0u);

    World.Hero = {5, 7};  // the hero stands there again
    MarkVisited();
    EXPECT_EQ(World.Cell({5, 7}).exits, 70);
    EXPECT_TRUE(IsVisited({5, 7}));

    // 200 is 128 + 64 + 8; the cell keeps 64 and 8, which is 72, and the 128 is dropped.
    SetExits(65, 200);  // a rule's byte outside the valid values reads as its bits
    EXPECT_EQ(World.Cell({5, 7}).exits, 72);
  }), 0);
}

TEST_F(WorldTest, SetExitsWithoutAPlaceDoesNothingAndIsSilent) {
  EXPECT_EQ(testing_support::RunHeadless("", [](platform::Host& host) {
    for (auto& cell : World.Map) cell.exits = 3;
    for (int number : {0, 101, 255}) SetExits(number, 15);
    for (const auto& cell : World.Map) ASSERT_EQ(cell.exits, 3);
    EXPECT_TRUE(host.ToneLog().empty());
  }), 0);
}

// The mark is set as a bit, not summed: 15 becomes 79, but 79 stays 79 on a second visit.
TEST_F(WorldTest, MarkVisitedAddsTheMarkOnce) {
  const std::pair<uint8_t, uint8_t> cases[] = {{15, 79}, {79, 79}, {0, 64}, {64, 64}, {6, 70}};
  World.Hero = {10, 10};
  for (const auto& [before, after] : cases) {
    World.HeroCell().exits = before;
    MarkVisited();
    EXPECT_EQ(World.HeroCell().exits, after) << int(before);
    EXPECT_EQ(IsVisited(World.Hero), after >= 64);
  }
  EXPECT_FALSE(IsVisited({0, 0}));
  EXPECT_FALSE(IsVisited({11, 1}));
}

// ---- the picked object ----

TEST_F(WorldTest, ReplacePickedObject) {
  struct Case {
    const char* name;
    // Row 2 is the inventory and row 3 the hero's place; slot counts from 1.
    int row, slot;
    uint8_t replacement;
    bool twoItems;
    Slots inventory, place;
  };
  // C is in slot 3 of both lists, so the row alone decides which of them changes. The slot must
  // still hold the picked item: slot 2 of the inventory holds B, so that case changes nothing.
  const Slots inv = {A, B, C}, here = {D, E, C};
  const Case cases[] = {
      {"inventory, replaced", 2, 3, 40, false, {A, B, 40}, here},
      {"inventory, 0 removes", 2, 3, 0, false, {A, B, 0}, here},
      {"inventory, 255 removes", 2, 3, 255, false, {A, B, 0}, here},
      {"two items only remove", 2, 3, 40, true, {A, B, 0}, here},
      {"place, replaced", 3, 3, 41, false, inv, {D, E, 41}},
      {"place, two items", 3, 3, 41, true, inv, {D, E, 0}},
      {"slot holds another item", 2, 2, 40, false, inv, here},
      {"row 1 holds no objects", 1, 3, 40, false, inv, here},
      {"slot 0", 2, 0, 40, false, inv, here},
      {"slot 11", 3, 11, 40, false, inv, here},
  };
  World.Hero = {1, 10};
  for (const auto& c : cases) {
    World.Inventory = inv;
    World.HeroCell().slots = here;
    ReplacePickedObject(C, c.row, c.slot, c.replacement, c.twoItems);
    EXPECT_EQ(World.Inventory, c.inventory) << c.name;
    EXPECT_EQ(World.HeroCell().slots, c.place) << c.name;
  }
}

TEST_F(WorldTest, HeroOffTheMapHasNoPlace) {
  // A hero position outside the map (only a damaged story could give one) names no cell.
  World.Hero = {0, 11};
  // A sits in inventory slot 1, the same slot the row 3 call below names, so a fallback from the
  // missing place to the inventory would remove it.
  World.Inventory = {A};
  MarkVisited();
  RemoveItem(0, A, HereTarget::HeroPlace);
  AddItem(0, B, HereTarget::HeroPlace);
  ReplacePickedObject(A, 3, 1, 0, false);
  EXPECT_EQ(World.Inventory, (Slots{A}));
  for (const auto& cell : World.Map) ASSERT_EQ(cell.exits, 0);
}

// ---- the new-game reset ----

TEST_F(WorldTest, ResetWorldStartsANewGame) {
  testing_support::FixtureGameDir game;
  std::array<uint8_t, 10> expectedFlags{};
  EXPECT_EQ(testing_support::RunHeadless("", [&](platform::Host& host) {
    // Both runs use seed 1234, so these ten draws predict the flags as long as ResetWorld makes
    // the same ten draws first; an extra draw before them would shift the sequence.
    for (auto& f : expectedFlags) f = uint8_t(host.Random(2));
  }, {"--seed", "1234"}), 0);

  std::array<uint8_t, kMapFileSize> mapFile{};
  const std::string stored = game.Read(kMapFile);
  std::copy(stored.begin(), stored.end(), mapFile.begin());
  WorldState expectedWorld;
  DecodeMap(mapFile.data(), expectedWorld.Map);

  ASSERT_EQ(testing_support::RunHeadless("", [&](platform::Host&) {
    // Old values are planted first, so that anything the reset leaves alone can be noticed,
    // including the visited mark in 79.
    World.Inventory = {A, B, C};
    World.SpellsKnown = 1;
    World.Hero = {1, 1};
    for (auto& cell : World.Map) cell.exits = 79;
    LastFreeSlot = 6;
    ResetWorld();
  }, {"--seed", "1234"}), 0);

  EXPECT_EQ(World.CodeFlags, expectedFlags);
  EXPECT_EQ(World.Inventory, (Slots{game::kStartingItem}));
  EXPECT_EQ(World.SpellsKnown, 0);
  EXPECT_EQ(World.Hero, game::kStartPlace);
  for (int i = 0; i < kPlaceCount; ++i) {
    ASSERT_EQ(World.Map[size_t(i)].exits, expectedWorld.Map[size_t(i)].exits) << i;  // visits forgotten
    ASSERT_EQ(World.Map[size_t(i)].slots, expectedWorld.Map[size_t(i)].slots) << i;
  }
  // The loop above takes its expectation from DecodeMap; this check names a known item at a known
  // place and does not depend on it.
  EXPECT_EQ(World.Cell(testing_support::fixture::kSquare).slots[0], testing_support::fixture::kStone);
  EXPECT_EQ(LastFreeSlot, 6);  // not part of a game
}

TEST_F(WorldTest, CodeFlagsAreRandomBits) {
  testing_support::FixtureGameDir game;
  std::vector<std::array<uint8_t, 10>> seen;
  for (int seed = 1; seed <= 8; ++seed) {
    EXPECT_EQ(testing_support::RunHeadless("", [&](platform::Host&) { ResetWorld(); }, {"--seed", std::to_string(seed)}), 0);
    for (uint8_t f : World.CodeFlags) ASSERT_LE(f, 1);
    seen.push_back(World.CodeFlags);
  }
  // Fails only if all eight seeds give the same flags as the first; some seeds may still agree.
  EXPECT_NE(std::count(seen.begin(), seen.end(), seen.front()), ptrdiff_t(seen.size()));
}

}  // namespace
}  // namespace world
