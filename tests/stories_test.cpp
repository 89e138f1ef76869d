// Saved stories: the story file's layout and check value, the tombstone code, the story
// directory and the slot names, the Load/Save screen's drawing, cursor and clicks, the
// name editor, bad and damaged files, writes that fail half way, and whole runs of korvex
// that save, restart and load.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/devices.h"
#include "common/graph.h"
#include "engine/board/board.h"
#include "engine/core/flow.h"
#include "engine/stories/stories.h"
#include "engine/stories/story_file.h"
#include "engine/world/formats.h"
#include "engine/world/game_data.h"
#include "engine/world/world.h"
#include "platform/dosfile.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/script.h"
#include "tests/support/fixture_game.h"
#include "tests/support/headless.h"

namespace fx = testing_support::fixture;
using platform::Host;
using stories::Stories;
using world::World;
using world::WorldState;

namespace {

// ---- helpers ----

std::string Text(const stories::StoryBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
// Turns a world into the exact bytes of its story file, held in a string. Tests use it both to put
// a story on disk and to compare two worlds, since equal strings mean equal inventory,
// SpellsKnown, code flags, map and hero at once.
std::string StoryOf(const WorldState& w) { return Text(stories::EncodeStory(w)); }

// A world that uses every field: visited and unvisited places, items up to 152, spells
// known, mixed code flags, the hero away from the start.
WorldState SampleWorld(world::Place hero = {6, 8}) {
  // i % 16 keeps the exits in 0..15 before the visited mark is added to each third place. Place i
  // holds item i in slot i % kSlots, so place 23 has item 23. The map has 100 places, so the high
  // ids 150 and 152 come from the inventory below.
  WorldState w;
  for (size_t i = 0; i < w.Map.size(); ++i) {
    w.Map[i].exits = uint8_t(i % 16 + (i % 3 == 0 ? world::kVisitedMark : 0));
    w.Map[i].slots[i % world::kSlots] = world::ItemId(i % 153);
  }
  // The zeros between the items are deliberate gaps: a slot must keep its position through saving
  // and loading, and the 77 at the end shows that the tenth slot is reached.
  w.Inventory = {9, 1, 0, 152, 150, 0, 0, 0, 0, 77};
  w.SpellsKnown = 1;
  w.CodeFlags = {1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
  w.Hero = hero;
  return w;
}

// Runs body in graphics mode on a headless host with fresh flow and story state; the
// current directory is whatever the caller made it (a FixtureGameDir).
int OnStoryScreen(const std::string& script, const std::function<void(Host&)>& body) {
  return testing_support::RunHeadless(script, [&](Host& host) {
    core::ResetEngine();
    int driver = 0, mode = 0;
    graph::initgraph(driver, mode, "");
    devices::MouseShow();  // as the game menu leaves it
    stories::ResetExitRowName();
    body(host);
  });
}

// The speaker's error beep: 880 Hz, silent again 10 ms later.
int CountErrorBeeps(const Host& host) {
  // Looks at neighbouring pairs of log entries and demands a gap of exactly 10000 microseconds, so
  // the 880 Hz tones of the failed-check warble, which last 2 ms, do not count as beeps.
  const auto& log = host.ToneLog();
  int beeps = 0;
  // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an empty log.
  for (size_t i = 0; i + 1 < log.size(); ++i)
    if (log[i].hz == 880 && log[i + 1].hz == 0 && log[i + 1].atUs - log[i].atUs == 10000) ++beeps;
  return beeps;
}

// Builds the text expected in stories.dir: the row, then five name lines, each ended by CR LF.
// Missing names become blank lines, so Directory(3, {"A"}) is "3", "A" and four blank lines. Names
// are not cut here, so a test can hand the game one longer than 40 characters.
std::string Directory(int row, const std::vector<std::string>& names) {
  std::string text = std::to_string(row) + "\r\n";
  for (size_t i = 0; i < 5; ++i) text += (i < names.size() ? names[i] : "") + "\r\n";
  return text;
}

// Asks for exactly this spelling of the name, which lets a test tell STORY.003 from a second file
// called story.003.
bool Exists(const testing_support::FixtureGameDir& game, const std::string& name) {
  return std::filesystem::exists(game.File(name));
}

// Collects what is left of the files that writing goes through before the real name is replaced.
// The tests expect an empty set both after a finished write and after a failed one. Subfolders are
// not searched.
std::set<std::string> NewFilesIn(const std::string& dir) {
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".new") found.insert(entry.path().filename().string());
  return found;
}

// Held as a std::string so that tests can join it with other text. It is 12 characters long, which
// matters for the name editor's limit of 21.
const std::string kUnnamed = stories::kUnnamedSlot;

// Escape cuts the title short; then the menu.
const std::string kToMenu = "key esc\nwait 500\nkey esc\nwait 300\n";

// ---- the story file ----

TEST(StoryFile, LaysOutTheFieldsAtTheirOffsets) {
  // Sets a few fields to distinct values and leaves the rest at 0, so a value found at the wrong
  // offset stands out. The order is inventory 0..9, SpellsKnown 10, code flags 11..20, map
  // 21..1120, hero 1121 and 1122, check value 1123.
  WorldState w;
  w.Inventory = {9, 0, 0, 0, 0, 0, 0, 0, 0, 42};
  w.SpellsKnown = 1;
  w.CodeFlags = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  w.Cell({1, 1}).exits = 2;
  w.Cell({1, 2}).slots[0] = 7;    // record 1: offset 21 + 11 + 1
  w.Cell({2, 1}).exits = 79;      // record 10: offset 21 + 110
  // The place {x, y} is record (x - 1) * 10 + (y - 1), and a record is one exits byte followed by
  // ten slots. {10, 10} is record 99 at 21 + 99 * 11 = 1110, and its last slot is at 1110 + 1 + 9
  // = 1120.
  w.Cell({10, 10}).slots[9] = 5;  // the map's last byte
  w.Hero = {3, 4};
  const auto bytes = stories::EncodeStory(w);
  // 10 inventory + 1 SpellsKnown + 10 flags + 100 * 11 map + 2 hero + 1 check = 1124. This is an
  // ASSERT because the lines below index up to 1123.
  ASSERT_EQ(bytes.size(), 1124u);
  EXPECT_EQ(bytes[0], 9);
  EXPECT_EQ(bytes[9], 42);
  EXPECT_EQ(bytes[10], 1);
  EXPECT_EQ(bytes[11], 1);
  EXPECT_EQ(bytes[20], 1);
  EXPECT_EQ(bytes[21], 2);
  EXPECT_EQ(bytes[33], 7);
  EXPECT_EQ(bytes[131], 79);
  EXPECT_EQ(bytes[1120], 5);
  EXPECT_EQ(bytes[1121], 3);
  EXPECT_EQ(bytes[1122], 4);
  // A = 1 + 9 + 42 = 52, B = 2 + 7 + 79 + 5 = 93: 4836 mod 256.
  EXPECT_EQ(bytes[1123], 4836 % 256);
}

// The check value is (1 + inventory sum) * (map sum) mod 256. For item 9 and a map summing to 300
// that is 10 * 300 = 3000, and 3000 - 11 * 256 = 184. The added 1 keeps an empty inventory from
// forcing the product to 0, while a map sum divisible by 256 gives 0 whatever is carried.
TEST(StoryFile, CheckValueIsTheProductOfTheInventoryAndMapSums) {
  struct Case {
    const char* name;
    std::vector<uint8_t> inventory;  // slots 1..
    std::vector<uint8_t> mapBytes;   // from the map's first byte; all 255 when empty
    bool wholeMap255;
    uint8_t check;
  };
  const Case cases[] = {
      {"only item 9 and a map summing to 300", {9}, {255, 45}, false, 184},
      {"an empty map", {9, 100, 33}, {}, false, 0},
      {"a map summing to 256, any inventory", {150, 151, 152, 7}, {200, 56}, false, 0},
      {"a map summing to 512", {}, {255, 255, 2}, false, 0},
      {"a map summing to 1, inventory item 1", {1}, {1}, false, 2},
      {"every byte 255: both sums wrap", {255, 255, 255, 255, 255, 255, 255, 255, 255, 255}, {}, true, 172},
  };
  for (const auto& c : cases) {
    stories::StoryBytes bytes{};
    for (size_t i = 0; i < c.inventory.size(); ++i) bytes[i] = c.inventory[i];
    for (size_t i = 0; i < c.mapBytes.size(); ++i) bytes[21 + i] = c.mapBytes[i];
    // The map is the half-open range 21..1121, 1100 bytes. With the ten inventory bytes also 255,
    // the sums are 2551 and 280500, which are 247 and 180 mod 256; 247 * 180 = 44460 leaves 172.
    if (c.wholeMap255) std::fill(bytes.begin() + 21, bytes.begin() + 1121, 255);
    // SpellsKnown, the code flags and the hero's bytes take no part.
    bytes[10] = 1;
    // These bytes are deliberately not 0: if the code flags or the hero slipped into a sum, the
    // expected values in the table would no longer come out.
    std::fill(bytes.begin() + 11, bytes.begin() + 21, 1);
    bytes[1121] = 7;
    bytes[1122] = 9;
    EXPECT_EQ(stories::StoryCheckValue(bytes.data()), c.check) << c.name;
  }
}

// Decoding accepts a story whose check value is right and then treats fields differently. A hero
// with either coordinate outside 1..10 goes to {5, 8} as a whole, so x 11 with a good y 3 does not
// keep the 3. Exits bytes pass through SanitizeExits, and item ids are kept even when no such item
// exists.
TEST(StoryFile, DecodeKeepsEveryValueThatIsSafeAndMendsTheOthers) {
  struct Case {
    const char* name;
    uint8_t heroX, heroY;
    world::Place hero;
  };
  const Case cases[] = {
      {"a place of the map", 10, 10, {10, 10}},
      {"the first place", 1, 1, {1, 1}},
      {"x 0", 0, 5, {5, 8}},
      {"x 11", 11, 3, {5, 8}},
      {"y 0", 5, 0, {5, 8}},
      {"y 11", 4, 11, {5, 8}},
      {"both 255", 255, 255, {5, 8}},
  };
  for (const auto& c : cases) {
    auto bytes = stories::EncodeStory(SampleWorld());
    bytes[1121] = c.heroX;
    bytes[1122] = c.heroY;
    // An unknown id must come back unchanged, so code that uses items after a load has to cope
    // with ids above 152 itself.
    bytes[0] = 200;                // no such item: kept as it is
    bytes[21 + 5] = 255;           // in the first place's slot 5
    bytes[21 + 11] = 200;          // an exits byte outside 0..15 and 64..79
    // Computed last, because the inventory and map bytes changed above take part in it. With the
    // old check value DecodeStory would return false and the mending would never be seen.
    bytes[1123] = stories::StoryCheckValue(bytes.data());
    WorldState w;
    EXPECT_TRUE(stories::DecodeStory(bytes.data(), w)) << c.name;
    EXPECT_EQ(w.Hero, c.hero) << c.name;
    EXPECT_EQ(w.Inventory[0], 200) << c.name;
    EXPECT_EQ(w.Cell({1, 1}).slots[4], 255) << c.name;
    // {1, 2} is record 1, so its exits byte is the one at 21 + 11 written above. The expectation
    // goes through SanitizeExits so that the rule for allowed bits stays in one place.
    EXPECT_EQ(w.Cell({1, 2}).exits, world::SanitizeExits(200)) << c.name;
  }
}

// Raises one byte at a time by 1 and leaves the check value alone. Changes to SpellsKnown, the
// flags or the hero pass unnoticed, which is why decoding has to judge the hero's place on its
// own.
TEST(StoryFile, TheCheckCatchesTheMapAndInventoryButNotTheOtherFields) {
  struct Case {
    const char* name;
    size_t offset;
    bool caught;
  };
  const Case cases[] = {
      {"an exits byte", 21, true},          {"an item on the map", 21 + 5, true},
      {"the map's last byte", 1120, true},  {"an inventory slot", 3, true},
      {"SpellsKnown", 10, false},           {"code flag 1", 11, false},
      {"code flag 10", 20, false},          {"the hero's x", 1121, false},
      {"the hero's y", 1122, false},
  };
  // A = 1 + 9 = 10 and B = 300: one step in either sum moves the check value.
  WorldState w;
  // The numbers matter: 10 * 300 gives 184. One more in the map adds 10 and gives 194; one more in
  // the inventory adds 300, which is 44 mod 256, and gives 228. With a map sum of 256, an
  // inventory change would leave the check value as it was.
  w.Inventory = {9};
  w.Map[0].exits = 15;
  w.Map[0].slots = {100, 100, 85};
  const auto good = stories::EncodeStory(w);
  ASSERT_EQ(good[1123], 184);
  for (const auto& c : cases) {
    auto bytes = good;
    // Works on a fresh copy of the good bytes for each case, so that the changes do not add up and
    // cancel or hide one another.
    bytes[c.offset] = uint8_t(bytes[c.offset] + 1);
    WorldState read;
    EXPECT_EQ(stories::DecodeStory(bytes.data(), read), !c.caught) << c.name;
  }
}

TEST(StoryFile, NamesAndDirectoryLines) {
  // The slot number fills three digits after the dot. The directory text has the cursor row first
  // and then the five names; an empty name still takes its line, since the position of a line
  // decides its slot, and the 45-character name is cut to 40.
  EXPECT_EQ(stories::StoryFileName(1), "story.001");
  EXPECT_EQ(stories::StoryFileName(5), "story.005");
  EXPECT_EQ(stories::EncodeStoryDirectory(3, {"Prvni", "", kUnnamed, "", std::string(45, 'x')}),
            "3\r\nPrvni\r\n\r\n" + kUnnamed + "\r\n\r\n" + std::string(40, 'x') + "\r\n");
}

// ---- the tombstone ----

TEST(Tombstone, StepsUpTheLetterAtEachFlagOne) {
  // The code has one letter per flag. The letter begins at A, goes up by one where a flag is 1 and
  // is then written down, so flags 1, 0, 0, 1 begin with B, B, B, C, and ten ones reach K. A flag
  // of 2 or 255 does not step, which keeps the letters within A..K for a damaged story too.
  struct Case {
    std::array<uint8_t, 10> flags;
    const char* code;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "AAAAAAAAAA"},
      {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "BCDEFGHIJK"},
      {{1, 0, 0, 1, 0, 0, 0, 0, 0, 1}, "BBBCCCCCCD"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "AAAAAAAAAB"},
      {{2, 255, 0, 0, 0, 0, 0, 0, 0, 1}, "AAAAAAAAAB"},  // a damaged story's flags count only as 1
  };
  for (const auto& c : cases) {
    // TombstoneCode takes no argument and reads the global World, so the flags have to be placed
    // there first.
    World.CodeFlags = c.flags;
    EXPECT_EQ(stories::TombstoneCode(), c.code);
  }
}

// ---- reading and writing on disk ----

TEST(StoryDisk, SaveThenLoadGivesBackTheSameWorld) {
  testing_support::FixtureGameDir game;
  EXPECT_EQ(OnStoryScreen("",
                          [&](Host&) {
                            World = SampleWorld({2, 9});
                            const std::string saved = StoryOf(World);
                            stories::WriteStory("story.002");
                            EXPECT_EQ(game.Read("story.002"), saved);
                            World = WorldState{};
                            board::Board.GameInProgress = false;
                            stories::ReadStory("story.002");
                            EXPECT_EQ(StoryOf(World), saved);
                            EXPECT_TRUE(board::Board.GameInProgress);
                          }),
            0);
  EXPECT_TRUE(NewFilesIn(game.Dir().path()).empty());
}

TEST(StoryDisk, AFileWrittenAnewReplacesOneInAnotherCase) {
  testing_support::FixtureGameDir game;
  game.Write("STORY.003", "old");
  game.Write("STORIES.DIR", Directory(1, {}));
  EXPECT_EQ(OnStoryScreen("",
                          [&](Host&) {
                            World = SampleWorld();
                            stories::Stories.Mode = stories::kSaveScreen;
                            stories::Stories.CursorRow = 3;
                            stories::WriteStory("story.003");
                            stories::WriteStoryDirectory();
                          }),
            0);
  EXPECT_EQ(game.Read("STORY.003"), StoryOf(SampleWorld()));
  EXPECT_EQ(game.Read("STORIES.DIR"), Directory(3, {}));
  EXPECT_FALSE(Exists(game, "story.003"));
  EXPECT_FALSE(Exists(game, "stories.dir"));
}

TEST(StoryDisk, BadFilesEndWithTheNumberedErrorOrTheFailure) {
  struct Case {
    const char* name;
    std::string story;                     // story.001
    std::optional<std::string> directory;  // stories.dir
    int code;                              // 0 and loaded, or the exit code
    bool loaded;
  };
  const std::string good = StoryOf(SampleWorld());
  std::string badCheck = good;
  badCheck[1123] = char(badCheck[1123] + 1);
  const Case cases[] = {
      {"a sound story", good, std::nullopt, 0, true},
      {"longer than 1124 bytes: the rest is ignored", good + std::string(76, '\x55'), std::nullopt, 0, true},
      {"one byte short", good.substr(0, 1123), std::nullopt, 100, false},
      {"empty", "", std::nullopt, 100, false},
      {"a wrong check value", badCheck, std::nullopt, 0, false},
      {"a directory whose first line is no number", good, "eins\r\nA\r\n", 106, false},
      {"an empty directory", good, "", 0, true},
  };
  for (const auto& c : cases) {
    testing_support::FixtureGameDir game;
    game.Write("story.001", c.story);
    if (c.directory) game.Write("stories.dir", *c.directory);
    bool loaded = false;
    const int code = OnStoryScreen("", [&](Host&) {
      stories::OpenLoadSaveScreen(stories::kLoadScreen);
      stories::ReadStory("story.001");
      loaded = true;
      EXPECT_EQ(StoryOf(World), good) << c.name;
    });
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(loaded, c.loaded) << c.name;
  }
}

TEST(StoryDisk, AFailedCheckClosesGraphicsWarblesAndEnds) {
  testing_support::FixtureGameDir game;
  std::string story = StoryOf(SampleWorld());
  // Adds 1 to the first exits byte. SampleWorld's inventory adds up to 389, so the first factor is
  // 390, or 134 mod 256. The check value therefore moves by 134 and cannot match the stored one.
  story[21] = char(story[21] + 1);
  game.Write("story.004", story);
  uint32_t start = 0;
  EXPECT_EQ(OnStoryScreen("",
                          [&](Host& host) {
                            start = host.Millis();
                            try {
                              stories::ReadStory("story.004");
                            } catch (const platform::ProgramEnd& end) {
                              EXPECT_EQ(end.code, 0);
                              // Graphics mode is already closed when the ending is thrown, so the
                              // message that follows appears as text.
                              EXPECT_FALSE(host.GraphicsMode());
                              // 30 times the warble (four times 440 Hz and 880 Hz, 2 ms
                              // each), then 10 ms of silence.
                              const auto& log = host.ToneLog();
                              // One round is 4 * (440 Hz, silence, 880 Hz, silence) = 16 entries,
                              // and 30 rounds make 480. ASSERT guards the indexing of log[16] and
                              // log[15] below.
                              ASSERT_EQ(log.size(), 30u * 16u);
                              for (size_t i = 0; i < log.size(); ++i)
                                EXPECT_EQ(log[i].hz, (i % 4 == 0 ? 440u : i % 4 == 2 ? 880u : 0u));
                              // Entry 15 is the first round's last silence and entry 16 the second
                              // round's first tone, so their distance is the pause between rounds.
                              EXPECT_EQ(log[16].atUs - log[15].atUs, 10000u);
                              // A round lasts 8 tones * 2 ms + 10 ms = 26 ms, so the whole warble
                              // takes 780 ms on the host's clock.
                              EXPECT_EQ(host.Millis() - start, 30u * 26u);
                              // Thrown on so that RunHeadless still sees the program end and
                              // reports its code. Swallowing it here would make the run look like
                              // a body that simply returned.
                              throw;
                            }
                            ADD_FAILURE() << "the story loaded";
                          }),
            0);
}

// ---- the slot table ----

TEST(SlotTable, NamesComeFromTheDirectoryOnlyForPresentSlots) {
  struct Case {
    const char* name;
    std::vector<std::string> files;  // story files present, any case
    std::string directory;           // "": none
    uint8_t previousRow;             // the cursor row of the last visit
    std::array<std::string, 5> names;
    uint8_t row;
    const char* dirName = "stories.dir";
  };
  const std::string long45 = "0123456789012345678901234567890123456789ABCDE";
  const Case cases[] = {
      {"nothing at all", {}, "", 0, {"", "", "", "", ""}, 1},
      {"a story without a directory", {"story.002"}, "", 0, {"", kUnnamed, "", "", ""}, 1},
      {"no directory: the row of the last visit stays", {"story.001"}, "", 3,
       {kUnnamed, "", "", "", ""}, 3},
      {"no directory after leaving by the exit row", {}, "", 6, {"", "", "", "", ""}, 1},
      {"a name without its story is not shown", {"story.002", "story.003"},
       Directory(3, {"Prvni", "Druhy", ""}), 0, {"", "Druhy", kUnnamed, "", ""}, 3},
      {"names are cut at 40", {"story.005"}, Directory(5, {"", "", "", "", long45}), 0,
       {"", "", "", "", long45.substr(0, 40)}, 5},
      {"names are taken whole, blanks and Czech letters too", {"story.001"},
       Directory(1, {"  \xA9\x87 {x}  "}), 0, {"  \xA9\x87 {x}  ", "", "", "", ""}, 1},
      {"upper-case names are found", {"STORY.004"}, Directory(4, {"", "", "", "Ctvrty"}), 0,
       {"", "", "", "Ctvrty", ""}, 4, "STORIES.DIR"},
      {"a short directory", {"story.001", "story.002"}, "2\r\nJen jeden\r\n", 0,
       {"Jen jeden", kUnnamed, "", "", ""}, 2},
      {"row 0 becomes 1", {"story.001"}, Directory(0, {}), 4, {kUnnamed, "", "", "", ""}, 1},
      {"row 6 becomes 1", {}, Directory(6, {}), 4, {"", "", "", "", ""}, 1},
      {"row 300 becomes 1", {}, Directory(300, {}), 4, {"", "", "", "", ""}, 1},
      {"row -3 becomes 1", {}, Directory(-3, {}), 4, {"", "", "", "", ""}, 1},
      {"blanks around the row", {}, "  2  \r\n\r\n\r\n\r\n\r\n\r\n", 4, {"", "", "", "", ""}, 2},
      {"a story.006 changes nothing", {"story.006"}, "", 0, {"", "", "", "", ""}, 1},
  };
  for (const auto& c : cases) {
    testing_support::FixtureGameDir game;
    for (const auto& f : c.files) game.Write(f, StoryOf(SampleWorld()));
    if (!c.directory.empty()) game.Write(c.dirName, c.directory);
    EXPECT_EQ(OnStoryScreen("",
                            [&](Host&) {
                              Stories.CursorRow = c.previousRow;
                              stories::OpenLoadSaveScreen(stories::kLoadScreen);
                              EXPECT_EQ(Stories.DirectoryPresent, !c.directory.empty()) << c.name;
                              for (int s = 1; s <= 5; ++s)
                                EXPECT_EQ(Stories.SlotNames[size_t(s)], c.names[size_t(s - 1)]) << c.name << " slot " << s;
                              EXPECT_EQ(Stories.SlotNames[6], "EXIT!") << c.name;
                              EXPECT_EQ(Stories.CursorRow, c.row) << c.name;
                            }),
              0)
        << c.name;
  }
}

// ---- the screen ----

// What a row of the open screen shows, read from the picture.
struct RowLook {
  // Found by looking for colour 7 well inside the cell. The lit edge at the cell's top left also
  // has that colour, so the scanned area starts some pixels further in.
  bool label = false;      // engraved figure on the cell face
  int boxColour = -1;      // the name box's outline
  bool name = false;       // text inside the name box
};

RowLook LookAtRow(int row) {
  // Rows are 50 pixels apart and all coordinates here are those of row 1 plus y0. Row 3, for
  // example, has y0 = 100 and its cell begins at y 200.
  const int y0 = 50 * (row - 1);
  RowLook look;
  for (int y = y0 + 106; y <= y0 + 140; ++y)
    for (int x = 160; x <= 186; ++x)
      if (graph::getpixel(x, y) == 7) look.label = true;
  // One point on the left side of the outline is enough for its colour. The loop below stays
  // strictly inside the box, whose row 1 outline runs from (250, 113) to (490, 133), so the
  // outline is not mistaken for text.
  look.boxColour = graph::getpixel(250, y0 + 113);
  for (int y = y0 + 114; y <= y0 + 132; ++y)
    for (int x = 251; x <= 489; ++x)
      if (graph::getpixel(x, y) != 0) look.name = true;
  return look;
}

TEST(LoadSaveScreen, OpensAHatchedPanelWithSixRowsAtOnce) {
  testing_support::FixtureGameDir game;
  game.Write("story.002", StoryOf(SampleWorld()));
  EXPECT_EQ(OnStoryScreen("",
                          [&](Host& host) {
                            graph::setfillstyle(graph::kSolidFill, 5);
                            graph::bar(0, 0, 639, 479);
                            const uint32_t start = host.Millis();
                            stories::OpenLoadSaveScreen(stories::kLoadScreen);
                            EXPECT_EQ(host.Millis(), start);  // no pause while it opens
                            EXPECT_TRUE(host.PointerShown());
                            // The panel covers x 100..540, y 39..440 in hatch colours; the
                            // menu stays visible around it.
                            for (int x = 100; x <= 540; ++x) {
                              EXPECT_LE(graph::getpixel(x, 39), 1) << x;
                              EXPECT_LE(graph::getpixel(x, 440), 1) << x;
                              EXPECT_EQ(graph::getpixel(x, 38), 5) << x;
                              EXPECT_EQ(graph::getpixel(x, 441), 5) << x;
                            }
                            for (int y = 39; y <= 440; ++y) {
                              EXPECT_EQ(graph::getpixel(99, y), 5) << y;
                              EXPECT_EQ(graph::getpixel(541, y), 5) << y;
                            }
                            std::set<int> hatch;  // the hatch's lines on black
                            for (int x = 100; x <= 540; ++x) hatch.insert(graph::getpixel(x, 60));
                            EXPECT_EQ(hatch, (std::set<int>{0, 1}));
                            // Every row's cell is raised: black outline, grey face, lit top left.
                            for (int row = 1; row <= 6; ++row) {
                              const int y0 = 50 * (row - 1);
                              EXPECT_EQ(graph::getpixel(150, y0 + 100), 0) << row;
                              EXPECT_EQ(graph::getpixel(196, y0 + 146), 0) << row;
                              EXPECT_EQ(graph::getpixel(151, y0 + 101), 7) << row;
                              EXPECT_EQ(graph::getpixel(195, y0 + 145), 0) << row;
                              EXPECT_EQ(graph::getpixel(155, y0 + 140), 8) << row;
                            }
                            // Only the present slot and the exit row have a label and a name.
                            for (int row = 1; row <= 6; ++row) {
                              const RowLook look = LookAtRow(row);
                              const bool shown = row == 2 || row == 6;
                              EXPECT_EQ(look.label, shown) << row;
                              EXPECT_EQ(look.name, shown) << row;
                              EXPECT_EQ(look.boxColour, row == 6 ? 14 : 3) << row;
                            }
                            // The title in colour 11.
                            int titlePixels = 0;
                            for (int y = 55; y <= 85; ++y)
                              for (int x = 270; x <= 370; ++x) titlePixels += graph::getpixel(x, y) == 11;
                            EXPECT_GT(titlePixels, 20);
                          }),
            0);
}

TEST(LoadSaveScreen, TheTitleNamesTheMode) {
  testing_support::FixtureGameDir game;
  std::vector<uint8_t> titles[2];
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(OnStoryScreen("", [&](Host&) {
      stories::OpenLoadSaveScreen(i == 0 ? stories::kLoadScreen : stories::kSaveScreen);
      for (int y = 55; y <= 85; ++y)
        for (int x = 270; x <= 370; ++x) titles[i].push_back(uint8_t(graph::getpixel(x, y)));
    }), 0);
  }
  EXPECT_NE(titles[0], titles[1]);
}

