// morvane-kit and the files around it: an output folder is written only where the command
// may write (never over its own input, never over a folder it did not write, unless told
// to), a source reaches no file outside its folder, and a disk gives away only the game's
// own files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "kit/source/files.h"
#include "kit/source/unpack.h"
#include "tests/support/fixture_game.h"
#include "tests/support/headless.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Follows links, as opening a stream does, and gives an empty string for a path that cannot be
// opened. Two equal reads therefore prove equal content only once the file is known to exist.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the missing parent folders and replaces what the file held. The temporary stream closes at
// the end of the statement, so the bytes are in place before a command is run on them.
void WriteAll(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every entry under root with what it is: a file's bytes, a link's target, a folder.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> entries;
  // The iterator does not descend into linked folders by default, so a link out of the root adds
  // one entry here and not the tree behind it.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().lexically_relative(root).generic_string();
    // The link test has to come first: is_directory() follows links and would record a link to a
    // folder as a plain folder. The prefixes keep the kinds apart, so a file swapped for a link to
    // the same bytes still counts as changed.
    if (it->is_symlink()) entries[name] = "link -> " + fs::read_symlink(it->path()).string();
    else if (it->is_directory()) entries[name] = "folder";
    else entries[name] = "file " + ReadAll(it->path());
  }
  return entries;
}

// The names that differ between two snapshots: gone, new or changed.
std::string Changes(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after) {
  // Empty when the snapshots are equal. For a and b before, and a with other bytes and c after,
  // the text is " changed: a gone: b new: c".
  std::string changes;
  for (const auto& [name, what] : before) {
    auto it = after.find(name);
    if (it == after.end()) changes += " gone: " + name;
    else if (it->second != what) changes += " changed: " + name;
  }
  for (const auto& [name, what] : after)
    if (!before.count(name)) changes += " new: " + name;
  return changes;
}

bool EmptyFolder(const std::string& dir) {
  std::error_code ec;
  // A folder that is missing or cannot be read counts as not empty, so a command that deleted the
  // temporary folder itself would fail the check as well.
  return fs::is_empty(dir, ec) && !ec;
}

