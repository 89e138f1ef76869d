// Loading the fixture game's data files: the tables, the line and block rules, the numbered
// errors, the message lookups, the location picture's cache and the bad-input cases that
// must stay inside their tables (the sanitizer build catches any access outside them).
#include "engine/world/game_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/graph.h"
#include "common/packed_image.h"
#include "engine/world/scramble.h"
#include "platform/codepage.h"
#include "platform/program.h"
#include "tests/support/fixture_game.h"
#include "tests/support/headless.h"

namespace world {
namespace {

using testing_support::FixtureGameDir;
namespace fixture = testing_support::fixture;

// Fixture files hold text in the Kamenický code page, one byte per character, while this source is
// UTF-8. Expected strings must pass through here before they are compared, and lengths cut from
// them then count characters.
std::string K(const std::string& utf8) { return platform::Utf8ToKamenicky(utf8); }

// The exit code of body run on a headless host, and the console as it was when it ended.
struct Ended {
  int code = 0;
  std::string console;
};
// Runs body under RunHeadless and returns how it ended. The console is copied inside the catch
// because the host exists only during the callback. If body returns normally, console stays empty,
// so tests look at it only after an expected error.
Ended RunGame(const std::function<void()>& body) {
  Ended run;
  run.code = testing_support::RunHeadless("", [&](platform::Host& host) {
    try {
      body();
    } catch (const platform::ProgramEnd&) {
      run.console = host.Text().DumpText();
      // Rethrown so that RunHeadless still sees the program end and can turn it into the exit
      // code. Swallowed here, a runtime error would look like a normal return.
      throw;
    }
  });
  return run;
}

std::vector<std::string> Numbered(const std::string& prefix, int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back(prefix + std::to_string(i));
  return lines;
}

// Builds a picture file of the right size with a header of the caller's choice: width - 1 and
// height - 1, low byte first. 299 is 0x012B, so it is stored as 2B 01. The zero bytes that follow
// are pixels of colour 0.
std::string Record(uint16_t widthMinus1, uint16_t heightMinus1) {
  std::string record(kLocationPictureSize, '\0');
  record[0] = char(widthMinus1);
  record[1] = char(widthMinus1 >> 8);
  record[2] = char(heightMinus1);
  record[3] = char(heightMinus1 >> 8);
  return record;
}

TEST(LoadGameData, FillsEveryTableOfTheFixture) {
  FixtureGameDir game;
  ASSERT_EQ(RunGame([] { LoadGameData(); }).code, 0);

  const std::string icons = game.Read(kItemIconsFile);
  for (int i = 1; i <= kIconCount; ++i) {
    ASSERT_TRUE(Data.ItemIcons[size_t(i)]) << i;
    // Icon numbers start at 1 and file positions at 0, so icon 1 is compared with the bytes at
    // offset 0 and icon 2 with those one image size further on.
    ASSERT_EQ(std::string(Data.ItemIcons[size_t(i)]->begin(), Data.ItemIcons[size_t(i)]->end()),
              icons.substr(size_t(i - 1) * kIconImageSize, kIconImageSize))
        << i;
  }
  EXPECT_EQ(ItemIcon(152), Data.ItemIcons[152].get());

  // The verb file has no line for verb 1. Its first line goes to entry 2, so entry 1 must stay
  // empty and the tenth verb comes from the ninth line.
  EXPECT_EQ(Data.VerbNames[1], "");
  EXPECT_EQ(Data.VerbNames[2], K("Prozkoumej"));
  EXPECT_EQ(Data.VerbNames[10], K("Použij s"));
  EXPECT_EQ(ItemName(fixture::kKey), K("klíč"));
  EXPECT_EQ(ItemName(fixture::kTowerDoor), K("dveře věže"));
  EXPECT_EQ(ItemName(150), K("věc č. 150"));
  EXPECT_EQ(MessageLine(14), K("Vzal jsi"));
  EXPECT_EQ(MessageLine(fixture::kMsgDoorOpens), K("Klíč zapadl do zámku a dveře věže se otevřely."));
  EXPECT_EQ(MessageLine(309), K("Propadl ses do hrobky."));
  EXPECT_TRUE(CanBeTaken(fixture::kKey));
  EXPECT_FALSE(CanBeTaken(fixture::kBench));
  EXPECT_EQ(PlaceName(fixture::kSquare), K("Náves"));
  EXPECT_EQ(PlaceName(fixture::kPath), K("Cesta k temnému lesu"));
  EXPECT_EQ(PlaceName({1, 1}), K("Pustina"));
  // The map is 10 by 10 and stored row by row from index 0, while places count from 1. The church
  // is at 4 * 10 + 6 = 46 and the smithy at 5 * 10 + 7 = 57.
  EXPECT_EQ(Data.PictureNumbers[(5 - 1) * 10 + (7 - 1)], 2);  // the church
  EXPECT_EQ(Data.PictureNumbers[(6 - 1) * 10 + (8 - 1)], 3);  // the smithy
  EXPECT_EQ(PairRule(fixture::kTowerDoor, fixture::kKey), 1);
  EXPECT_EQ(PairRule(fixture::kKey, fixture::kStone), 0);

  const std::string menu = game.Read(kMenuIconsFile), verbs = game.Read(kVerbIconsFile), cross = game.Read(kCrossFile);
  // The substr has no length and so runs to the end of the file. The comparison therefore also
  // shows that the sixth icon is the last thing in it. The verb and cross files are checked the
  // same way.
  EXPECT_EQ(std::string(Data.MenuIcons[5].begin(), Data.MenuIcons[5].end()), menu.substr(5 * kIconImageSize));
  EXPECT_EQ(std::string(Data.VerbIcons[9].begin(), Data.VerbIcons[9].end()), verbs.substr(9 * kIconImageSize));
  EXPECT_EQ(std::string(Data.CrossPictures[8].begin(), Data.CrossPictures[8].end()), cross.substr(8 * kCrossPictureSize));
  EXPECT_EQ(graph::PackedImageSize(Data.CrossPictures[0].data()).width, 30);
}

// The files are longer than the tables: 160 item lines for 150 items, and 450 message lines of
// which 401 are read. Surplus lines must be dropped without an error and without being written
// past a table's end.
TEST(LoadGameData, ReadsOnlyTheFirstLinesOfLongFiles) {
  FixtureGameDir game;
  game.Write(kItemNamesFile, EncodeScrambledLines(Numbered("item ", 160)));
  game.Write(kMessagesFile, EncodeScrambledLines(Numbered("message ", 450)));
  ASSERT_EQ(RunGame([] { LoadGameData(); }).code, 0);
  EXPECT_EQ(ItemName(150), "item 150");
  EXPECT_EQ(MessageLine(401), "message 401");
  EXPECT_EQ(MessageLine(402), "");
  EXPECT_EQ(MessageLine(500), "");
}

// Text files, the take flags and the pair table may be short: what is missing reads as empty or 0.
// Data is shared by both runs, so the second load has to clear what the first one left.
TEST(LoadGameData, ShortFilesLeaveTheRestEmpty) {
  FixtureGameDir game;
  ASSERT_EQ(RunGame([] { LoadGameData(); }).code, 0);  // a full load first: nothing may linger
  game.Write(kItemNamesFile, EncodeScrambledLines(Numbered("item ", 5)));
  game.Write(kMessagesFile, EncodeScrambledLines(Numbered("message ", 3)));
  // With verb 1 skipped, "Jedna" becomes verb 2 and "Dva" verb 3. Verb names are written as plain
  // text lines, whereas item, message and place names are scrambled.
  game.Write(kVerbNamesFile, EncodeTextLines({"Jedna", "Dva"}));
  // Names fill the map along the first row, so the third line belongs to {1, 3} and {1, 4} is the
  // first place without a name.
  game.Write(kPlaceNamesFile, EncodeScrambledLines({"A", "B", "C"}));
  game.Write(kTakeFlagsFile, "");
  game.Write(kPairTableFile, std::string(10, '\1'));
  ASSERT_EQ(RunGame([] { LoadGameData(); }).code, 0);

  EXPECT_EQ(ItemName(5), "item 5");
  EXPECT_EQ(ItemName(6), "");
  EXPECT_EQ(MessageLine(3), "message 3");
  EXPECT_EQ(MessageLine(14), "");
  EXPECT_EQ(Data.VerbNames[3], "Dva");
  for (int verb = 4; verb <= kVerbCount; ++verb) EXPECT_EQ(Data.VerbNames[size_t(verb)], "") << verb;
  EXPECT_EQ(PlaceName({1, 3}), "C");
  EXPECT_EQ(PlaceName({1, 4}), "");
  EXPECT_EQ(PlaceName({10, 10}), "");
  // A get.gdt of 0 bytes: no item can be taken.
  for (int item = 1; item <= kItemCount; ++item) ASSERT_FALSE(CanBeTaken(ItemId(item))) << item;
  EXPECT_EQ(PairRule(1, 2), 1);                                      // pair index 1..10 arrived
  EXPECT_EQ(PairRule(fixture::kKey, fixture::kTowerDoor), 0);        // index 56 did not
}

// Lines longer than their table entry are cut, not refused: verb names at 20 characters, place
// names at 35, item names and messages at 255. "Prozkoumej pozorně a" is exactly 20 characters.
TEST(LoadGameData, CutsLinesAtTheirCapacity) {
  FixtureGameDir game;
  const std::string longText(300, 'x'), place = "Velmi dlouhé jméno místa, které se nevejde";
  game.Write(kVerbNamesFile, EncodeTextLines({K("Prozkoumej pozorně a zblízka")}));
  game.Write(kItemNamesFile, EncodeScrambledLines({longText}));
  game.Write(kMessagesFile, EncodeScrambledLines({longText}));
  game.Write(kPlaceNamesFile, EncodeScrambledLines({K(place)}));
  ASSERT_EQ(RunGame([] { LoadGameData(); }).code, 0);
  EXPECT_EQ(Data.VerbNames[2], K("Prozkoumej pozorně a"));
  EXPECT_EQ(ItemName(1), longText.substr(0, 255));
  EXPECT_EQ(MessageLine(1), longText.substr(0, 255));
  // Cut as stored, then unscrambled: the first 35 characters of the plain name.
  EXPECT_EQ(PlaceName({1, 1}), K(place).substr(0, 35));
}

// Pins the order in which LoadGameData opens its files, since the message must name the first one
// it cannot find. Keep this list in step with the loader when a file is added or moved.
TEST(LoadGameData, EachFileInItsTurnEndsTheRunWhenMissing) {
  const char* order[] = {kItemIconsFile,      kVerbNamesFile, kItemNamesFile, kMessagesFile,
                         kTakeFlagsFile,      kPlaceNamesFile, kPictureNumbersFile, kMenuIconsFile,
                         kVerbIconsFile,      kPairTableFile, kCrossFile};
  const size_t count = std::size(order);
  // For k = 2 the icons and verb names are present, and everything from the item names on is gone.
  // An error naming a later file would mean that the loader opens them in another order.
  for (size_t k = 0; k < count; ++k) {
    FixtureGameDir game;
    for (size_t later = k; later < count; ++later) game.Remove(order[later]);  // the first missing is named
    const Ended run = RunGame([] { LoadGameData(); });
    EXPECT_EQ(run.code, 2) << order[k];
    EXPECT_NE(run.console.find(std::string("Runtime error 2: file not found (open \"") + order[k] + "\")"),
              std::string::npos)
        << run.console;
  }
}

// Picture, icon and map files are read as blocks of fixed size, so unlike the text files they may
// not be short. Even one missing byte ends the run with error 100 and the name of the file.
TEST(LoadGameData, ShortRecordAndBlockFilesEndTheRunWithError100) {
  struct Case {
    const char* file;
    size_t size;
    void (*load)();
  };
  // Sizes are just below what the loader needs: 151 icons where 152 are read, 99 picture numbers
  // for 100 places, and one byte less than the full block in the other cases.
  const Case cases[] = {
      {kItemIconsFile, 151 * kIconImageSize, LoadGameData},
      {kPictureNumbersFile, 99, LoadGameData},
      {kMenuIconsFile, 6 * kIconImageSize - 1, LoadGameData},
      {kVerbIconsFile, 10 * kIconImageSize - 1, LoadGameData},
      {kCrossFile, 9 * kCrossPictureSize - 1, LoadGameData},
      {kMapFile, kMapFileSize - 1, LoadWorldMap},
      {"hood_001.lim", kLocationPictureSize - 1, [] {
         // The order matters. The picture numbers must be loaded before the hero's place can
         // select hood_001.lim, and the buffer must exist before the picture is read into it.
         LoadGameData();
         AllocateLocationPicture();
         World.Hero = fixture::kSquare;
         ShowLocationPicture();
       }},
  };
  for (const Case& c : cases) {
    FixtureGameDir game;
    game.Write(c.file, game.Read(c.file).substr(0, c.size));
    const Ended run = RunGame(c.load);
    EXPECT_EQ(run.code, 100) << c.file;
    EXPECT_NE(run.console.find(std::string("Runtime error 100: disk read error (read \"") + c.file + "\")"),
              std::string::npos)
        << run.console;
  }
}

TEST(LoadWorldMap, MissingMapEndsTheRunWithError2) {
  FixtureGameDir game;
  game.Remove(kMapFile);
  EXPECT_EQ(RunGame([] { LoadWorldMap(); }).code, 2);
}

// ---- lookups ----

TEST(Lookups, MessagesWithoutALineAreEmpty) {
  FixtureGameDir game;
  ASSERT_EQ(RunGame([] { LoadGameData(); }).code, 0);
  // Numbers on both sides of the table's bounds: zero, negative, just past the fixture's last
  // line, the last entry 500, the first number beyond it, and a large 16-bit value. The lookup
  // must answer with an empty string and not index the table.
  for (int n : {0, -1, fixture::kMessageLines + 1, 401, 500, 501, 65535}) EXPECT_EQ(MessageLine(n), "") << n;
  EXPECT_EQ(MessageLine(25), "");  // an empty line of the file
}

// Messages can be replaced while the game runs. The new text may be much longer than the line it
// replaces, here 86 characters in place of a single dash, so storage must not be sized by what was
// loaded.
TEST(Lookups, TheTombstoneReplacesMessage21InFull) {
  FixtureGameDir game;
  ASSERT_EQ(RunGame([] { LoadGameData(); }).code, 0);
  EXPECT_EQ(MessageLine(21), "-");
  const std::string tombstone = K("Zde leží hrdina, který chtěl ruku princezny, a dostal jen kámen nad hlavou. 0110100101");
  SetMessageLine(21, tombstone);
  EXPECT_EQ(MessageLine(21), tombstone);
  // A shorter text after a longer one: nothing of the old tail may remain.
  SetMessageLine(21, "R.I.P.");
  EXPECT_EQ(MessageLine(21), "R.I.P.");
  SetMessageLine(480, std::string(300, 'y'));  // beyond the lines read, still a message number
  EXPECT_EQ(MessageLine(480), std::string(255, 'y'));
  // Writes to numbers outside 1..500 are ignored. The sanitizer build would catch a write beside
  // the table.
  SetMessageLine(0, "no");
  SetMessageLine(501, "no");
  EXPECT_EQ(MessageLine(501), "");
}

// Map slots are bytes and can hold numbers above the 150 named items. Loading must keep such bytes
// as they are, so it is the lookups that have to check the range.
TEST(Lookups, ItemNumbersBeyondTheTablesHaveNoNameIconOrTakeFlag) {
  testing_support::FixtureOptions options;
  options.extraItems = {{fixture::kSquare, 200}, {fixture::kSquare, 151}, {fixture::kSquare, 255}};
  FixtureGameDir game(options);
  ASSERT_EQ(RunGame([] {
              LoadGameData();
              LoadWorldMap();
            }).code,
            0);
  // The bytes are the story's data and are kept.
  EXPECT_EQ(World.Cell(fixture::kSquare).slots[2], 200);
  EXPECT_EQ(World.Cell(fixture::kSquare).slots[4], 255);
  // Covers 0, the first number past the items, the two numbers that have an icon but no name, the
  // first past the icon table, and the largest value of a byte.
  for (ItemId item : {ItemId(0), ItemId(151), ItemId(152), ItemId(153), ItemId(200), ItemId(255)}) {
    EXPECT_EQ(ItemName(item), "") << int(item);
    EXPECT_FALSE(CanBeTaken(item)) << int(item);
  }
  EXPECT_NE(ItemIcon(151), nullptr);  // the ending's icons
  EXPECT_NE(ItemIcon(152), nullptr);
  for (ItemId item : {ItemId(0), ItemId(153), ItemId(200), ItemId(255)}) EXPECT_EQ(ItemIcon(item), nullptr) << int(item);
  // Both coordinates need their own check. Flattened to an index, {5, 11} would give 4 * 10 + 10 =
  // 50, which is inside the table but belongs to {6, 1}.
  EXPECT_EQ(PlaceName({0, 5}), "");
  EXPECT_EQ(PlaceName({5, 11}), "");
}

TEST(Lookups, ReleaseItemDataFreesIconsAndNamesOnly) {
  FixtureGameDir game;
  ASSERT_EQ(RunGame([] { LoadGameData(); }).code, 0);
  ReleaseItemData();
  // Released icons must read as null, so that a caller who asks for one later gets no pointer to
  // freed memory.
  for (int i = 1; i <= kIconCount; ++i) ASSERT_EQ(ItemIcon(ItemId(i)), nullptr) << i;
  EXPECT_EQ(ItemName(fixture::kKey), "");
  EXPECT_EQ(MessageLine(14), K("Vzal jsi"));
  EXPECT_EQ(PlaceName(fixture::kSquare), K("Náves"));
}

// Loading keeps the known bits of an exits byte and drops the rest. 200 is 128 + 64 + 8 and
// becomes 72 without the 128; 50 is 32 + 16 + 2 and becomes 2.
TEST(LoadWorldMap, ExitsBytesOutsideTheValidValuesAreReadAsTheirBits) {
  testing_support::FixtureOptions options;
  options.exits = {{fixture::kSquare, 200}, {fixture::kChurch, 50}};
  FixtureGameDir game(options);
  ASSERT_EQ(RunGame([] { LoadWorldMap(); }).code, 0);
  EXPECT_EQ(World.Cell(fixture::kSquare).exits, 72);  // visited, west
  EXPECT_EQ(World.Cell(fixture::kChurch).exits, 2);
  World.Hero = fixture::kChurch;
  // MarkVisited works on the place where World.Hero stands and adds 64 to what is there: 2 becomes
  // 66, so the exits survive.
  MarkVisited();
  EXPECT_EQ(World.Cell(fixture::kChurch).exits, 66);
}

// ---- the location picture ----

class LocationPictureTest : public testing::Test {
 protected:
  static constexpr int kX = 221, kY = 251;
  // Differs from colour 0, which fills the made-up records, so a drawn pixel can be told from one
  // left alone.
  static constexpr uint8_t kBackground = 5;

