// morvane-kit build and unpack: the byte round trip on the fixture game and on disks with
// odd bytes, one source error of each kind, text conversion both ways, the distribution.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/world/formats.h"
#include "engine/world/scramble.h"
#include "kit/cli/commands.h"
#include "kit/source/build.h"
#include "kit/source/files.h"
#include "kit/source/text.h"
#include "kit/source/toml_reader.h"
#include "kit/source/unpack.h"
#include "platform/png.h"
#include "tests/support/fixture_game.h"
#include "tests/support/headless.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// ReadFolder runs before the folder goes out of scope, and the returned set carries the file
// bytes, so callers can edit or drop files without touching a folder on disk.
kit::FileSet FixtureDisk() {
  TempDir dir;
  testing_support::WriteFixtureGame(dir.path());
  return kit::ReadFolder(dir.path());
}

// Names in the source can hold subfolders, such as art/items/icon001.png, so the parent folder is
// made before each file is opened. Binary mode keeps the bytes from being translated on the way
// out. An existing file of the same name is overwritten, which the error tests use to undo an
// edit.
void WriteSource(const std::string& dir, const kit::UnpackResult& source) {
  for (const auto& f : source.files) {
    fs::create_directories(fs::path(dir + "/" + f.name).parent_path());
    std::ofstream(dir + "/" + f.name, std::ios::binary) << f.bytes;
  }
}

// Unpacks a disk, builds the source back and compares every file byte for byte.
void ExpectRoundTrip(const kit::FileSet& disk, const std::string& name) {
  const kit::UnpackResult source = kit::UnpackDisk(disk);
  TempDir dir;
  WriteSource(dir.path(), source);
  const kit::BuiltGame built = kit::BuildGame(dir.path());
  // The two loops together compare the sets of names as well as the bytes: this one finds lost or
  // changed files, the one after it finds files the build made up. A failed ASSERT_NE leaves only
  // this helper, so the calling test goes on to its next check.
  for (const auto& [file, bytes] : disk.Files()) {
    const std::string* back = built.files.Find(file);
    ASSERT_NE(back, nullptr) << name << ": " << file;
    EXPECT_TRUE(*back == *bytes) << name << ": " << file << " differs";
  }
  for (const auto& [file, bytes] : built.files.Files()) EXPECT_TRUE(disk.Has(file)) << name << ": extra " << file;
}

// Gives write access to the bytes inside the set by casting away the const that Find puts on its
// result. The set itself must be non-const, and the file must be in it, since the pointer is used
// without a null test.
std::string& Bytes(kit::FileSet& disk, const std::string& name) { return const_cast<std::string&>(*disk.Find(name)); }

// The source's numbers: a run of digits reads as its value, a run too long for any field
// as one past the limit (never wrapped round), anything else as no number.
TEST(KitDecimal, NumbersOfTheSourceReadWithoutWrapping) {
  struct Case {
    const char* text;
    int limit;
    // Needs the whole text to be digits and the value to be within the limit. "12 x" fails the
    // first condition and "153" with limit 152 the second, while "007" passes as 7.
    std::optional<int> whole;  // WholeDecimal
    // Digits are consumed even when their value is too large: the twenty nines stop at 20, not at
    // the digit where the limit was passed. A text with no leading digit leaves the position at 0.
    size_t leadingEnd;         // where ReadDecimal stops from 0
  } cases[] = {
      {"152", 152, 152, 3},   {"153", 152, std::nullopt, 3}, {"007", 152, 7, 3},
      {"", 152, std::nullopt, 0}, {"-1", 152, std::nullopt, 0}, {"12 x", 500, std::nullopt, 2},
      {"99999999999999999999", 65535, std::nullopt, 20}, {"0", 5, 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kit::WholeDecimal(c.text, c.limit), c.whole) << c.text;
    size_t pos = 0;
    const auto leading = kit::ReadDecimal(c.text, pos, c.limit);
    EXPECT_EQ(pos, c.leadingEnd) << c.text;
    // A number over the limit may come back as limit + 1, so a caller can tell it is too large.
    // For the twenty nines with limit 65535 that allows at most 65536.
    if (leading) EXPECT_LE(*leading, c.limit + 1) << c.text;
  }
}

