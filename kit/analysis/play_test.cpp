// Test files played in korvex: the parser, the names matched as the board shows them, and
// the player that feeds the program one test line at a time as input-script commands and
// checks the expectations against the engine's state whenever the program waits.
#include "kit/analysis/play_test.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>

#include "engine/action/action.h"
#include "engine/board/board.h"
#include "engine/core/flow.h"
#include "engine/core/program.h"
#include "engine/layout.h"
#include "engine/screens/play_screen.h"
#include "engine/stories/stories.h"
#include "engine/stories/story_file.h"
#include "engine/world/game_data.h"
#include "engine/world/world.h"
#include "platform/codepage.h"
#include "platform/dosfile.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/script.h"

namespace kit {

// Plays a text test against the engine and judges it by the engine's own global state.
// ParseTestFile turns the text into checked lines; PlayTest then runs the program in a temporary
// folder on a command queue that Player fills. Each time the queue runs dry the machine calls back
// into Player, which first runs the check left by the last command, then judges expectations and
// queues the next command, until the lines are used up or one fails. The same commands are kept as
// text, from which ScriptOfTest makes a script. Parser and player both compare names through
// FoldName, so they agree on what matches.
const char* const kCompassLetters[4] = {"S", "V", "J", "Z"};

namespace {

// ---- names ----

char32_t LowerCzech(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // 0xD7 is the multiplication sign, which sits among the capitals but has no small form.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;  // Á É Í Ó Ú Ý and the rest of Latin-1
  // Here a capital has an even code and its small letter the next one: 0x10C (Č) becomes 0x10D,
  // and 0x10D stays as it is.
  if ((c >= 0x100 && c < 0x138) || (c >= 0x14A && c < 0x178)) return c % 2 == 0 ? c + 1 : c;  // Č Ď Ě Ř Š Ť Ů
  // In these two stretches the parity is the other way round, with capitals on odd codes: 0x17D
  // (Ž) becomes 0x17E.
  if ((c >= 0x139 && c < 0x149) || (c >= 0x179 && c < 0x17F)) return c % 2 == 1 ? c + 1 : c;  // Ĺ Ľ Ň Ž
  return c;
}

// Carriage returns count as blanks because the parser splits at line feeds alone, so a file with
// CR LF line ends would otherwise keep a CR on every line.
std::string Trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return std::string(s.substr(a, b - a));
}

std::string Utf8(std::string_view kamenicky) { return platform::KamenickyToUtf8(kamenicky); }

// Every item number the game names, with its name in UTF-8.
std::vector<std::pair<int, std::string>> ItemNames(const world::GameData& tables) {
  std::vector<std::pair<int, std::string>> names;
  // Item numbers are the table index plus 1, which leaves 0 free to mean an empty slot. Unset and
  // empty names are left out, so they can never be matched or suggested.
  for (size_t i = 0; i < tables.ItemNames.size(); ++i)
    if (tables.ItemNames[i] && !tables.ItemNames[i]->empty()) names.push_back({int(i) + 1, Utf8(*tables.ItemNames[i])});
  return names;
}

std::vector<std::string> VerbNames(const world::GameData& tables) {
  // The list is indexed by verb number. Entries 0 and 1 stay empty, so a position found in it can
  // be used directly as the verb.
  std::vector<std::string> names(tables.VerbNames.size());
  for (size_t v = 2; v < tables.VerbNames.size(); ++v) names[v] = Utf8(tables.VerbNames[v]);
  return names;
}

// The verb a `do` line starts with (the longest name that fits), and the rest; verb 0 when none.
std::pair<int, std::string> SplitVerb(const std::vector<std::string>& verbs, const std::string& text) {
  const std::string folded = FoldName(text);
  int best = 0;
  size_t bestLength = 0;
  for (size_t v = 2; v < verbs.size(); ++v) {
    const std::string name = FoldName(verbs[v]);
    if (name.empty() || name.size() <= bestLength) continue;
    // The name must be followed by a blank and more text, so a verb alone or a longer word that
    // merely begins like one does not match. With verbs "ab" and "ab cd", the text "ab cd x" gives
    // the second verb and the rest "x". The rest comes back folded, not as typed.
    if (folded.size() > name.size() && folded.compare(0, name.size(), name) == 0 && folded[name.size()] == ' ') {
      best = int(v);
      bestLength = name.size();
    }
  }
  if (!best) return {0, ""};
  return {best, folded.substr(bestLength + 1)};
}

// The ways the rest of a pair verb's line splits into two names at " a ".
std::vector<std::pair<std::string, std::string>> PairSplits(const std::string& folded) {
  std::vector<std::pair<std::string, std::string>> splits;
  // Item names may themselves contain " a ", so each place it occurs gives a candidate, and the
  // caller picks by what exists. "x a y a z" gives "x" with "y a z", then "x a y" with "z".
  for (size_t at = folded.find(" a "); at != std::string::npos; at = folded.find(" a ", at + 1))
    splits.push_back({folded.substr(0, at), folded.substr(at + 3)});
  return splits;
}

// "NAME (N)" names the cell in slot N that shows NAME: the way to tell apart cells that
// show the same name (a row of levers). Slot 0: no slot given.
std::pair<std::string, int> SplitSlot(const std::string& folded) {
  // Text that does not end in exactly this form comes back whole with slot 0, so a name that has
  // brackets of its own still works. For "lever (3)", the blank before the bracket is at 5, the
  // digits are one character from 7, and the result is "lever" and 3.
  if (folded.size() < 4 || folded.back() != ')') return {folded, 0};
  const size_t open = folded.rfind(" (");
  if (open == std::string::npos) return {folded, 0};
  const std::string digits = folded.substr(open + 2, folded.size() - open - 3);
  // At most two digits are let through, so the conversion to a number below cannot overflow or
  // throw.
  if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos)
    return {folded, 0};
  const int slot = std::stoi(digits);
  if (slot < 1 || slot > world::kSlots) return {folded, 0};
  return {folded.substr(0, open), slot};
}

std::vector<std::string> Names(const std::vector<std::pair<int, std::string>>& items) {
  std::vector<std::string> names;
  for (const auto& [n, name] : items) names.push_back(name);
  return names;
}

int CountItemsNamed(const std::vector<std::pair<int, std::string>>& items, const std::string& name) {
  // The slot suffix is cut off first, since it belongs to the board and not to the item's name.
  // Several items can share a name, so the result is a count; the parser uses it as a yes or no.
  const std::string folded = SplitSlot(name).first;
  int count = 0;
  for (const auto& [n, name] : items) count += FoldName(name) == folded;
  return count;
}

