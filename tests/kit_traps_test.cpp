// The traps an author falls into, each named at the author's own file and line: the
// engine's deadly places and special numbers, messages the engine needs without text,
// pictures of the wrong size, exits off the map, TOML and code-page slips; every error
// of a source in one run, and nothing more for what only follows from an earlier one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "kit/source/build.h"
#include "kit/source/files.h"
#include "kit/source/unpack.h"
#include "platform/png.h"
#include "tests/support/fixture_game.h"
#include "tests/support/headless.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The fixture game unpacked: a source every case starts from afresh.
class KitTraps : public ::testing::Test {
 public:
  // Besides gtest's own call before a test, some tests call this again to undo their edits. It
  // writes the fixture's files over those in dir but deletes nothing, so a file that a case adds
  // under a new name would stay for the cases after it.
  void SetUp() override {
    TempDir disk;
    testing_support::WriteFixtureGame(disk.path());
    for (const auto& f : kit::UnpackDisk(kit::ReadFolder(disk.path())).files) {
      // A stream does not make missing folders, so the ones a name such as art/items/icon002.png
      // needs are made first; a folder already there is no error.
      fs::create_directories(fs::path(dir.File(f.name)).parent_path());
      // Binary, so that pictures and line ends reach the disk byte for byte. The unnamed stream
      // closes at the end of the statement, before anything reads the file.
      std::ofstream(dir.File(f.name), std::ios::binary) << f.bytes;
    }
  }
  // Changes the first occurrence only, so from must hold enough text to hit the intended table. A
  // text that is not found fails the test, but the ASSERT returns from this helper alone: the
  // caller runs on with the file unchanged.
  void Replace(const std::string& name, const std::string& from, const std::string& to) {
    std::string text = dir.Read(name);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << name << ": " << from;
    text.replace(at, from.size(), to);
    dir.Write(name, text);
  }
  // A picture of one colour (black, in every palette) of the given size.
  void Picture(const std::string& name, int width, int height) {
    // Three bytes of zero per pixel: 200 x 96 takes 57600 bytes. The file replaces a picture the
    // source already names, so the TOML files need no edit.
    ASSERT_TRUE(
        platform::WritePngRgb(dir.File(name), width, height, std::vector<uint8_t>(size_t(width * height * 3), 0)));
  }
  // Builds in memory through the library and drops the game, keeping what was found. Tests that
  // need exit codes, output streams or written files run morvane-kit instead.
  kit::Diagnostics Build() {
    kit::Diagnostics found;
    kit::BuildGame(dir.path(), {}, found);
    return found;
  }
  // The whole list as text, for failure messages: when an expected diagnostic is missing, the log
  // shows what was said in its place.
  static std::string Lines(const kit::Diagnostics& found) {
    std::string out;
    for (const auto& d : found.All()) out += d.Line() + "\n";
    return out;
  }
  // gtest makes a new fixture object for each test, so tests do not share this folder; the cases
  // within one test do.
  TempDir dir;
};