TEST(KitRoundTrip, TheFixtureGameBuildsBackByteForByteAndReadably) {
  const kit::FileSet disk = FixtureDisk();
  ExpectRoundTrip(disk, "fixture");
  const kit::UnpackResult source = kit::UnpackDisk(disk);
  // The round trip alone would also pass if a file were kept as raw bytes, so the report is
  // checked to show that every file of the fixture was really turned into readable source.
  for (const auto& line : source.report) EXPECT_TRUE(line.ends_with(": readable")) << line;
}

TEST(KitRoundTrip, OddBytesAreKeptAndReported) {
  struct Case {
    const char* name;
    std::function<void(kit::FileSet&)> change;
    const char* file;
    // Part of the report line expected for the file, not the whole line.
    const char* report;
  };
  // Each change is aimed at a byte offset worked out from a record size: 4 * 993 + 992 = 4964 is
  // the last byte of the fifth 993-byte record, and 486 * 2 + 2 = 974 lies two bytes into the
  // third 486-byte one. The outro case cuts the last two bytes of the file.
  const Case cases[] = {
      {"padding after an icon", [](kit::FileSet& d) { Bytes(d, "item.set")[4 * 993 + 992] = char(0xAB); }, "item.set", "padding kept in 1 record"},
      {"control code and code 255 in a message",
       [](kit::FileSet& d) {
         auto lines = kit::SplitDataLines(*d.Find("chats.ctx"));
         // Lines are stored scrambled, so the new text has to be scrambled before it is put back.
         // It mixes a control code, byte 255, a backslash and two trailing blanks, all of which
         // must survive the trip through the text source. The blank after \x07 and the backslash
         // after \xFF also end the hex escapes in the C++ literal.
         lines.lines[29] = world::ScrambleLine(std::string("a\x07 b\xFF\\ c  "));
         Bytes(d, "chats.ctx") = kit::JoinDataLines(lines);
       },
       "chats.ctx", "escapes in the text"},
      {"no final line end", [](kit::FileSet& d) { Bytes(d, "outro.ctx").resize(Bytes(d, "outro.ctx").size() - 2); }, "outro.ctx", "no final line end"},
      {"extra records after the rules", [](kit::FileSet& d) { Bytes(d, "fate_001.gdt") += std::string("\x01\x02\x03", 3); }, "fate_001.gdt", "3 trailing bytes kept"},
      {"a picture header that does not fit", [](kit::FileSet& d) { Bytes(d, "cross.set")[486 * 2 + 2] = char(0xFF); }, "cross.set", "kept whole under raw/"},
      {"a short take table", [](kit::FileSet& d) { Bytes(d, "get.gdt").resize(20); }, "get.gdt", "kept whole under raw/"},
      {"an exits byte outside the valid values", [](kit::FileSet& d) { Bytes(d, "map.gdt")[11 * 5] = char(200); }, "map.gdt", "readable"},
      {"a rule record the fields cannot say", [](kit::FileSet& d) { Bytes(d, "fate_001.gdt")[4] = 9; }, "fate_001.gdt", "records kept as bytes"},
      {"a missing file", [](kit::FileSet& d) { d.Remove("guys.img"); }, "guys.img", "missing from the disk"},
  };
  for (const auto& c : cases) {
    // The changes edit the set in place, so every case starts from a fresh fixture. For the
    // missing file, the round trip also proves that the build does not bring it back, because an
    // extra file fails the second loop of ExpectRoundTrip.
    kit::FileSet disk = FixtureDisk();
    c.change(disk);
    ExpectRoundTrip(disk, c.name);
    const auto report = kit::UnpackDisk(disk).report;
    bool found = false;
    // File name and wording must stand on the same line; the colon after the name ties the match
    // to that file, so the same wording reported for another file does not count.
    for (const auto& line : report) found = found || (line.starts_with(std::string(c.file) + ":") && line.find(c.report) != std::string::npos);
    EXPECT_TRUE(found) << c.name << ": no line for " << c.file << " saying " << c.report;
  }
}

// ---- source errors ----