std::vector<std::string> PlaceNames(const world::GameData& tables) {
  std::vector<std::string> names;
  for (const auto& n : tables.PlaceNames) names.push_back(Utf8(n));
  return names;
}

// The places (map index) called name.
std::vector<size_t> PlacesNamed(const world::GameData& tables, const std::string& name) {
  std::vector<size_t> found;
  const std::string folded = FoldName(name);
  // The index is kept because it gives the position on the map, which PlaceAtIndex turns back into
  // coordinates. Unnamed places are skipped, so an empty name finds nothing.
  for (size_t i = 0; i < tables.PlaceNames.size(); ++i)
    if (!tables.PlaceNames[i].empty() && FoldName(Utf8(tables.PlaceNames[i])) == folded) found.push_back(i);
  return found;
}

}  // namespace

std::string FoldName(const std::string& utf8) {
  std::string out;
  // A blank is only remembered here and written when another character follows. That drops leading
  // and trailing blanks and shrinks a run to one space: "  Ab  CD " becomes "ab cd".
  bool blank = false;
  for (size_t pos = 0; pos < utf8.size();) {
    const char32_t c = platform::DecodeUtf8(utf8, pos);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    platform::AppendUtf8(out, LowerCzech(c));
  }
  return out;
}

// ---- the parser ----

