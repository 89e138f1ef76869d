// A game of one's own: the skeleton that new writes builds, checks clean and is won as it
// is; GAME.INI gives korvex the game's banner, caption, farewell and window title (and a
// disk without it shows the engine's own texts); every built disk is complete, so that
// dist and install carry any game, its name included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/flow.h"
#include "engine/world/identity.h"
#include "installer/distribution.h"
#include "kit/source/build.h"
#include "kit/source/unpack.h"
#include "platform/program.h"
#include "tests/support/fixture_game.h"
#include "tests/support/headless.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramRun;
using testing_support::TempDir;

// Runs the built morvane-kit with folder as its working directory, so relative arguments such as
// "game" and "disk" name entries in the test's own temporary folder.
ProgramRun Kit(const std::vector<std::string>& args, const std::string& folder) {
  return testing_support::RunBuiltProgram("morvane-kit", args, folder);
}

// Walks dir with its subfolders and gives paths relative to it; folders are listed as well as
// files. A set, so that two snapshots compare equal whatever order the file system lists them in.
std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(fs::relative(e.path(), dir).string());
  return names;
}

// Splits at '\n' without keeping it. A blank line in the middle becomes an empty string, but a
// newline at the very end adds nothing: "a\n\nb\n" gives "a", "", "b". Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    // Without a further newline end is npos, so the count is huge and substr cuts it at the end of
    // the text; the last line is kept even when unterminated.
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// ---- new ----