  // Runs body in graphics mode with the screen filled with kBackground and a fresh buffer.
  static Ended OnScreen(const std::function<void()>& body) {
    // Goes through RunGame, so a runtime error inside body comes back as an exit code with the
    // console. The buffer is allocated anew in each run, so no picture from an earlier test is
    // held.
    return RunGame([&] {
      int driver = 0, mode = 0;
      graph::initgraph(driver, mode, "");
      graph::setfillstyle(graph::kSolidFill, kBackground);
      graph::bar(0, 0, graph::kMaxX, graph::kMaxY);
      AllocateLocationPicture();
      body();
    });
  }
  // Reads a pixel relative to the picture's top left corner. Negative offsets look at the screen
  // just outside it.
  static int Px(int dx, int dy) { return graph::getpixel(kX + dx, kY + dy); }
};

// The buffer holds one picture and its number. A place with the same number is drawn from it,
// while another number causes a read that replaces it. Deleting the file midway makes the
// difference visible.
TEST_F(LocationPictureTest, DrawnAtItsCornerAndHeldByNumber) {
  FixtureGameDir game;
  const Ended run = OnScreen([&] {
    LoadGameData();
    World.Hero = fixture::kSquare;  // picture 1
    ShowLocationPicture();
    EXPECT_EQ(Px(2, 2), fixture::PictureSkyColour(1));
    // The last pixel of a 195 by 96 picture. The next three checks look one pixel right of it,
    // below it and left of it.
    EXPECT_EQ(Px(194, 95), 2);  // the green
    EXPECT_EQ(Px(195, 0), kBackground);
    EXPECT_EQ(Px(0, 96), kBackground);
    EXPECT_EQ(Px(-1, 0), kBackground);

    // The well shares picture 1: it is drawn from the buffer without opening a file.
    game.Remove("hood_001.lim");
    // Wipes the first drawing, so the sky colour found below can only come from the second call.
    graph::bar(0, 0, graph::kMaxX, graph::kMaxY);
    World.Hero = fixture::kWell;
    ShowLocationPicture();
    EXPECT_EQ(Px(2, 2), fixture::PictureSkyColour(1));

    World.Hero = fixture::kChurch;  // picture 2 is read
    ShowLocationPicture();
    EXPECT_EQ(Px(2, 2), fixture::PictureSkyColour(2));

    World.Hero = fixture::kPath;  // back to picture 1, which must be read again
    ShowLocationPicture();
  });
  // The missing file ends the run at the last call, which shows that picture 2 had taken the place
  // of picture 1 in the buffer.
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.console.find("hood_001.lim"), std::string::npos) << run.console;
}

// Comparing numbers alone would take picture 0 as already held and draw an empty buffer. The
// missing file reveals whether a read was tried.
TEST_F(LocationPictureTest, TheFirstShowReadsEvenPictureZero) {
  FixtureGameDir game;
  game.Remove("hood_000.lim");
  const Ended run = OnScreen([] {
    LoadGameData();
    World.Hero = {1, 1};  // picture 0, the number a fresh buffer starts with
    ShowLocationPicture();
  });
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.console.find("hood_000.lim"), std::string::npos) << run.console;
}