TestFile ParseTestFile(const std::string& path, const std::string& text, const world::GameData& tables,
                       std::vector<TestProblem>& problems) {
  // A bad line adds a problem and parsing goes on, so one pass can report problems on many lines.
  // The returned test may hold the lines that passed even when problems is not empty.
  TestFile test;
  test.path = path;
  const auto items = ItemNames(tables);
  const std::vector<std::string> verbs = VerbNames(tables);
  const std::vector<std::string> places = PlaceNames(tables);
  // Set by commands that act on the game, even when their line turns out to be wrong, so that the
  // order rules for seed and from still hold after an error. shot and expect do not set it.
  bool played = false;
  int lineNumber = 0;
  // lineNumber is captured by reference, so a problem carries the line being read at the moment of
  // the call.
  auto problem = [&](const std::string& message) { problems.push_back({{path, lineNumber, 0}, message}); };
  // A name of an item of the game, or a problem that says the nearest.
  auto knownItem = [&](const std::string& name) {
    // A slot suffix is accepted here, but whether that slot really shows the item can only be
    // known on the board during play.
    if (CountItemsNamed(items, FoldName(name))) return true;
    const std::string bare = SplitSlot(FoldName(name)).first;
    problem("no item is called " + Quoted(bare) + Suggest(bare, Names(items)));
    return false;
  };
  // from and go need exactly one target, so they ask for a unique name. expect place only compares
  // names, and there a name shared by several places is fine.
  auto knownPlace = [&](const std::string& name, bool unique) {
    const auto found = PlacesNamed(tables, name);
    if (found.empty()) {
      problem("no place is called " + Quoted(name) + Suggest(name, places));
      return false;
    }
    if (unique && found.size() > 1) {
      problem(std::to_string(found.size()) + " places are called " + Quoted(name) + ", so it names none");
      return false;
    }
    return true;
  };
  auto slotNumber = [&](const std::string& word, int& slot) {
    // One digit is all that is looked at, so this form of the test holds only while there are no
    // more than nine slots.
    if (word.size() == 1 && word[0] >= '1' && word[0] < '1' + stories::kStorySlotCount) {
      slot = word[0] - '0';
      return true;
    }
    problem("a story slot is a number from 1 to " + std::to_string(stories::kStorySlotCount) + ", not " + Quoted(word));
    return false;
  };
  size_t start = 0;
  while (start < text.size() || (start == 0 && !text.empty())) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // One past the line feed, or one past the end of the text for a last line without one; either
    // way the loop ends without reading an extra empty line.
    start = end + 1;
    ++lineNumber;
    // A UTF-8 byte order mark would otherwise stick to the first word and make it an unknown
    // command.
    if (lineNumber == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    // The cut comes before any word is read and knows no quoting, so a name or file path in a test
    // cannot contain this sign.
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    line = Trim(line);
    if (line.empty()) continue;
    const size_t space = line.find_first_of(" \t");
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : Trim(line.substr(space + 1));
    // A line starts out as a do with the rest of the text as its argument; the branches below
    // change the kind and fields they need.
    TestLine t{TestLine::Do, lineNumber, rest, {}, 0, false};
    auto needs = [&](const char* what) {
      if (!rest.empty()) return true;
      problem(word + " needs " + what);
      return false;
    };
    if (word == "seed") {
      uint64_t v = 0;
      // The largest seed allowed has ten digits, so ten digits always fit in the 64-bit value and
      // the range test below is exact. Longer text may wrap the value, but by then it is already
      // refused for its length.
      bool digits = !rest.empty() && rest.size() <= 10;
      for (char c : rest) digits = digits && c >= '0' && c <= '9', v = v * 10 + uint64_t(c - '0');
      if (played)
        problem("seed comes before the first command that plays");
      else if (!digits || v > UINT32_MAX)
        problem("seed needs a number from 0 to 4294967295, not " + Quoted(rest));
      else
        test.seed = uint32_t(v);
      continue;
    }
    if (word == "from") {
      if (played) {
        problem("from comes before every command that plays, once");
        continue;
      }
      // Set before the rest of the line is checked, so a second from is refused even when the
      // first one was wrong.
      played = true;
      t.kind = TestLine::From;
      if (!needs("a place")) continue;
      std::string place = rest;
      if (const size_t with = FoldName(rest).find(" with "); with != std::string::npos) {
        // The folded text keeps the letters' places but for blanks: split the original.
        const size_t at = rest.find(" with ");
        place = Trim(rest.substr(0, at == std::string::npos ? with : at));
        std::string list = at == std::string::npos ? "" : rest.substr(at + 6);
        // The loop runs once more when a comma is the last character, so that the missing name
        // after it is noticed. In "key," the comma is at 3 and the next start is 4, equal to the
        // length, which yields one empty name and a problem.
        for (size_t from = 0; from <= list.size();) {
          size_t comma = list.find(',', from);
          if (comma == std::string::npos) comma = list.size();
          const std::string item = Trim(list.substr(from, comma - from));
          from = comma + 1;
          if (item.empty()) {
            problem("an empty item name in the list after with");
            continue;
          }
          if (!knownItem(item)) continue;
          t.items.push_back(item);
        }
        if (t.items.size() > world::kSlots)
          problem("the hero carries at most " + std::to_string(world::kSlots) + " items");
      }
      t.text = place;
      if (knownPlace(place, true)) test.lines.push_back(t);
      continue;
    }
    if (word == "do") {
      played = true;
      if (!needs("a verb and an item")) continue;
      // The split is made here only to check the line. The line keeps its text as typed, and Do
      // splits it again when it is played.
      const auto [verb, names] = SplitVerb(verbs, rest);
      if (!verb) {
        const std::string first = rest.substr(0, rest.find(' '));
        std::vector<std::string> known(verbs.begin() + 2, verbs.end());
        problem("no verb starts " + Quoted(rest) + Suggest(first, known) +
                (FoldName(first) == "jít" ? "; steps are walk S, J, V or Z" : ""));
        continue;
      }
      // One reading in which both halves are known items is enough at this stage. Which reading is
      // meant depends on what the board shows, so Do decides that later.
      if (verb == game::kTwoObjectVerb) {
        bool found = false;
        const auto splits = PairSplits(names);
        for (const auto& [a, b] : splits) found = found || (CountItemsNamed(items, a) && CountItemsNamed(items, b));
        if (!found) {
          // Without any " a " the form of the command is explained. Otherwise knownItem is called
          // for the problem it adds, not for its result.
          if (splits.empty())
            problem(verbs[size_t(verb)] + " takes two items: " + verbs[size_t(verb)] + " ITEM a ITEM");
          else if (!CountItemsNamed(items, splits[0].first))
            knownItem(splits[0].first);
          else
            knownItem(splits.back().second);
          continue;
        }
      } else if (!knownItem(names)) {
        continue;
      }
      test.lines.push_back(t);
      continue;
    }
    if (word == "walk") {
      played = true;
      t.kind = TestLine::Walk;
      int direction = -1;
      // The index found is the direction number used by the player: 0 north, 1 east, 2 south, 3
      // west. The letters, the arms of the compass and the step tables in Act must keep this one
      // order.
      for (int d = 0; d < 4; ++d)
        if (FoldName(rest) == FoldName(kCompassLetters[d])) direction = d;
      if (direction < 0) {
        problem("walk takes a direction: S, J, V or Z (north, south, east, west), not " + Quoted(rest));
        continue;
      }
      t.number = direction;
      test.lines.push_back(t);
      continue;
    }
    if (word == "go") {
      played = true;
      t.kind = TestLine::Go;
      // With no name given, needs reports it and knownPlace is not asked, so the line gets a
      // single problem.
      if (needs("a place") && knownPlace(rest, true)) test.lines.push_back(t);
      continue;
    }
    if (word == "save" || word == "load") {
      played = true;
      t.kind = word == "save" ? TestLine::Save : TestLine::Load;
      const size_t blank = rest.find(' ');
      if (!needs("a slot number")) continue;
      if (!slotNumber(rest.substr(0, blank), t.number)) continue;
      t.text = blank == std::string::npos ? "" : Trim(rest.substr(blank + 1));
      if (t.kind == TestLine::Load && !t.text.empty()) {
        problem("load takes only a slot number");
        continue;
      }
      if (t.kind == TestLine::Save) {
        // As the Save screen takes a name: what it does not take would be lost unseen.
        const std::string typed = platform::Utf8ToKamenicky(t.text);
        // The length is measured after conversion to the one-byte code page, as the screen counts
        // characters. An accented letter takes two bytes in UTF-8 but counts once here.
        if (typed.size() > stories::kTypedNameLength) {
          problem("the Save screen takes a name of at most " + std::to_string(stories::kTypedNameLength) +
                  " characters");
          continue;
        }
        std::string refused;
        for (size_t pos = 0; pos < t.text.size();) {
          const size_t at = pos;
          const char32_t c = platform::DecodeUtf8(t.text, pos);
          const int code = platform::UnicodeToKamenicky(c);
          // The start of each character is kept in at, so the message can quote the whole refused
          // character even when it is several bytes long. Only the first one is reported.
          if (code < stories::kFirstNameCode || code > stories::kLastNameCode) {
            refused = t.text.substr(at, pos - at);
            break;
          }
        }
        if (!refused.empty()) {
          problem("the Save screen does not take " + Quoted(refused) + " in a name: it takes the characters of codes " +
                  std::to_string(stories::kFirstNameCode) + " to " + std::to_string(stories::kLastNameCode) +
                  " (no accented letters, nor { | } ~)");
          continue;
        }
      }
      test.lines.push_back(t);
      continue;
    }
    if (word == "shot") {
      // A shot only takes a picture and plays nothing, so a seed may still follow it.
      t.kind = TestLine::Shot;
      if (needs("a file name")) test.lines.push_back(t);
      continue;
    }
    if (word == "expect") {
      const size_t blank = rest.find(' ');
      const std::string what = rest.substr(0, blank);
      std::string arg = blank == std::string::npos ? "" : Trim(rest.substr(blank + 1));
      // This is the one two-word form: the second word is checked and removed, and what is left
      // becomes the item name as in the other cases.
      if (what == "not") {
        const size_t b2 = arg.find(' ');
        if (arg.substr(0, b2) != "carrying") {
          problem("expect not takes carrying ITEM");
          continue;
        }
        t.kind = TestLine::ExpectNotCarrying;
        arg = b2 == std::string::npos ? "" : Trim(arg.substr(b2 + 1));
      } else if (what == "place") {
        t.kind = TestLine::ExpectPlace;
      } else if (what == "message") {
        t.kind = TestLine::ExpectMessage;
      } else if (what == "carrying") {
        t.kind = TestLine::ExpectCarrying;
      } else if (what == "here") {
        t.kind = TestLine::ExpectHere;
      } else if (what == "ending") {
        t.kind = TestLine::ExpectEnding;
      } else {
        problem("expect takes place, message, carrying, not carrying, here or ending, not " + Quoted(what) +
                Suggest(what, {"place", "message", "carrying", "not", "here", "ending"}));
        continue;
      }
      t.text = arg;
      // Checked for all the forms at once. An empty message text must not get through, because
      // searching for an empty string succeeds in any message and the line would always pass.
      if (arg.empty()) {
        problem("expect " + what + " needs what is expected");
        continue;
      }
      if (t.kind == TestLine::ExpectEnding) {
        if (arg != "won" && arg != "lost") {
          problem("expect ending takes won or lost, not " + Quoted(arg));
          continue;
        }
        t.won = arg == "won";
      }
      if (t.kind == TestLine::ExpectPlace && !knownPlace(arg, false)) continue;
      if ((t.kind == TestLine::ExpectCarrying || t.kind == TestLine::ExpectNotCarrying ||
           t.kind == TestLine::ExpectHere) &&
          !knownItem(arg))
        continue;
      test.lines.push_back(t);
      continue;
    }
    problem("unknown command " + Quoted(word) +
            Suggest(word, {"seed", "from", "do", "walk", "go", "save", "load", "shot", "expect"}));
  }
  return test;
}