class KitSourceErrors : public ::testing::Test {
 protected:
  // Runs before each test on a new folder, and writes a complete, valid source for the test to
  // break.
  void SetUp() override { WriteSource(dir.path(), kit::UnpackDisk(FixtureDisk())); }
  std::string Read(const std::string& name) { return dir.Read(name); }
  // Changes the first occurrence only, so the searched text must be specific enough to hit the
  // intended place. If it is not found, the assertion returns from this helper alone and the test
  // continues with the source unchanged.
  void Replace(const std::string& name, const std::string& from, const std::string& to) {
    std::string text = Read(name);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    dir.Write(name, text);
  }
  TempDir dir;
};

TEST_F(KitSourceErrors, EachKindNamesTheAuthorsFileLineAndCause) {
  struct Case {
    const char* name;
    const char* file;
    const char* from;
    const char* to;
    int line;  // 0: any
    // Searched for inside the error text. An empty string is found in any text, so the TOML syntax
    // case checks just the file and that a line is given, leaving the wording to the library.
    const char* message;
  };
  // The line end in "number = 1\n" keeps the match off numbers that merely begin with 1. The
  // replacement, 151, is the first value outside 1..150, which tests the edge of the range.
  const Case cases[] = {
      {"unknown key", "items.toml", "take = true", "takee = true", 6, "unknown key 'takee' (did you mean 'take'?)"},
      {"a key close to an item's", "places.toml", "items = [\"klic\"]", "items = [\"klik\"]", 0, "no item has the key 'klik' (did you mean 'klic'?)"},
      {"one past the items", "items.toml", "number = 1\n", "number = 151\n", 4, "151 is outside 1..150 (one past the last)"},
      {"TOML syntax", "verbs.toml", "number = 1", "number = = 1", 0, ""},
      {"a message line", "messages.txt", "30: ", "thirty ", 0, "expected a message line"},
      {"a character the code page lacks", "messages.txt", "30: ", "30: \xE2\x82\xAC", 0, "is not in the Kamenický code page"},
      {"a verb given twice", "verbs.toml", "number = 3", "number = 2", 0, "verb 2 is given twice"},
      {"a missing picture", "screens.toml", "art/logo.png", "art/nologo.png", 0, "does not exist"},
      {"a lost ending without its message", "rules.toml", "ending = 2", "ending = \"m30x\"", 0, "no message has the key"},
  };
  for (const auto& c : cases) {
    // Rewrites all source files, which undoes the edit of the case before. This is enough because
    // the cases only change existing files and add none.
    SetUp();
    Replace(c.file, c.from, c.to);
    try {
      kit::BuildGame(dir.path());
      ADD_FAILURE() << c.name << ": no error";
    } catch (const kit::SourceError& e) {
      EXPECT_EQ(e.where.file, dir.File(c.file)) << c.name;
      if (c.line) EXPECT_EQ(e.where.line, c.line) << c.name << ": " << e.Line();
      // Holds for the cases that leave the line open too: an error without a position would be of
      // no use to an author.
      EXPECT_GT(e.where.line, 0) << c.name;
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.Line();
    }
  }
}

TEST_F(KitSourceErrors, APixelOfAnotherColourNamesThePixel) {
  // An icon painted in a colour of no palette: a 2 x 1 PNG with one off-palette pixel.
  ASSERT_TRUE(platform::WritePngRgb(dir.File("art/items/icon001.png"), 2, 1, {0, 0, 0, 1, 2, 3}));
  try {
    kit::BuildGame(dir.path());
    ADD_FAILURE() << "no error";
  } catch (const kit::SourceError& e) {
    EXPECT_EQ(e.Line(),
              dir.File("art/items/icon001.png") +
                  ":1:2: error: pixel (1, 0) has the colour #010203, which is not one of the play screen's colours "
                  "(see the kit's README, or build with --nearest) [picture-colour]");
  }
  // The same folder now builds, which shows that the colour was the only thing refused and that
  // the 2 x 1 size is no obstacle.
  kit::BuildOptions nearest;
  nearest.nearest = true;
  EXPECT_NO_THROW(kit::BuildGame(dir.path(), nearest));
}

