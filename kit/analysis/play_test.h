// Test files: a game played by the names its board shows, with expectations about what the
// engine then holds. A test is played by korvex itself, headless and in process: each line
// becomes the clicks and keys of an input script (at the board's, the cross's, the
// minimap's and the menus' positions), fed to the running program a line at a time, and the
// expectations are read from the engine's own state whenever the program waits for input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <deque>
#include <functional>

#include "engine/world/place.h"
#include "kit/source/diagnostics.h"
#include "kit/source/files.h"
#include "platform/script.h"

namespace platform {
class Machine;
}
namespace world {
struct GameData;
struct WorldState;
}  // namespace world

namespace kit {

struct TestLine {
  enum Kind {
    From,               // from PLACE [with ITEM, ITEM...]
    Do,                 // do VERB ITEM [a ITEM]
    Walk,               // walk S|J|V|Z
    Go,                 // go PLACE
    Save,               // save N NAME
    Load,               // load N
    Shot,               // shot FILE
    ExpectPlace,        // expect place PLACE
    ExpectMessage,      // expect message TEXT
    ExpectCarrying,     // expect carrying ITEM
    ExpectNotCarrying,  // expect not carrying ITEM
    ExpectHere,         // expect here ITEM
    ExpectEnding,       // expect ending won|lost
  };
  Kind kind;
  int line = 0;
  std::string text;                // the argument as written (UTF-8), blanks trimmed
  std::vector<std::string> items;  // from: the items carried
  int number = 0;                  // walk: the direction 0..3 (north, east, south, west); save, load: the slot
  bool won = false;                // expect ending
  bool IsExpectation() const { return kind >= ExpectPlace; }
};

struct TestFile {
  std::string path;
  uint32_t seed = 1;
  std::vector<TestLine> lines;
};

// One problem of a test, where it stands: the file and line (0 for the whole file).
struct TestProblem {
  Where where;
  std::string message;
};

// Reads a test file. Syntax errors, and names of verbs, places and items that the game
// does not have at all, are problems (every one found); the lines that parse are kept.
TestFile ParseTestFile(const std::string& path, const std::string& text, const world::GameData& tables,
                       std::vector<TestProblem>& problems);

// Names as test files match them: case and runs of blanks do not count (Czech letters
// too), nothing else is changed.
std::string FoldName(const std::string& utf8);

struct PlayOptions {
  bool asScript = false;  // the input script is being written: from is refused, shots keep their names
  std::string failShot;   // where the screenshot of a failed expectation goes ("" none)
};

struct PlayResult {
  bool passed = false;                 // every line played, every expectation held
  std::optional<TestProblem> failure;  // the first that did not hold, or the line that could not be played
  bool won = false;                    // the story ended won
  bool lost = false;                   // it ended lost
  std::string script;                  // the input script fed to korvex, from its start
  std::string shotWritten;             // the failure's screenshot, when one was written
};

// Plays a test in korvex on the game's files (run in a private temporary folder).
PlayResult PlayTest(const FileSet& files, const TestFile& test, const PlayOptions& options);

// The whole input script of a played test: korvex replays it to the same end, and then to
// the program's end (through the ending when the story was won; else by the menu's Konec).
std::string ScriptOfTest(const TestFile& test, const PlayResult& played);

// korvex run headless in process on a private copy of a game's files (a temporary
// folder, removed with this): the test player and the studio's recorder of a session.
class HeadlessKorvex {
 public:
  explicit HeadlessKorvex(const FileSet& files);
  const std::string& Disk() const { return disk_; }
  // Runs korvex --headless --seed seed in the disk folder, its console lines going to a
  // file of their own: it takes its input from queue, and whenever it has used up what
  // was there, usedUp may add more (true) or end the run (false). started is told the
  // machine when the run begins. Returns korvex's exit code (the script's end,
  // platform::kExitScriptUsedUp, when usedUp ended it). The working folder and the
  // standard output are put back however the run ends.
  int Run(uint32_t seed, const std::string& scriptName, std::deque<platform::ScriptCommand>& queue,
          const std::function<bool()>& usedUp, const std::function<void(platform::Machine*)>& started);
  // The last line korvex wrote to its console (why it stopped, when it stopped early).
  std::string LastConsoleLine() const;

 private:
  TempFolder temp_;
  std::string disk_, console_;
};

// The world a test's from line starts in: w, a new game's, with the hero at the place of
// map index place and the items carried (each taken from the first place that holds it,
// so that it is not there twice), the hero's place marked visited. False with the reason
// when they do not fit.
bool FromWorld(world::WorldState& w, size_t place, const std::vector<world::ItemId>& items, std::string& error);

// The directions as test files write them: S, V, J, Z (north, east, south, west).
extern const char* const kCompassLetters[4];

}  // namespace kit