// ---- the player ----

namespace {

// The commands fed to the running program, taken up as it asks for them.
class QueueSource final : public platform::ScriptSource {
 public:
  // Only a reference is held. Player keeps adding to the same deque while the program runs, so the
  // deque must outlive the script that reads it.
  explicit QueueSource(std::deque<platform::ScriptCommand>& queue) : queue_(queue) {}
  std::optional<platform::ScriptCommand> Next() override {
    // An empty queue is not yet the end of the test: it makes the script used up, and the callback
    // given to the machine may then fill the queue again.
    if (queue_.empty()) return std::nullopt;
    platform::ScriptCommand c = std::move(queue_.front());
    queue_.pop_front();
    return c;
  }

 private:
  std::deque<platform::ScriptCommand>& queue_;
};

// A board cell that shows an item: row 2 the inventory, 3 the hero's place.
struct Cell {
  // Slots count from 1 in both rows, as the "(N)" of a test line does. The number alone therefore
  // does not tell the rows apart.
  int row, slot;
  world::ItemId item;
  std::string name;  // as the board shows it, in UTF-8
};

// Where the last click of the script being written left the pointer (a run starts with it
// in the screen's middle).
int lastClickX = 0, lastClickY = 0;

// The position is recorded as the script text is written, not when the click is played. Text must
// therefore be made in the order in which it will be fed.
std::string Click(int x, int y) {
  lastClickX = x, lastClickY = y;
  return "click " + std::to_string(x) + " " + std::to_string(y) + "\nwait 300\n";
}
std::string ClickCell(int column, int row) { return Click(layout::CellCentreX(column), layout::CellCentreY(row)); }
std::string ClickMenu(core::MenuModeValue item) {
  // The menu items lie side by side in the order of their values, with kMenuReturn in the first
  // column; the item after it is one column to the right.
  return ClickCell(layout::kMenuFirstColumn + int(item) - int(core::kMenuReturn), layout::kMenuRow);
}
std::string ClickSlotRow(int row) {
  return Click((layout::kSlotClickLeft + layout::kSlotClickRight) / 2, layout::CellCentreY(row));
}

const layout::Region& Arm(int direction) {
  // In the order of the direction numbers: north, east, south, west.
  static const layout::Region* arms[] = {&layout::kNorthArm, &layout::kEastArm, &layout::kSouthArm, &layout::kWestArm};
  return *arms[direction];
}

class Player {
 public:
  // The test and the options are kept by reference and must outlive the player. The test's folder
  // is made absolute now, because a relative path would mean something else once Run has changed
  // the current folder.
  Player(const TestFile& test, const PlayOptions& options, std::string diskDir)
      : test_(test),
        options_(options),
        disk_(std::move(diskDir)),
        testFolder_(std::filesystem::absolute(std::filesystem::path(test.path)).parent_path()),
        shotDone_(test.lines.size(), false) {
    // Gathered up front, so that From can choose a story slot that no later save line of this test
    // writes to.
    for (const auto& l : test.lines)
      if (l.kind == TestLine::Save) savedSlots_.push_back(l.number);
    lastClickX = platform::kScreenWidth / 2, lastClickY = platform::kScreenHeight / 2;
    // The queue has commands in it before the program starts, so the first call of Step comes when
    // they are used up and the title has been left.
    Feed("# The title: a key after its fades, then the play screen.\nwait 3100\nkey space\nwait 1500\n");
  }

  std::deque<platform::ScriptCommand>& Queue() { return queue_; }
  // Set while a run is going on and cleared afterwards; Fail needs it to take its picture.
  void SetMachine(platform::Machine* m) { machine_ = m; }

  // The program waits and has nothing more to do: checks what is due, feeds the next line.
  bool Step() {
    // True means that the program should run on with what was fed, false that the test is over,
    // whether played to its end or failed.
    if (failed_) return false;
    // A command's effect can only be seen once the program has worked through its input, so its
    // check waits until here. It is moved out and cleared first, so that it runs once, and it
    // comes before any expectation, so that a step that did not happen is reported at its own
    // line.
    if (check_) {
      const auto check = std::move(check_);
      check_ = nullptr;
      if (!check()) return false;
    }
    std::string chunk;
    while (next_ < test_.lines.size()) {
      const TestLine& l = test_.lines[next_];
      if (l.kind == TestLine::Shot) {
        if (!shotDone_[next_]) chunk += ShotCommands(l, false);
        ++next_;
        continue;
      }
      // Expectations need no input: they read the state the last command left, so several in a row
      // are judged within the same call.
      if (l.IsExpectation()) {
        if (!Expect(l)) return false;
        ++next_;
        continue;
      }
      std::string action;
      // Act does two jobs: it writes the script text and may leave a check for the next call. When
      // it returns false the failure has already been recorded.
      if (!Act(l, action)) return false;
      chunk += "# " + std::filesystem::path(test_.path).filename().string() + ":" + std::to_string(l.line) + ": " +
               Describe(l) + "\n" + action;
      ++next_;
      // The shots after it are taken while its result stands (an end box lasts 5 s).
      for (size_t j = next_;
           j < test_.lines.size() && (test_.lines[j].kind == TestLine::Shot || test_.lines[j].IsExpectation()); ++j)
        if (test_.lines[j].kind == TestLine::Shot) {
          // Shots that follow the command, even between its expectations, are put in the same
          // chunk and marked as done, so the main loop passes over them later. The expectations
          // themselves stay where they are and are judged on the next call.
          chunk += ShotCommands(test_.lines[j], true);
          shotDone_[j] = true;
        }
      Feed(chunk);
      return true;
    }
    // Shots at the end of the test have no command after them, so they are fed by themselves. The
    // next call finds no lines left and finishes.
    if (!chunk.empty()) {
      Feed(chunk);
      return true;
    }
    // The ending is noted now, while the program still waits, so the result does not depend on
    // what the engine's globals hold after it has shut down.
    finished_ = true;
    won_ = Won();
    lost_ = Lost();
    return false;
  }