TEST_F(KitSourceErrors, TheProgramWritesNothingOnAnError) {
  TempDir out;
  const std::string target = out.File("disk");
  // A good build comes first so that the target folder exists with known contents. The failing
  // build then has something it could damage, and the comparison with the saved file shows that it
  // was left alone.
  auto ok = testing_support::RunBuiltProgram("morvane-kit", {"build", dir.path(), target}, out.path());
  ASSERT_EQ(ok.exitCode, 0) << ok.err;
  const std::string before = out.Read("disk/chats.ctx");
  Replace("messages.txt", "30: ", "30 ");
  auto bad = testing_support::RunBuiltProgram("morvane-kit", {"build", dir.path(), target}, out.path());
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_TRUE(bad.err.starts_with(dir.File("messages.txt") + ":")) << bad.err;
  EXPECT_NE(bad.err.find(": error: "), std::string::npos);
  EXPECT_EQ(out.Read("disk/chats.ctx"), before);
  size_t entries = 0;
  // The condition is a bool added as 0 or 1. Entries named out and err are not counted, so the
  // single one expected is the disk folder.
  for (const auto& e : fs::directory_iterator(out.path())) entries += e.path().filename() != "out" && e.path().filename() != "err";
  EXPECT_EQ(entries, 1u);  // no temporary folder left beside it
}

// Puts the separator between the copies and not after the last: three copies of "a" give "a.a.a".
// At least one copy is returned, even for a count of 0.
std::string Joined(const std::string& part, int count, const std::string& dot = ".") {
  std::string s = part;
  for (int i = 1; i < count; ++i) s += dot + part;
  return s;
}

// Copies follow each other with no separator, and a count of 0 gives an empty string.
std::string Repeated(const std::string& s, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += s;
  return out;
}

TEST_F(KitSourceErrors, HugeKeysAndDeepNestingEndInAnErrorNotACrash) {
  // The TOML library recurses once for each part of a key: tens of thousands of parts
  // overflow its stack unless they are refused before it reads the text.
  struct Case {
    const char* name;
    std::string text;   // appended to items.toml
    std::string error;  // the error line ends with this
  };
  // Each limit is passed on its own. 40,000 parts make a key of 79,999 bytes, over the line limit
  // as well, yet the error about parts is the one expected. 300 levels exceed the library's 256.
  // The last case stays under both with 250 levels and 64 parts per key, 16,000 parts in all, so
  // it parses and fails only because 'x' is unknown. Column 2 in the header cases is the first
  // letter after the bracket.
  const Case cases[] = {
      {"a dotted key of 40,000 parts", Joined("a", 40000) + " = 1\n",
       ":1: error: a key of more than 64 parts joined by dots (the kit reads keys of at most 64)"},
      {"a table header of 40,000 parts", "[" + Joined("a", 40000) + "]\n",
       ":2: error: a key of more than 64 parts joined by dots (the kit reads keys of at most 64)"},
      {"inline tables nested 300 deep", "x = " + Repeated("{a = ", 300) + "1" + Repeated("}", 300) + "\n",
       "exceeded maximum nested value depth of 256 (TOML_MAX_NESTED_VALUES)"},
      {"lists nested 300 deep", "x = " + Repeated("[", 300) + Repeated("]", 300) + "\n",
       "exceeded maximum nested value depth of 256 (TOML_MAX_NESTED_VALUES)"},
      // The deepest tables the two limits let through: 250 inline tables under keys of 64 parts.
      {"250 inline tables under keys of 64 parts",
       "[x]\ny = " + Repeated("{" + Joined("b", 64) + " = ", 250) + "1" + Repeated("}", 250) + "\n",
       ":2: error: unknown key 'x' (known keys here: items, icons)"},
  };
  const std::string items = Read("items.toml");
  // The appended text starts on the line after the last line end, so the error is expected at
  // lines + 1. This relies on items.toml ending with a line end.
  const int lines = int(std::count(items.begin(), items.end(), '\n'));
  for (const auto& c : cases) {
    // Built from the saved original each time, so the cases do not pile up in the file.
    dir.Write("items.toml", items + c.text);
    // The check runs as a separate program: a stack overflow there shows up as a wrong exit code
    // for this case and does not take the test run down with it.
    auto run = testing_support::RunBuiltProgram("morvane-kit", {"check", dir.path()}, dir.path());
    EXPECT_EQ(run.exitCode, 2) << c.name << ": " << run.err;
    EXPECT_TRUE(run.err.starts_with(dir.File("items.toml") + ":" + std::to_string(lines + 1) + ":"))
        << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << c.name << ": " << run.err;
  }
}