// Five stories whose hero stands at (slot, 1), so the hero tells which one was loaded.
void WriteFiveStories(const testing_support::FixtureGameDir& game) {
  for (int slot = 1; slot <= 5; ++slot)
    game.Write(stories::StoryFileName(slot), StoryOf(SampleWorld({uint8_t(slot), 1})));
  // The directory names all five slots and puts the cursor on row 1, which is the row that the key
  // scripts count from.
  game.Write("stories.dir", Directory(1, {"A", "B", "C", "D", "E"}));
}

TEST(LoadSaveScreen, KeysAndClicksPickTheRow) {
  struct Case {
    const char* name;
    std::string script;
    int loaded;  // the slot whose story was loaded; 0 when the screen was left by the exit row
  };
  const Case cases[] = {
      {"Space on the first row", "key space\n", 1},
      {"down", "key down\nkey space\n", 2},
      {"up from row 1 goes to the exit row, up again to slot 5", "key up up\nkey space\n", 5},
      {"down from the exit row goes to row 1", "key up down down\nkey space\n", 2},
      {"six times down comes round", "key down down down down down down\nkey space\n", 1},
      {"other keys do nothing", "key left right home pgdn enter esc tab a 1\nkey space\n", 1},
      {"up to the exit row and Space leaves", "key up\nkey space\n", 0},
      {"a click on a cell's left edge", "click 150 223\nwait 200\n", 3},
      {"a click on a cell's last column", "click 194 273\nwait 200\n", 4},
      {"a click on the exit row's cell leaves", "click 170 373\nwait 200\n", 0},
      {"a click right of the column does nothing", "click 195 273\nwait 200\nkey space\n", 1},
      {"a click left of the column does nothing", "click 149 273\nwait 200\nkey space\n", 1},
      {"a click on a name box does nothing", "click 372 273\nwait 200\nkey space\n", 1},
      {"a click on a cell's outline does nothing", "click 170 246\nwait 200\nkey space\n", 1},
      {"a key that comes with a click replaces it", "click 170 273\nkey down\nkey space\n", 5},
  };
  for (const auto& c : cases) {
    testing_support::FixtureGameDir game;
    WriteFiveStories(game);
    bool result = false;
    const int code = OnStoryScreen(c.script, [&](Host&) {
      World = WorldState{};
      World.Hero = {9, 9};
      result = stories::ShowLoadSaveScreen(stories::kLoadScreen);
    });
    EXPECT_EQ(code, 0) << c.name;
    EXPECT_EQ(result, c.loaded != 0) << c.name;
    if (c.loaded) {
      EXPECT_EQ(World.Hero, (world::Place{uint8_t(c.loaded), 1})) << c.name;
      EXPECT_EQ(game.Read("stories.dir"), Directory(c.loaded, {"A", "B", "C", "D", "E"})) << c.name;
    } else {
      EXPECT_EQ(World.Hero, (world::Place{9, 9})) << c.name;
      EXPECT_EQ(Stories.CursorRow, stories::kExitRow) << c.name;
    }
  }
}

