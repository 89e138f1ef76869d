// A session to a test file: the script is fed to korvex one command at a time, and between
// two commands the engine's own state says what the last one carried out (a command shown
// on the command line, a step or a travel of the hero, a story loaded or saved).
#include "kit/studio/session.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>

#include "engine/action/action.h"
#include "engine/board/board.h"
#include "engine/layout.h"
#include "engine/stories/stories.h"
#include "engine/stories/story_file.h"
#include "engine/world/game_data.h"
#include "engine/world/world.h"
#include "kit/analysis/play_test.h"
#include "platform/codepage.h"
#include "platform/program.h"
#include "platform/script.h"

namespace kit::studio {

namespace {

std::string Utf8(std::string_view kamenicky) { return platform::KamenickyToUtf8(kamenicky); }

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// What a story directory's write leaves: its identity on the disk, so that a load of the
// same slot again counts as a new one.
std::string DirectoryStamp(const std::string& disk) {
  struct stat st;
  const std::string path = JoinPath(disk, stories::kStoryDirectoryFile);
  if (::stat(path.c_str(), &st) != 0) return {};
  return std::to_string(st.st_ino) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_size);
}

class Recorder {
 public:
  Recorder(std::vector<platform::ScriptCommand> commands, std::string disk, uint32_t seed)
      : commands_(std::move(commands)), disk_(std::move(disk)) {
    test_ = "# A session played in Morvane Studio.\nseed " + std::to_string(seed) + "\n";
    directory_ = DirectoryStamp(disk_);
  }

  std::deque<platform::ScriptCommand>& Queue() { return queue_; }

  // The program has taken the last command fed: what did it carry out? Then the next one.
  bool Step() {
    Observe();
    if (next_ >= commands_.size()) return false;
    const platform::ScriptCommand& c = commands_[next_++];
    // Where the pointer last went tells a travel by the minimap from a step; a key moves
    // the hero by a step.
    if (c.kind == platform::ScriptCommand::Kind::Click || c.kind == platform::ScriptCommand::Kind::Move)
      lastX_ = c.x, lastY_ = c.y;
    else if (c.kind == platform::ScriptCommand::Kind::Keys)
      lastX_ = lastY_ = -1;
    queue_.push_back(c);
    return true;
  }

  std::string Test() const {
    std::string s = test_;
    if (!seenPlay_) return s;
    s += endState_;
    if (ended_) s += std::string("expect ending ") + (won_ ? "won" : "lost") + "\n";
    return s;
  }

 private:
  void Observe() {
    const bool playing = board::Board.GameInProgress;
    const std::string stamp = DirectoryStamp(disk_);
    if (stamp != directory_) {
      // The story directory is written after every load and save.
      directory_ = stamp;
      const int row = stories::Stories.CursorRow;
      if (stories::Stories.Mode == stories::kSaveScreen)
        test_ += "save " + std::to_string(row) + " " + Trimmed(Utf8(stories::Stories.SlotNames[size_t(row)])) + "\n";
      else
        test_ += "load " + std::to_string(row) + "\n";
      ended_ = false;
      Remember();
      return;
    }
    if (playing && !wasPlaying_ && !seenPlay_) {
      // The first new game: nothing was carried out yet.
      Remember();
      seenPlay_ = true;
      return;
    }
    const bool shown = action::Selection.ResultShown;
    if ((playing || (wasPlaying_ && !ended_)) && shown && !resultShown_) {
      std::string line = Utf8(action::Selection.CommandLine);
      // A single item that another cell showed too is named with its slot.
      const auto& s = action::Selection;
      if (s.SelectedVerb != game::kTwoObjectVerb && s.FirstObject) {
        const std::string name = Utf8(world::ItemName(s.FirstObject));
        int same = 0;
        for (const auto& n : cells_) same += n == name;
        if (same > 1) line += " (" + std::to_string(s.FirstObjectSlot) + ")";
      }
      test_ += "do " + line + "\n";
      if (!playing) {
        ended_ = true;
        won_ = action::Fate.CurrentFate.EndingCode == world::kEndingWon;
      }
      resultShown_ = shown;
      Remember();
      return;
    }
    resultShown_ = shown;
    if (playing && !(world::World.Hero == hero_)) {
      const int dx = world::World.Hero.x - hero_.x, dy = world::World.Hero.y - hero_.y;
      static constexpr int kDx[] = {0, 1, 0, -1}, kDy[] = {-1, 0, 1, 0};
      int direction = -1;
      for (int d = 0; d < 4; ++d)
        if (dx == kDx[d] && dy == kDy[d]) direction = d;
      if (direction >= 0 && !layout::kMinimapRegion.Holds(lastX_, lastY_)) {
        test_ += std::string("walk ") + kCompassLetters[direction] + "\n";
      } else {
        const std::string name = world::Data.PlaceNames[world::MapIndex(world::World.Hero)];
        const auto same = std::count(world::Data.PlaceNames.begin(), world::Data.PlaceNames.end(), name);
        if (!name.empty() && same == 1)
          test_ += "go " + Utf8(name) + "\n";
        else
          test_ += "# the hero travelled to (" + std::to_string(world::World.Hero.x) + ", " +
                   std::to_string(world::World.Hero.y) + "), a place without a name of its own\n";
      }
    }
    if (playing) Remember();
    wasPlaying_ = playing;
  }

  // The state the next command is told apart from; while the story goes on, also what
  // the test expects at its end.
  void Remember() {
    hero_ = world::World.Hero;
    wasPlaying_ = board::Board.GameInProgress;
    resultShown_ = action::Selection.ResultShown;
    cells_.clear();
    for (const world::ItemId id : world::World.Inventory)
      if (id) cells_.push_back(Utf8(world::ItemName(id)));
    for (const world::ItemId id : world::World.HeroCell().slots)
      if (id) cells_.push_back(Utf8(world::ItemName(id)));
    if (!ended_) {
      // In words now: the game's names are gone once the program has ended.
      endState_.clear();
      const std::string place = Utf8(world::Data.PlaceNames[world::MapIndex(world::World.Hero)]);
      if (!place.empty()) endState_ += "expect place " + place + "\n";
      for (const world::ItemId id : world::World.Inventory)
        if (id) endState_ += "expect carrying " + Utf8(world::ItemName(id)) + "\n";
    }
  }

  std::vector<platform::ScriptCommand> commands_;
  std::string disk_;
  std::deque<platform::ScriptCommand> queue_;
  size_t next_ = 0;
  std::string test_, directory_;
  int lastX_ = 0, lastY_ = 0;
  bool seenPlay_ = false, wasPlaying_ = false, resultShown_ = false, ended_ = false, won_ = false;
  world::Place hero_{};
  std::string endState_;  // the expectations of where the story stands
  std::vector<std::string> cells_;
};

}  // namespace

std::string SessionToTest(const FileSet& disk, const std::string& script, uint32_t seed) {
  platform::ScriptError error;
  auto commands = platform::ParseScript(script, error);
  if (!commands) Fail({"script", error.line, 0}, error.message, "script-syntax");
  HeadlessKorvex korvex(disk);
  Recorder recorder(std::move(*commands), korvex.Disk(), seed);
  korvex.Run(seed, "session", recorder.Queue(), [&] { return recorder.Step(); }, {});
  return recorder.Test();
}

}  // namespace kit::studio