  // Step inside the running program: nothing may be thrown through the engine's loops.
  bool SafeStep() {
    try {
      return Step();
    } catch (const std::exception& e) {
      // Includes engine or file errors met while a line is prepared. They are reported at the line
      // being played, or at 0 when the lines are used up.
      return Fail(next_ < test_.lines.size() ? test_.lines[next_].line : 0, std::string("cannot play: ") + e.what());
    }
  }

  bool Finished() const { return finished_; }
  bool Won() const { return action::Fate.CurrentFate.EndingCode == world::kEndingWon; }
  // Any story that is no longer in progress and does not have the winning code counts as lost.
  bool Lost() const { return !Won() && !board::Board.GameInProgress; }
  bool EndedWon() const { return won_; }
  bool EndedLost() const { return lost_; }
  const std::optional<TestProblem>& Failure() const { return failure_; }
  const std::string& Script() const { return script_; }
  const std::string& ShotWritten() const { return shotWritten_; }
  size_t NextLine() const { return next_; }

  // The program ended (or stopped) by itself before the test was played to its end.
  void EndedEarly(int code, const std::string& lastLine) {
    // A failure already recorded says more than the way the program ended, so it is kept.
    if (failed_ || finished_) return;
    // next_ has already moved past the command last fed, so the line named is the one that could
    // not be reached. At the end of the list it is the last line, and 0 for a test without lines.
    const int line = next_ < test_.lines.size() ? test_.lines[next_].line
                     : test_.lines.empty()      ? 0
                                                : test_.lines.back().line;
    std::string m = code == 0 ? "korvex ended before this line could be played"
                              : "korvex stopped with exit code " + std::to_string(code);
    if (!lastLine.empty()) m += " (" + lastLine + ")";
    failure_ = TestProblem{{test_.path, line, 0}, m};
    failed_ = true;
  }

 private:
  void Feed(const std::string& text) {
    platform::ScriptError error;
    // The text goes through the same parser as a script file, and the very same text is kept in
    // script_, so what was played and what can be written out do not drift apart. Text that does
    // not parse is neither queued nor kept, and the recorded failure makes the next Step stop.
    auto commands = platform::ParseScript(text, error);
    if (!commands) {
      Fail(0, "the kit wrote an input script korvex does not read: " + error.message);
      return;
    }
    for (auto& c : *commands) queue_.push_back(std::move(c));
    script_ += text;
  }

  // Always returns false, so a caller can fail and leave in one statement. The picture is taken at
  // once, while the machine still shows the screen on which the line failed, and shotWritten_ is
  // set only if it was saved.
  bool Fail(int line, const std::string& message) {
    failure_ = TestProblem{{test_.path, line, 0}, message};
    failed_ = true;
    if (machine_ && !options_.failShot.empty() && machine_->SaveScreenshot(options_.failShot))
      shotWritten_ = options_.failShot;
    return false;
  }

  std::string ShotCommands(const TestLine& l, bool afterCommand) {
    std::string file = l.text;
    // A script to be written out keeps the name as the test gives it. In a real run the program
    // works in the temporary disk folder, so the name is tied to the test's own folder instead.
    if (!options_.asScript) file = (testFolder_ / l.text).lexically_normal().string();
    // After a command: 3 s on, when an end box stands. Else at the program's next input
    // call (a move of the pointer to where it is waits for one), as the test sees it.
    if (afterCommand) return "wait 3000\nshot " + file + "\n";
    return "move " + std::to_string(lastClickX) + " " + std::to_string(lastClickY) + "\nshot " + file + "\n";
  }

  // Used for the comment line before each command in the script, so a reader can find the test
  // line it came from. Kinds that are not commands give an empty text.
  static std::string Describe(const TestLine& l) {
    switch (l.kind) {
      case TestLine::From: return "from " + l.text;
      case TestLine::Do: return "do " + l.text;
      case TestLine::Walk: return std::string("walk ") + kCompassLetters[l.number];
      case TestLine::Go: return "go " + l.text;
      case TestLine::Save: return "save " + std::to_string(l.number) + " " + l.text;
      case TestLine::Load: return "load " + std::to_string(l.number);
      default: return "";
    }
  }

  std::string HeroPlaceName() const {
    const std::string name = Utf8(world::Data.PlaceNames[world::MapIndex(world::World.Hero)]);
    // Places can be unnamed, and a message must still say where the hero is, so the coordinates
    // stand in, as in "(3, 4)".
    if (!name.empty()) return Quoted(name);
    return "(" + std::to_string(world::World.Hero.x) + ", " + std::to_string(world::World.Hero.y) + ")";
  }

  std::vector<Cell> BoardCells() const {
    // Read from the world's state rather than from the screen, the inventory first and then the
    // hero's place. The list is a snapshot and must be made anew after each command.
    std::vector<Cell> cells;
    for (int s = 0; s < world::kSlots; ++s)
      if (const world::ItemId id = world::World.Inventory[size_t(s)])
        cells.push_back({layout::kInventoryRow, s + 1, id, Utf8(world::ItemName(id))});
    const auto& here = world::World.HeroCell().slots;
    for (int s = 0; s < world::kSlots; ++s)
      if (const world::ItemId id = here[size_t(s)])
        cells.push_back({layout::kPlaceRow, s + 1, id, Utf8(world::ItemName(id))});
    return cells;
  }

  std::vector<Cell> CellsNamed(const std::vector<Cell>& cells, const std::string& name) const {
    // Slot 0 means that none was given and matches every slot. A given slot is looked for in both
    // rows, so "NAME (2)" can still find two cells.
    const auto [folded, slot] = SplitSlot(name);
    std::vector<Cell> found;
    for (const auto& c : cells)
      if (FoldName(c.name) == folded && (slot == 0 || c.slot == slot)) found.push_back(c);
    return found;
  }

  // The one board cell that shows name; else fails the line.
  std::optional<Cell> OneCell(const TestLine& l, const std::vector<Cell>& cells, const std::string& folded) {
    // Anything but exactly one match fails the line here, so a caller that gets no cell only has
    // to return false. Suggestions come from the names now on the board, not from all the items of
    // the game.
    const auto found = CellsNamed(cells, folded);
    if (found.size() == 1) return found[0];
    if (found.size() > 1) {
      Fail(l.line, std::to_string(found.size()) + " board cells show " + Quoted(SplitSlot(folded).first) +
                       "; say which by its slot, as " +
                       Quoted(SplitSlot(folded).first + " (" + std::to_string(found[1].slot) + ")"));
      return std::nullopt;
    }
    std::vector<std::string> shown;
    for (const auto& c : cells) shown.push_back(c.name);
    Fail(l.line, "no board cell shows " + Quoted(folded) + " (carried: " + ListOrNothing(world::World.Inventory) +
                     "; at " + HeroPlaceName() + ": " + ListOrNothing(world::World.HeroCell().slots) + ")" +
                     Suggest(folded, shown));
    return std::nullopt;
  }