TEST(LoadSaveScreen, WithoutStoriesLoadModeOnlyLeaves) {
  testing_support::FixtureGameDir game;
  bool result = true;
  EXPECT_EQ(OnStoryScreen("key space down space down space down space down space down space\n",
                          [&](Host& host) {
                            result = stories::ShowLoadSaveScreen(stories::kLoadScreen);
                            EXPECT_FALSE(host.PointerShown());  // hidden on leaving
                          }),
            0);
  EXPECT_FALSE(result);
  EXPECT_FALSE(Exists(game, "stories.dir"));
  EXPECT_FALSE(Exists(game, "story.001"));
}

TEST(LoadSaveScreen, TheCursorFlashesOnTheRowOfTheDirectory) {
  testing_support::FixtureGameDir game;
  game.Write("stories.dir", Directory(4, {}));
  // 10 ms in, the first flash shows the corner marks in white; then down twice and Space
  // leave by the exit row.
  EXPECT_EQ(OnStoryScreen("wait 10\nshot flash.png\nkey down down\nkey space\n",
                          [&](Host&) { EXPECT_FALSE(stories::ShowLoadSaveScreen(stories::kLoadScreen)); }),
            0);
  const auto shot = testing_support::ReadShot(game.File("flash.png"));
  ASSERT_TRUE(shot.ok);
  for (int row = 1; row <= 6; ++row) {
    const int y0 = 50 * (row - 1);
    const uint32_t mark = row == 4 ? 0xFFFFFFu : 0x000000u;
    for (auto [x, y] : {std::pair{150, 100}, {152, 100}, {150, 102}, {196, 100}, {194, 100}, {196, 146},
                        {196, 144}, {150, 146}, {152, 146}})
      EXPECT_EQ(shot.Pixel(x, y0 + y), mark) << row << ": " << x << ", " << y;
    EXPECT_EQ(shot.Pixel(153, y0 + 100), 0x000000u) << row;  // the outline beyond the marks
  }
}