TEST_F(KitTraps, EachMistakeIsNamedWithItsMessageAtTheAuthorsLine) {
  struct Case {
    const char* name;
    // Takes the fixture as an argument, so the lambdas need no capture. They call its helpers
    // through a KitTraps reference from a class derived from it, which C++ would refuse if the
    // helpers were protected; hence they are public.
    std::function<void(KitTraps&)> mistake;
    const char* file;
    // A line of 0 is not checked either, as for tables far down a file whose line the case does
    // not pin.
    int line, column;  // column 0: any
    bool error;
    const char* id;
    const char* message;  // the whole message
    // Compared in every case: an empty text here means that the diagnostic must carry no hint.
    const char* hint;
  };
  const Case cases[] = {
      {"a place on a deadly cell, not said to be meant",
       [](KitTraps& t) { t.Replace("places.toml", "at = [4, 10]\ndeadly = true\n", "at = [4, 10]\n"); }, "places.toml",
       209, 0, false, "deadly-place",
       "place 'pustina_38' is at (4, 10), a deadly place: a command there ends the story with message 309",
       "say deadly = true in its table if that is meant"},
      {"a deadly place with an item",
       [](KitTraps& t) { t.Replace("places.toml", "at = [10, 1]\ndeadly = true\n", "at = [10, 1]\n"); }, "places.toml",
       0, 0, false, "deadly-place",
       "place 'pustina_84' is at (10, 1), a deadly place: a command there while item 15 lies in its first slot ends "
       "the story "
       "with message 306",
       "say deadly = true in its table if that is meant"},
      {"deadly = true where nothing is deadly",
       [](KitTraps& t) { t.Replace("places.toml", "at = [1, 1]\n", "at = [1, 1]\ndeadly = true\n"); }, "places.toml",
       12, 10, true, "source",
       "place 'pustina' at (1, 1) cannot be deadly: the deadly places are (10, 1), (4, 10), (7, 10) and (10, 7)", ""},
      {"a special number given by the author",
       [](KitTraps& t) { t.Replace("items.toml", "number = 13\nspecial = true\n", "number = 13\n"); }, "items.toml", 0,
       10, false, "special-number",
       "item 'vec_c_13' has the number 13, which the engine gives a meaning: items 13 and 98 used together carry the "
       "hero to row 2",
       "say special = true in its table if that is meant"},
      {"the spell book's number",
       [](KitTraps& t) { t.Replace("items.toml", "number = 5\nspecial = true\n", "number = 5\n"); }, "items.toml", 27,
       10, false, "special-number",
       "item 'kniha_kouzel' has the number 5, which the engine gives a meaning: the spell book: the learn verb on it "
       "teaches the "
       "spells",
       "say special = true in its table if that is meant"},
      {"special = true on an ordinary number",
       [](KitTraps& t) { t.Replace("items.toml", "number = 14\n", "number = 14\nspecial = true\n"); }, "items.toml", 0,
       11, true, "source",
       "item 'vec_c_14' has the number 14, which has no meaning to the engine; its special numbers are 5, 9, 13, 15, "
       "20, 21, 83, "
       "90 and 98",
       ""},
      {"a rule's message without text",
       [](KitTraps& t) { t.Replace("messages.txt", "36: Svíčka chytla a oheň se rozběhl po lavicích.", "36:"); },
       "rules.toml", 21, 11, true, "message-missing", "the rule shows message 36, which has no text in messages.txt",
       ""},
      {"an ending's end box without text",
       [](KitTraps& t) { t.Replace("messages.txt", "302: Kostel lehl popelem a ty s ním.", ""); }, "rules.toml", 22, 10,
       true, "message-missing", "the ending's end box shows message 302, which has no text in messages.txt", ""},
      {"a location picture too large", [](KitTraps& t) { t.Picture("art/places/hood_001.png", 200, 96); },
       "places.toml", 6, 36, true, "picture-size",
       "the picture 'art/places/hood_001.png' is 200 x 96 pixels; location pictures are 195 x 96", ""},
      {"a logo too large", [](KitTraps& t) { t.Picture("art/logo.png", 192, 70); }, "screens.toml", 16, 8, true,
       "picture-size", "the picture 'art/logo.png' is 192 x 70 pixels; the logo is 192 x 68", ""},
      {"an icon too large", [](KitTraps& t) { t.Picture("art/items/icon002.png", 42, 41); }, "items.toml", 0, 8, true,
       "picture-size", "the picture 'art/items/icon002.png' is 42 x 41 pixels; icons are 41 x 41", ""},
      {"an exit off the map",
       [](KitTraps& t) {
         // The eight characters of "exits = " put the opening bracket at column 9, so this error
         // is told at the list. A misspelt direction is told at its own string, one column on, as
         // a later test expects.
         t.Replace("places.toml", "at = [1, 1]\nname = \"Pustina\"\nexits = []",
                   "at = [1, 1]\nname = \"Pustina\"\nexits = [\"north\"]");
       },
       "places.toml", 13, 9, true, "exit-off-map", "place 'pustina' at (1, 1) has an exit north off the map", ""},
      {"an en dash", [](KitTraps& t) { t.Replace("messages.txt", "30: Stará dřevěná", "30: Stará – dřevěná"); },
       "messages.txt", 19, 11, true, "code-page", "the character '– U+2013' is not in the Kamenický code page",
       "write - instead"},
      {"an ellipsis", [](KitTraps& t) { t.Replace("messages.txt", "30: Stará", "30: Stará…"); }, "messages.txt", 19, 10,
       true, "code-page", "the character '… U+2026' is not in the Kamenický code page", "write ... instead"},
      {"Czech quotes", [](KitTraps& t) { t.Replace("items.toml", "name = \"kámen\"", "name = \"„kámen“\""); },
       "items.toml", 11, 9, true, "code-page", "the character '„ U+201E' is not in the Kamenický code page",
       "write \" or » « instead"},
      {"an unclosed TOML string", [](KitTraps& t) { t.Replace("items.toml", "name = \"kámen\"", "name = \"kámen"); },
       "items.toml", 11, 0, true, "toml-syntax", "string not closed; missing \"", ""},
      {"a TOML table header not closed",
       [](KitTraps& t) { t.Replace("places.toml", "[places.pustina_2]", "[places.pustina_2"); }, "places.toml", 15, 0,
       true, "toml-syntax", "table header not closed; missing ]", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the mistake of the case before, which would otherwise add its own error to this one's
    // count. In the first round it repeats what gtest has just done.
    SetUp();
    c.mistake(*this);
    const kit::Diagnostics found = Build();
    // Points into the list that found holds, so found has to live as long as hit is used. Id and
    // message must both match whole; a reworded message therefore shows up as a missing
    // diagnostic.
    const kit::Diagnostic* hit = nullptr;
    for (const auto& d : found.All())
      if (d.id == c.id && d.message == c.message) hit = &d;
    // An ASSERT, since hit is dereferenced below. It ends the whole test, so the cases after a
    // missing diagnostic are not run.
    ASSERT_NE(hit, nullptr) << Lines(found);
    EXPECT_EQ(hit->file, dir.File(c.file));
    if (c.line) EXPECT_EQ(hit->line, c.line) << hit->Line();
    if (c.column) EXPECT_EQ(hit->column, c.column) << hit->Line();
    EXPECT_EQ(hit->error, c.error);
    EXPECT_EQ(hit->hint, c.hint);
    // The mistake is the only error: nothing follows from it.
    EXPECT_EQ(found.Errors(), c.error ? 1 : 0) << Lines(found);
  }
}

TEST_F(KitTraps, ThreeErrorsInOneSourceAreReportedTogetherInSourceOrderAndNothingIsWritten) {
  // The mistakes are made in the order rules, items, messages, the reverse of the order expected
  // in the output, so the report cannot merely follow the order of the edits.
  Replace("rules.toml", "message = 36", "message = \"no_such_message\"");
  Replace("items.toml", "take = true", "takee = true");
  // The column counts characters, not bytes: "30: " is four, "Stará" five and the space one, so
  // the dash is at 11. In UTF-8 the á takes two bytes, and a count of bytes would give 12.
  Replace("messages.txt", "30: Stará dřevěná", "30: Stará – dřevěná");
  TempDir out;
  auto run = testing_support::RunBuiltProgram("morvane-kit", {"build", dir.path(), out.File("disk")}, out.path());
  EXPECT_EQ(run.exitCode, 2);
  // Compares the whole of the error output, so a fourth line, or a follow-on of one of the three,
  // would fail here.
  EXPECT_EQ(
      run.err,
      dir.File("messages.txt") +
          ":19:11: error: the character '– U+2013' is not in the Kamenický code page (write - instead) [code-page]\n" +
          dir.File("items.toml") + ":6:1: error: unknown key 'takee' (did you mean 'take'?) [unknown-key]\n" +
          dir.File("rules.toml") + ":21:11: error: no message has the key 'no_such_message'\n");
  EXPECT_FALSE(fs::exists(out.File("disk")));
  // check and the other commands that read a source say the same.
  auto check = testing_support::RunBuiltProgram("morvane-kit", {"check", dir.path()}, out.path());
  // A source with such errors ends check with 2 and is told on the error stream. Faults that check
  // finds in a game that could be put together go to standard output and end it with 1, as the
  // tests below expect.
  EXPECT_EQ(check.exitCode, 2);
  EXPECT_EQ(check.err, run.err);
}

TEST_F(KitTraps, WhatFollowsFromAnEarlierErrorIsLeftOut) {
  // The item's table is in error (an unknown key): the rule and the place naming it, and
  // its icon, say nothing more. A TOML file that cannot be read hides every use of its keys.
  Replace("items.toml", "[items.klic]\nnumber = 1\n", "[items.klic]\nnumber = 1\ncolour = 2\n");
  kit::Diagnostics found = Build();
  EXPECT_EQ(found.Errors(), 1) << Lines(found);
  EXPECT_EQ(found.All().at(0).message, "unknown key 'colour'");
  // No known key is close to 'colour', so the hint lists them all; a near miss such as 'takee'
  // gets a single suggestion instead.
  EXPECT_EQ(found.All().at(0).hint, "known keys here: number, name, take, icon, special");

  // Starts from a clean source again, or the unknown key from the first part would be counted here
  // too.
  SetUp();
  Replace("items.toml", "name = \"kámen\"", "name = \"kámen");
  Replace("places.toml", "exits = []", "exits = [\"nort\"]");
  found = Build();
  // An ASSERT, because the two entries are indexed next.
  ASSERT_EQ(found.Errors(), 2) << Lines(found);
  EXPECT_EQ(found.All()[0].file, dir.File("items.toml"));
  EXPECT_EQ(found.All()[1].Line(),
            dir.File("places.toml") +
                ":13:10: error: an exit is north, east, south or west, not 'nort' (did you mean 'north'?)");
  EXPECT_EQ(found.All()[1].hint, "did you mean 'north'?");

  // Without messages.txt no rule's message is told as missing.
  SetUp();
  // Rules still name messages by number here; a count of exactly one error shows that none of them
  // is reported on top of the missing file.
  fs::remove(dir.File("messages.txt"));
  found = Build();
  ASSERT_EQ(found.Errors(), 1) << Lines(found);
  EXPECT_EQ(found.All()[0].message, "missing: a game source needs messages.txt (see the kit's README)");
}

TEST_F(KitTraps, AutomaticItemNumbersSkipTheSpecialOnes) {
  // The spell book loses its number and item 150 its table: the lowest free number is 5,
  // which the engine gives the spell book's meaning, so the book gets 150.
  Replace("items.toml", "number = 5\nspecial = true\n", "");
  // Taking out this table frees number 150. The book's table stays, now without a number, so the
  // build has to choose one for it.
  Replace("items.toml", "[items.vec_c_150]\nnumber = 150\nname = \"věc č. 150\"\nicon = \"art/items/icon150.png\"\n",
          "");
  // Number 5 no longer has an item to bring its icon, so the picture is listed in the table for
  // such numbers. The book's own table still names its icon and brings it along to 150.
  Replace("items.toml", "[icons]  # icons of numbers without an item\n",
          "[icons]  # icons of numbers without an item\n5 = \"art/items/icon005.png\"\n");
  kit::Diagnostics found;
  const kit::BuiltGame built = kit::BuildGame(dir.path(), {}, found);
  EXPECT_EQ(found.Errors(), 0) << Lines(found);
  // The names are indexed by item number and hold the author's keys, so this shows where the book
  // went and the next line that 5 was passed over.
  EXPECT_EQ(built.names.items[150], "kniha_kouzel");
  EXPECT_EQ(built.names.items[5], "");
  // A book at number 5 without special = true brings a special-number warning, as the table of
  // cases above shows; none may come from a number the kit chose itself.
  EXPECT_EQ(found.Warnings(), 0) << Lines(found);
}

TEST_F(KitTraps, CheckAndBuildRefuseAMessageTheEngineNeedsWithoutText) {
  // Message 13 is the take verb's "cannot be taken": the engine shows it by itself.
  Replace("messages.txt", "13: To se nedá vzít.", "13:");
  TempDir out;
  // check and build tell the same line in different ways: check on standard output with exit code
  // 1, build on the error stream with 2.
  auto check = testing_support::RunBuiltProgram("morvane-kit", {"check", dir.path()}, out.path());
  EXPECT_EQ(check.exitCode, 1);
  const std::string line =
      dir.File("messages.txt") + ":14: error: the take verb shows message 13, which has no text [message-missing]";
  // Searched for, not compared whole: check also prints warnings about the fixture, such as the
  // place that no way reaches.
  EXPECT_NE(check.out.find(line + "\n"), std::string::npos) << check.out;
  auto build = testing_support::RunBuiltProgram("morvane-kit", {"build", dir.path(), out.File("disk")}, out.path());
  EXPECT_EQ(build.exitCode, 2);
  EXPECT_EQ(build.err, line + "\n");
  EXPECT_FALSE(fs::exists(out.File("disk")));
}

TEST(KitTrapsTorvina, ADeadlyPlaceWithoutItsMessageIsAnErrorOnTheSourceAndOnTheDisk) {
  // Torvina's dragon lair is one of the deadly places the hero reaches: without the text
  // of message 306 its death would show an empty end box.
  TempDir src;
  // Works on a copy, so the game in the source tree is never changed.
  fs::copy(MORVANE_SOURCE_DIR "/games/torvina", src.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::string messages = src.Read("messages.txt");
  const std::string line = "306 lost_dragon: Drak se probudil a spolkl tě i s botama.";
  const size_t at = messages.find(line);
  // If the game's own text is ever reworded, the test stops here instead of running on an
  // unchanged source.
  ASSERT_NE(at, std::string::npos);
  // Number and key stay and only the text goes, so the message is still defined but empty.
  messages.replace(at, line.size(), "306 lost_dragon:");
  src.Write("messages.txt", messages);

  TempDir out;
  auto check = testing_support::RunBuiltProgram("morvane-kit", {"check", src.path()}, out.path());
  EXPECT_EQ(check.exitCode, 1) << check.out;
  const std::string places = src.Read("places.toml");
  const int lair =
      int(std::count(places.begin(), places.begin() + long(places.find("[places.dragon_lair]")), '\n')) + 1;
  EXPECT_NE(check.out.find(
                src.File("places.toml") + ":" + std::to_string(lair) +
                ": error: the deadly place 'dragon_lair' shows message 306, which has no text [message-missing]\n"),
            std::string::npos)
      << check.out;
  auto build = testing_support::RunBuiltProgram("morvane-kit", {"build", src.path(), out.File("disk")}, out.path());
  EXPECT_EQ(build.exitCode, 2);
  EXPECT_FALSE(fs::exists(out.File("disk")));

  // The same game as data files: the place is its map record, the message empty.
  kit::Diagnostics found;
  // The library builds the game without an error although the build command has just refused it:
  // the missing text is found by a check that the command makes beyond BuildGame. That is what
  // lets the test get data files with this fault.
  kit::BuiltGame built = kit::BuildGame(src.path(), {}, found);
  ASSERT_EQ(found.Errors(), 0);
  fs::create_directories(out.File("data"));
  for (const auto& [name, bytes] : built.files.Files()) out.Write("data/" + name, *bytes);
  check = testing_support::RunBuiltProgram("morvane-kit", {"check", out.File("data")}, out.path());
  EXPECT_EQ(check.exitCode, 1);
  // Data files have no keys, so the place is named by its cell. Counting ten cells to a row from
  // 1, (10, 1) is record (10 - 1) * 10 + 1 = 91, which is given as the line.
  EXPECT_NE(check.out.find(
                "map.gdt:91: error: the deadly place (10, 1) shows message 306, which has no text [message-missing]"),
            std::string::npos)
      << check.out;
}

TEST_F(KitTraps, AWarningIsPrintedAndTheGameStillBuilt) {
  // The same edit as the first case of the table, here taken through the command to see its exit
  // code and its output.
  Replace("places.toml", "at = [4, 10]\ndeadly = true\n", "at = [4, 10]\n");
  TempDir out;
  auto build = testing_support::RunBuiltProgram("morvane-kit", {"build", dir.path(), out.File("disk")}, out.path());
  EXPECT_EQ(build.exitCode, 0) << build.err;
  // The warning goes to the error stream even though the build succeeds, so a caller has to go by
  // the exit code and not by whether that stream is empty.
  EXPECT_NE(build.err.find(dir.File("places.toml") + ":209:1: warning: place 'pustina_38' is at (4, 10)"),
            std::string::npos)
      << build.err;
  EXPECT_TRUE(fs::exists(out.File("disk/map.gdt")));
}

TEST_F(KitTraps, AByteOrderMarkAtTheStartOfATextIsAccepted) {
  kit::Diagnostics plain;
  // Built before the marks are added, as the measure for the second build.
  const kit::BuiltGame before = kit::BuildGame(dir.path(), {}, plain);
  ASSERT_EQ(plain.Errors(), 0) << Lines(plain);
  for (const char* name : {"messages.txt", "outro.txt", "verbs.toml", "places.toml"})
    dir.Write(name, "\xEF\xBB\xBF" + dir.Read(name));
  // The escape \xBF ends before Ú because a hex escape runs on only over hex digits, and the first
  // byte of Ú in UTF-8 is not one.
  dir.Write("intro.txt", "\xEF\xBB\xBFÚvod\n");
  kit::Diagnostics found;
  const kit::BuiltGame after = kit::BuildGame(dir.path(), {}, found);
  EXPECT_EQ(found.Errors(), 0) << Lines(found);
  // Every file of the first build must come out the same, byte for byte: a mark that was kept as
  // text would change one of them.
  for (const auto& [name, bytes] : before.files.Files()) {
    const std::string* built = after.files.Find(name);
    ASSERT_NE(built, nullptr) << name;
    EXPECT_TRUE(*built == *bytes) << name;
  }
  // The loop goes over the files of the first build, so the intro, written after it, is looked at
  // separately.
  ASSERT_NE(after.files.Find(kit::kIntroFile), nullptr);
  // The mark is gone, Ú has become the single code-page byte 0x97, and the line end has become CR
  // LF.
  EXPECT_EQ(*after.files.Find(kit::kIntroFile), "\x97vod\r\n");
}

TEST_F(KitTraps, CheckNamesAPlaceByItsKey) {
  TempDir out;
  auto check = testing_support::RunBuiltProgram("morvane-kit", {"check", dir.path()}, out.path());
  EXPECT_NE(check.out.find(dir.File("places.toml") +
                           ":10: warning: no way from the start reaches place 'pustina' [place-unreachable]"),
            std::string::npos)
      << check.out;
}

}  // namespace