TEST(KitNew, TheSkeletonBuildsChecksCleanAndIsWonWithoutAnEdit) {
  TempDir dir;
  // The commands of this test build on each other in one folder: new writes game, build makes disk
  // from it, and solve leaves win.txt for the korvex run below.
  auto run = Kit({"new", "game", "--name", "Můj hrad"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::exists(dir.File("game/game.toml")));
  run = Kit({"build", "game", "disk"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The whole output is compared: a default text put in place of a missing one would print a line
  // of its own before this one.
  EXPECT_EQ(run.out, "built 43 files into disk\n") << "the skeleton has every text: no default is added";
  run = Kit({"check", "game"}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_TRUE(run.out.starts_with("clean;")) << run.out;
  // check takes a built disk as well as a source folder, and both forms of the same game must come
  // out clean.
  run = Kit({"check", "disk"}, dir.path());
  EXPECT_TRUE(run.out.starts_with("clean;")) << run.out;
  run = Kit({"solve", "game", "--script", "win.txt"}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("the story can be won in 3 commands"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("no dead ends"), std::string::npos) << run.out;

  // The test file of the kit's own tutorial passes on it as written.
  dir.Write("game/first.test",
            "seed 1\nexpect place Náves\ndo Otevři branku\nwalk S\nexpect place Zahrada\ndo Vezmi klíč\n"
            "expect carrying klíč\nwalk J\nwalk V\ndo Použij klíč a truhlu\nexpect ending won\n");
  run = Kit({"test", "game", "game/first.test"}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "game/first.test: passed\n");

  // korvex plays the solver's way to the won ending, the game's own name on the console.
  fs::copy_file(dir.File("win.txt"), dir.File("disk/win.txt"));
  // korvex runs inside the disk folder, so the script had to be copied there first. The seed is
  // given because the solved way holds for one lock code.
  run =
      testing_support::RunBuiltProgram("korvex", {"--headless", "--seed", "1", "--input", "win.txt"}, dir.File("disk"));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out).front(), "Můj hrad");
  EXPECT_TRUE(run.out.ends_with("\nTo je vše, přátelé!\n")) << run.out;

  // The source goes back and forth: the disk unpacks to a source with game.toml that
  // builds the same bytes.
  const kit::FileSet disk = kit::ReadFolder(dir.File("disk"));
  const kit::UnpackResult source = kit::UnpackDisk(disk);
  bool identity = false;
  for (const auto& f : source.files) identity = identity || f.name == "game.toml";
  EXPECT_TRUE(identity);
  TempDir back;
  for (const auto& f : source.files) {
    // Unpacked names may contain a subfolder, which must exist before the file can be written.
    fs::create_directories(fs::path(back.File(f.name)).parent_path());
    back.Write(f.name, f.bytes);
  }
  const kit::BuiltGame built = kit::BuildGame(back.path());
  // Equal counts, together with the lookup of every disk file by name below, prove that the
  // rebuilt set lacks no file and has none too many.
  EXPECT_EQ(built.files.Files().size(), disk.Files().size());
  for (const auto& [name, bytes] : disk.Files()) {
    // Find gives a null pointer for an absent name; the ASSERT stops the test before it is
    // dereferenced.
    const std::string* again = built.files.Find(name);
    ASSERT_NE(again, nullptr) << name;
    // Compared inside EXPECT_TRUE, so a mismatch prints the file's name and not two blobs of
    // binary data.
    EXPECT_TRUE(*again == *bytes) << name;
  }
}

// Every refusal must exit with 2, name its reason on stderr and leave the folder as it was. The
// accepted forms follow the table.
TEST(KitNew, WritesOnlyIntoANewOrEmptyFolderAndOnlyANameTheGameCanShow) {
  struct Case {
    const char* name;
    bool folder, file;  // DIR exists as a folder holding notes.txt / as a file
    // Arguments put after "new game". The two folder cases add none, so what already stands at DIR
    // is the only reason to refuse. The long name has 41 characters, one more than the limit of
    // 40.
    std::vector<std::string> extra;
    const char* error;  // nullptr: written
  } cases[] = {
      {"a folder with a file", true, false, {}, "is not empty"},
      {"a file", false, true, {}, "is not a folder"},
      {"a character the code page lacks", false, false, {"--name", "Hra za 5 €"}, "cannot show"},
      {"a name too long for the title", false, false, {"--name", std::string(41, 'x')}, "at most 40"},
      {"an empty name", false, false, {"--name", ""}, "needs a name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.folder) {
      fs::create_directories(dir.File("game"));
      dir.Write("game/notes.txt", "mine");
    }
    if (c.file) dir.Write("game", "mine");
    std::vector<std::string> args = {"new", "game"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    // Taken after the case's own files are laid out and before the command runs, so any difference
    // afterwards is the command's doing.
    const std::set<std::string> before = Names(dir.path());
    auto run = Kit(args, dir.path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    EXPECT_EQ(Names(dir.path()), before) << "nothing written";
  }
  // The command says what it takes, and takes one folder.
  TempDir here;
  auto help = Kit({"new", "--help"}, here.path());
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.starts_with("usage: morvane-kit new DIR [--name NAME]")) << help.out;
  EXPECT_EQ(Kit({"new"}, here.path()).exitCode, 2);
  EXPECT_EQ(Kit({"new", "a", "b"}, here.path()).exitCode, 2);
  // Covers both refusals above: neither "a" nor "b" may have been made before the surplus argument
  // was noticed.
  EXPECT_TRUE(fs::is_empty(here.path()));
  // An empty folder is taken; a name with quotes and a backslash reaches the disk as given.
  TempDir dir;
  fs::create_directories(dir.File("game"));
  auto run = Kit({"new", "game", "--name", "Hra \"X\" \\ Ž"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(Kit({"build", "game", "disk"}, dir.path()).exitCode, 0);
  // The disk holds the name in the game's code page, where Ž is the single byte 0x92;
  // ParseIdentity gives the bytes as they stand in the file.
  EXPECT_EQ(world::ParseIdentity(dir.Read("disk/GAME.INI")).name, "Hra \"X\" \\ \x92");
  // Without --name the game is named after its folder.
  ASSERT_EQ(Kit({"new", "Zahrada"}, dir.path()).exitCode, 0);
  EXPECT_NE(dir.Read("Zahrada/game.toml").find("name = \"Zahrada\""), std::string::npos);
}

// ---- the identity in korvex ----

// Runs korvex headless on the fixture game: a screenshot of the title with its caption,
// the play screen, then Konec from the game menu.
struct KorvexRun {
  ProgramRun run;
  // The picture decoded from title.png; its ok must be tested before any pixel is compared.
  testing_support::Shot title;
};
// A null identity leaves GAME.INI out altogether, which is a different case from an empty file;
// otherwise the bytes are written as given, already in the game's code page.
KorvexRun PlayFixture(const std::string* identity) {
  testing_support::FixtureGameDir game;
  if (identity) game.Write("GAME.INI", *identity);
  game.Write("input.txt",
             "wait 5000\nshot title.png\nkey space\nwait 1500\nkey esc\nwait 300\nkey left\nwait 300\nkey space\n");
  KorvexRun r{testing_support::RunBuiltProgram("korvex", {"--headless", "--input", "input.txt"}, game.Dir().path()),
              {}};
  // RunBuiltProgram has returned with an exit code by now, so korvex is finished and the shot is
  // complete. It lies in the game's folder because korvex was run there.
  r.title = testing_support::ReadShot(game.File("title.png"));
  return r;
}

// Compares rows top to bottom, both included, over the full width of 640 pixels: 0 to 479 is the
// whole picture, 355 to 385 a band of 31 rows.
bool SameRows(const testing_support::Shot& a, const testing_support::Shot& b, int top, int bottom) {
  for (int y = top; y <= bottom; ++y)
    for (int x = 0; x < 640; ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

TEST(GameIdentity, KorvexShowsTheGamesTextsAndTheEnginesOwnWithoutTheFile) {
  // The run without GAME.INI is the measure for the two others, so its success is asserted before
  // anything is compared with it.
  const KorvexRun plain = PlayFixture(nullptr);
  ASSERT_EQ(plain.run.exitCode, 0) << plain.run.err;
  EXPECT_EQ(plain.run.out,
            "Torvina: Brok jistě králem!\n    - version 1.10 -\n Morvane Game System  vB45\n (c) 1994 Morvane\n\n"
            "Sbohem, Torvina!\n");
  ASSERT_TRUE(plain.title.ok);

  // A file with the engine's own texts (Torvina's) changes nothing, not a pixel.
  const std::string same = world::IdentityFileBytes(world::DefaultIdentity());
  // The bytes come from the engine's own writer, so this run also shows that what
  // IdentityFileBytes writes is read back to the same texts.
  const KorvexRun torvina = PlayFixture(&same);
  EXPECT_EQ(torvina.run.out, plain.run.out);
  ASSERT_TRUE(torvina.title.ok);
  EXPECT_TRUE(SameRows(torvina.title, plain.title, 0, 479));

  // The game's own texts, "Hrad: Poklad" and "Najdeš poklad?" in the Kamenický code page.
  const std::string own =
      "[game]\r\nname=Hrad\r\nbanner=Hrad: Poklad\r\ncaption=Najde\xA8 poklad?\r\nfarewell=Sbohem!\r\n";
  const KorvexRun game = PlayFixture(&own);
  ASSERT_EQ(game.run.exitCode, 0) << game.run.err;
  // Only the first and last lines are the game's. The version lines between them stay the
  // engine's, and the name "Hrad" alone is not printed, since the banner is a text of its own.
  EXPECT_EQ(game.run.out,
            "Hrad: Poklad\n    - version 1.10 -\n Morvane Game System  vB45\n (c) 1994 Morvane\n\nSbohem!\n");
  ASSERT_TRUE(game.title.ok);
  // The title picture is the same; the caption under it (centred at row 370) is not.
  EXPECT_TRUE(SameRows(game.title, plain.title, 0, 340));
  // The band reaches 15 rows to either side of row 370. Rows 341 to 354 and 386 to 399 are left
  // out of all three comparisons, so the test does not depend on the exact height of the letters.
  EXPECT_FALSE(SameRows(game.title, plain.title, 355, 385));
  EXPECT_TRUE(SameRows(game.title, plain.title, 400, 479));
}

TEST(GameIdentity, TheWindowIsTitledByTheGamesName) {
  for (const bool withFile : {false, true}) {
    SCOPED_TRACE(withFile);
    testing_support::FixtureGameDir game;
    if (withFile) game.Write("GAME.INI", "[game]\r\nname=Z\xA0mek\r\n");  // "Zámek"
    std::string title;
    // korvex runs inside the test process here, not as a built program, because the window title
    // can only be asked of the host object.
    const int code = testing_support::RunHeadless(
        "wait 3100\nkey space\nwait 1500\nkey esc\nwait 300\nkey left\nwait 300\nkey space\n",
        [&](platform::Host& host) {
          // The program may end by throwing ProgramEnd from deep inside RunKorvex. The title is
          // read on that way out too, and the exception is thrown on so that RunHeadless still
          // sees the program's end.
          try {
            core::RunKorvex();
          } catch (const platform::ProgramEnd&) {
            title = host.WindowTitle();
            throw;
          }
          title = host.WindowTitle();
        });
    EXPECT_EQ(code, 0);
    // The file holds á as the byte 0xA0, while the title is expected in UTF-8: the name is
    // converted on its way to the window.
    EXPECT_EQ(title, withFile ? "Zámek" : "Torvina");
  }
  // A file that names only some texts keeps the others; comments and unknown keys are passed over.
  const world::GameIdentity partial = world::ParseIdentity("; mine\n[game]\nbanner=  Hrad\nother=1\n");
  // Spaces after the '=' belong to the value, so a banner can be indented. The lines here end in a
  // bare '\n', which is read as well as the "\r\n" used above.
  EXPECT_EQ(partial.banner, "  Hrad");
  EXPECT_EQ(partial.name, world::DefaultIdentity().name);
  EXPECT_EQ(partial.farewell, world::DefaultIdentity().farewell);
  // Engine and installer each have a constant for the file's name. If they drifted apart, the
  // installer would look for another file than korvex reads.
  EXPECT_EQ(world::kIdentityFile, installer::kIdentityFile);
}

TEST(GameIdentity, TheWebPageIsTitledByTheGamesName) {
  TempDir dir;
  // The web command only needs its engine files to be present, so each holds just its own name.
  // index.html has a title element for the command to fill.
  fs::create_directories(dir.File("site"));
  for (const char* name :
       {"morvane.js", "morvane.wasm", "page.js", "page.css", "touch.js", "stories.js", "controls.css"})
    dir.Write(std::string("site/") + name, name);
  dir.Write("site/index.html", "<html><head><title>x</title></head></html>\n");
  ASSERT_EQ(Kit({"new", "game", "--name", "Hrad & věž"}, dir.path()).exitCode, 0);
  ASSERT_EQ(Kit({"build", "game", "disk"}, dir.path()).exitCode, 0);
  fs::create_directories(dir.File("plain"));
  // The fixture game comes without GAME.INI, so its page must fall back to the engine's own name,
  // Torvina.
  testing_support::WriteFixtureGame(dir.File("plain"));
  struct Case {
    // The cases write to the same folder in turn: the first creates page, and the later ones need
    // --force to replace it. Their order therefore matters.
    std::vector<std::string> args;
    const char* title;
  } cases[] = {
      {{"web", "disk", "page", "--engine", "site"}, "<title>Hrad &amp; věž</title>"},
      {{"web", "plain", "page", "--engine", "site", "--force"}, "<title>Torvina</title>"},
      {{"web", "disk", "page", "--engine", "site", "--title", "Jiný", "--force"}, "<title>Jiný</title>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    auto run = Kit(c.args, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The name is escaped for HTML, & becoming &amp;, and the last case shows that --title wins
    // over the name on the disk.
    EXPECT_NE(dir.Read("page/index.html").find(c.title), std::string::npos) << dir.Read("page/index.html");
  }
}

// ---- game.toml ----

TEST(GameIdentity, GameTomlIsCheckedLikeEveryText) {
  // Positions are line:column, counted from 1. In name = "Hrad €" the quote is column 8 and H
  // column 9, so € is 14: a bad character is pointed at itself. A text that is too long is pointed
  // at by its opening quote, column 10 for banner and 11 for caption.
  struct Case {
    const char* name;
    std::string toml;
    const char* error;
  } cases[] = {
      {"no name", "banner = \"Hrad\"\n", "game.toml:1:1: error: game.toml needs the game's name"},
      {"a character the code page lacks", "name = \"Hrad €\"\n", "game.toml:1:14: error: the character"},
      {"a banner longer than a console line", "name = \"Hrad\"\nbanner = \"" + std::string(80, 'x') + "\"\n",
       "game.toml:2:10: error: banner has 80 characters; at most 79 fit"},
      {"a banner with an escape", "name = \"Hrad\"\nbanner = \"\\\\x41\"\n", nullptr},
      {"a caption wider than the screen", "name = \"Hrad\"\ncaption = \"" + std::string(70, 'W') + "\"\n",
       "game.toml:2:11: error: the caption is"},
      {"an unknown key", "name = \"Hrad\"\ntitle = \"x\"\n", "game.toml:2:1: error:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The skeleton supplies a valid source, and only game.toml is replaced, so an error can come
    // from nothing else.
    ASSERT_EQ(Kit({"new", "game"}, dir.path()).exitCode, 0);
    dir.Write("game/game.toml", c.toml);
    auto run = Kit({"build", "game", "disk"}, dir.path());
    if (!c.error) {
      EXPECT_EQ(run.exitCode, 0) << run.err;
      // The C++ literal writes "\\x41" into the TOML, which TOML reads as \x41; the kit then takes
      // that as an escape for the byte 0x41, the letter A.
      EXPECT_EQ(world::ParseIdentity(dir.Read("disk/GAME.INI")).banner, "A");
      continue;
    }
    EXPECT_EQ(run.exitCode, 2);
    // The file is named by the path given on the command line, hence the "game/" before the
    // expected text.
    EXPECT_TRUE(run.err.starts_with(std::string("game/") + c.error)) << run.err;
    // A source with an error must not leave a half-built disk behind, not even the empty folder.
    EXPECT_FALSE(fs::exists(dir.File("disk")));
  }
}

// ---- complete disks, dist and install ----

TEST(CompleteDisk, ASourceWithoutTextsOrPicturesStillGivesTheInstallersFiles) {
  TempDir dir;
  ASSERT_EQ(Kit({"new", "game"}, dir.path()).exitCode, 0);
  for (const char* text : {"game/intro.txt", "game/faq.txt", "game/readme.txt"}) fs::remove(dir.File(text));
  auto run = Kit({"build", "game", "disk"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The count is still 43, the same as for the untouched skeleton: the defaults fill the three
  // gaps, and one line tells the author so.
  EXPECT_EQ(run.out,
            "no intro.txt, faq.txt or readme.txt in the source: the disk gets a short default text in its place\n"
            "built 43 files into disk\n");
  // The default text is stored in the code page too, í as 0xA1 and ř as 0xA9, and ends its line
  // with "\r\n".
  EXPECT_EQ(dir.Read("disk/README.TXT"), "Hru spust\xA1te p\xA9\xA1kazem !TORVINA.BAT.\r\n");
  run = Kit({"dist", "disk", "dist"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Names counts folders as well, so 45 + 1 + 1 = 47 holds only while dist is flat.
  EXPECT_EQ(Names(dir.File("dist")).size(), 47u) << "the 45 files, GAME.INI and install";

  // A disk from elsewhere: every missing file is named at once.
  TempDir other;
  testing_support::WriteFixtureGame(other.path());
  run = Kit({"dist", other.path(), "dist"}, dir.path());
  EXPECT_EQ(run.exitCode, 2);
  // The message must list the files together and end with their number; five of the 19 are looked
  // for here.
  for (const char* name : {"MORVANE.FAQ", "README.TXT", "HOOD_004.LIM", "HOOD_019.LIM", "INTRO.PTX", "(19 files)"})
    EXPECT_NE(run.err.find(name), std::string::npos) << name << ": " << run.err;
}

TEST(CompleteDisk, TheSkeletonsDistributionInstallsAndPlaysUnderItsName) {
  TempDir dir, drive;
  ASSERT_EQ(Kit({"new", "game", "--name", "Hrad"}, dir.path()).exitCode, 0);
  ASSERT_EQ(Kit({"build", "game", "disk"}, dir.path()).exitCode, 0);
  ASSERT_EQ(Kit({"dist", "disk", "dist"}, dir.path()).exitCode, 0);
  dir.Write("install.txt", "type x\nkey enter\ntype A\nkey enter\ntype HRAD\nkey enter\nwait 500\n");
  // Makes the installer's drive X the temporary folder. The child process inherits the variable,
  // and it is removed right after the run, before the ASSERT can leave the test, so that later
  // tests in this process do not see it.
  setenv("MORVANE_DRIVE_X", drive.path().c_str(), 1);
  auto run =
      testing_support::RunBuiltProgram("install", {"--headless", "--input", dir.File("install.txt")}, dir.File("dist"));
  unsetenv("MORVANE_DRIVE_X");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::string installed = drive.File("HRAD");
  std::set<std::string> expected(installer::kDistributionFiles.begin(), installer::kDistributionFiles.end());
  expected.insert("GAME.INI");
  // An exact match of the sets: a file left behind fails the test just as one too many does.
  EXPECT_EQ(Names(installed), expected);

  // korvex in the installed folder: the game's banner, then its square on the play screen.
  std::ofstream(installed + "/input.txt") << "wait 3100\nkey space\nwait 1500\nshot play.png\n";
  run = testing_support::RunBuiltProgram("korvex", {"--headless", "--input", "input.txt"}, installed);
  // The script stops after the shot without leaving the game, so korvex ends with the code for a
  // used-up script and not with 0.
  EXPECT_EQ(run.exitCode, platform::kExitScriptUsedUp) << run.err;
  EXPECT_EQ(Lines(run.out).front(), "Hrad");
  const auto play = testing_support::ReadShot(installed + "/play.png");
  ASSERT_TRUE(play.ok);
  EXPECT_EQ(play.Pixel(223, 253), 0x5555FFu) << "the skeleton's sky over the square";
}

}  // namespace