TEST(KitToml, KeyPartsAreCountedOutsideStringsAndCommentsOnly) {
  // A hundred dots, well over the limit of 64 parts, so a single stretch of text wrongly counted
  // as a key is enough to fail a case.
  const std::string dots = Repeated("x.", 100);
  struct Case {
    const char* name;
    std::string text;
    // Both count from 1 and point at the start of the key, not at the part that is one too many.
    // Two blanks before the key give column 3, and "[[ " gives column 4.
    int line, column;  // of the error; 0: none
  };
  // The column counts letters, not bytes: in the last case 15 characters stand before the key, so
  // it starts at 16, though ž takes two bytes in UTF-8. In the texts ending in five quotes, two
  // belong to the text and three close it; the long key on the next line shows that the scan has
  // left the text at the right place.
  const Case cases[] = {
      {"a key of 64 parts", Joined("a", 64) + " = 1\n", 0, 0},
      {"a key of 65 parts", Joined("a", 65) + " = 1\n", 1, 1},
      {"blanks around the dots", "b = 2\n  " + Joined("a", 65, " . ") + " = 1\n", 2, 3},
      {"a header of 64 parts", "[" + Joined("a", 64) + "]\nb = 1\n", 0, 0},
      {"a header of 65 parts", "[" + Joined("a", 65) + "]\n", 1, 2},
      {"an array header of 65 parts", "[[ " + Joined("a", 65) + " ]]\n", 1, 4},
      {"quoted parts: 64", Joined("\"a\"", 32) + "." + Joined("'b'", 32) + " = 1\n", 0, 0},
      {"quoted parts: 65", Joined("\"a\"", 32) + "." + Joined("'b'", 32) + ".c = 1\n", 1, 1},
      {"an inline table's key of 65 parts", "t = { a = 1, " + Joined("b", 65) + " = 2 }\n", 1, 14},
      {"dots inside a quoted key", "\"" + dots + "\" = 1\n'" + dots + "y'.b = 2\n", 0, 0},
      {"dots inside texts", "a = \"" + dots + "\"\nb = '" + dots + "'\nc = [\"" + dots + "\", '" + dots + "']\n", 0, 0},
      {"an escaped quote inside a text", "a = \"\\\"" + dots + "\\\"\"\n", 0, 0},
      {"dots in a multi-line text",
       "a = \"\"\"\n" + dots + "\n\"quoted\" \\\"\"\" " + dots + "\n\"\"\"\n" + "b = '''" + dots + "\n'''\n", 0, 0},
      {"a multi-line text ending in quotes", "a = \"\"\"x\"\"\"\"\"\n" + Joined("a", 65) + " = 1\n", 2, 1},
      {"a literal multi-line text ending in quotes", "a = '''x'''''\n" + Joined("a", 65) + " = 1\n", 2, 1},
      {"dots in a comment", "a = 1 # " + dots + "\n# " + dots + "\n", 0, 0},
      {"numbers and times", "a = [1.5, -2.0e3, 1979-05-27T07:32:00.999]\nb = 0.5\n", 0, 0},
      {"a key after a two-line text", "a = \"\"\"\n" + dots + "\"\"\"\n" + Joined("\"k\"", 65) + " = 1\n", 3, 1},
      {"the column in letters", "t = { \"ž\" = 1, " + Joined("b", 65) + " = 2 }\n", 1, 16},
  };
  for (const auto& c : cases) {
    try {
      kit::CheckTomlLimits(c.text, "f.toml");
      EXPECT_EQ(c.line, 0) << c.name << ": not refused";
      // Guards the table itself: a case listed as legal must also be accepted by the TOML library,
      // otherwise it would prove nothing about the limit check.
      EXPECT_NO_THROW(toml::parse(c.text)) << c.name << ": the table's legal case is no TOML";
    } catch (const kit::SourceError& e) {
      // Folds line and column into one number, 1:14 becoming 1014, so one comparison covers both;
      // columns must stay below 1000. A legal case that is refused fails here too, since its
      // expected value is 0.
      EXPECT_EQ(e.where.line * 1000 + e.where.column, c.line * 1000 + c.column) << c.name << ": " << e.Line();
      EXPECT_NE(std::string(e.what()).find("more than 64 parts"), std::string::npos) << c.name;
    }
  }
}

