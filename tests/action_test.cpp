// Commands, rules and movement on small hand-made worlds: the exits, the reachability
// search, the room check, take and put down, spells, the lock, the special pair, the
// deadly places and the command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "common/font.h"
#include "common/graph.h"
#include "engine/action/action.h"
#include "engine/board/board.h"
#include "engine/world/constants.h"
#include "engine/core/flow.h"
#include "engine/screens/play_screen.h"
#include "engine/world/formats.h"
#include "engine/world/game_data.h"
#include "platform/codepage.h"
#include "tests/support/headless.h"

using world::FateRecord;
using world::Place;
using world::World;

namespace {

// A folder with rule files, the current directory while the test runs, and a headless
// host in graphics mode with plain tables.
class RuleWorld : public ::testing::Test {
 protected:
  // The old folder is kept before the change of directory so that TearDown can go back. The rule
  // files are written under bare names, so they land in dir_ only while it is the current
  // directory.
  void SetUp() override {
    getcwd(oldDir_, sizeof oldDir_);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    Reset();
  }
  void TearDown() override { ASSERT_EQ(chdir(oldDir_), 0); }

  // A fresh world and tables, no rules.
  void Reset() {
    // Tests that loop over cases call this between them. The rules are cleared in memory only, and
    // the files on disk follow at the next Play, which writes both of them anew.
    pairRules_.clear();
    // There are eight blank records for each item, so that Rule can overwrite the one for its item
    // and verb in place and the others stay at their defaults.
    singleRules_.assign(world::kItemCount * 8, FateRecord{});
    core::ResetEngine();
    world::Data.PairTable.fill(0);
    world::Data.TakeFlags.fill(0);
    // Each message text is its own number, and items are named the same way below, so an expected
    // string shows where it came from: "M14 I31." is message 14 followed by the name of item 31.
    for (int m = 1; m <= 400; ++m) world::SetMessageLine(m, "M" + std::to_string(m));
    for (int i = 1; i <= world::kItemCount; ++i) {
      world::Data.ItemNames[i - 1] = std::make_unique<std::string>("I" + std::to_string(i));
    }
    for (int v = 2; v <= 10; ++v) world::Data.VerbNames[v] = "V" + std::to_string(v);
    for (auto& cell : World.Map) cell.exits = world::kVisitedMark;
    // A deadly place clears this flag, so a later case in the same test must have it set again.
    board::Board.GameInProgress = true;
  }

  // Replaces the blank record for this item and verb. Nothing reaches the disk until Play, so
  // rules must be set before it is called.
  void Rule(world::ItemId item, int verb, FateRecord record) {
    singleRules_[world::SingleRuleRecord(item, verb)] = record;
  }
  // The table holds the record's number counted from 1. Adding the record first makes the new size
  // that number: the first rule gets 1, and the 0 that Reset fills in stays free for pairs without
  // a rule. An entry is one byte, so numbers up to 255 fit.
  void PairRule(world::ItemId a, world::ItemId b, FateRecord record) {
    pairRules_.push_back(record);
    world::Data.PairTable[world::PairIndex(a, b) - 1] = uint8_t(pairRules_.size());
  }
  // Records are written back to back at a fixed size, so a record's place in the vector is its
  // place in the file. Opening the stream empties what an earlier Play left there, and with no
  // pair rules that file is empty.
  void WriteRules() {
    auto write = [](const char* name, const std::vector<FateRecord>& records) {
      std::ofstream out(name, std::ios::binary);
      for (const auto& r : records) {
        uint8_t bytes[world::kFateRecordSize];
        world::EncodeFateRecord(r, bytes);
        out.write(reinterpret_cast<char*>(bytes), sizeof bytes);
      }
    };
    write(world::kSingleRulesFile, singleRules_);
    write(world::kPairRulesFile, pairRules_);
  }

  // Runs the body on a headless host in graphics mode; the rule files are written first.
  void Play(const std::function<void()>& body) {
    WriteRules();
    // The commands draw as they run, so graphics mode is opened inside the host before the body
    // starts. The host must also end with 0, which makes an ending by error fail the test even
    // when the body's own checks passed.
    EXPECT_EQ(testing_support::RunHeadless("", [&](platform::Host&) {
      int driver = 0, mode = 0;
      graph::initgraph(driver, mode, "");
      body();
    }), 0);
  }