// ---- saving and the name editor ----

TEST(NameEditor, TakesCodes22To122UpTo21AndBeepsOtherwise) {
  struct Case {
    const char* name;
    std::string story;      // story.001 before; "" none
    std::string directory;  // stories.dir before; "" none
    std::string keys;       // the editing, before Enter
    std::string typed;      // the name saved
    int beeps;
  };
  const std::string story = StoryOf(SampleWorld());
  const Case cases[] = {
      {"a name", "", "", "type Novy pribeh\n", "Novy pribeh", 0},
      {"the 22nd character beeps", "", "", "type ABCDEFGHIJKLMNOPQRSTUVWXY\n", "ABCDEFGHIJKLMNOPQRSTU", 4},
      {"Backspace on an empty name beeps", "", "", "key backspace\n", "", 1},
      {"Backspace deletes the last character", "", "", "type abc\nkey backspace backspace\ntype z\n", "az", 0},
      {"Escape and the arrows' second codes are characters", "", "", "key esc up left right down\n",
       "\x1bHKMP", 0},
      {"codes 123 and above and Tab are not", "", "", "key { ~ \xC5\x99 tab\ntype z\n", "z", 0},
      {"the present name is edited", story, Directory(1, {"Stary"}), "key backspace\ntype X\n", "StarX", 0},
      {"an unnamed story starts as <bezejmenny>", story, "", "type abcdefghijk\n", kUnnamed + "abcdefghi", 2},
      {"a long present name takes no more", story, Directory(1, {std::string(30, 'n')}), "type a\nkey backspace\n",
       std::string(29, 'n'), 1},
  };
  for (const auto& c : cases) {
    testing_support::FixtureGameDir game;
    if (!c.story.empty()) game.Write("story.001", c.story);
    if (!c.directory.empty()) game.Write("stories.dir", c.directory);
    int beeps = -1;
    bool result = false;
    const int code = OnStoryScreen("key space\n" + c.keys + "key enter\n", [&](Host& host) {
      World = SampleWorld({4, 4});
      result = stories::ShowLoadSaveScreen(stories::kSaveScreen);
      beeps = CountErrorBeeps(host);
    });
    EXPECT_EQ(code, 0) << c.name;
    EXPECT_TRUE(result) << c.name;
    EXPECT_EQ(Stories.SlotNames[1], c.typed) << c.name;
    EXPECT_EQ(game.Read("stories.dir"), Directory(1, {c.typed})) << c.name;
    EXPECT_EQ(game.Read("story.001"), StoryOf(SampleWorld({4, 4}))) << c.name;
    EXPECT_EQ(beeps, c.beeps) << c.name;
  }
}