std::set<std::string> Names(const std::string& dir) {
  // Direct children only, with folders and links among them under their own names; nothing below
  // them is listed.
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// A scene of folders under one root: the fixture game's disk (disk/), its source in a
// project beside the author's notes (proj/src, proj/notes.txt), a folder of someone's own
// files (docs/), a built page program's site (site/), and the temporary folder the kit is
// given (tmp/, which must be empty again after every command).
class KitScene : public testing::Test {
 public:
  void SetUp() override { Fresh(); }
  void TearDown() override {
    // The environment belongs to the whole process, so the next test would inherit this scene's
    // folder. A TMPDIR that was unset is unset again, not left as an empty value.
    if (hadTmp_) setenv("TMPDIR", oldTmp_.c_str(), 1);
    else unsetenv("TMPDIR");
  }
  // The scene set up anew in a fresh root.
  void Fresh() {
    // The old root's TempDir is replaced here, so a string taken from Path() before this call
    // still names the former root.
    root_ = std::make_unique<TempDir>();
    fs::create_directories(Path("disk"));
    testing_support::WriteFixtureGame(Path("disk"));
    // The source comes from the library's UnpackDisk in this process, so the scene does not depend
    // on a run of the program under test.
    for (const auto& f : kit::UnpackDisk(kit::ReadFolder(Path("disk"))).files) WriteAll(Path("proj/src/" + f.name), f.bytes);
    WriteAll(Path("proj/notes.txt"), "the author's notes\n");
    WriteAll(Path("docs/letter.txt"), "someone's letter\n");
    for (const char* name :
         {"morvane.js", "morvane.wasm", "page.js", "page.css", "touch.js", "stories.js", "controls.css"})
      WriteAll(Path(std::string("site/") + name), name);
    WriteAll(Path("site/index.html"), "<html><head><title>x</title></head></html>\n");
    fs::create_directories(Path("tmp"));
    // Fresh() runs once from SetUp and again for each case of a table. Only the first call may
    // save TMPDIR; a later one would take the previous scene's tmp for the value to restore.
    if (!saved_) {
      saved_ = true;
      hadTmp_ = std::getenv("TMPDIR") != nullptr;
      oldTmp_ = hadTmp_ ? std::getenv("TMPDIR") : "";
    }
    setenv("TMPDIR", Path("tmp").c_str(), 1);
  }
  const std::string& Root() const { return root_->path(); }
  std::string Path(const std::string& name) const { return root_->File(name); }
  // Runs with the root as the working folder, which is why the tests can pass short relative names
  // and expect the same names at the start of the error texts.
  testing_support::ProgramRun Kit(const std::vector<std::string>& args) {
    return testing_support::RunBuiltProgram("morvane-kit", args, Root());
  }
  // A copy of the source whose raw.toml says text.
  void SourceWithRaw(const std::string& name, const std::string& text) {
    // The copy lies directly under the root when name is a single component. From there, and from
    // an OUT beside it, "../escaped.txt" would land in the root, where the test looks for it.
    fs::copy(Path("proj/src"), Path(name), fs::copy_options::recursive);
    WriteAll(Path(name + "/raw.toml"), text);
  }

  // The distribution disk needs the players' texts and the location pictures 0..19.
  void CompleteForDist() {
    for (const char* name : {"MORVANE.FAQ", "README.TXT", "INTRO.PTX"}) WriteAll(Path(std::string("disk/") + name), "text\r\n");
    // Copies picture 0 under the missing names: 4 gives hood_004.lim and 12 gives hood_012.lim.
    // copy_file throws when the target exists, so the loop must start after the last picture the
    // fixture writes, and this may run only once per scene.
    for (int n = 4; n <= 19; ++n)
      fs::copy_file(Path("disk/hood_000.lim"), Path("disk/hood_0" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".lim"));
  }

 private:
  // Declared as a pointer so that Fresh() can swap the whole root in the middle of a test.
  std::unique_ptr<TempDir> root_;
  std::string oldTmp_;
  // hadTmp_ tells an unset TMPDIR from an empty one, which oldTmp_ alone could not; saved_ marks
  // that both hold the values from before the first scene.
  bool hadTmp_ = false, saved_ = false;
};

// ---- OUT and what the source names as files to write ----

TEST_F(KitScene, OutIsRefusedWithNothingTouchedOrWrittenAsAsked) {
  struct Case {
    const char* what;
    std::function<void(KitScene&)> first;  // done before
    std::vector<std::string> args;
    const char* message;  // refused (exit 2) with this in the error; nullptr: done (exit 0)
    // Runs only for cases that are to succeed; a refused case is judged by the unchanged snapshot
    // instead.
    std::function<void(KitScene&)> check = {};
  };
  const std::string absolute = Path("escaped.txt");
  // Makes a check for a finished disk in dir. The inner lambda copies dir, since it runs long
  // after this call's argument is gone. The marker must be there, the letter of a replaced docs/
  // must be gone, and map.gdt must have come through unpack and build byte for byte.
  auto builtDisk = [](const std::string& dir) {
    return [dir](KitScene& s) {
      const auto names = Names(s.Path(dir));
      EXPECT_TRUE(names.count("map.gdt") && names.count("fate_001.gdt") && names.count(kit::kMarkerFile)) << dir;
      EXPECT_EQ(names.count("letter.txt"), 0u);
      EXPECT_EQ(ReadAll(s.Path(dir + "/map.gdt")), ReadAll(s.Path("disk/map.gdt")));
    };
  };
  // The table separates what --force lifts from what it does not. Forced, a build may replace a
  // foreign folder or write to a folder inside SRC; it is still refused when OUT is SRC or holds
  // SRC, and web is still refused over its own page program. Unforced, an OUT passes when it is
  // new, empty, or written earlier by the same command, and also when it holds a disk without a
  // marker, as the fixture's disk/ does.
  const std::vector<Case> cases = {
      {"OUT is SRC", {}, {"build", "proj/src", "proj/src"}, "is the source folder proj/src itself"},
      {"OUT is SRC, forced", {}, {"build", "proj/src", "proj/src", "--force"}, "is the source folder proj/src itself"},
      {"OUT is the parent of SRC", {}, {"build", "proj/src", "proj"}, "holds the source folder proj/src"},
      {"OUT is the parent of SRC, forced", {}, {"build", "proj/src", "proj", "--force"}, "holds the source folder proj/src"},
      {"OUT is SRC through a trailing ./", {}, {"build", "proj/src", "proj/./src/"}, "is the source folder"},
      {"OUT inside SRC", {}, {"build", "proj/src", "proj/src/art"}, "lies inside the source folder proj/src"},
      {"OUT a foreign folder", {}, {"build", "proj/src", "docs"}, "not written by morvane-kit build"},
      {"OUT written by another command", [](KitScene& s) { ASSERT_EQ(s.Kit({"unpack", "disk", "unpacked"}).exitCode, 0); }, {"build", "proj/src", "unpacked"},
       "not written by morvane-kit build"},
      {"unpack onto its own DISK", {}, {"unpack", "disk", "disk"}, "is the disk folder disk itself"},
      {"unpack over the folder holding DISK", {}, {"unpack", "disk", "."}, "holds the disk folder disk"},
      {"dist into a foreign folder", [](KitScene& s) { s.CompleteForDist(); }, {"dist", "disk", "docs"}, "not written by morvane-kit dist"},
      {"web into a foreign folder", {}, {"web", "disk", "docs", "--engine", "site"}, "not written by morvane-kit web"},
      {"web over its page program", {}, {"web", "disk", "site", "--engine", "site", "--force"}, "is the page program's site"},
      {"a raw name with ..", {}, {"build", "raw-up", "out"}, "raw-up/raw.toml:1:8: error: [files] names only the game's data files"},
      {"an absolute raw name", {}, {"build", "raw-abs", "out"}, "raw-abs/raw.toml:1:8: error: [files] names only the game's data files"},
      {"solve of a source with a raw name with ..", {}, {"solve", "raw-up"}, "raw-up/raw.toml:1:8: error:"},
      {"--force replaces a foreign folder", {}, {"build", "proj/src", "docs", "--force"}, nullptr, builtDisk("docs")},
      {"a second build into the same OUT", [](KitScene& s) { ASSERT_EQ(s.Kit({"build", "proj/src", "out"}).exitCode, 0); },
       {"build", "proj/src", "out"}, nullptr, builtDisk("out")},
      {"a second build into the same OUT, named out/", [](KitScene& s) { ASSERT_EQ(s.Kit({"build", "proj/src", "out"}).exitCode, 0); },
       {"build", "proj/src", "out/"}, nullptr, builtDisk("out")},
      {"a build into the OUT of a build before markers", {}, {"build", "proj/src", "disk"}, nullptr, builtDisk("disk")},
      {"an empty OUT", [](KitScene& s) { fs::create_directories(s.Path("out")); }, {"build", "proj/src", "out"}, nullptr,
       builtDisk("out")},
      {"a second dist into the same OUT",
       [](KitScene& s) {
         // dist refuses an incomplete disk, so the disk is filled up before the first run; the
         // second run then meets its own output.
         s.CompleteForDist();
         ASSERT_EQ(s.Kit({"dist", "disk", "dist"}).exitCode, 0);
       },
       {"dist", "disk", "dist"}, nullptr, [](KitScene& s) { EXPECT_EQ(Names(s.Path("dist")).size(), 46u); }},
      {"OUT inside SRC, forced", {}, {"build", "proj/src", "proj/src/disk", "--force"}, nullptr, builtDisk("proj/src/disk")},
      {"a second unpack into the same SRC", [](KitScene& s) { ASSERT_EQ(s.Kit({"unpack", "disk", "again"}).exitCode, 0); }, {"unpack", "disk", "again"}, nullptr,
       [](KitScene& s) { EXPECT_EQ(ReadAll(s.Path("again/verbs.toml")), ReadAll(s.Path("proj/src/verbs.toml"))); }},
      {"solve writes nothing", {}, {"solve", "proj/src"}, nullptr,
       [](KitScene& s) { EXPECT_TRUE(EmptyFolder(s.Path("tmp"))); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a new root, since a forced build or an unpack changes folders that
    // later cases rely on.
    Fresh();
    // The column the errors give is that of the quoted key: "[files." takes columns 1 to 7, so the
    // key's opening quote stands at 1:8.
    SourceWithRaw("raw-up", "[files.\"../escaped.txt\"]\nraw = \"verbs.toml\"\n");
    SourceWithRaw("raw-abs", "[files.\"" + absolute + "\"]\nraw = \"verbs.toml\"\n");
    if (c.first) c.first(*this);
    // Taken after the case's own preparation, so that only what the tested command does can show
    // up as a change.
    const auto before = Snapshot(Root());
    const auto run = Kit(c.args);
    if (c.message) {
      EXPECT_EQ(run.exitCode, 2) << run.out;
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(": error: "), std::string::npos) << run.err;
      // Covers the whole root and not just OUT: a refusal has to come before the first write,
      // including any half-made folder beside OUT.
      EXPECT_EQ(Changes(before, Snapshot(Root())), "");
    } else {
      // solve may end with 0 or 1, depending on what it finds. Masking with 1 leaves those two as
      // they are, while an exit code of 2 would be compared with 0 and fail.
      EXPECT_EQ(run.exitCode, c.args[0] == "solve" ? run.exitCode & 1 : 0) << run.err;
      if (c.check) c.check(*this);
      // Beside OUT nothing is left; nothing escaped anywhere.
      EXPECT_FALSE(fs::exists(Path("escaped.txt")));
      // Work in progress is looked for by the ".kit-" in its name. The marker file stays in OUT
      // for good, so its name must not contain that text.
      for (const auto& [name, what] : Snapshot(Root())) EXPECT_EQ(name.find(".kit-"), std::string::npos) << name;
    }
    EXPECT_TRUE(EmptyFolder(Path("tmp")));
  }
}

// ---- paths a source names ----

TEST_F(KitScene, EveryPathASourceNamesStaysInsideItsFolder) {
  // Both files outside are copies of the real logo. Were a path out of the source followed, the
  // build would find a valid picture, so a refusal can only be due to where the path leads.
  WriteAll(Path("outside.png"), ReadAll(Path("proj/src/art/logo.png")));
  WriteAll(Path("outside/logo.png"), ReadAll(Path("proj/src/art/logo.png")));
  const std::string screens = ReadAll(Path("proj/src/screens.toml"));
  const std::string logoLine = "logo = \"art/logo.png\"";
  const size_t at = screens.find(logoLine);
  ASSERT_NE(at, std::string::npos);
  // The line is counted from the text, as the newlines before the entry plus one, so the test does
  // not depend on where the fixture puts it. Column 8 is the value's opening quote: "logo = "
  // fills columns 1 to 7.
  const int line = int(std::count(screens.begin(), screens.begin() + long(at), '\n')) + 1;
  const std::string logoAt = "proj/src/screens.toml:" + std::to_string(line) + ":8: error: ";
  struct Case {
    const char* what;
    std::string logo;                      // the logo's path in screens.toml
    std::function<void(KitScene&)> setUp;  // links planted in the source
    std::string error;                     // the error's start; empty: it builds
  };
  // A ".." is refused by its presence, even where the path would end inside the folder, while
  // links are judged by where they lead: one to a neighbour in art/ is fine, and so is a source
  // folder that is itself a link. The target "../../../outside.png" counts from the link's own
  // folder, proj/src/art, and so reaches the root.
  const std::vector<Case> cases = {
      {"a path with ..", "../outside.png", {}, logoAt + "the path '../outside.png' climbs out of the source folder"},
      {"a path with .. that comes back", "art/../art/logo.png", {}, logoAt + "the path 'art/../art/logo.png' climbs out"},
      {"an absolute path", Path("outside.png"), {}, logoAt + "the path '" + Path("outside.png") + "' is absolute"},
      {"a link in SRC pointing out", "art/link.png",
       [](KitScene& s) { fs::create_symlink("../../../outside.png", s.Path("proj/src/art/link.png")); },
       logoAt + "the path 'art/link.png' leads through a link out of the source folder"},
      {"a folder link in SRC pointing out", "elsewhere/logo.png",
       [](KitScene& s) { fs::create_symlink(s.Path("outside"), s.Path("proj/src/elsewhere")); },
       logoAt + "the path 'elsewhere/logo.png' leads through a link out of the source folder"},
      {"a fixed file that is a link out", "art/logo.png",
       [](KitScene& s) {
         // No line of the source names messages.txt, so its error has no entry to point at and
         // stands at 1:1 of the file itself.
         fs::rename(s.Path("proj/src/messages.txt"), s.Path("messages.txt"));
         fs::create_symlink(s.Path("messages.txt"), s.Path("proj/src/messages.txt"));
       },
       "proj/src/messages.txt:1:1: error: the path 'messages.txt' leads through a link out of the source folder"},
      {"a link pointing inside", "art/inside.png",
       [](KitScene& s) { fs::create_symlink("logo.png", s.Path("proj/src/art/inside.png")); }, ""},
      {"the source folder itself a link", "art/logo.png",
       [](KitScene& s) {
         // The link's target is relative to proj/, where the link lies, so it finds the folder
         // just renamed.
         fs::rename(s.Path("proj/src"), s.Path("proj/real-src"));
         fs::create_symlink("real-src", s.Path("proj/src"));
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all deletes links without following them, so links planted by the previous case go
    // while their targets outside stay.
    fs::remove_all(Path("proj"));
    fs::remove_all(Path("messages.txt"));
    for (const auto& f : kit::UnpackDisk(kit::ReadFolder(Path("disk"))).files) WriteAll(Path("proj/src/" + f.name), f.bytes);
    std::string text = screens;
    // The offset was found in screens, which is never altered; each case edits its own copy, so
    // the offset stays right whatever the length of the path put in.
    text.replace(at, logoLine.size(), "logo = \"" + c.logo + "\"");
    WriteAll(Path("proj/src/screens.toml"), text);
    if (c.setUp) c.setUp(*this);
    // All four commands read the source, and each has to refuse it with the same first words on
    // stderr, not only the one that writes a disk.
    for (const char* command : {"build", "check", "map", "solve"}) {
      std::vector<std::string> args = {command, "proj/src"};
      if (std::string(command) == "build") args.push_back("out");
      if (std::string(command) == "map") args.push_back("map.png");
      const auto run = Kit(args);
      if (c.error.empty()) {
        EXPECT_EQ(run.exitCode, std::string(command) == "solve" ? run.exitCode & 1 : 0) << command << ": " << run.err;
      } else {
        EXPECT_EQ(run.exitCode, 2) << command;
        EXPECT_TRUE(run.err.starts_with(c.error)) << command << ": " << run.err;
        EXPECT_FALSE(fs::exists(Path("out")));
        EXPECT_FALSE(fs::exists(Path("map.png")));
      }
    }
    if (c.error.empty()) {
      // The picture read through the link has to give the disk's original logo.img again, byte for
      // byte.
      EXPECT_EQ(ReadAll(Path("out/logo.img")), ReadAll(Path("disk/logo.img")));
    }
    // The refused cases check that neither output exists, so a case that built must not leave its
    // own behind.
    fs::remove_all(Path("out"));
    fs::remove_all(Path("map.png"));
  }
  // A raw file is a path like any other.
  SourceWithRaw("raw-link", "[files.\"map.gdt\"]\nraw = \"raw/map.gdt\"\n");
  // At this point proj/src is the last case's link to real-src. fs::copy follows it, so raw-link
  // is a real folder and the only link in question is the one planted next.
  fs::create_directories(Path("raw-link/raw"));
  fs::create_symlink(Path("disk/map.gdt"), Path("raw-link/raw/map.gdt"));
  const auto run = Kit({"build", "raw-link", "out"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.err.starts_with("raw-link/raw.toml:2:7: error: the path 'raw/map.gdt' leads through a link out")) << run.err;
  EXPECT_FALSE(fs::exists(Path("out")));
}

// ---- what a disk gives away ----

TEST_F(KitScene, OnlyTheGamesOwnFilesLeaveADisk) {
  // Taken before anything is planted, so it holds just the names the fixture wrote.
  const std::set<std::string> game = Names(Path("disk"));
  WriteAll(Path("private.txt"), "a private file\n");
  WriteAll(Path("disk/notes.txt"), "notes beside the game\n");
  WriteAll(Path("disk/story.001"), "a saved story");
  fs::create_symlink(Path("private.txt"), Path("disk/README.TXT"));  // a game's name, leading out
  fs::create_symlink("hood_000.lim", Path("disk/hood_009.lim"));     // a link inside the disk
  std::set<std::string> expected = game;
  expected.insert("hood_009.lim");

  auto run = Kit({"web", "disk", "page", "--engine", "site"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("left out: notes.txt, story.001 (not files of the game); README.TXT (a link out of the disk)"),
            std::string::npos)
      << run.out;
  // The archive's members, read from its ustar headers.
  const std::string tar = ReadAll(Path("page/game.tar"));
  std::set<std::string> members;
  // A member is a 512-byte header and then its data, padded to full blocks. The name starts the
  // header and the size is octal text at offset 124. For 700 bytes the step is 512 + 2 * 512 =
  // 1536; for an empty file it is 512. A zero byte where a name should start is the closing block
  // and ends the loop.
  for (size_t at = 0; at + 512 <= tar.size() && tar[at];) {
    members.insert(tar.substr(at, tar.find('\0', at) - at));
    const size_t size = std::strtoull(tar.substr(at + 124, 11).c_str(), nullptr, 8);
    at += 512 + (size + 511) / 512 * 512;
  }
  EXPECT_EQ(members, expected);
  // Searching the raw archive for the contents would also find them under another member's name,
  // which the comparison of names cannot show.
  EXPECT_EQ(tar.find("a private file"), std::string::npos);
  EXPECT_EQ(tar.find("a saved story"), std::string::npos);
  // Each file of the site with its gzip and brotli forms beside it; the icon from the sign.
  std::set<std::string> site;
  for (const char* name : {"index.html", "morvane.js", "morvane.wasm", "page.js", "page.css", "touch.js", "stories.js",
                           "controls.css", "game.tar", "favicon.png"})
    site.insert({name, std::string(name) + ".gz", std::string(name) + ".br"});
  EXPECT_EQ(Names(Path("page")), site);

  run = Kit({"unpack", "disk", "src"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("README.TXT (a link out of the disk)"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(Path("src/readme.txt")));
  for (const auto& [name, what] : Snapshot(Path("src"))) EXPECT_EQ(what.find("a private file"), std::string::npos) << name;

  // A folder of game files larger than any game is refused before it is read whole.
  for (int n = 100; n < 140; ++n) {
    const std::string name = Path("disk/hood_" + std::to_string(n) + ".lim");
    // resize_file needs an existing file, so an empty one is made first and then stretched without
    // writing its contents.
    std::ofstream{name};
    // Each file is 60 MiB and so below the 64 MiB limit by itself; only the sum over the folder
    // can exceed it, which two of the forty already do.
    fs::resize_file(name, 60u << 20);
  }
  run = Kit({"check", "disk"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.err.starts_with("disk:1:1: error: the game's files in the folder come to more than 64 MiB")) << run.err;
}

// ---- single files: beside, then renamed ----

TEST_F(KitScene, SingleFilesAreRenamedIntoPlaceNeverWrittenThroughALinkAndTakeTheUmask) {
  // Both links point at names that do not exist. Writing through one would create its target,
  // which is what the checks on the planted names would notice.
  fs::create_symlink(Path("planted.png"), Path("map.png"));
  fs::create_symlink(Path("planted.ptx"), Path("faq.ptx"));
  // Child processes inherit the umask. It is set back before the first ASSERT, because a failing
  // ASSERT returns from the test and would leave the mask on for the tests after it.
  const mode_t old = umask(027);
  const auto map = Kit({"map", "disk", "map.png"});
  const auto text = Kit({"text", "proj/notes.txt", "faq.ptx"});
  const auto build = Kit({"build", "proj/src", "out"});
  umask(old);
  ASSERT_EQ(map.exitCode, 0) << map.err;
  ASSERT_EQ(text.exitCode, 0) << text.err;
  ASSERT_EQ(build.exitCode, 0) << build.err;
  EXPECT_FALSE(fs::exists(Path("planted.png")));
  EXPECT_FALSE(fs::exists(Path("planted.ptx")));
  for (const char* name : {"map.png", "faq.ptx", "out/map.gdt"}) {
    // A rename replaces the link itself, so a regular file must now bear the name. stat() follows
    // links, so without this check the mode below could be that of some other file.
    EXPECT_FALSE(fs::is_symlink(Path(name))) << name;
    struct stat st;
    ASSERT_EQ(stat(Path(name).c_str(), &st), 0) << name;
    // 0666 without the bits of 027 is 0640. A file kept at the 0600 that mkstemp gives would fail
    // here, and so would one that ignored the mask.
    EXPECT_EQ(st.st_mode & 0777, 0640u) << name;
  }
  for (const auto& name : Names(Root())) EXPECT_EQ(name.find(".kit-"), std::string::npos) << name;
}

}  // namespace