  // Picks a verb and an object the way ConfirmPick sees them.
  static void Pick(int column, int row) {
    // Row 1 holds the verbs, row 2 what the hero carries and row 3 what lies at his place. The
    // column counts slots from 1, so Pick(2, 3) points at slots[1] of the hero's cell. ConfirmPick
    // takes no arguments and works from this cursor.
    board::Board.CursorColumn = column;
    board::Board.CursorRow = row;
    action::ConfirmPick();
  }

  testing_support::TempDir dir_;
  char oldDir_[4096];
  std::vector<FateRecord> singleRules_;
  std::vector<FateRecord> pairRules_;
};

// The low four bits are north 1, east 2, south 4 and west 8. 66 is 64 + 2 and opens east alone,
// and 5 is 1 + 4 for north and south. 79 and 15 decode alike because 64 is not an exit.
TEST(Exits, DecodeExitsReadsTheFourBits) {
  struct Case {
    uint8_t exits;
    bool n, e, s, w;
  } cases[] = {{79, 1, 1, 1, 1}, {15, 1, 1, 1, 1}, {66, 0, 1, 0, 0}, {64, 0, 0, 0, 0},
               {5, 1, 0, 1, 0},  {72, 0, 0, 0, 1}, {0, 0, 0, 0, 0}};
  for (const auto& c : cases) {
    // DecodeExits takes no place: it reads the cell the hero stands on and leaves its answer in
    // the shared ExitFlags, so the hero must be set first.
    World.Hero = {3, 3};
    World.HeroCell().exits = c.exits;
    action::DecodeExits();
    // The cast makes a failure print the number, since a uint8_t would go out as a character.
    EXPECT_EQ(action::ExitFlags.North, c.n) << int(c.exits);
    EXPECT_EQ(action::ExitFlags.East, c.e) << int(c.exits);
    EXPECT_EQ(action::ExitFlags.South, c.s) << int(c.exits);
    EXPECT_EQ(action::ExitFlags.West, c.w) << int(c.exits);
  }
}

// Maps drawn as text: each place listed with its exits letters (N E S W), all others
// closed.
struct ReachCase {
  const char* name;
  // Keyed by column and row. Cells not named here keep the zero exits of the fresh world.
  std::map<std::pair<int, int>, const char*> exits;
  Place hero, target;
  bool reachable;
};

// Joins one bit per letter, so "ES" gives east and south together and an empty text gives 0. Any
// letter other than N, E or S counts as west, so a typing slip in a map is not noticed.
uint8_t ExitsOf(const char* letters) {
  uint8_t v = 0;
  for (const char* p = letters; *p; ++p)
    v |= *p == 'N' ? world::kExitNorth : *p == 'E' ? world::kExitEast : *p == 'S' ? world::kExitSouth : world::kExitWest;
  return v;
}

TEST(Moves, AnExitOffTheGridLeadsNowhere) {
  EXPECT_EQ(testing_support::RunHeadless("key up\nkey esc\n", [](platform::Host&) {
    int driver = 0, mode = 0;
    graph::initgraph(driver, mode, "");
    World = world::WorldState{};
    World.Hero = {1, 1};
    World.HeroCell().exits = world::kVisitedMark | world::kExitNorth | world::kExitWest;
    // ExitFlags is shared and still holds what was decoded last, so it is brought up to date with
    // this cell before the steps are tried.
    action::DecodeExits();
    action::StepByCross(317, 20);  // the north arm
    action::StepByCross(290, 50);  // the west arm
    EXPECT_EQ(World.Hero, (Place{1, 1}));
    action::WalkWithVerb();  // Up is refused; Escape then leaves the walk
    EXPECT_EQ(World.Hero, (Place{1, 1}));
  }), 0);
}

// An exit counts in its own direction only: (1, 1) with "E" leads to (2, 1), but the way back
// needs a W there. A target without exits is not reached even when a neighbour leads into it, and
// the hero's own place follows the same rule. In the snake the route takes seven steps, turning
// north once on the way.
TEST(Reach, CanReachOnSmallMaps) {
  const ReachCase cases[] = {
      {"two-way corridor", {{{1, 1}, "E"}, {{2, 1}, "EW"}, {{3, 1}, "W"}}, {1, 1}, {3, 1}, true},
      {"one way: can go", {{{1, 1}, "E"}, {{2, 1}, "S"}}, {1, 1}, {2, 1}, true},
      {"one way: no way back", {{{1, 1}, "E"}, {{2, 1}, "S"}}, {2, 1}, {1, 1}, false},
      {"target without exits", {{{1, 1}, "E"}, {{2, 1}, ""}}, {1, 1}, {2, 1}, false},
      {"own place with an exit", {{{1, 1}, "E"}}, {1, 1}, {1, 1}, true},
      {"own place without exits", {{{1, 1}, ""}}, {1, 1}, {1, 1}, false},
      {"round a loop", {{{1, 1}, "ES"}, {{2, 1}, "S"}, {{2, 2}, "W"}, {{1, 2}, "N"}}, {1, 1}, {1, 2}, true},
      {"through a long snake",
       {{{1, 1}, "S"}, {{1, 2}, "E"}, {{2, 2}, "E"}, {{3, 2}, "N"}, {{3, 1}, "E"}, {{4, 1}, "S"}, {{4, 2}, "S"},
        {{4, 3}, "W"}},
       {1, 1}, {4, 3}, true},
  };
  for (const auto& c : cases) {
    // A new world for each map, or exits left from the previous one would open extra routes.
    World = world::WorldState{};
    for (auto& [xy, letters] : c.exits) World.Cell({uint8_t(xy.first), uint8_t(xy.second)}).exits = ExitsOf(letters);
    World.Hero = c.hero;
    EXPECT_EQ(action::CanReach(c.target), c.reachable) << c.name;
  }
}

// With every inner exit open, the number of different routes across the 100 places is enormous. A
// search that walked each route afresh would not finish, so this test would hang where one that
// remembers visited places ends at once.
TEST(Reach, AFullyOpenMapIsSearchedQuickly) {
  World = world::WorldState{};
  for (int x = 1; x <= 10; ++x)
    for (int y = 1; y <= 10; ++y) {
      uint8_t v = 0;
      if (y > 1) v |= world::kExitNorth;
      if (x < 10) v |= world::kExitEast;
      if (y < 10) v |= world::kExitSouth;
      if (x > 1) v |= world::kExitWest;
      World.Cell({uint8_t(x), uint8_t(y)}).exits = v;
    }
  World.Hero = {1, 1};
  World.Cell({10, 10}).exits = 0;  // a target without exits: the whole map is searched
  EXPECT_FALSE(action::CanReach({10, 10}));
  EXPECT_TRUE(action::CanReach({10, 9}));
}

TEST_F(RuleWorld, TakeMovesTheItemAndClosesTheGapHere) {
  World.Hero = {5, 8};
  // Slots not listed are 0, which marks an empty slot.
  World.HeroCell().slots = {30, 31, 32};
  world::Data.TakeFlags[31 - 1] = 1;
  Play([&] {
    // With the verb already set, picking the object is enough to run the command, so the verb row
    // is not needed here.
    action::Selection.SelectedVerb = game::kTakeVerb;
    Pick(2, 3);
    EXPECT_EQ(World.Inventory[0], 31);
    EXPECT_EQ(World.HeroCell().slots[0], 30);
    EXPECT_EQ(World.HeroCell().slots[1], 32);  // closed up
    EXPECT_EQ(World.HeroCell().slots[2], 0);
    EXPECT_EQ(action::Fate.MessageText, "M14 I31.");
  });
}

TEST_F(RuleWorld, TakeAndPutDownRefusals) {
  struct Case {
    const char* name;
    int verb, row;
    bool takeable, full;
    // Some of these texts are cut in two after a hex escape because the next letter is itself a
    // hex digit: in "\x88" "c" the c would otherwise become part of the escape.
    std::string message;
  } cases[] = {
      {"take what is carried", game::kTakeVerb, 2, true, false, "M11"},
      {"put down what lies here", game::kPutDownVerb, 3, true, false, "M12"},
      {"cannot be taken", game::kTakeVerb, 3, false, false, "M13"},
      {"inventory full", game::kTakeVerb, 3, true, true, "Tolik v\x88" "c\xA1 nepoberu."},
      {"place full", game::kPutDownVerb, 2, true, true, "U\x91 ted je tu hromada v\x88" "c\xA1."},
  };
  for (const auto& c : cases) {
    Reset();
    World.Hero = {2, 2};
    World.HeroCell().slots = {40};
    World.Inventory = {41};
    world::Data.TakeFlags[40 - 1] = c.takeable;
    world::Data.TakeFlags[41 - 1] = c.takeable;
    // Only the receiving list is filled: the inventory for take, the place for put down. Its empty
    // slots get item 99 while slot 1 keeps 41 or 40.
    if (c.full) {
      for (auto& s : (c.verb == game::kTakeVerb ? World.Inventory : World.HeroCell().slots))
        if (!s) s = 99;
    }
    const auto before = World;
    Play([&] {
      action::Selection.SelectedVerb = c.verb;
      Pick(1, c.row);
      EXPECT_EQ(action::Fate.MessageText, c.message) << c.name;
      EXPECT_EQ(World.Inventory, before.Inventory) << c.name;
      EXPECT_EQ(World.Cell({2, 2}).slots, before.Cell({2, 2}).slots) << c.name;
    });
  }
}

// PickedAction decides what becomes of the item. Left at zero, item 50 is taken and M40 stands in
// for the usual take message. Set to 52, item 51 turns into 52 where it lies and the inventory
// gains nothing.
TEST_F(RuleWorld, TakeWithARuleMessageAndWithAReplacement) {
  World.Hero = {2, 2};
  World.HeroCell().slots = {50, 51};
  world::Data.TakeFlags[50 - 1] = world::Data.TakeFlags[51 - 1] = 1;
  Rule(50, game::kTakeVerb, {.MessageNumber = 40});
  Rule(51, game::kTakeVerb, {.MessageNumber = 41, .PickedAction = 52});
  Play([&] {
    action::Selection.SelectedVerb = game::kTakeVerb;
    Pick(1, 3);
    EXPECT_EQ(action::Fate.MessageText, "M40");
    EXPECT_EQ(World.Inventory[0], 50);
    action::Selection.SelectedVerb = game::kTakeVerb;
    Pick(1, 3);  // 51 moved to slot 1 when the gap closed
    EXPECT_EQ(action::Fate.MessageText, "M41");
    EXPECT_EQ(World.HeroCell().slots[0], 52);  // replaced, not taken
    EXPECT_EQ(World.Inventory[1], 0);
  });
}

// The same command is given before and after learning. The first time it must change nothing, so
// place 1, which is cell (1, 1), stays empty. Using the learn verb on the book sets SpellsKnown,
// and then the rule puts item 61 there.
TEST_F(RuleWorld, SpellsNeedTheBookFirst) {
  World.Inventory = {game::kSpellBook, 60};
  Rule(60, game::kSpellVerb, {.MessageNumber = 42, .AddId1 = 61, .AddAt1 = 1});
  Play([&] {
    action::Selection.SelectedVerb = game::kSpellVerb;
    Pick(2, 2);
    EXPECT_EQ(action::Fate.MessageText, "J\xA0 zat\xA1m \x91\xA0" "dn\x82 kouzla neum\xA1m.");
    EXPECT_EQ(World.Cell({1, 1}).slots[0], 0);
    action::Selection.SelectedVerb = game::kLearnVerb;
    Pick(1, 2);
    EXPECT_EQ(World.SpellsKnown, 1);
    action::Selection.SelectedVerb = game::kSpellVerb;
    Pick(2, 2);
    EXPECT_EQ(action::Fate.MessageText, "M42");
    EXPECT_EQ(World.Cell({1, 1}).slots[0], 61);
  });
}

// A rule is applied whole or not at all. With two adds and one free slot neither item is placed
// and M275 is shown. A place the rule also removes from is accepted even when full.
TEST_F(RuleWorld, RoomCheck) {
  struct Case {
    const char* name;
    FateRecord rule;
    int freeSlotsAt7;  // place 7 = (7, 1): how many slots at the end are free
    bool applied;
  } cases[] = {
      {"add to a full place", {.MessageNumber = 43, .AddId1 = 70, .AddAt1 = 7}, 0, false},
      {"add to a place with room", {.MessageNumber = 43, .AddId1 = 70, .AddAt1 = 7}, 1, true},
      {"two adds, one free slot", {.MessageNumber = 43, .AddId1 = 70, .AddAt1 = 7, .AddId2 = 71, .AddAt2 = 7}, 1, false},
      {"two adds, two free slots", {.MessageNumber = 43, .AddId1 = 70, .AddAt1 = 7, .AddId2 = 71, .AddAt2 = 7}, 2, true},
      {"full but also removed from",
       {.MessageNumber = 43, .RemoveId1 = 99, .RemoveAt1 = 7, .AddId1 = 70, .AddAt1 = 7}, 0, true},
  };
  for (const auto& c : cases) {
    Reset();
    Rule(65, 2, c.rule);
    World.Inventory = {65};
    auto& slots = World.Cell({7, 1}).slots;
    // Fills the slots from the front with item 99, so the free ones are left at the end.
    for (int k = 0; k < world::kSlots - c.freeSlotsAt7; ++k) slots[k] = 99;
    Play([&] {
      action::Selection.SelectedVerb = 2;
      Pick(1, 2);
      EXPECT_EQ(action::Fate.MessageText, c.applied ? "M43" : "M275") << c.name;
      EXPECT_EQ(std::count(slots.begin(), slots.end(), 70), c.applied ? 1 : 0) << c.name;
    });
  }
}

TEST_F(RuleWorld, TheLockOpensOnTheRightCode) {
  // A flag of 1 goes with item 21 in the same slot and 0 with item 20. At the start only slot 1
  // disagrees, with flag 0 and item 21. Turning it to 20 makes all ten match, so the exits change
  // and M16 is shown instead of the rule's M44. Turning slot 2 afterwards breaks the match and
  // gives only the click.
  World.CodeFlags = {0, 1, 1, 0, 0, 0, 1, 0, 0, 1};
  auto& lock = World.Cell(game::kLockPlace);
  lock.exits = game::kLockShut;
  // The switch in slot 1 is turned by its rule from 21 to 20.
  lock.slots = {21, 21, 21, 20, 20, 20, 21, 20, 20, 21};
  World.Hero = game::kLockPlace;
  Rule(21, game::kLockVerb, {.MessageNumber = 44, .PickedAction = 20});
  Play([&] {
    action::Selection.SelectedVerb = game::kLockVerb;
    Pick(1, 3);
    EXPECT_EQ(lock.slots[0], 20);
    EXPECT_EQ(lock.exits, game::kLockOpen);
    EXPECT_EQ(action::Fate.MessageText, "M16");
    action::Selection.SelectedVerb = game::kLockVerb;
    Pick(2, 3);
    EXPECT_EQ(action::Fate.MessageText, "Cvak!");
  });
}

TEST_F(RuleWorld, TheSpecialPairInBothOrders) {
  for (bool highFirst : {false, true}) {
    Reset();
    World.Hero = {6, 9};
    World.Inventory = {game::kPairLow, game::kPairHigh};
    // The rule is entered once, low item first, and must be found whichever item is picked first.
    // Besides its message, the pair moves the hero from (6, 9) to (6, 2).
    PairRule(game::kPairLow, game::kPairHigh, {.MessageNumber = 45});
    // The move redraws the place view with its picture.
    dir_.Write(world::LocationPictureFile(0), std::string(world::kLocationPictureSize, '\0'));
    Play([&] {
      action::Selection.SelectedVerb = game::kTwoObjectVerb;
      Pick(highFirst ? 2 : 1, 2);
      Pick(highFirst ? 1 : 2, 2);
      EXPECT_EQ(action::Fate.MessageText, "M45");
      EXPECT_EQ(World.Hero, (Place{6, 2}));
    });
  }
}

TEST_F(RuleWorld, TheSameItemTwiceHasNoRule) {
  World.Inventory = {80};
  // A rule for the neighbouring pair, 79 and 80, is present so that a lookup of 80 with itself
  // that strayed onto it would show M46.
  PairRule(79, 80, {.MessageNumber = 46});
  Play([&] {
    action::Selection.SelectedVerb = game::kTwoObjectVerb;
    Pick(1, 2);
    Pick(1, 2);
    // Without a rule any of messages 1 to 10 may come, so the M is dropped and the number is
    // checked against that range.
    const int m = std::stoi(action::Fate.MessageText.substr(1));
    EXPECT_GE(m, 1);
    EXPECT_LE(m, 10);
    EXPECT_EQ(action::Selection.SecondObject, 0);
  });
}

TEST_F(RuleWorld, AnItemBeyondTheGameHasNoRules) {
  World.Inventory = {200};
  World.Cell({3, 3}).slots = {250};
  World.Hero = {3, 3};
  Play([&] {
    for (int row : {2, 3}) {
      action::Selection.SelectedVerb = 2;
      Pick(1, row);
      const int m = std::stoi(action::Fate.MessageText.substr(1));
      EXPECT_GE(m, 1);
      EXPECT_LE(m, 10);
    }
    EXPECT_TRUE(board::Board.GameInProgress);
  });
}

TEST_F(RuleWorld, DeadlyPlacesEndTheStory) {
  for (const auto& deadly : game::kDeadlyPlaces) {
    Reset();
    World.Hero = deadly.place;
    // An itemInSlot1 of 0 means that the place kills whatever lies there, so any item will do and
    // 1 is used. The command itself is an ordinary one: being at the place is what ends the game.
    World.HeroCell().slots[0] = deadly.itemInSlot1 ? deadly.itemInSlot1 : 1;
    World.Inventory = {2};
    Play([&] {
      action::Selection.SelectedVerb = 2;
      Pick(1, 2);
      EXPECT_FALSE(board::Board.GameInProgress) << deadly.message;
      EXPECT_TRUE(board::Board.StopWaiting);
    });
  }
  // Without the item in slot 1 the place is harmless.
  Reset();
  World.Hero = {10, 1};
  World.Inventory = {2};
  Play([&] {
    action::Selection.SelectedVerb = 2;
    Pick(1, 2);
    EXPECT_TRUE(board::Board.GameInProgress);
  });
}

TEST_F(RuleWorld, CommandLineIsCutAtSixtyAndShrunkWhenWide) {
  world::Data.VerbNames[2] = std::string(20, 'W');
  world::Data.ItemNames[90 - 1] = std::make_unique<std::string>(std::string(40, 'M'));
  World.Inventory = {90};
  Play([&] {
    Pick(2, 1);
    EXPECT_EQ(action::Selection.CommandLine, std::string(20, 'W'));
    Pick(1, 2);  // the command runs; its line stays above the message
    // The full line would be 20 + 1 + 40 = 61 characters, so the last M is cut off to keep 60.
    const std::string line = std::string(20, 'W') + " " + std::string(39, 'M');
    EXPECT_EQ(action::Selection.CommandLine, line);
    // Makes sure the line really is too wide at size 6, or the check of the smaller size would
    // prove nothing.
    ASSERT_GT(graph::font::TextWidth(line, 6), 400);
    // The yellow text spans the width of size 5, centred on x 321.
    int left = 640, right = -1;
    // Finds the outermost yellow pixels. If none were drawn, left stays 640 and right -1, which
    // pass the two edge checks but fail the last one on the width.
    for (int y = 355; y <= 405; ++y)
      for (int x = 0; x < 640; ++x)
        if (graph::getpixel(x, y) == 14) left = std::min(left, x), right = std::max(right, x);
    const int width5 = graph::font::TextWidth(line, 5);
    EXPECT_GE(left, 321 - width5 / 2);
    EXPECT_LE(right, 321 - width5 / 2 + width5 - 1);
    // Up to about 20 pixels are allowed for blank space at the ends of the text. This lower bound
    // rules out a size that is much too small.
    EXPECT_GT(right - left, width5 - 20);
  });
}

}  // namespace
