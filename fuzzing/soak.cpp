// The soak's script generator, the checking host and the runs of korvex.
#include "fuzzing/soak.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "common/graph.h"
#include "engine/action/action.h"
#include "engine/core/flow.h"
#include "engine/screens/play_screen.h"
#include "engine/stories/stories.h"
#include "engine/stories/story_file.h"
#include "engine/world/game_data.h"
#include "engine/world/world.h"
#include "fuzzing/harness.h"
#include "platform/dosfile.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/script.h"
#include "tests/support/fixture_game.h"

namespace fuzzing {

bool UnderSanitizers() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

namespace {

// A broken invariant ends the soak at once.
struct SoakFailure {
  std::string what;
};

// VmRSS: the resident memory now; VmHWM: the most it has been.
uint64_t ResidentKb(const std::string& which = "VmRSS:") {
  std::ifstream status("/proc/self/status");
  for (std::string key; status >> key;) {
    uint64_t kb;
    if (key == which && status >> kb) return kb;
    status.ignore(1 << 10, '\n');
  }
  return 0;
}

// ---- the script ----

// Input commands as a player might give them, drawn from a seeded generator: mostly the
// board, the cross and the minimap, now and then the menu with its Load and Save screens.
// The walk verb is followed by the four arrows, so that it finds its step.
class SoakScript {
 public:
  SoakScript(const SoakOptions& options, SoakReport& report) : options_(options), report_(report), random_(options.seed) {
    if (!options.writeScript.empty()) written_.open(options.writeScript, std::ios::binary);
  }

  // A new run of korvex starts at its title.
  void StartRun() {
    queue_.clear();
    Push("key esc");
    Push("wait 500");
  }

  // The next command, or nullopt when all events are sent.
  std::optional<platform::ScriptCommand> Next() {
    if (queue_.empty()) {
      if (report_.events >= options_.events) return std::nullopt;
      Episode();
    }
    const std::string line = queue_.front();
    queue_.pop_front();
    platform::ScriptError error;
    auto commands = platform::ParseScript(line, error);
    if (!commands || commands->size() != 1) throw SoakFailure{"the generator wrote a bad line: " + line};
    platform::ScriptCommand command = std::move(commands->front());
    command.line = ++lines_;
    // The events: each key, each click (its press), each right click.
    using K = platform::ScriptCommand::Kind;
    if (command.kind == K::Keys) report_.events += command.keys.size();
    if (command.kind == K::Press || command.kind == K::Click) ++report_.events;
    if (written_) written_ << line << '\n';
    return command;
  }

  uint64_t Lines() const { return lines_; }

 private:
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  template <size_t N>
  const char* Pick(const char* const (&names)[N]) { return names[size_t(Uniform(0, int(N) - 1))]; }

  void Push(std::string line) { queue_.push_back(std::move(line)); }
  // A click as a hand makes it: the button held down for a moment of the program's clock
  // and let go, whether the program looked at the mouse meanwhile or not (a screen that
  // reads only keys, the name editor or the walk verb's arrow, lets it pass).
  void Click(int x, int y, const char* button = "left") {
    Push("move " + std::to_string(x) + " " + std::to_string(y));
    Push(std::string("press ") + button);
    Push("wait " + std::to_string(Uniform(60, 200)));
    Push(std::string("release ") + button);
  }
  void Cell(int column, int row) { Click(93 + 50 * (column - 1), 123 + 50 * (row - 1)); }
  void MenuItem(int column) { Cell(column, 3); }
  void SlotRow(int row) { Click(172, 123 + 50 * (row - 1)); }
  void Arrow() { Push(std::string("key ") + Pick({"up", "down", "left", "right"})); }
  // The four arrows in a random order: the walk verb takes the first that has an exit,
  // the board's cursor the rest.
  void Arrows() {
    std::string names[4] = {"up", "down", "left", "right"};
    std::shuffle(std::begin(names), std::end(names), random_);
    Push("key " + names[0] + " " + names[1] + " " + names[2] + " " + names[3]);
  }