TEST(NameEditor, DrawsTheNameBoxInBrightCyanWhileEditing) {
  testing_support::FixtureGameDir game;
  EXPECT_EQ(OnStoryScreen("key down\nkey space\ntype MMMM\nshot edit.png\nkey enter\n",
                          [&](Host&) { EXPECT_TRUE(stories::ShowLoadSaveScreen(stories::kSaveScreen)); }),
            0);
  const auto shot = testing_support::ReadShot(game.File("edit.png"));
  ASSERT_TRUE(shot.ok);
  const uint32_t brightCyan = 0x55FFFF, cyan = 0x00AAAA;
  EXPECT_EQ(shot.Pixel(250, 163), brightCyan);  // row 2's box
  EXPECT_EQ(shot.Pixel(490, 183), brightCyan);
  EXPECT_EQ(shot.Pixel(250, 113), cyan);        // row 1's box is not edited
  int namePixels = 0;
  for (int y = 164; y <= 182; ++y)
    for (int x = 251; x <= 489; ++x) namePixels += shot.Pixel(x, y) == brightCyan;
  EXPECT_GT(namePixels, 20);
}

TEST(SaveMode, AnAbsentSlotSavedWithoutANameIsUnnamedNextTime) {
  testing_support::FixtureGameDir game;
  // Slot 1 lists a name but has no story; slot 2 has both. Save into slot 3 with Enter at once.
  game.Write("story.002", StoryOf(SampleWorld()));
  game.Write("stories.dir", Directory(2, {"Duch", "Druhy"}));
  EXPECT_EQ(OnStoryScreen("key down\nkey space\nkey enter\n",
                          [&](Host&) {
                            World = SampleWorld({7, 7});
                            EXPECT_TRUE(stories::ShowLoadSaveScreen(stories::kSaveScreen));
                            EXPECT_TRUE(Stories.SlotPresent[3]);
                            // The row is drawn again as a present slot, with its label.
                            EXPECT_TRUE(LookAtRow(3).label);
                            EXPECT_EQ(LookAtRow(3).boxColour, 3);
                            // The next visit.
                            stories::ProbeStorySlots();
                            stories::NameStorySlots();
                            EXPECT_EQ(Stories.SlotNames[3], kUnnamed);
                            EXPECT_EQ(Stories.SlotNames[1], "");
                          }),
            0);
  EXPECT_EQ(game.Read("story.003"), StoryOf(SampleWorld({7, 7})));
  EXPECT_EQ(game.Read("stories.dir"), Directory(3, {"", "Druhy", ""}));
  EXPECT_TRUE(NewFilesIn(game.Dir().path()).empty());
}

