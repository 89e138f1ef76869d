// Writes the first inputs of every fuzz target: the files of the small test game and of
// Torvina's disk, story files and story directories of both, Torvina's presentation file,
// the walkthrough scripts, the kit sources' texts and pictures.
//   morvane-fuzz-seeds OUT TORVINA_DISK TORVINA_SOURCE
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/stories/story_file.h"
#include "engine/world/formats.h"
#include "fuzzing/harness.h"
#include "kit/source/files.h"
#include "kit/source/unpack.h"
#include "tests/support/fixture_game.h"

namespace fs = std::filesystem;
using fuzzing::ReadBytes;
using fuzzing::WriteBytes;

namespace {

std::string Out;
int Written = 0;

void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
  if (bytes == "<missing>") return;
  fs::create_directories(Out + "/" + target);
  WriteBytes(Out + "/" + target + "/" + name, bytes);
  ++Written;
}

// An input whose first byte picks the file (or palette) the rest stands for.
void SeedSelected(const std::string& target, const std::string& name, size_t selector, const std::string& bytes) {
  if (bytes != "<missing>") Seed(target, name, std::string(1, char(selector)) + bytes);
}

// The korvex files of one game folder, by target.
void GameFileSeeds(const std::string& game, const std::string& tag) {
  const std::map<std::string, std::string> targets = {
      {"item_set", "item.set"},         {"verbs_ptx", "verbs.ptx"},       {"items_ctx", "items.ctx"},
      {"chats_ctx", "chats.ctx"},       {"get_gdt", "get.gdt"},           {"places_ctx", "places.ctx"},
      {"lim_gdt", "lim.gdt"},           {"menu_set", "menu.set"},         {"act_set", "act.set"},
      {"fate_004_gdt", "fate_004.gdt"}, {"cross_set", "cross.set"},       {"map_gdt", "map.gdt"},
      {"fate_001_gdt", "fate_001.gdt"}, {"fate_003_gdt", "fate_003.gdt"}, {"sign_img", "sign.img"},
      {"title_img", "title.img"},       {"logo_img", "logo.img"},         {"guys_img", "guys.img"},
      {"outro_ctx", "outro.ctx"},       {"game_ini", "GAME.INI"},
  };
  for (const auto& [target, file] : targets) Seed(target, tag + "-" + file, ReadBytes(game + "/" + file));
  for (const auto& entry : fs::directory_iterator(game)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("hood_", 0) == 0) Seed("location_picture", tag + "-" + name, ReadBytes(entry.path().string()));
  }
  // Stories: the start, the hero elsewhere with items, every slot full of unknown items.
  world::WorldState w;
  const std::string map = ReadBytes(game + "/map.gdt");
  if (map.size() >= world::kMapFileSize) world::DecodeMap(reinterpret_cast<const uint8_t*>(map.data()), w.Map);
  auto story = [&](const std::string& name) {
    const auto bytes = stories::EncodeStory(w);
    Seed("story_file", tag + "-" + name, std::string(bytes.begin(), bytes.end()));
    Seed("story_file", tag + "-" + name + "-longer", std::string(bytes.begin(), bytes.end()) + "+");
  };
  w.Hero = {5, 8};
  w.Inventory = {9};
  story("start");
  w.Hero = {6, 7};
  w.Inventory = {9, 1, 5, 150, 0, 0, 0, 0, 0, 12};
  w.SpellsKnown = 1;
  w.CodeFlags = {1, 1, 0, 0, 1, 0, 1, 0, 0, 1};
  story("later");
  for (auto& cell : w.Map) cell.slots.fill(152);
  w.Inventory.fill(151);
  story("full");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: morvane-fuzz-seeds OUT TORVINA_DISK TORVINA_SOURCE\n");
    return 2;
  }
  Out = argv[1];
  const std::string torvinaDisk = argv[2], torvinaSource = argv[3];
  const std::string fixture = fuzzing::MakeWorkFolder("seeds");
  testing_support::WriteFixtureGame(fixture);

  GameFileSeeds(fixture, "fixture");
  GameFileSeeds(torvinaDisk, "torvina");
  Seed("story_directory", "names", stories::EncodeStoryDirectory(2, {"Stary pribeh", "", "Duch", "", "Posledni"}));
  Seed("story_directory", "empty", stories::EncodeStoryDirectory(1, {}));
  Seed("story_directory", "long", stories::EncodeStoryDirectory(5, {std::string(60, 'x'), "a", "b", "c", "d"}));
  Seed("story_directory", "not-a-number", "x1\r\nA\r\n");

  Seed("presentation", "torvina-intro", ReadBytes(torvinaDisk + "/INTRO.PTX"));
  Seed("presentation", "codes", "Prvni\r\n\xC9\r\n15\r\nBila\r\n\xC8\r\n\xC9\r\n 12\r\n\xC8x\r\nDruha\rTreti\n\x1A" "konec");

  for (const auto& entry : fs::directory_iterator(std::string(MORVANE_SOURCE_DIR) + "/tests/walkthroughs/torvina"))
    if (entry.path().extension() == ".txt")
      Seed("input_script", "torvina-" + entry.path().filename().string(), ReadBytes(entry.path().string()));
  Seed("input_script", "fixture-win", ReadBytes(std::string(MORVANE_SOURCE_DIR) + "/tests/web/fixture-win.txt"));
  Seed("input_script", "every-command",
       "# a comment\nkey space enter esc backspace tab up down left right home end pgup pgdn ins del f1 f10 f12 a Z 7 \xC5\x99\n"
       "type Hello #1 \xC4\x8D\nmove 0 0\nmove 639 479\npress left\nrelease left\npress right\nrelease right\n"
       "click 10 20\nclick 30 40 right\nwait 0\nwait 100\nshot a.png\ntext a.txt\nattr a.txt\n\r\n");

  // The kit: the texts of both sources, behind the byte that picks the file.
  const std::string fixtureSource = fuzzing::MakeWorkFolder("seeds-source");
  for (const auto& f : kit::UnpackDisk(kit::ReadFolder(fixture)).files) {
    const std::string path = fixtureSource + "/" + f.name;
    fs::create_directories(fs::path(path).parent_path());
    WriteBytes(path, f.bytes);
  }
  const auto& texts = fuzzing::KitSourceTexts();
  for (size_t i = 0; i < texts.size(); ++i) {
    SeedSelected("kit_source", "fixture-" + texts[i], i, ReadBytes(fixtureSource + "/" + texts[i]));
    SeedSelected("kit_source", "torvina-" + texts[i], i, ReadBytes(torvinaSource + "/" + texts[i]));
  }
  // Pictures: each in the palette it is painted in (the title pictures in theirs).
  int pictures = 0;
  for (const std::string& root : {torvinaSource + "/art", fixtureSource + "/art"}) {
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
      if (entry.path().extension() != ".png" || ++pictures % 3 != 0) continue;  // a third of them is plenty
      const std::string name = entry.path().filename().string();
      const size_t palette = name.find("sign") != std::string::npos    ? 1
                             : name.find("title") != std::string::npos ? 2
                             : name.find("guys") != std::string::npos  ? 3
                                                                       : 0;
      SeedSelected("kit_png", std::to_string(pictures) + "-" + name, palette, ReadBytes(entry.path().string()));
    }
  }
  // Unpack: each disk file of both games in the place of the test game's.
  const auto& disk = fuzzing::KitDiskFiles();
  for (size_t i = 0; i < disk.size(); ++i) {
    SeedSelected("kit_unpack", "fixture-" + disk[i], i, ReadBytes(fixture + "/" + disk[i]));
    SeedSelected("kit_unpack", "torvina-" + disk[i], i, ReadBytes(torvinaDisk + "/" + disk[i]));
  }
  SeedSelected("kit_unpack", "none", disk.size(), "");
  std::printf("wrote %d seeds into %s\n", Written, Out.c_str());
  return 0;
}