  static std::string ListOrNothing(const world::Slots& slots) {
    std::string list;
    for (const world::ItemId id : slots)
      if (id) list += (list.empty() ? "" : ", ") + Quoted(Utf8(world::ItemName(id)));
    return list.empty() ? "nothing" : list;
  }

  bool Playing(const TestLine& l) {
    // Asked before do, walk, go and save. load and from do without it, since loading a story can
    // start play again after an ending.
    if (board::Board.GameInProgress) return true;
    return Fail(l.line, std::string("the story has ended (") + (Won() ? "won" : "lost") + "); nothing more is played");
  }

  bool Act(const TestLine& l, std::string& out) {
    switch (l.kind) {
      case TestLine::From: return From(l, out);
      case TestLine::Do: return Do(l, out);
      case TestLine::Walk: {
        if (!Playing(l)) return false;
        // Steps in the order north, east, south, west, with y growing to the south: from (5, 5),
        // direction 1 leads to (6, 5) and direction 0 to (5, 4).
        static constexpr int dx[] = {0, 1, 0, -1}, dy[] = {-1, 0, 1, 0};
        const world::Place from = world::World.Hero;
        const world::Place to{uint8_t(from.x + dx[l.number]), uint8_t(from.y + dy[l.number])};
        // Taken before the click, because the message in the check is about where the hero stood
        // then, and the check runs only after the move.
        const std::string fromName = HeroPlaceName();
        out = Click(Arm(l.number).CentreX(), Arm(l.number).CentreY());
        // The line, the target and the name are captured by value, since these locals are gone by
        // the time the next Step calls the check.
        check_ = [this, l, to, fromName] {
          if (world::World.Hero == to) return true;
          return Fail(l.line, std::string("no way ") + kCompassLetters[l.number] + " from " + fromName);
        };
        return true;
      }
      case TestLine::Go: {
        if (!Playing(l)) return false;
        // The parser let the line through only if exactly one place has this name, so the first
        // match is the one meant. Should the engine's tables have none, the exception from at ends
        // up in SafeStep.
        const world::Place to = world::PlaceAtIndex(int(PlacesNamed(world::Data, l.text).at(0)));
        // Refused before any click, so the message can tell a place not yet visited from one that
        // is visited but has no open way to it.
        if (!world::IsVisited(to))
          return Fail(l.line, "cannot go to " + Quoted(l.text) + ": the hero has not been there yet");
        const std::string fromName = HeroPlaceName();
        // Half a cell is added to the cell's left and top edges, so the click lands in its middle.
        out = Click(layout::MinimapCellLeft(to.x) + layout::kMinimapCellSize / 2,
                    layout::MinimapCellTop(to.y) + layout::kMinimapCellSize / 2);
        check_ = [this, l, to, fromName] {
          if (world::World.Hero == to) return true;
          return Fail(l.line, "cannot go to " + Quoted(l.text) + " from " + fromName + ": no way through open exits");
        };
        return true;
      }
      case TestLine::Save:
        if (!Playing(l)) return false;
        // The order follows the screens: Escape opens the menu, then come the Save item, the
        // slot's row, the name and Enter. The line leaves no check behind.
        out = "key esc\nwait 300\n" + ClickMenu(core::kMenuSave) + ClickSlotRow(l.number) + "type " + l.text +
              "\nkey enter\nwait 500\n";
        return true;
      case TestLine::Load: {
        // Looked for on the disk before the menu is opened, so an empty slot is reported as such
        // instead of showing up as clicks without effect.
        if (!std::filesystem::exists(std::filesystem::path(disk_) / stories::StoryFileName(l.number)))
          return Fail(l.line, "no story is saved in slot " + std::to_string(l.number));
        out = LoadCommands(l.number);
        check_ = [this, l] {
          if (board::Board.GameInProgress) return true;
          return Fail(l.line, "the story of slot " + std::to_string(l.number) + " was not loaded");
        };
        return true;
      }
      default: return true;
    }
  }

  std::string LoadCommands(int slot) const {
    // Escape opens the game menu from the play screen; in the menu it does nothing.
    return "key esc\nwait 300\n" + ClickMenu(core::kMenuLoad) + ClickSlotRow(slot) + "wait 200\n";
  }

