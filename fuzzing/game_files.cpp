// The harnesses of korvex's files: each puts the input in the place of one file of the
// small test game and plays korvex in process on the headless host, with an input script
// that makes the program read the file and use what it read (commands of every verb, the
// walks, travel, the menu and the information screen; the title; a load and a save; the
// ending).
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "common/graph.h"
#include "engine/action/action.h"
#include "engine/core/flow.h"
#include "engine/core/program.h"
#include "engine/screens/play_screen.h"
#include "engine/screens/sequences.h"
#include "engine/stories/stories.h"
#include "engine/stories/story_file.h"
#include "engine/world/formats.h"
#include "engine/world/game_data.h"
#include "engine/world/world.h"
#include "fuzzing/harness.h"
#include "platform/dosfile.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "tests/support/fixture_game.h"

namespace fuzzing {
namespace {

std::string GameFolder;    // the test game; the current directory
std::string ScriptFolder;  // the scenarios' input scripts
std::map<std::string, std::string> Baseline;  // the game's files as written

// ---- scripts ----

std::string Click(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\nwait 200\n"; }
std::string Cell(int column, int row) { return Click(93 + 50 * (column - 1), 123 + 50 * (row - 1)); }
std::string Minimap(int x, int y) { return Click(471 + 9 * x, 9 * y); }

const std::string kPastTitle = "key esc\nwait 500\n";
const std::string kMenuLoad = "key esc\nwait 300\nkey right space\nwait 300\n";
const std::string kMenuSave = "key esc\nwait 300\nkey right right space\nwait 300\n";

// Commands of every verb on what lies here and what is carried, a pair, the walk verb,
// the four arms of the cross and travel on the minimap: every table and picture of the
// game is read and drawn.
std::string PlayScenario() {
  std::string s;
  for (int verb = 2; verb <= 9; ++verb) {
    s += Cell(verb, 1) + Cell(1 + verb % 3, 3);
    s += Cell(verb, 1) + Cell(1, 2);
  }
  s += Cell(10, 1) + Cell(1, 2) + Cell(1, 3);
  s += Cell(10, 1) + Cell(2, 3) + Cell(3, 3);
  s += Cell(1, 1) + "key up\nwait 300\n";
  s += Click(345, 50) + Click(317, 20) + Click(317, 80) + Click(289, 50) + Click(289, 50) + Click(317, 80);
  s += Minimap(5, 8) + Minimap(6, 8) + Minimap(5, 7);
  s += Cell(3, 1) + Cell(1, 3) + Cell(4, 1) + Cell(1, 2);
  return s;
}

std::string MenuScenario() {
  return "key esc\nwait 300\nkey right right right right space\nwait 300\nkey space\nwait 300\n"
         "key esc\nwait 300\nkey right right right space\nwait 300\n";  // the information screen, a restart
}

struct Scenario {
  const char* file;       // the file the input stands for
  std::string script;     // what the program is made to do
  bool ending = false;    // the ending sequence is played straight after loading
};

std::map<std::string, Scenario> Scenarios;

void WriteScript(const std::string& name, const std::string& text) { WriteBytes(ScriptFolder + "/" + name, text); }

// ---- one run ----

// Puts the folder back as the game was: what the run wrote goes, what it changed returns.
void RestoreGameFolder() {
  DIR* dir = opendir(GameFolder.c_str());
  if (!dir) Broken("the game folder is gone");
  std::vector<std::string> stray;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && !Baseline.count(name)) stray.push_back(name);
  }
  closedir(dir);
  for (const auto& name : stray) std::filesystem::remove_all(GameFolder + "/" + name);
  for (const auto& [name, bytes] : Baseline)
    if (ReadBytes(GameFolder + "/" + name) != bytes) WriteBytes(GameFolder + "/" + name, bytes);
}

void RunKorvex(const std::string& scriptName, bool ending) {
  static const platform::ProgramInfo info = core::KorvexProgram();
  const std::vector<std::string> argv = {"korvex", "--headless", "--seed", "1", "--input",
                                         ScriptFolder + "/" + scriptName};
  core::ResetEngine();
  platform::RunOnMachine(info, argv, [ending](platform::Machine&, const std::vector<std::string>&) {
    if (ending) {
      world::LoadGameData();
      int driver = 0, mode = 0;
      graph::initgraph(driver, mode, "");
      screens::ShowEnding();
    }
    core::RunKorvex();
  });
}

void RunWith(const char* key, const uint8_t* data, size_t size) {
  const Scenario& scenario = Scenarios.at(key);
  if (chdir(GameFolder.c_str()) != 0) Broken("cannot enter the game folder");
  WriteBytes(GameFolder + "/" + scenario.file, data, size);
  RunKorvex(std::string(key) + ".txt", scenario.ending);
  RestoreGameFolder();
}

// A story of the test game's start with the hero one place east, carrying the key.
std::string SampleStory() {
  world::WorldState w;
  const std::string map = ReadBytes(GameFolder + "/map.gdt");
  world::DecodeMap(reinterpret_cast<const uint8_t*>(map.data()), w.Map);
  w.Hero = {6, 8};
  w.Inventory = {testing_support::fixture::kLantern, testing_support::fixture::kKey};
  w.CodeFlags = {1, 0, 1, 0, 0, 1, 0, 0, 0, 1};
  const auto bytes = stories::EncodeStory(w);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

void InitGameFiles() {
  if (!GameFolder.empty()) return;
  const std::string work = MakeWorkFolder("game-files");
  GameFolder = work + "/game";
  ScriptFolder = work + "/scripts";
  std::filesystem::create_directories(GameFolder);
  std::filesystem::create_directories(ScriptFolder);
  testing_support::WriteFixtureGame(GameFolder);
  if (chdir(GameFolder.c_str()) != 0) Broken("cannot enter the game folder");
  platform::dos::SetConsoleSink(nullptr);

  const std::string play = kPastTitle + PlayScenario() + MenuScenario();
  const std::string title = "wait 4000\nkey space\nwait 500\n" + Cell(2, 1) + Cell(1, 3);
  std::string ending;
  for (int i = 0; i < 14; ++i) ending += "key space\nwait 100\n";
  ending += "wait 200000\nclick 320 240\nwait 100\nkey space\n";
  const std::string load = kPastTitle + kMenuLoad + "key space\nwait 300\n" + PlayScenario() + kMenuSave +
                           "key down space\ntype Fuzz\nkey enter\nwait 300\n" + kMenuLoad + "key space\nwait 300\n" +
                           Cell(2, 1) + Cell(1, 2);
  const std::string directory = kPastTitle + kMenuLoad + "key up\nkey down\nkey down\nkey down\nkey space\nwait 300\n" +
                                kMenuSave + "key up space\ntype Nova\nkey enter\nwait 300\n" + kMenuLoad +
                                "key space\nwait 300\n";
  const std::pair<const char*, Scenario> table[] = {
      {"item_set", {"item.set", play}},
      {"verbs_ptx", {"verbs.ptx", play}},
      {"items_ctx", {"items.ctx", play}},
      {"chats_ctx", {"chats.ctx", play}},
      {"get_gdt", {"get.gdt", play}},
      {"places_ctx", {"places.ctx", play}},
      {"lim_gdt", {"lim.gdt", play}},
      {"menu_set", {"menu.set", play}},
      {"act_set", {"act.set", play}},
      {"fate_004_gdt", {"fate_004.gdt", play}},
      {"cross_set", {"cross.set", play}},
      {"map_gdt", {"map.gdt", play}},
      {"location_picture", {"hood_001.lim", play}},
      {"fate_001_gdt", {"fate_001.gdt", play}},
      {"fate_003_gdt", {"fate_003.gdt", play}},
      {"sign_img", {"sign.img", title}},
      {"title_img", {"title.img", title}},
      {"logo_img", {"logo.img", play}},
      {"guys_img", {"guys.img", ending, true}},
      {"outro_ctx", {"outro.ctx", ending, true}},
      {"game_ini", {"GAME.INI", title}},
      {"story_file", {"story.001", load}},
      {"story_directory", {"stories.dir", directory}},
  };
  for (const auto& [key, scenario] : table) {
    Scenarios[key] = scenario;
    WriteScript(std::string(key) + ".txt", scenario.script);
  }
  WriteBytes(GameFolder + "/story.001", SampleStory());  // slot 1 holds a story in every scenario
  for (const auto& entry : std::filesystem::directory_iterator(GameFolder)) {
    const std::string name = entry.path().filename().string();
    Baseline[name] = ReadBytes(entry.path().string());
  }
}

void RunItemSet(const uint8_t* d, size_t n) { RunWith("item_set", d, n); }
void RunVerbsPtx(const uint8_t* d, size_t n) { RunWith("verbs_ptx", d, n); }
void RunItemsCtx(const uint8_t* d, size_t n) { RunWith("items_ctx", d, n); }
void RunChatsCtx(const uint8_t* d, size_t n) { RunWith("chats_ctx", d, n); }
void RunGetGdt(const uint8_t* d, size_t n) { RunWith("get_gdt", d, n); }
void RunPlacesCtx(const uint8_t* d, size_t n) { RunWith("places_ctx", d, n); }
void RunLimGdt(const uint8_t* d, size_t n) { RunWith("lim_gdt", d, n); }
void RunMenuSet(const uint8_t* d, size_t n) { RunWith("menu_set", d, n); }
void RunActSet(const uint8_t* d, size_t n) { RunWith("act_set", d, n); }
void RunFate004Gdt(const uint8_t* d, size_t n) { RunWith("fate_004_gdt", d, n); }
void RunCrossSet(const uint8_t* d, size_t n) { RunWith("cross_set", d, n); }
void RunMapGdt(const uint8_t* d, size_t n) { RunWith("map_gdt", d, n); }
void RunLocationPicture(const uint8_t* d, size_t n) { RunWith("location_picture", d, n); }
void RunFate001Gdt(const uint8_t* d, size_t n) { RunWith("fate_001_gdt", d, n); }
void RunFate003Gdt(const uint8_t* d, size_t n) { RunWith("fate_003_gdt", d, n); }
void RunSignImg(const uint8_t* d, size_t n) { RunWith("sign_img", d, n); }
void RunTitleImg(const uint8_t* d, size_t n) { RunWith("title_img", d, n); }
void RunLogoImg(const uint8_t* d, size_t n) { RunWith("logo_img", d, n); }
void RunGuysImg(const uint8_t* d, size_t n) { RunWith("guys_img", d, n); }
void RunOutroCtx(const uint8_t* d, size_t n) { RunWith("outro_ctx", d, n); }
void RunGameIni(const uint8_t* d, size_t n) { RunWith("game_ini", d, n); }
// A story file of exactly its size is taken as it is, so that its check value matters; a
// longer one (the bytes after the file's end are ignored when it loads) gets the right
// check value, so that what it holds reaches the game.
void RunStoryFile(const uint8_t* d, size_t n) {
  if (n <= stories::kStoryFileSize) return RunWith("story_file", d, n);
  std::string bytes(reinterpret_cast<const char*>(d), n);
  bytes[stories::kCheckValueOffset] = char(stories::StoryCheckValue(reinterpret_cast<const uint8_t*>(bytes.data())));
  RunWith("story_file", reinterpret_cast<const uint8_t*>(bytes.data()), n);
}
void RunStoryDirectory(const uint8_t* d, size_t n) { RunWith("story_directory", d, n); }

}  // namespace fuzzing