  void Episode() {
    const int r = Uniform(0, 99);
    if (r < 40) {
      const int column = Uniform(1, 10), row = Uniform(1, 3);
      Cell(column, row);
      if (column == 1 && row == 1) Arrows();  // the walk verb waits for an arrow with an exit
    } else if (r < 50) {
      static const int arms[4][2] = {{317, 20}, {345, 50}, {317, 80}, {289, 50}};
      const auto& arm = arms[Uniform(0, 3)];
      Click(arm[0], arm[1]);
    } else if (r < 58) {
      Click(471 + 9 * Uniform(1, 10), 9 * Uniform(1, 10));
    } else if (r < 68) {
      Arrow();
      if (Uniform(0, 3) == 0) {
        Push("key space");
        Arrows();  // in case the cursor stood on the walk verb
      }
    } else if (r < 73) {
      Cell(1, 1);
      Arrows();
    } else if (r < 75) {
      Click(Uniform(0, 639), Uniform(0, 479), "right");  // leaves for the menu
      MenuItem(3);
    } else if (r < 90) {
      MenuEpisode();
    } else if (r < 95) {
      Push("wait " + std::to_string(Uniform(0, 400)));
    } else {
      Push(std::string("key ") + Pick({"space", "enter", "tab", "home", "end", "pgup", "pgdn", "ins", "del", "f1",
                                        "f10", "a", "Z", "7", "backspace"}));
      Arrow();
    }
  }

  // Escape to the menu, then one of its items: never "Konec", which ends the program.
  void MenuEpisode() {
    Push("key esc");
    const int r = Uniform(0, 99);
    if (r < 30) {
      ++report_.saves;
      MenuItem(5);
      SlotRow(Uniform(1, 5));
      std::string name;
      for (int i = Uniform(0, 24); i > 0; --i) name += "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[Uniform(0, 61)];
      if (!name.empty()) Push("type " + name);
      Push("key enter");
    } else if (r < 60) {
      ++report_.loads;
      MenuItem(4);
      const int row = Uniform(1, 6);
      SlotRow(row);
      if (row != 6) SlotRow(6);  // leaves if the slot was empty; on the play screen it hits nothing
    } else if (r < 75) {
      MenuItem(7);  // the information screen
      Push("key space");
      MenuItem(3);
    } else if (r < 85) {
      MenuItem(6);  // a new game
    } else {
      MenuItem(3);  // back to the game
    }
  }

  const SoakOptions& options_;
  SoakReport& report_;
  std::mt19937 random_;
  std::deque<std::string> queue_;
  uint64_t lines_ = 0;
  std::ofstream written_;
};

class SoakSource final : public platform::ScriptSource {
 public:
  explicit SoakSource(SoakScript& script) : script_(script) {}
  std::optional<platform::ScriptCommand> Next() override { return script_.Next(); }

 private:
  SoakScript& script_;
};

// ---- the checks ----

class Checker {
 public:
  Checker(const SoakOptions& options, SoakReport& report, std::string folder)
      : options_(options), report_(report), folder_(std::move(folder)) {}

  // Called at every service of the host; checks after each 500 events.
  void OnPump() {
    if (report_.events < nextCheckAt_) return;
    nextCheckAt_ = report_.events + 500;
    Check();
  }

  void Check() {
    ++report_.checks;
    const auto& w = world::World;
    if (!world::IsValidPlace(w.Hero)) Fail("the hero stands off the grid");
    for (size_t i = 0; i < w.Map.size(); ++i) {
      const uint8_t exits = w.Map[i].exits;
      if (exits & ~(world::kExitNorth | world::kExitEast | world::kExitSouth | world::kExitWest | world::kVisitedMark))
        Fail("place " + std::to_string(i) + " has the exits byte " + std::to_string(exits));
      for (world::ItemId item : w.Map[i].slots) CheckItem(item, "place " + std::to_string(i));
    }
    for (world::ItemId item : w.Inventory) CheckItem(item, "the inventory");
    CheckStories();
    const uint64_t rss = ResidentKb();
    report_.peakRssKb = std::max(report_.peakRssKb, rss);
    if (!report_.startRssKb) report_.startRssKb = rss;
    if (!UnderSanitizers() && rss > options_.memoryLimitKb)
      Fail("resident memory " + std::to_string(rss) + " KB, more than " + std::to_string(options_.memoryLimitKb) + " KB");
  }

 private:
  [[noreturn]] void Fail(const std::string& what) {
    throw SoakFailure{what + " (after " + std::to_string(report_.events) + " events, seed " +
                      std::to_string(options_.seed) + ")"};
  }

  // Once the game has quit or reached its ending the item names are released.
  void CheckItem(world::ItemId item, const std::string& where) {
    if (item == 0 || !world::Data.ItemNames[0]) return;
    if (item > world::kItemCount || world::ItemName(item).empty())
      Fail(where + " holds item " + std::to_string(item) + ", which the data does not know");
  }