  // from: the new game's world with the hero moved and the items in his hands, as a story
  // the game itself then loads.
  bool From(const TestLine& l, std::string& out) {
    if (options_.asScript)
      return Fail(l.line,
                  "from cannot be played by an input script (korvex starts every game at its start); "
                  "morvane-kit test plays it through a saved story");
    // Searches from the last slot down for one the test never saves in, so the prepared story does
    // not mix with the test's own. If the last slot is taken, the one before it is tried, and
    // reaching 0 means that all are in use.
    int slot = stories::kStorySlotCount;
    while (slot > 0 && std::find(savedSlots_.begin(), savedSlots_.end(), slot) != savedSlots_.end()) --slot;
    if (slot == 0) return Fail(l.line, "from needs a story slot that the test does not save in");
    // A copy: the running game sees none of the changes until it loads the story written from it.
    world::WorldState w = world::World;
    std::vector<world::ItemId> items;
    for (const auto& name : l.items) {
      const std::string folded = FoldName(name);
      world::ItemId item = 0;
      // The loop does not stop at a match, so when several items share the name the one with the
      // highest number is used.
      for (const auto& [n, itemName] : ItemNames(world::Data))
        if (FoldName(itemName) == folded) item = world::ItemId(n);
      items.push_back(item);
    }
    std::string error;
    if (!FromWorld(w, PlacesNamed(world::Data, l.text).at(0), items, error)) return Fail(l.line, error);
    const stories::StoryBytes bytes = stories::EncodeStory(w);
    try {
      WriteFileAtomically(JoinPath(disk_, stories::StoryFileName(slot)),
                          std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const SourceError& e) {
      return Fail(l.line, std::string("cannot write the story: ") + e.what());
    }
    out = LoadCommands(slot);
    // Compares the hero's place after loading with the place in the story that was written, which
    // shows whether that story was taken up.
    check_ = [this, l, w] {
      if (world::World.Hero == w.Hero) return true;
      return Fail(l.line, "the game did not start at " + Quoted(l.text));
    };
    return true;
  }

  bool Do(const TestLine& l, std::string& out) {
    if (!Playing(l)) return false;
    // The verb names come from the engine's own loaded tables, and the names are folded, which
    // suits CellsNamed and SplitSlot.
    const auto [verb, names] = SplitVerb(VerbNames(world::Data), l.text);
    const std::vector<Cell> cells = BoardCells();
    std::vector<Cell> picks;
    if (verb == game::kTwoObjectVerb) {
      const auto splits = PairSplits(names);
      // The first reading in which each half fits exactly one cell is taken. For "x a y a z" with
      // "x a y" and "z" on the board, the first split finds nothing and the second one is used.
      for (const auto& [a, b] : splits)
        if (CellsNamed(cells, a).size() == 1 && CellsNamed(cells, b).size() == 1) {
          picks = {CellsNamed(cells, a)[0], CellsNamed(cells, b)[0]};
          break;
        }
      if (picks.empty()) {
        // Say what is wrong with the most likely reading: the first that names items on the board.
        auto reading = splits.empty() ? std::pair<std::string, std::string>{names, ""} : splits[0];
        for (const auto& s : splits)
          if (!CellsNamed(cells, s.first).empty() || !CellsNamed(cells, s.second).empty()) {
            reading = s;
            break;
          }
        // Each half goes through OneCell so that the message names the half that is missing or
        // shown more than once.
        if (!OneCell(l, cells, reading.first)) return false;
        if (!OneCell(l, cells, reading.second)) return false;
        return Fail(l.line, "cannot read " + Quoted(names) + " as two board cells");
      }
    } else {
      const auto cell = OneCell(l, cells, names);
      if (!cell) return false;
      picks = {*cell};
    }
    // The verb number is also its column in the verb row. The verb is clicked first and then the
    // cells in the order the line names them. No check is left behind: whatever the game answers
    // is for the expectations to judge.
    out = ClickCell(verb, layout::kVerbRow);
    for (const auto& p : picks) out += ClickCell(p.slot, p.row);
    return true;
  }

  bool Expect(const TestLine& l) {
    const std::string folded = FoldName(l.text);
    auto failed = [&](const std::string& expected, const std::string& got) {
      return Fail(l.line, "expected " + expected + ", got " + got);
    };
    switch (l.kind) {
      case TestLine::ExpectPlace: {
        // The bare name is compared, not HeroPlaceName, which adds quotes or gives coordinates and
        // is meant for messages.
        const std::string here = Utf8(world::Data.PlaceNames[world::MapIndex(world::World.Hero)]);
        if (FoldName(here) == folded) return true;
        return failed("place " + Quoted(l.text), HeroPlaceName());
      }
      case TestLine::ExpectMessage: {
        const std::string shown = Utf8(screens::PlayScreen.MessageShown);
        // Part of the message is enough, and case and runs of blanks do not matter, so a test can
        // quote just the telling words.
        if (FoldName(shown).find(folded) != std::string::npos) return true;
        return failed("message " + Quoted(l.text), shown.empty() ? "an empty message box" : Quoted(shown));
      }
      case TestLine::ExpectCarrying:
      case TestLine::ExpectNotCarrying: {
        // One search serves both kinds; they differ only in whether finding the item is wanted.
        // Empty slots are skipped.
        bool carried = false;
        for (const world::ItemId id : world::World.Inventory)
          carried = carried || (id && FoldName(Utf8(world::ItemName(id))) == folded);
        const bool want = l.kind == TestLine::ExpectCarrying;
        if (carried == want) return true;
        return failed(std::string(want ? "carrying " : "not carrying ") + Quoted(l.text),
                      "carrying " + ListOrNothing(world::World.Inventory));
      }
      case TestLine::ExpectHere: {
        // Only the slots of the hero's place are searched, so an item he carries does not count as
        // being here.
        for (const world::ItemId id : world::World.HeroCell().slots)
          if (id && FoldName(Utf8(world::ItemName(id))) == folded) return true;
        return failed(Quoted(l.text) + " here",
                      ListOrNothing(world::World.HeroCell().slots) + " at " + HeroPlaceName());
      }
      case TestLine::ExpectEnding: {
        const bool won = Won(), lost = Lost();
        if (l.won ? won : lost) return true;
        return failed(std::string("ending ") + (l.won ? "won" : "lost"), won    ? "the won ending"
                                                                         : lost ? "the lost ending"
                                                                                : "no ending (the story goes on)");
      }
      default: return true;
    }
  }

  const TestFile& test_;
  const PlayOptions& options_;
  std::string disk_;
  std::filesystem::path testFolder_;  // shots are written beside the test
  // One entry for each test line, by index; true once a shot has been fed together with the
  // command before it.
  std::vector<bool> shotDone_;
  std::vector<int> savedSlots_;
  std::deque<platform::ScriptCommand> queue_;
  platform::Machine* machine_ = nullptr;
  // Left by Act for the next Step, and empty when a command has nothing of its own to verify.
  std::function<bool()> check_;
  // The index of the first line not yet dealt with. It only moves forward, and it equals the
  // number of lines once all are played.
  size_t next_ = 0;
  bool failed_ = false, finished_ = false, won_ = false, lost_ = false;
  std::optional<TestProblem> failure_;
  std::string script_;
  std::string shotWritten_;
};

}  // namespace

bool FromWorld(world::WorldState& w, size_t place, const std::vector<world::ItemId>& items, std::string& error) {
  w.Hero = world::PlaceAtIndex(int(place));
  for (const world::ItemId item : items) {
    // The item leaves where it lies (the first place that has it), so it is not there twice.
    bool taken = std::find(w.Inventory.begin(), w.Inventory.end(), item) != w.Inventory.end();
    // At most one copy is removed, and none when the hero already carries the item. An item found
    // nowhere on the map is still put into his hands below.
    for (auto& cell : w.Map)
      for (auto& s : cell.slots)
        if (!taken && s == item) s = 0, taken = true;
    // Covers both an item carried from the start and one named twice in the list: neither takes a
    // second slot.
    if (std::find(w.Inventory.begin(), w.Inventory.end(), item) != w.Inventory.end()) continue;
    auto free = std::find(w.Inventory.begin(), w.Inventory.end(), world::ItemId(0));
    // By now the hero and some of the items may have been moved, so after false the caller must
    // throw the state away, as From does with its copy.
    if (free == w.Inventory.end()) {
      error = "the inventory is full: " + Quoted(Utf8(world::ItemName(item))) + " does not fit";
      return false;
    }
    *free = item;
  }
  world::MarkVisited(w);
  return true;
}

HeadlessKorvex::HeadlessKorvex(const FileSet& files)
    : temp_("korvex"), disk_(JoinPath(temp_.Path(), "disk")), console_(JoinPath(temp_.Path(), "console.txt")) {
  std::vector<OutFile> out;
  // The game's files are written out as a real folder, because the program opens them from disk.
  // The console file lies beside that folder, not in it, so the game never finds it among its own
  // files.
  for (const auto& [name, bytes] : files.Files()) out.push_back({name, *bytes, false});
  WriteFolderAtomically(disk_, out, {"test", {}, false, false});
}

int HeadlessKorvex::Run(uint32_t seed, const std::string& scriptName, std::deque<platform::ScriptCommand>& queue,
                        const std::function<bool()>& usedUp, const std::function<void(platform::Machine*)>& started) {
  namespace fs = std::filesystem;
  // korvex runs in the game's folder, its console lines going to a file of their own (not
  // among the kit's); both are put back however the run ends.
  struct Surroundings {
    fs::path previous;
    int out = -1, err = -1, sink = -1;
    Surroundings(const std::string& folder, const std::string& console) {
      std::error_code ec;
      previous = fs::current_path(ec);
      fs::current_path(folder, ec);
      // Comes before the output streams are touched, so there is nothing to put back when the
      // folder cannot be entered.
      if (ec) Fail({folder}, "cannot enter the game's folder");
      platform::dos::ResetLocation();
      // Text still in the buffers belongs to the kit and must leave before the descriptors change,
      // or it would end up in the program's console file. The destructor flushes for the same
      // reason the other way round.
      std::fflush(stdout);
      std::fflush(stderr);
      // Copies of the two descriptors are kept, since dup2 closes what 1 and 2 pointed to and
      // there would be no other way back.
      out = ::dup(1), err = ::dup(2);
      sink = ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      // If the console file cannot be opened the run goes on, with its output going where it went
      // before.
      if (sink >= 0) ::dup2(sink, 1), ::dup2(sink, 2);
    }
    ~Surroundings() {
      std::fflush(stdout);
      std::fflush(stderr);
      if (out >= 0) ::dup2(out, 1), ::close(out);
      if (err >= 0) ::dup2(err, 2), ::close(err);
      if (sink >= 0) ::close(sink);
      std::error_code ec;
      fs::current_path(previous, ec);
      platform::dos::ResetLocation();
    }
  };
  // It has to be a named variable: its destructor restores folder and streams when Run is left, by
  // return or by exception, and an unnamed one would do so at once.
  const Surroundings around(disk_, console_);
  const std::string seedText = std::to_string(seed);
  const std::vector<std::string> argv = {"korvex", "--headless", "--seed", seedText};
  const int code = platform::RunOnMachine(
      core::KorvexProgram(), argv, [&](platform::Machine& machine, const std::vector<std::string>&) {
        // The machine is handed out before the program starts, so that a failure at any later
        // point can still take a picture.
        if (started) started(&machine);
        machine.SetScript(std::make_unique<platform::Script>(std::make_unique<QueueSource>(queue), scriptName));
        machine.WhenScriptUsedUp(usedUp);
        core::RunKorvex();
      });
  // RunOnMachine has returned and the pointer must not be used any more, so its holder is told to
  // drop it.
  if (started) started(nullptr);
  return code;
}

std::string HeadlessKorvex::LastConsoleLine() const {
  std::string last;
  if (const auto text = ReadFile(console_)) {
    // Line ends at the close of the file are passed over first. For "a\nb\n\n" the last real
    // character is at 2, the line feed before it at 1, and the result is "b". A file that is
    // missing or has only line ends gives an empty text.
    size_t end = text->find_last_not_of("\r\n");
    if (end != std::string::npos) {
      const size_t begin = text->rfind('\n', end);
      last = text->substr(begin == std::string::npos ? 0 : begin + 1,
                          end + 1 - (begin == std::string::npos ? 0 : begin + 1));
    }
  }
  return last;
}

PlayResult PlayTest(const FileSet& files, const TestFile& test, const PlayOptions& options) {
  namespace fs = std::filesystem;
  PlayResult result;
  // Made before the player, which needs its disk folder, and its temporary folder has to last
  // until the run is over.
  HeadlessKorvex korvex(files);
  // Shot and screenshot paths are absolute before the folder changes.
  PlayOptions absolute = options;
  if (!absolute.failShot.empty()) absolute.failShot = fs::absolute(absolute.failShot).string();
  Player player(test, absolute, korvex.Disk());
  const int code = korvex.Run(
      test.seed, test.path, player.Queue(), [&] { return player.SafeStep(); },
      [&](platform::Machine* machine) { player.SetMachine(machine); });
  // Only a script used up with every line dealt with is a regular end. When the program stopped by
  // itself, its last console line is added, as it often tells why; EndedEarly leaves a failure
  // found earlier alone.
  if (code != platform::kExitScriptUsedUp || !player.Finished())
    player.EndedEarly(code, code == platform::kExitScriptUsedUp ? "" : korvex.LastConsoleLine());
  result.failure = player.Failure();
  // Both are needed: no failure was recorded, and the lines were played through to the last.
  result.passed = !result.failure && player.Finished();
  result.won = player.EndedWon();
  result.lost = player.EndedLost();
  result.script = player.Script();
  result.shotWritten = player.ShotWritten();
  return result;
}

std::string ScriptOfTest(const TestFile& test, const PlayResult& played) {
  // The seed goes into the command shown in the header because the commands below do not set it,
  // and a replay with another seed could run differently.
  std::string s = "# " + std::filesystem::path(test.path).filename().string() +
                  " as an input script, written by morvane-kit script.\n# Run it in the disk folder: korvex --seed " +
                  std::to_string(test.seed) + " --input THIS_FILE\n";
  s += played.script;
  // The test stops as soon as its last line is judged, with the program still running, so a script
  // needs closing commands that fit the state it is in.
  if (played.won) {
    s += "# The end box (6 s), the closing text and the 13 pages, a key each.\nwait 6500\n";
    // Fourteen keys: one for the closing text and thirteen for the pages.
    for (int i = 0; i < 14; ++i) s += "key space\nwait 100\n";
    s += "# The credits run by themselves; a key ends the last picture and the program.\nkey space\n";
  } else if (played.lost) {
    // The menu is already open at this point, so no Escape comes before the click, unlike in the
    // branch below, where the story goes on and the menu must be opened first.
    s += "# The game menu after the end box: Konec.\n" + ClickMenu(core::kMenuQuit);
  } else {
    s += "# The game menu: Konec.\nkey esc\nwait 300\n" + ClickMenu(core::kMenuQuit);
  }
  return s;
}

}  // namespace kit