TEST(SaveMode, LeavingByTheExitRowWritesNothing) {
  testing_support::FixtureGameDir game;
  game.Write("stories.dir", Directory(1, {"A"}));
  bool result = true;
  EXPECT_EQ(OnStoryScreen("key up\nkey space\n",
                          [&](Host&) { result = stories::ShowLoadSaveScreen(stories::kSaveScreen); }),
            0);
  EXPECT_FALSE(result);
  EXPECT_EQ(game.Read("stories.dir"), Directory(1, {"A"}));
  EXPECT_FALSE(Exists(game, "story.001"));
}

// ---- writes that fail half way: the previous files stay whole ----

// korvex as a real process whose files may grow to limitKb KB at most: a write beyond
// fails with "file too large" instead of killing it. Its output goes through a pipe, which
// the limit does not touch, and ends with the line "exit=N".
testing_support::ProgramRun RunKorvexWithFileLimit(const std::string& folder, int limitKb) {
  // A folder of its own for the output, so that the game folder holds nothing but the game's files
  // when the test looks for leftovers.
  testing_support::TempDir capture;
  // bash is named because its ulimit -f counts in units of 1024 bytes, while other shells may
  // count differently. The ignored XFSZ signal is inherited by the program, so a write past the
  // limit returns an error. cat stands outside the limited shell and can store the output even
  // when the limit is 0. The folder is put in single quotes, so its path must not contain one.
  const std::string command = "cd '" + folder + "' && { bash -c 'ulimit -f " + std::to_string(limitKb) +
                              "; trap \"\" XFSZ; \"$0\" --headless --input input.txt; echo \"exit=$?\"' '" +
                              MORVANE_BIN_DIR + "/korvex' 2>/dev/null </dev/null; } | cat >'" +
                              capture.File("out") + "'";
  testing_support::ProgramRun run;
  // The pipeline's status is that of cat, not of korvex, which is why the program's own code has
  // to be printed as text.
  if (std::system(command.c_str()) != 0) return run;
  run.out = capture.Read("out");
  // Searches from the end, because the shell adds its line after everything the program has
  // printed.
  const size_t at = run.out.rfind("exit=");
  if (at != std::string::npos) run.exitCode = std::stoi(run.out.substr(at + 5));
  return run;
}

