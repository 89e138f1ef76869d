// morvane-kit solve: the search's report as people read it, and the winning way as an
// input script that plays it in korvex from the title to the program's end.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/core/flow.h"
#include "engine/layout.h"
#include "kit/analysis/play_test.h"
#include "kit/analysis/solve.h"
#include "kit/analysis/walks.h"
#include "kit/cli/commands.h"
#include "kit/cli/report.h"
#include "kit/source/files.h"
#include "platform/codepage.h"

namespace kit {

using world::Place;
using world::WorldState;

// hero is both input and output: it must hold the place before the step and leaves holding the
// place after it. So a caller sets it to Start().Hero once and passes the steps in order, each
// exactly once; a skipped or repeated call puts every later place name wrong.
std::string Solver::StepText(const Step& step, Place& hero) const {
  const world::GameData& tables = Tables();
  if (step.kind == Step::Move) {
    // Indexed by direction, clockwise from north: 0 north, 1 east, 2 south, 3 west, with y growing
    // southwards. From (3, 4), direction 1 gives (4, 4) and direction 0 gives (3, 3).
    static constexpr int dx[] = {0, 1, 0, -1}, dy[] = {-1, 0, 1, 0};
    // The sum is narrowed to uint8_t with no look at the map's edge, so the step must be a legal
    // one from hero: from x 0, direction 3 would wrap to 255.
    hero = Place{uint8_t(hero.x + dx[step.direction]), uint8_t(hero.y + dy[step.direction])};
    return std::string("walk ") + kDirectionWords[step.direction] + " to " + PlaceText(tables, hero);
  }
  if (step.kind == Step::Travel) {
    hero = step.target;
    return "travel to " + PlaceText(tables, hero);
  }
  const auto& c = step.command;
  std::string text = platform::KamenickyToUtf8(tables.VerbNames[size_t(c.verb)]);
  // A verb without a name is shown by its number, so that the line still tells which command it
  // is.
  if (text.empty()) text = "verb " + std::to_string(c.verb);
  text += " " + ItemText(tables, c.first);
  if (c.verb == game::kTwoObjectVerb) text += " a " + ItemText(tables, c.second);
  // min and max make the pair match in whichever order the two items stand. This command also
  // moves the hero to another row in the same column; without following that here, the walks after
  // it would be told from the wrong place.
  if (std::min(c.first, c.second) == game::kPairLow && std::max(c.first, c.second) == game::kPairHigh)
    hero.y = game::kPairDestinationRow;
  return text;
}

// Goes through the path greedily, with w and lastFree holding the state after the steps already in
// out. A run that cannot become a travel gives up only its first step, and the rest is tried again
// from there: a run of five is tried as five, then four, then three, and its last two stay walks.
std::vector<Step> Solver::WithTravel(const std::vector<Step>& path) const {
  // Runs of three or more steps become one travel when the minimap allows it: the target
  // visited and reachable through open exits (the engine's own search decides).
  std::vector<Step> out;
  WorldState w = Start();
  world::MarkVisited(w);
  uint8_t lastFree = 0;
  for (size_t i = 0; i < path.size();) {
    // The run of moves is the half-open range from i to j; it is empty when step i is a command,
    // which is then copied as it is.
    size_t j = i;
    while (j < path.size() && path[j].kind == Step::Move) ++j;
    if (j - i >= 3) {
      // The run is walked on copies of the world and of lastFree, so that both are unchanged if
      // the travel turns out not to be possible.
      WorldState probe = w;
      for (size_t k = i; k < j; ++k) {
        uint8_t f = lastFree;
        ApplyStep(probe, f, Tables(), Rules(), path[k]);
      }
      const Place target = probe.Hero;
      // CanReach is given only the target and judges it in the global world, so w is put there for
      // the call and the old world put back at once. Nothing may return between the two
      // assignments, or the rest of the program would go on with w.
      const WorldState saved = world::World;
      world::World = w;
      // A run that ends where it began is no travel. For a circle north, east, south, west the
      // first step stays a walk, and the other three, which now end somewhere else than they
      // start, are tried as a travel back.
      const bool reach = world::IsVisited(w, target) && action::CanReach(target) && !(target == w.Hero);
      world::World = saved;
      if (reach) {
        Step t;
        t.kind = Step::Travel;
        t.target = target;
        // w takes the travel's own effects, not the probe's, because walking through the places
        // between may change the world in ways that a travel does not.
        ApplyStep(w, lastFree, Tables(), Rules(), t);
        out.push_back(t);
        i = j;
        continue;
      }
    }
    ApplyStep(w, lastFree, Tables(), Rules(), path[i]);
    out.push_back(path[i]);
    ++i;
  }
  // The same way again with travel's own effects: it must still win.
  WorldState again = Start();
  world::MarkVisited(again);
  uint8_t f = 0;
  Outcome last = Outcome::PlayOn;
  for (const auto& step : out) last = ApplyStep(again, f, Tables(), Rules(), step);
  // All or nothing: if the shortened way does not end in a win, the whole path is returned with
  // its walks, not just the travel that spoiled it. An empty path leaves last at PlayOn and comes
  // back empty.
  return last == Outcome::Won ? out : path;
}

namespace {

// Each click brings its own wait, so the clicks of a command can simply be joined one after
// another.
std::string Click(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\nwait 300\n"; }
std::string ClickCell(int column, int row) { return Click(layout::CellCentreX(column), layout::CellCentreY(row)); }

// The order of the arms must be that of the direction tables in StepText: north, east, south,
// west. direction is used as an index unchecked and must be 0 to 3.
const layout::Region& Arm(int direction) {
  static const layout::Region* arms[] = {&layout::kNorthArm, &layout::kEastArm, &layout::kSouthArm, &layout::kWestArm};
  return *arms[direction];
}

}  // namespace

// Takes the path as it is to be played, so a caller that wants travels passes it through
// WithTravel first. codeFlags only goes into the heading for the reader; what makes the script fit
// is running it with the same seed.
std::string Solver::Script(const std::vector<Step>& path, const std::array<uint8_t, 10>& codeFlags, uint32_t seed) const {
  std::string s = "# The winning way found by morvane-kit solve, for korvex --seed " + std::to_string(seed) +
                  " only: the lock's code (CodeFlags";
  for (uint8_t f : codeFlags) s += " " + std::to_string(f);
  s += ") comes from the seed.\n# Run it in the disk folder: korvex --seed " + std::to_string(seed) + " --input THIS_FILE\n";
  s += "# The title: a key after its fades, then the play screen.\nwait 3100\nkey space\nwait 1500\n";
  Place hero = Start().Hero;
  for (const auto& step : path) {
    // StepText is needed here even apart from the comment it writes, since it moves hero on for
    // the next step's text. The clicks themselves do not depend on hero.
    s += "# " + StepText(step, hero) + "\n";
    if (step.kind == Step::Move) {
      const auto& arm = Arm(step.direction);
      s += Click(arm.CentreX(), arm.CentreY());
    } else if (step.kind == Step::Travel) {
      // The left edge plus half the cell's size is the middle of the minimap cell; the same goes
      // for the top below.
      const int x = layout::MinimapCellLeft(step.target.x) + layout::kMinimapCellSize / 2;
      const int y = layout::MinimapCellTop(step.target.y) + layout::kMinimapCellSize / 2;
      s += Click(x, y);
    } else {
      const auto& c = step.command;
      // The verb's number is its column in row 1, so the verb is clicked first and its objects
      // after it.
      s += ClickCell(c.verb, 1);
      if (c.verb == game::kTwoObjectVerb) {
        // The first picked object is the one not picked last.
        const bool firstPickedFirst = !(c.lastPickRow == c.firstRow && c.lastPickSlot == c.firstSlot);
        // Example: the first object lies in row 2, slot 3. If the last pick is also row 2, slot 3,
        // the second object is clicked first and this one after it; with any other last pick this
        // one goes first. Both row and slot must match, as two rows can have the same slot number.
        if (firstPickedFirst) {
          s += ClickCell(c.firstSlot, c.firstRow);
          s += ClickCell(c.secondSlot, c.secondRow);
        } else {
          s += ClickCell(c.secondSlot, c.secondRow);
          s += ClickCell(c.firstSlot, c.firstRow);
        }
      } else {
        s += ClickCell(c.firstSlot, c.firstRow);
      }
    }
  }
  s += "# The end box (6 s), the closing text and the 13 pages, a key each.\nwait 6500\n";
  // 14 keys: one for the closing text and 13 for the pages.
  for (int i = 0; i < 14; ++i) s += "key space\nwait 100\n";
  s += "# The credits run by themselves; a key ends the last picture and the program.\nkey space\n";
  return s;
}

// Takes the way as the search found it and makes the travels itself, unlike Script. The steps
// become one line each, between the seed line and the expected ending.
std::string Solver::TestFile(const std::vector<Step>& path, uint32_t seed) const {
  const world::GameData& tables = Tables();
  auto name = [&](world::ItemId item) {
    // Item ids count from 1 and the names from 0. Id 0 stands for an empty cell and must not be
    // passed, since the subtraction would run out of the table.
    const auto& n = tables.ItemNames[size_t(item) - 1];
    return n ? platform::KamenickyToUtf8(*n) : std::string();
  };
  // Travel where the minimap allows it and every place travelled to has a name of its own.
  std::vector<Step> way = WithTravel(path);
  for (const auto& step : way)
    if (step.kind == Step::Travel) {
      const std::string& target = tables.PlaceNames[size_t(world::MapIndex(step.target))];
      if (target.empty() || std::count(tables.PlaceNames.begin(), tables.PlaceNames.end(), target) > 1) way = path;
    }
  std::string s = "# The winning way found by morvane-kit solve; the lock's code is that of seed " +
                  std::to_string(seed) + ".\nseed " + std::to_string(seed) + "\n";
  // The world is followed step by step, so that an item is named as the board shows it at
  // that moment: with its slot, "NAME (N)", when another cell there shows the same name.
  world::WorldState w = Start();
  world::MarkVisited(w);
  uint8_t lastFree = 0;
  // Reads w as it stands at the call, so it must be called before the step is applied: afterwards
  // the item may have left its cell. Slots count from 1 in a command and from 0 in the cells. Any
  // row but the inventory's means the place where the hero stands.
  auto picked = [&](int row, int slot) {
    const world::Slots& cells = row == layout::kInventoryRow ? w.Inventory : w.HeroCell().slots;
    const world::ItemId item = cells[size_t(slot) - 1];
    int same = 0;
    // Both rows are searched and the item finds itself, so a name of its own gives 1. Names are
    // compared, not ids: two different items that read alike give 2, and the one in slot 3 is
    // written "NAME (3)". Empty cells are left out before name is asked.
    for (const world::Slots* r : {&w.Inventory, &w.HeroCell().slots})
      for (const world::ItemId other : *r) same += other && name(other) == name(item);
    return same > 1 ? name(item) + " (" + std::to_string(slot) + ")" : name(item);
  };
  for (const auto& step : way) {
    if (step.kind == Step::Move) {
      s += std::string("walk ") + kCompassLetters[step.direction] + "\n";
    } else if (step.kind == Step::Travel) {
      s += "go " + platform::KamenickyToUtf8(tables.PlaceNames[size_t(world::MapIndex(step.target))]) + "\n";
    } else {
      const auto& c = step.command;
      s += "do " + platform::KamenickyToUtf8(tables.VerbNames[size_t(c.verb)]) + " ";
      const std::string first = picked(c.firstRow, c.firstSlot);
      if (c.verb == game::kTwoObjectVerb) {
        // In the order they were picked: the last pick decides where a rule's "here" is.
        const std::string second = picked(c.secondRow, c.secondSlot);
        const bool firstPickedFirst = !(c.lastPickRow == c.firstRow && c.lastPickSlot == c.firstSlot);
        // With the first object picked last, the line reads second, then first, in the same way as
        // the clicks in Script.
        s += firstPickedFirst ? first + " a " + second : second + " a " + first;
      } else {
        s += first;
      }
      s += "\n";
    }
    // Only now does the world move on: the names in this step's line had to come from the board
    // before it.
    ApplyStep(w, lastFree, tables, Rules(), step);
  }
  return s + "expect ending won\n";
}

namespace {

// Digits only, at most 19 of them (no sign, no blanks).
std::optional<uint64_t> WholeNumber(std::string_view text) {
  // 19 digits reach at most 9999999999999999999, which still fits in 64 bits, so the sum below
  // cannot overflow; 20 digits could. Leading zeros count towards the 19.
  if (text.empty() || text.size() > 19) return std::nullopt;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + uint64_t(c - '0');
  }
  return v;
}

}  // namespace

// --budget N: states; --budget TIME: a whole number of seconds, minutes or hours (90s,
// 2m, 1h). Each sets its own limit; the other keeps its default.
bool ParseBudget(std::string_view value, SolveOptions& options) {
  static constexpr std::pair<char, double> kUnits[] = {{'s', 1}, {'m', 60}, {'h', 3600}};
  for (const auto& [unit, seconds] : kUnits) {
    // The test for empty must come before back(), which has no meaning on an empty text. An empty
    // value matches no unit and is refused by WholeNumber further down.
    if (value.empty() || value.back() != unit) continue;
    // "2m" leaves "2" and sets 120 seconds. "m" alone leaves nothing, and "1.5h" leaves a point
    // that is not a digit; both are refused, and a value that ends in a unit is never read as a
    // number of states.
    const std::optional<uint64_t> v = WholeNumber(value.substr(0, value.size() - 1));
    // The bound holds for the number before its unit, so 1000000h is accepted as well as 1000000s.
    // A refused value leaves options unchanged.
    if (!v || *v == 0 || *v > 1000000) return false;
    options.timeLimit = double(*v) * seconds;
    return true;
  }
  const std::optional<uint64_t> v = WholeNumber(value);
  if (!v || *v == 0 || *v > 4000000000ull) return false;
  options.budget = size_t(*v);
  return true;
}

namespace {

// A time as --budget takes it.
std::string TimeArgument(double seconds) {
  // The largest unit that divides evenly is used, so nothing but the fraction of a second is lost:
  // 7200 gives "2h", 5400 gives "90m" and 100 gives "100s". The last case gives at least "1s",
  // because ParseBudget refuses 0.
  const auto whole = uint64_t(seconds);
  if (whole >= 3600 && whole % 3600 == 0) return std::to_string(whole / 3600) + "h";
  if (whole >= 60 && whole % 60 == 0) return std::to_string(whole / 60) + "m";
  return std::to_string(std::max<uint64_t>(whole, 1)) + "s";
}

// The same choice of unit as TimeArgument, but for reading: with a space, and with 0 left as "0
// s".
std::string TimeText(double seconds) {
  const auto whole = uint64_t(seconds);
  if (whole >= 3600 && whole % 3600 == 0) return std::to_string(whole / 3600) + " h";
  if (whole >= 60 && whole % 60 == 0) return std::to_string(whole / 60) + " min";
  return std::to_string(whole) + " s";
}

// The search's progress on one line of a terminal, written over about once a second and
// short enough for 80 columns: states kept, of them explored and how many a second lately
// (once the budget of states is full only that count goes on), the memory held, the time.
class ProgressLine {
 public:
  ProgressLine(std::FILE* err, double limit) : err_(err), limit_(limit) {}
  void Show(const SolveProgress& p) {
    // The rate covers only the time since the last call: 10000 explored at 2 s and 12000 at 3 s
    // give 2000/s. When no time has passed it is 0, which avoids a division by zero.
    const double rate = p.seconds > seconds_ ? double(p.explored - explored_) / (p.seconds - seconds_) : 0;
    // The carriage return goes back to the start of the line, and the sequence at the end erases
    // what is left of a longer text before it.
    std::fprintf(err_, "\rsolve: %zu states, %zu explored at %.0f/s, %.0f MiB, %.0f s of %s\033[K", p.states,
                 p.explored, rate, double(p.memoryBytes) / (1024.0 * 1024.0), p.seconds, TimeText(limit_).c_str());
    std::fflush(err_);
    explored_ = p.explored;
    seconds_ = p.seconds;
    shown_ = true;
  }
  // Clears the line before the report is printed.
  void End() {
    // If nothing was shown, no control characters are written, so an err that is a file or a pipe
    // gets none.
    if (shown_) std::fputs("\r\033[K", err_);
    std::fflush(err_);
  }