  // Every story file whole with its check value, the directory's row a slot, and no
  // file left beside them by a save.
  void CheckStories() {
    for (int slot = 1; slot <= stories::kStorySlotCount; ++slot) {
      const std::string bytes = ReadBytes(folder_ + "/" + stories::StoryFileName(slot));
      if (bytes == "<missing>") continue;
      world::WorldState scratch;
      if (bytes.size() != stories::kStoryFileSize ||
          !stories::DecodeStory(reinterpret_cast<const uint8_t*>(bytes.data()), scratch))
        Fail(stories::StoryFileName(slot) + " does not load");
      const world::Place hero{uint8_t(bytes[stories::kHeroXOffset]), uint8_t(bytes[stories::kHeroYOffset])};
      if (!world::IsValidPlace(hero))
        Fail(stories::StoryFileName(slot) + " puts the hero off the grid");
      ++report_.storiesChecked;
    }
    const std::string directory = ReadBytes(folder_ + "/stories.dir");
    if (directory != "<missing>") {
      int32_t row = 0;
      const size_t end = directory.find("\r\n");
      if (end == std::string::npos || !platform::dos::TryParseInt(directory.substr(0, end), row) || row < 1 ||
          row > stories::kStorySlotCount)
        Fail("the story directory's first line is not a slot");
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      if (entry.path().extension() == ".new") Fail("a save left " + entry.path().filename().string());
  }

  const SoakOptions& options_;
  SoakReport& report_;
  std::string folder_;
  uint64_t nextCheckAt_ = 0;
};

// The test host with the checks in its service.
class CheckingBackend final : public platform::Backend {
 public:
  explicit CheckingBackend(Checker& checker) : checker_(checker) {}
  bool VirtualClock() const override { return true; }
  uint64_t NowUs() override { return nowUs_; }
  void Idle(uint64_t us) override { nowUs_ += us; }
  void Pump(platform::Machine&) override { checker_.OnPump(); }
  void Present(platform::Machine&) override {}
  void Tone(uint32_t, uint64_t) override {}
  uint64_t FrameUs() const override { return 0; }

 private:
  Checker& checker_;
  uint64_t nowUs_ = 0;
};

std::string LastConsoleLine;
void KeepConsoleLine(std::string_view line) { LastConsoleLine = std::string(line); }

// What a run's end says: the script used up, held at an input, the program's own ends.
std::string RunEnd(int code, bool returned, bool allSent) {
  if (returned) return "quit from the menu";
  if (code == platform::kExitScriptUsedUp) return allSent ? "script used up" : "held at an input (restarted)";
  if (code == 0) return action::Fate.CurrentFate.EndingCode == 1 ? "won: the ending played" : "ended: a story failed its check";
  return "error " + std::to_string(code) + ": " + LastConsoleLine;
}

}  // namespace

SoakReport RunSoak(const SoakOptions& options) {
  SoakReport report;
  const std::string folder = MakeWorkFolder("soak");
  if (options.game.empty()) {
    testing_support::WriteFixtureGame(folder);
  } else {
    for (const auto& entry : std::filesystem::directory_iterator(options.game))
      if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), folder + "/" + entry.path().filename().string());
  }
  if (chdir(folder.c_str()) != 0) Broken("cannot enter the soak's folder");

  SoakScript script(options, report);
  Checker checker(options, report, folder);
  platform::HostOptions hostOptions;
  hostOptions.headless = true;
  try {
    for (int run = 0; report.events < options.events; ++run) {
      const uint64_t before = report.events;
      core::ResetEngine();
      script.StartRun();
      hostOptions.seed = options.seed + uint32_t(run);
      int code = 0;
      bool returned = false;
      {
        platform::Machine machine(std::make_unique<CheckingBackend>(checker), hostOptions);
        machine.SetScript(std::make_unique<platform::Script>(std::make_unique<SoakSource>(script), "soak"));
        platform::SetTheHost(&machine);
        platform::dos::ResetLocation();
        platform::dos::SetConsoleSink(KeepConsoleLine);
        try {
          core::RunKorvex();
          returned = true;
        } catch (const platform::ProgramEnd& end) {
          code = end.code;
        }
        report.virtualMs += machine.Millis();
        platform::dos::SetConsoleSink(nullptr);
        platform::SetTheHost(nullptr);
      }
      const std::string end = RunEnd(code, returned, report.events >= options.events);
      ++report.runEnds[end];
      checker.Check();
      if (code != 0 && code != platform::kExitScriptUsedUp) throw SoakFailure{end};
      if (report.events == before) throw SoakFailure{"a run of korvex took no input at all"};
    }
  } catch (const SoakFailure& failure) {
    report.failure = failure.what;
    platform::dos::SetConsoleSink(nullptr);
    platform::SetTheHost(nullptr);
  }
  report.peakRssKb = std::max(report.peakRssKb, ResidentKb("VmHWM:"));
  return report;
}

}  // namespace fuzzing