// Both cases must end with error 101, leave both old files byte for byte as they were and leave no
// unfinished .new file behind. This holds only if the old file is not touched until the new one is
// completely written.
TEST(FailedWrite, LeavesThePreviousStoryAndDirectoryWhole) {
  struct Case {
    const char* name;
    int limitKb;
    std::string script;  // from the menu
  };
  const Case cases[] = {
      // The story file stops after 1024 of its 1124 bytes.
      {"saving: the story file", 1, "key right right space\nwait 300\nkey space\ntype Novy\nkey enter\nwait 300\n"},
      // The load succeeds; writing the directory fails at its first byte.
      {"loading: the story directory", 0, "key right space\nwait 300\nkey space\nwait 300\n"},
  };
  const std::string oldStory = StoryOf(SampleWorld());
  // The second name has no story, so a directory that was written again would have a blank line
  // there. The comparison below would therefore notice even a rewrite that succeeded.
  const std::string oldDirectory = Directory(1, {"Stary pribeh", "Duch"});
  for (const auto& c : cases) {
    testing_support::FixtureGameDir game;
    game.Write("story.001", oldStory);
    game.Write("stories.dir", oldDirectory);
    // Written by the test itself, which runs without the limit; only korvex and its shell are held
    // to it.
    game.Write("input.txt", kToMenu + c.script);
    const auto run = RunKorvexWithFileLimit(game.Dir().path(), c.limitKb);
    EXPECT_EQ(run.exitCode, 101) << c.name << "\n" << run.out;
    EXPECT_NE(run.out.find("Runtime error 101"), std::string::npos) << c.name << "\n" << run.out;
    // Compared inside EXPECT_TRUE so that a failure prints the short message instead of 1124 bytes
    // of binary data.
    EXPECT_TRUE(game.Read("story.001") == oldStory) << c.name << ": the old story changed";
    EXPECT_EQ(game.Read("stories.dir"), oldDirectory) << c.name;
    EXPECT_TRUE(NewFilesIn(game.Dir().path()).empty()) << c.name;
  }
}

// ---- two programs in one folder ----

// The test host's machine, with a call made at its first pump: the moment the program
// first looks for input or pauses.
class HostThatCallsOnce final : public platform::Backend {
 public:
  std::function<void()> atFirstPump;
  bool VirtualClock() const override { return true; }
  uint64_t NowUs() override { return nowUs_; }
  void Idle(uint64_t us) override { nowUs_ += us; }
  void Pump(platform::Machine&) override {
    if (auto call = std::exchange(atFirstPump, nullptr)) call();
  }
  void Present(platform::Machine&) override {}
  void Tone(uint32_t, uint64_t) override {}
  uint64_t FrameUs() const override { return 0; }

 private:
  uint64_t nowUs_ = 0;
};