 private:
  std::FILE* err_;
  double limit_;
  size_t explored_ = 0;
  double seconds_ = 0;
  bool shown_ = false;
};

// Only commands are numbered. The number, its point and the space take five columns up to 999, and
// walks and travels get five spaces instead, so that the texts line up. Each way is followed from
// the game's start, those into dead ends too.
void PrintWay(std::FILE* out, const Solver& solver, const std::vector<Step>& way, const char* indent) {
  Place hero = solver.Start().Hero;
  size_t command = 0;
  for (const Step& step : way) {
    const std::string text = solver.StepText(step, hero);
    if (step.kind == Step::Command) std::fprintf(out, "%s%3zu. %s\n", indent, ++command, text.c_str());
    else std::fprintf(out, "%s     %s\n", indent, text.c_str());
  }
}

// What PrintSolveReport returns: 0 for a complete search that wins without dead ends.
int SolveExitCode(const SolveReport& report) {
  // A story that cannot be won is a problem even when deadEntries is 0, which the next line alone
  // would let through.
  if (!report.won && report.complete) return kExitProblems;
  // A search cut short gives kExitProblems even with a win and no dead end found, since the states
  // left over may hold some.
  return report.deadEntries == 0 && report.complete ? kExitOk : kExitProblems;
}

// A way on one line: "1. Vezmi klíč; walk S to Náves; 2. ...".
std::string WayLine(const Solver& solver, const std::vector<Step>& way) {
  // Numbers the commands as PrintWay does, so a command has the same number in the text and in the
  // JSON report.
  Place hero = solver.Start().Hero;
  size_t command = 0;
  std::string line;
  for (const Step& step : way) {
    if (!line.empty()) line += "; ";
    if (step.kind == Step::Command) line += std::to_string(++command) + ". ";
    line += solver.StepText(step, hero);
  }
  return line;
}

// The report as records for --format json: the limits that stopped the search, the notes,
// whether the story can be won, each dead end with the way into it as its hint; the
// summary holds the figures and the winning way.
void PrintSolveRecords(std::FILE* out, const std::string& file, const Solver& solver, const SolveReport& report,
                       const SolveOptions& options, uint32_t seed, const std::array<uint8_t, 10>& codeFlags,
                       const std::vector<Diagnostic>& before, const std::string& scriptNote) {
  std::vector<Diagnostic> records = before;
  // Line and column are 0 because these findings belong to the game as a whole and not to a spot
  // in its source.
  const auto add = [&](bool error, const char* id, const std::string& message, const std::string& hint = {}) {
    records.push_back({file, 0, 0, error, id, message, hint});
  };
  // The suggested limit is double the old one but at least a minute: 20 s gives 60 and "1m", 90 s
  // gives 180 and "3m". This test and the next are separate, so each limit that was hit gets its
  // own record.
  if (report.timeLimit)
    add(false, "limit-reached",
        "the search stopped at its time limit of " + TimeText(options.timeLimit) + " before it had seen every state (" +
            std::to_string(report.explored) + " states explored, " + std::to_string(report.states - report.explored) +
            " more kept to explore)",
        "raise it with --budget TIME, such as --budget " + TimeArgument(std::max(options.timeLimit * 2, 60.0)));
  if (report.stateLimit)
    add(false, "limit-reached",
        "the search stopped at its budget of " + std::to_string(options.budget) +
            " states before it had seen every state",
        "raise it with --budget N");
  if (report.missingRecords)
    add(false, "missing-records",
        std::to_string(report.missingRecords) +
            " commands asked for rule records beyond the end of their file (korvex would stop with an input/output "
            "error)");
  if (!report.error.empty()) add(false, "solve-warning", report.error);
  // Only a complete search can say that there is no win, so only that is an error; an unfinished
  // one gives a record that is not an error. A win adds no record here, as it is told in the
  // summary.
  if (!report.won && report.complete)
    add(true, "unwinnable", "the story cannot be won");
  else if (!report.won)
    add(false, "no-win-found", "so far: no win found among the states searched");
  for (size_t i = 0; i < report.deadEnds.size(); ++i) {
    const auto& d = report.deadEnds[i];
    add(false, "dead-end", "dead end " + std::to_string(i + 1) + ": " + d.reason, "after: " + WayLine(solver, d.path));
  }
  char figures[200];
  std::snprintf(figures, sizeof figures,
                "searched %zu states in %.2f s, %.1f MiB (the lock's code of seed %u:", report.states, report.seconds,
                double(report.memoryBytes) / (1024.0 * 1024.0), seed);
  std::string summary = figures;
  for (uint8_t f : codeFlags) summary += " " + std::to_string(f);
  summary += ")";
  if (report.won)
    summary += std::string(report.complete ? "; the story can be won in " : "; so far the shortest win takes ") +
               std::to_string(report.winCommands) + " commands";
  else
    summary += report.complete ? "; the story cannot be won" : "; no win found so far";
  summary += "; " + std::to_string(report.deadEntries) + " dead ends" + (report.complete ? "" : " so far");
  // The list of dead ends can be shorter than their count: with 25 counted and 20 listed, the
  // summary says that 5 are not listed.
  if (report.deadEnds.size() < report.deadEntries)
    summary += " (" + std::to_string(report.deadEntries - report.deadEnds.size()) + " of them not listed)";
  if (report.copiesCut)
    summary += "; " + std::to_string(report.copiesCut) +
               " steps not followed (they made more copies of an item than the search follows)";
  summary += scriptNote;
  PrintDiagnostics(out, Format::Json, records, {file, summary, report.won ? WayLine(solver, report.winning) : ""});
}

}  // namespace

// The text counterpart of PrintSolveRecords: the two word the same findings separately, so a
// change to one usually needs the same change in the other.
int PrintSolveReport(std::FILE* out, const Solver& solver, const SolveReport& report, const SolveOptions& options,
                     uint32_t seed, const std::array<uint8_t, 10>& codeFlags) {
  std::fprintf(out, "searched %zu states in %.2f s, %.1f MiB (the lock's code of seed %u:", report.states,
               report.seconds, double(report.memoryBytes) / (1024.0 * 1024.0), seed);
  for (uint8_t f : codeFlags) std::fprintf(out, " %u", unsigned(f));
  std::fprintf(out, ")\n");
  if (report.timeLimit)
    std::fprintf(out,
                 "the search stopped at its time limit of %s before it had seen every state (%zu states explored, "
                 "%zu more kept to explore); raise it with --budget TIME, such as --budget %s\n",
                 TimeText(options.timeLimit).c_str(), report.explored, report.states - report.explored,
                 TimeArgument(std::max(options.timeLimit * 2, 60.0)).c_str());
  if (report.stateLimit)
    std::fprintf(out,
                 "the search stopped at its budget of %zu states before it had seen every state; "
                 "raise it with --budget N\n",
                 options.budget);
  if (report.copiesCut)
    std::fprintf(out,
                 "note: %zu steps were not followed because they made more copies of an item than the search follows\n",
                 report.copiesCut);
  if (report.missingRecords)
    std::fprintf(out,
                 "warning: %d commands asked for rule records beyond the end of their file "
                 "(korvex would stop with an input/output error)\n",
                 report.missingRecords);
  if (!report.error.empty()) std::fprintf(out, "warning: %s\n", report.error.c_str());
  // The report ends here, with neither a way nor a list of dead ends after the verdict.
  if (!report.won && report.complete) {
    std::fprintf(out, "the story cannot be won\n");
    return kExitProblems;
  }
  if (!report.won) {
    std::fprintf(out, "so far: no win found among the states searched\n");
  } else if (report.complete) {
    std::fprintf(out, "the story can be won in %zu commands (walks between them not counted):\n", report.winCommands);
  } else {
    std::fprintf(
        out,
        "so far: the shortest win among the states searched takes %zu commands (walks between them not counted):\n",
        report.winCommands);
  }
  PrintWay(out, solver, report.winning, "  ");
  // Only a complete search may state its counts as final; the other branches say "so far".
  if (report.complete) {
    if (report.deadEntries == 0)
      std::fprintf(out, "no dead ends\n");
    else
      std::fprintf(out, "%zu dead ends (ways into the %zu states from which the story can no longer be won):\n",
                   report.deadEntries, report.deadStates);
  } else if (report.deadEntries == 0) {
    std::fprintf(out, "so far: no dead end found (the states not searched may hold some)\n");
  } else {
    std::fprintf(out,
                 "so far: %zu dead ends found (ways into %zu states from which the story can no longer be won; "
                 "the states not searched may hold more):\n",
                 report.deadEntries, report.deadStates);
  }
  for (size_t i = 0; i < report.deadEnds.size(); ++i) {
    const auto& d = report.deadEnds[i];
    std::fprintf(out, "  dead end %zu: %s, after:\n", i + 1, d.reason.c_str());
    PrintWay(out, solver, d.path, "    ");
  }
  if (report.deadEnds.size() < report.deadEntries)
    std::fprintf(out, "  ... and %zu more\n", report.deadEntries - report.deadEnds.size());
  // The same rule as SolveExitCode, whose case without a win has already returned above. The two
  // must agree, or the exit code would depend on --format.
  return report.deadEntries == 0 && report.complete ? kExitOk : kExitProblems;
}

int SolveCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  std::vector<std::string> pos;
  std::vector<std::pair<std::string, std::string>> opts;
  std::string error;
  if (!SplitArgs(args, {}, {"--script", "--test", "--budget", "--seed", kFormatOption}, pos, opts, error))
    return Usage(err, error);
  Format format;
  // Read before the game is loaded, so that a source error found while loading is already reported
  // in the chosen format.
  if (!ReadFormat(opts, format, error)) return Usage(err, error);
  if (pos.size() != 1) return Usage(err, "solve takes DISK or SRC");
  std::string scriptFile, testFile;
  SolveOptions options;
  uint32_t seed = 1;
  // For an option given twice the last value holds. --budget is the exception when its two values
  // differ in kind: a number of states and a time set different limits, and both apply.
  for (const auto& [name, value] : opts) {
    if (name == "--script") scriptFile = value;
    if (name == "--test") testFile = value;
    if (name == "--budget" && !ParseBudget(value, options))
      return Usage(
          err, "--budget takes a number of states 1..4000000000 or a time such as 90s, 2m or 1h, not " + Quoted(value));
    if (name == "--seed") {
      // The range korvex's own --seed takes.
      const std::optional<uint64_t> v = WholeNumber(value);
      // The bound is checked on the 64-bit number before it is narrowed, otherwise 4294967296
      // would become seed 0. Unlike a budget, 0 itself is accepted.
      if (!v || *v > UINT32_MAX) return Usage(err, "--seed needs a number from 0 to 4294967295, not " + Quoted(value));
      seed = uint32_t(*v);
    }
  }
  LoadedGame game = LoadGame(pos[0]);
  // The lock's code korvex draws at its first new game with this seed, from the engine.
  const std::array<uint8_t, 10> codeFlags = core::CodeFlagsOfSeed(seed);
  std::vector<Diagnostic> notes;
  Solver solver(game.built.files);
  SolveReport report;
  // Progress only where someone watches: not into logs and pipes.
  ProgressLine progress(err, options.timeLimit);
  // The callback refers to progress, which therefore has to outlive the search.
  if (::isatty(::fileno(err))) options.progress = [&](const SolveProgress& p) { progress.Show(p); };
  const bool searched = solver.Search(codeFlags, options, report);
  // Comes before either kind of report, and also when the search failed, since out and err may be
  // the same terminal.
  progress.End();
  // Here report.error is the reason why there was no search. After a search that did run, the same
  // field is printed as a warning.
  if (!searched) {
    if (format == Format::Json) {
      notes.push_back({pos[0], 0, 0, true, "solve-error", report.error, {}});
      PrintDiagnostics(out, format, notes, {pos[0], "the search could not start", {}});
    } else {
      std::fprintf(out, "%s: error: %s\n", pos[0].c_str(), report.error.c_str());
    }
    return kExitProblems;
  }
  if (format == Format::Json) {
    std::string scriptNote;
    if (!scriptFile.empty() && report.won) {
      // Written before the records are printed, because the note about it belongs in the summary,
      // which is the last line. A plain line afterwards, as in the text report, would break the
      // JSON Lines.
      WriteFileAtomically(scriptFile, solver.Script(solver.WithTravel(report.winning), codeFlags, seed));
      scriptNote = "; wrote the input script " + scriptFile + " (for korvex --seed " + std::to_string(seed) + ")";
    }
    PrintSolveRecords(out, pos[0], solver, report, options, seed, codeFlags, notes, scriptNote);
    return SolveExitCode(report);
  }
  const int exitCode = PrintSolveReport(out, solver, report, options, seed, codeFlags);
  if (!scriptFile.empty() && report.won) {
    WriteFileAtomically(scriptFile, solver.Script(solver.WithTravel(report.winning), codeFlags, seed));
    std::fprintf(out, "wrote the input script %s (for korvex --seed %u)\n", scriptFile.c_str(), seed);
  }
  if (!testFile.empty() && report.won) {
    // Given the winning way untouched, because TestFile calls WithTravel itself.
    WriteFileAtomically(testFile, solver.TestFile(report.winning, seed));
    std::fprintf(out, "wrote the test file %s (for morvane-kit test)\n", testFile.c_str());
  }
  // The verdict on the story; writing the files does not change it.
  return exitCode;
}

}  // namespace kit