TEST(KitToml, ALineOverTheLimitIsRefusedWhereverItStands) {
  // The six bytes taken off are the five of a = " and the closing quote, so the whole line is
  // exactly kMaxTomlLineBytes long.
  const std::string longest(kit::kMaxTomlLineBytes - 6, 'x');  // a = "..." fills the line
  struct Case {
    const char* name;
    std::string text;
    int line;  // of the error; 0: none
  };
  // The line end does not count towards the length, whether LF or CR LF. The last two cases also
  // come to one byte over: without the six bytes of a = "" the text needs seven more, and the
  // comment, which has "# " in front, needs five.
  const Case cases[] = {
      {"the longest line", "b = 1\na = \"" + longest + "\"\n", 0},
      {"the longest line with CR LF", "a = \"" + longest + "\"\r\nb = 1\r\n", 0},
      {"the longest last line without a line end", "b = 1\na = \"" + longest + "\"", 0},
      {"one byte more", "b = 1\na = \"" + longest + "x\"\n", 2},
      {"one byte more on the last line", "b = 1\na = \"" + longest + "x\"", 2},
      {"inside a multi-line text", "a = \"\"\"\n" + longest + "xxxxxxx\n\"\"\"\n", 2},
      {"in a comment", "# " + longest + "xxxxx\n", 1},
  };
  for (const auto& c : cases) {
    try {
      kit::CheckTomlLimits(c.text, "f.toml");
      EXPECT_EQ(c.line, 0) << c.name << ": not refused";
    } catch (const kit::SourceError& e) {
      EXPECT_EQ(e.Line(), "f.toml:" + std::to_string(c.line) +
                              ":1: error: the line is longer than 65536 bytes; "
                              "the kit reads TOML lines of at most 64 KiB [too-large]")
          << c.name;
    }
  }
}

// ---- text ----