TEST_F(LocationPictureTest, HeadersLargerThanTheRecordDrawOnlyWhatItHolds) {
  struct Case {
    uint16_t widthMinus1, heightMinus1;
    int width, rows;  // what is drawn; 0 rows: nothing
  };
  // A row takes four planes of (width + 7) / 8 bytes, and the record has 9600 bytes for rows.
  // Width 195 needs 4 * 25 = 100 bytes, so 96 rows fit; width 400 needs 200, so 48 fit; width
  // 65536 needs 32768, more than the record has.
  const Case cases[] = {
      {194, 95, 195, 96},     // a true header
      {194, 199, 195, 96},    // twice the rows the record holds
      {194, 65535, 195, 96},
      {299, 95, 300, 63},     // wider rows: 152 bytes each, 63 fit
      {399, 95, 400, 48},
      {499, 0, 500, 0},       // one row, but past the right edge: putimage draws nothing
      {65535, 65535, 0, 0},   // not one row fits
  };
  for (const Case& c : cases) {
    FixtureGameDir game;
    game.Write("hood_001.lim", Record(c.widthMinus1, c.heightMinus1));  // all pixels colour 0
    const Ended run = OnScreen([&] {
      LoadGameData();
      World.Hero = fixture::kSquare;
      ShowLocationPicture();
      if (c.rows > 0) {
        EXPECT_EQ(Px(0, 0), 0) << c.widthMinus1 << "x" << c.heightMinus1;
        EXPECT_EQ(Px(c.width - 1, c.rows - 1), 0) << c.widthMinus1 << "x" << c.heightMinus1;
        EXPECT_EQ(Px(c.width, 0), kBackground) << c.widthMinus1 << "x" << c.heightMinus1;
      }
      // The first row below the drawn part. When rows is 0 this is the picture's own corner, so
      // the same check shows that nothing was drawn.
      EXPECT_EQ(Px(0, c.rows), kBackground) << c.widthMinus1 << "x" << c.heightMinus1;
      // Shown again from the buffer: the held copy was not changed by the cut.
      ShowLocationPicture();
      EXPECT_EQ(Px(0, c.rows), kBackground) << c.widthMinus1 << "x" << c.heightMinus1;
      // The picture starts at byte 1 of the buffer. Its header must still give the file's height,
      // for example 65536, because the cut applies to the drawing and not to the held copy.
      EXPECT_EQ(graph::PackedImageSize(Data.LocationPicture->data() + 1).height, c.heightMinus1 + 1);
    });
    EXPECT_EQ(run.code, 0);
  }
}

}  // namespace
}  // namespace world