// Program A opens its Load or Save screen and reads the story directory; then program B,
// a korvex of its own, saves slot 2 as "Beta"; then A saves or loads slot 1. The directory
// A writes keeps B's name: it was read again just before it was written.
TEST(TwoPrograms, ASaveOrLoadKeepsTheNameAnotherSavedMeanwhile) {
  struct Case {
    const char* name;
    stories::StoryScreenMode mode;
    std::string keysOfA;
  };
  const Case cases[] = {
      {"A saves slot 1", stories::kSaveScreen, "key space\ntype Alfa\nkey enter\n"},
      {"A loads slot 1", stories::kLoadScreen, "key space\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::FixtureGameDir game;
    if (c.mode == stories::kLoadScreen) {
      game.Write("story.001", StoryOf(SampleWorld()));
      game.Write("stories.dir", Directory(1, {"Alfa"}));
    }
    game.Write("b.txt", kToMenu + "key right right space\nwait 300\nkey down space\ntype Beta\nkey enter\nwait 300\n");
    testing_support::ProgramRun b;
    bool bRan = false;

    platform::ScriptError error;
    auto keys = platform::ParseScript(c.keysOfA, error);
    ASSERT_TRUE(keys);
    auto backend = std::make_unique<HostThatCallsOnce>();
    HostThatCallsOnce& hooks = *backend;
    platform::HostOptions options;
    options.headless = true;
    platform::Machine machine(std::move(backend), options);
    machine.SetScript(std::make_unique<platform::Script>(std::move(*keys), "A"));
    platform::SetTheHost(&machine);
    platform::dos::ResetLocation();
    int driver = 0, graphicsMode = 0;
    graph::initgraph(driver, graphicsMode, "");
    devices::MouseShow();
    core::Flow = core::FlowState{};
    Stories = stories::StoriesState{};
    stories::ResetExitRowName();
    World = SampleWorld({7, 7});
    hooks.atFirstPump = [&] {
      b = testing_support::RunBuiltProgram("korvex", {"--headless", "--input", "b.txt"}, game.Dir().path());
      bRan = true;
    };
    bool done = false;
    try {
      done = stories::ShowLoadSaveScreen(c.mode);
    } catch (const platform::ProgramEnd& end) {
      ADD_FAILURE() << "A ended with " << end.code;
    }
    platform::SetTheHost(nullptr);

    ASSERT_TRUE(bRan);
    EXPECT_EQ(b.exitCode, platform::kExitScriptUsedUp) << b.err;
    EXPECT_TRUE(done);
    EXPECT_TRUE(Exists(game, "story.002"));
    EXPECT_EQ(game.Read("stories.dir"), Directory(1, {"Alfa", "Beta"}));
    EXPECT_TRUE(NewFilesIn(game.Dir().path()).empty());
  }
}

// ---- whole runs of korvex ----

std::string ClickCell(int column, int row) {
  // Clicks inside a cell of the game's 50-pixel grid, counted from 1: ClickCell(3, 1) gives "click
  // 193 123" and ClickCell(1, 3) gives "click 93 223".
  return "click " + std::to_string(93 + 50 * (column - 1)) + " " + std::to_string(123 + 50 * (row - 1)) +
         "\nwait 300\n";
}
const std::string kEastArm = "click 345 50\nwait 300\n";
const std::string kNorthArm = "click 317 20\nwait 300\n";
// These three are input scripts, unlike core::kMenuLoad and core::kMenuSave, which are passed to
// the Load/Save screen as its mode. They start from the running game: Escape opens the menu, and
// the number of rights chooses the entry, one for Load, two for Save, three for a restart.
const std::string kMenuSave = "key esc\nwait 300\nkey right right space\nwait 300\n";
const std::string kMenuLoad = "key esc\nwait 300\nkey right space\nwait 300\n";
const std::string kMenuRestart = "key esc\nwait 300\nkey right right right space\nwait 300\n";

// Runs the game inside the test process, so World and core::Flow can be examined afterwards. Such
// a run stops when its script has no more input, hence the expected code kExitScriptUsedUp instead
// of 0.
int RunKorvexInProcess(const std::string& script) {
  return testing_support::RunHeadless(script, [](Host&) { core::RunKorvex(); });
}

TEST(KorvexStories, SaveRestartLoseAndLoadBringsTheStoryBack) {
  testing_support::FixtureGameDir game;
  const std::string script = "key esc\nwait 500\n" +               // past the title
                             kEastArm + ClickCell(3, 1) + ClickCell(1, 3) +  // the smithy's key
                             kMenuSave + "key space\ntype Kovarna\nkey enter\nwait 300\n" +
                             kMenuRestart +                          // a new game on the square
                             kNorthArm + ClickCell(8, 1) + ClickCell(1, 3) +  // the candle: lost
                             "wait 7000\n" +                         // the end box, then the menu
                             "key right space\nwait 300\nkey space\nwait 300\n" +  // Load slot 1
                             "key esc\nwait 300\nkey space\nwait 300\n";  // back to the game
  EXPECT_EQ(RunKorvexInProcess(script), platform::kExitScriptUsedUp);
  // The story file holds the world as it was saved, and the running game is that world:
  // the load set GameInProgress, so "Návrat do hry" started no new game.
  const std::string story = game.Read("story.001");
  ASSERT_EQ(story.size(), 1124u);
  EXPECT_EQ(StoryOf(World), story);
  EXPECT_EQ(World.Hero, fx::kSmithy);
  EXPECT_EQ(World.Inventory, (world::Slots{fx::kLantern, fx::kKey}));
  EXPECT_EQ(World.Cell(fx::kSmithy).slots[0], 0);
  EXPECT_FALSE(world::IsVisited(fx::kChurch));  // visited only in the lost game
  EXPECT_TRUE(board::Board.GameInProgress);
  EXPECT_EQ(game.Read("stories.dir"), Directory(1, {"Kovarna"}));
  EXPECT_EQ(world::MessageLine(21), "Na n\xA0hrobku je n\xA0pis '" + stories::TombstoneCode() + "'.");
}

// Unsaved progress is what a save would keep and no story file holds yet: a step or a
// taken item since the new game, the last save or the last load; a lost story has none.
TEST(KorvexStories, ProgressIsUnsavedFromAChangeUntilTheNextSaveOrLoad) {
  const std::string title = "key esc\nwait 500\n";
  const std::string save = kMenuSave + "key space\ntype A\nkey enter\nwait 300\n";
  const std::string load = kMenuLoad + "key space\nwait 300\n";
  const std::string lose = kNorthArm + ClickCell(8, 1) + ClickCell(1, 3) + "wait 7000\n";
  struct Case {
    const char* name;
    std::string script;
    bool unsaved;
  };
  const Case cases[] = {
      {"the title", "wait 100\n", false},
      {"a new game", title, false},
      {"a step", title + kEastArm, true},
      {"a taken item", title + kEastArm + ClickCell(3, 1) + ClickCell(1, 3), true},
      {"a step, then a save", title + kEastArm + save, false},
      {"a save, then a step", title + save + kEastArm, true},
      {"a save, a step, then a load", title + save + kEastArm + load, false},
      {"a step, then a restart", title + kEastArm + kMenuRestart, false},
      {"a lost story", title + lose, false},
  };
  for (const auto& c : cases) {
    testing_support::FixtureGameDir game;
    EXPECT_EQ(RunKorvexInProcess(c.script), platform::kExitScriptUsedUp) << c.name;
    EXPECT_EQ(stories::StoryUnsaved(), c.unsaved) << c.name;
  }
}

TEST(KorvexStories, ADamagedStoryLoadsSafely) {
  testing_support::FixtureGameDir game;
  // The hero off the map, unknown items carried and lying at the start place, whose exits
  // byte has every bit set.
  auto bytes = stories::EncodeStory(SampleWorld());
  bytes[1] = 200;
  bytes[2] = 255;
  const size_t start = 21 + (5 - 1) * 110 + (8 - 1) * 11;
  bytes[start] = 0xFF;
  bytes[start + 1] = 153;
  bytes[start + 2] = 255;
  bytes[1121] = 0;
  bytes[1122] = 200;
  bytes[1123] = stories::StoryCheckValue(bytes.data());
  game.Write("story.001", Text(bytes));
  // Load, use the unknown items in commands, walk east through the exit the byte's low
  // bits open.
  const std::string script = "key esc\nwait 500\n" + kMenuLoad + "key space\nwait 300\n" +
                             ClickCell(2, 1) + ClickCell(2, 2) +  // examine item 200
                             ClickCell(3, 1) + ClickCell(2, 3) +  // take item 153
                             ClickCell(4, 1) + ClickCell(3, 2) +  // put down item 255
                             kEastArm;
  EXPECT_EQ(RunKorvexInProcess(script), platform::kExitScriptUsedUp);
  EXPECT_EQ(World.Hero, (world::Place{6, 8}));
  EXPECT_EQ(World.Cell({5, 8}).exits, 79);
  EXPECT_EQ(World.Inventory[1], 200);
  EXPECT_EQ(World.Cell({5, 8}).slots[0], 153);
  EXPECT_TRUE(board::Board.GameInProgress);
}

TEST(KorvexStories, TheRealProgramEndsOnAFailedCheck) {
  testing_support::FixtureGameDir game;
  std::string story = StoryOf(SampleWorld());
  // Flipping the lowest bit gives a different value for any byte, so the check fails whatever the
  // sample world adds up to.
  story[1123] = char(story[1123] ^ 1);
  game.Write("story.001", story);
  game.Write("input.txt", kToMenu + "key right space\nwait 300\nkey space\nwait 300\n");
  const auto run = testing_support::RunBuiltProgram("korvex", {"--headless", "--input", "input.txt"},
                                                    game.Dir().path());
  // A failed check ends the program with 0, so the exit code alone cannot show that the story was
  // refused. The message compared below does.
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string last = "Chyba v souboru 'storyX.gdt'!\n";
  // Stops the test before the subtraction in the next line, which would wrap round if the output
  // were shorter than the message.
  ASSERT_GE(run.out.size(), last.size()) << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - last.size()), last) << run.out;
}

}  // namespace