TEST(KitText, EveryCzechLetterBothWaysAndAMissingCharacterNamesItsPlace) {
  TempDir dir;
  // Fifteen small letters, a blank, the same fifteen as capitals, then a sentence on a second
  // line. The offsets in the checks below depend on this layout.
  const std::string letters = "áčďéěíňóřšťúůýž ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ\nPříliš žluťoučký kůň\n";
  dir.Write("in.txt", letters);
  auto run = testing_support::RunBuiltProgram("morvane-kit", {"text", "in.txt", "out.ptx"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string kam = dir.Read("out.ptx");
  // Each letter becomes one byte, so the small letters fill 0 to 14, the blank is at 15, the
  // capitals fill 16 to 30, and the line end, written as CR LF, starts at 31.
  EXPECT_EQ(kam.substr(0, 15), "\xA0\x87\x83\x82\x88\xA1\xA4\xA2\xA9\xA8\x9F\xA3\x96\x98\x91");
  EXPECT_EQ(kam.substr(16, 15), "\x8F\x80\x85\x90\x89\x8B\xA5\x95\x9E\x9B\x86\x97\xA6\x9D\x92");
  EXPECT_EQ(kam.substr(31, 2), "\r\n");
  run = testing_support::RunBuiltProgram("morvane-kit", {"text", "--to-utf8", "out.ptx", "back.txt"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The input has plain LF line ends, so equality also requires the way back to turn CR LF into
  // LF.
  EXPECT_EQ(dir.Read("back.txt"), letters);

  // Eight characters stand before the euro sign on the second line, hence 2:9. The first line is
  // convertible, yet no output file may appear, not even with that line in it.
  dir.Write("bad.txt", "Dobrý den\nCena: 5 €\n");
  run = testing_support::RunBuiltProgram("morvane-kit", {"text", "bad.txt", "bad.ptx"}, dir.path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.err.starts_with("bad.txt:2:9: error: the character '€ U+20AC' is not in the Kamenický code page")) << run.err;
  EXPECT_FALSE(fs::exists(dir.File("bad.ptx")));
}

// ---- dist ----

TEST(KitDist, ExactlyTheInstallersFilesWithTheirBits) {
  TempDir dir;
  const std::string disk = dir.File("disk");
  fs::create_directories(disk);
  testing_support::WriteFixtureGame(disk);
  // The fixture alone lacks files the distribution needs. The run must name a missing one and stop
  // before it creates the dist folder, so that the second run starts clean.
  auto run = testing_support::RunBuiltProgram("morvane-kit", {"dist", "disk", "dist"}, dir.path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("MORVANE.FAQ"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(dir.File("dist")));

  // The names are given in mixed case on purpose: the program finds them whatever their case and
  // writes them under the names of its own list.
  for (const char* name : {"morvane.faq", "README.TXT", "Intro.ptx"}) std::ofstream(disk + "/" + name) << "text\r\n";
  // Sixteen more location pictures, all copies of one, since only their presence matters here.
  // copy_file throws if the target exists, so the fixture must not already hold these numbers.
  for (int n = 4; n <= 19; ++n) fs::copy_file(disk + "/hood_000.lim", disk + "/" + world::LocationPictureFile(uint8_t(n)));
  run = testing_support::RunBuiltProgram("morvane-kit", {"dist", "disk", "dist"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.File("dist"))) names.insert(e.path().filename().string());
  // Comparing whole sets catches missing and surplus files alike. The install script is not part
  // of DistributionNames, so it is added by hand, making 46 files in all.
  std::set<std::string> expected(kit::DistributionNames().begin(), kit::DistributionNames().end());
  expected.insert("install");
  EXPECT_EQ(kit::DistributionNames().size(), 45u);
  EXPECT_EQ(names, expected);
  for (const auto& name : names) {
    struct stat st;
    ASSERT_EQ(stat(dir.File("dist/" + name).c_str(), &st), 0);
    const bool program = name == "KORVEX.EXE" || name == "TELLAR2.EXE" || name == "!TORVINA.BAT" || name == "install";
    // Checks both directions: the four programs and scripts must carry the owner's execute bit,
    // and the other files must not.
    EXPECT_EQ((st.st_mode & S_IXUSR) != 0, program) << name;
  }
  EXPECT_EQ(dir.Read("dist/MAP.GDT"), dir.Read("disk/map.gdt"));
  const std::string batch = dir.Read("dist/!TORVINA.BAT");
  // The batch file has to show the intro text before it starts the game.
  EXPECT_LT(batch.find("./TELLAR2.EXE INTRO.PTX"), batch.find("./KORVEX.EXE"));
}

}  // namespace

namespace {

// Every command says what it does and takes with --help (and never takes --help for a
// folder); a usage error shows the command's own usage; the overview names every command.
TEST(KitCommandLine, EachCommandHasItsOwnHelpAndUsage) {
  testing_support::TempDir dir;
  for (const char* command : {"build", "unpack", "check", "solve", "map", "text", "dist", "web"}) {
    // Adds the command's name to any failure inside the loop, since the checks are the same for
    // all of them.
    SCOPED_TRACE(command);
    auto help = testing_support::RunBuiltProgram("morvane-kit", {command, "--help"}, dir.path());
    EXPECT_EQ(help.exitCode, 0);
    // The blank after the command makes the match cover the whole word.
    EXPECT_TRUE(help.out.starts_with(std::string("usage: morvane-kit ") + command + " ")) << help.out;
    EXPECT_EQ(help.err, "");
    // Called with no arguments at all, each of these commands must report a usage error on the
    // error stream with exit code 2.
    auto bad = testing_support::RunBuiltProgram("morvane-kit", {command}, dir.path());
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find(std::string("usage: morvane-kit ") + command + " "), std::string::npos) << bad.err;
    EXPECT_EQ(bad.err.find("usage: morvane-kit COMMAND"), std::string::npos) << "only its own usage";
    auto overview = testing_support::RunBuiltProgram("morvane-kit", {"--help"}, dir.path());
    EXPECT_NE(overview.out.find(std::string("  ") + command + " "), std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no --help was taken for a folder";
  auto version = testing_support::RunBuiltProgram("morvane-kit", {"--version"}, dir.path());
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(version.out.starts_with("morvane-kit ")) << version.out;
  auto typo = testing_support::RunBuiltProgram("morvane-kit", {"biuld"}, dir.path());
  EXPECT_NE(typo.err.find("did you mean 'build'?"), std::string::npos) << typo.err;
}

}  // namespace
