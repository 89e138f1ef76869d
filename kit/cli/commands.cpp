// The command line: which command, its arguments and options, and the common ways of
// ending (usage errors and source errors end with exit code 2).
#include "kit/cli/commands.h"

#include <cstring>

#include "kit/analysis/check.h"
#include "kit/cli/report.h"
#include "kit/source/build.h"
#include "kit/source/diagnostics.h"
#include "kit/source/files.h"
#include "kit/source/text.h"

namespace kit {

namespace {

// Each command once: its name, its arguments and options, one line for the overview, and
// what its --help says (what it does, each option, its exit codes).
struct KitCommand {
  // Matched exactly and with its case by FindCommand; the name is also what Usage prints and what
  // goes to Suggest for a mistyped command.
  const char* name;
  // The pattern after the name, shown in both helps. It is more than text: CommandHelp looks for
  // --force in it to decide whether kOutRule follows, so an option added here can change the help
  // below it.
  const char* usage;
  const char* summary;
  // Ends with a line end in each row, since CommandHelp puts kOutRule straight after it.
  const char* help;
  // Gets the arguments after the command's name, never the name itself. Its result becomes the
  // exit code of RunKit, which also catches the SourceError it may throw.
  int (*run)(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
};

// Kept out of the rows because build, unpack, dist and web share it; CommandHelp adds it to the
// help of those four.
constexpr const char* kOutRule =
    "OUT is replaced only when it is empty or this command's own last output; it never\n"
    "is, holds or lies inside the input. --force replaces another folder on purpose.\n";

// The order of the rows is the order of the overview and of the names given to Suggest.
// FindCommand takes the first match, so a name may stand here only once. The array has no end
// marker; every loop over it is a range loop.
const KitCommand kCommands[] = {
    {"new", "DIR [--name NAME]", "the source of a new game, ready to build and play",
     "Writes into DIR (which must not exist, or be empty) the source of a small game that\n"
     "builds, checks clean and can be won as it is: four places, a few items and rules, an\n"
     "introduction, an ending, game.toml with the game's name and every picture the disk\n"
     "needs, drawn as placeholders in the right sizes and colours. Its files are commented\n"
     "to show the format; replace them piece by piece.\n"
     "  --name NAME   the game's name (default: DIR's own name), at most 40 characters of the\n"
     "                Kamenický code page\n"
     "Exit codes: 0 written, 2 for a bad usage, a DIR that is not empty or a bad name.\n",
     NewCommand},
    {"build", "SRC OUT [--nearest] [--force] [--format json]", "the data files of a game source",
     "Builds every data file korvex reads from the game source SRC (a folder holding\n"
     "verbs.toml) into the folder OUT, and INTRO.PTX, MORVANE.FAQ and README.TXT when the\n"
     "source has them. Every error of the source is said, one a line in source order, and\n"
     "every error check finds in the game built; nothing is written while there is one.\n"
     "Warnings are said and the game is built.\n"
     "  --nearest       a pixel of a colour the screen lacks takes the nearest of its colours\n"
     "  --force         replace OUT even when the kit did not write it\n"
     "  --format json   report as JSON Lines: one object a line for each problem, then a\n"
     "                  summary (kit/README.md describes the fields)\n",
     BuildCommand},
    {"unpack", "DISK SRC [--force]", "a game's data files as an editable source",
     "Writes the data files of the folder DISK as a game source SRC that builds back to the\n"
     "same bytes. Only the game's own files are read; what was left out is said.\n"
     "  --force     replace SRC even when the kit did not write it\n",
     UnpackCommand},
    {"check", "DISK|SRC [--no CHECK-ID]... [--format json]", "problems of a game, and its statistics",
     "Lists the problems of a game (a built disk or a source), one a line, then its\n"
     "statistics. A source with errors has them all listed, and the game is not checked.\n"
     "  --no ID         leave out the check ID (kit/README.md lists them)\n"
     "  --format json   report as JSON Lines: one object a line for each problem, then the\n"
     "                  statistics as a summary (kit/README.md describes the fields)\n"
     "Exit codes: 0 without errors, 1 with errors, 2 for a bad usage or source.\n",
     CheckCommand},
    {"solve", "DISK|SRC [--script FILE] [--test FILE] [--budget N|TIME]... [--seed N] [--format json]",
     "a shortest way to win, and the dead ends",
     "Searches every way through the game: the shortest win (in commands) and every dead\n"
     "end (a state from which it can no longer be won).\n"
     "  --script FILE   write the win as an input script that korvex replays\n"
     "  --test FILE     write the win as a test file that morvane-kit test plays\n"
     "  --budget N      stop after N states (default 5000000)\n"
     "  --budget TIME   stop after TIME, as 90s, 2m or 1h (default 60s); give both to set both\n"
     "  --seed N        the korvex seed whose lock code the search plays (0..4294967295;\n"
     "                  default 1); the script is valid for korvex --seed N\n"
     "  --format json   report as JSON Lines: the dead ends and the limits as records, the\n"
     "                  result and its figures as a summary (kit/README.md)\n"
     "Exit codes: 0 winnable without dead ends, 1 otherwise or when a limit stopped it,\n"
     "2 for a bad usage or source.\n",
     SolveCommand},
    {"test", "SRC|DISK FILE... [--format json]", "test files played in korvex, their expectations checked",
     "Plays each test FILE in korvex (headless, the engine's own code) on the game SRC or\n"
     "DISK and checks its expectations. A test file has one command a line ('#' starts a\n"
     "comment): seed N; from PLACE [with ITEM, ITEM...]; do VERB ITEM (do Spoj ITEM a ITEM);\n"
     "walk S|J|V|Z; go PLACE; save N NAME; load N; shot FILE; expect place PLACE; expect\n"
     "message TEXT; expect carrying ITEM; expect not carrying ITEM; expect here ITEM; expect\n"
     "ending won|lost. Items and places go by the names the board and the place box show\n"
     "(case and blanks aside). A failed expectation is said as FILE:LINE: expected ..., got\n"
     "...; the screen of that moment is written beside the test as NAME.fail.png.\n"
     "Exit codes: 0 when every test passes, 1 when one fails (or a line cannot be played:\n"
     "a name no board cell shows, a walk without an exit), 2 for a bad usage, a syntax error\n"
     "or a name the game does not have.\n"
     "  --format json   report as JSON Lines: a record for each syntax error or failed test\n"
     "                  (ids test-syntax, test-failed), then a summary\n",
     TestCommand},
    {"script", "SRC|DISK FILE OUT", "a test file as the input script that plays it",
     "Plays the test FILE as test does and writes it as a plain input script OUT that\n"
     "korvex --seed N --input OUT (in the disk folder) replays to the same end, and on to\n"
     "the program's end: through the ending when the story is won, else by the menu's\n"
     "Konec. A test that starts with from cannot be written as a script.\n"
     "Exit codes: 0 written, 1 when the test does not pass (nothing written), 2 for a bad\n"
     "usage or test file.\n",
     ScriptCommand},
    {"watch", "SRC OUT [--nearest] [--format json]", "build and check again on every change",
     "Builds the game source SRC into OUT and checks it, as build and check do, and again\n"
     "whenever a file in SRC or a folder below it changes (a burst of changes counts once),\n"
     "printing the fresh report each time. OUT may not lie inside SRC; it is replaced as\n"
     "build replaces it. An error in the source is reported and the watch goes on; Ctrl+C\n"
     "(or SIGTERM) ends it.\n"
     "  --nearest       a pixel of a colour the screen lacks takes the nearest of its colours\n"
     "  --format json   each report as JSON Lines, ended by its summary record\n"
     "Exit codes: 0 when ended by Ctrl+C or SIGTERM, 2 for a bad usage, a folder that is not\n"
     "a source, an OUT that cannot be written, or a source folder that went away.\n",
     WatchCommand},
    {"studio", "[SRC] [--port N] [--no-open]", "edit, check and play a game in the browser",
     "Serves Morvane Studio on the game source SRC: an editor of its files in the browser,\n"
     "with the problems check and solve find, and the game played beside it by the browser\n"
     "build of korvex. The files on disk stay the only copy: every edit is written at once,\n"
     "and a change made by another editor shows in the page. The server listens on\n"
     "127.0.0.1 only and answers only requests that carry the token of its address, which\n"
     "it prints as one line, Studio: http://127.0.0.1:PORT/?token=TOKEN, and opens in the\n"
     "browser. A SRC that does not exist or is empty starts as the game new writes; without\n"
     "SRC the game is Morvane/my-game in the documents folder. Ctrl+C (or SIGTERM) ends it.\n"
     "  --port N    listen on port N (default: a free port the system picks)\n"
     "  --no-open   do not open the address in the browser (xdg-open)\n"
     "Exit codes: 0 when ended by Ctrl+C or SIGTERM, 2 for a bad usage, a folder that is\n"
     "neither empty nor a source, or a port that cannot be listened on.\n",
     StudioCommand},
    {"map", "DISK|SRC OUT.png", "the world drawn for people",
     "Draws the places, their exits and what lies there as the PNG picture OUT.png.\n", MapCommand},
    {"text", "IN OUT [--to-utf8]", "UTF-8 to the Kamenický code page, or back",
     "Converts the UTF-8 text IN to the Kamenický code page with CR LF line ends (as the\n"
     "game's texts and tellar2's files are), into OUT.\n"
     "  --to-utf8   the other way: a Kamenický text to UTF-8 with LF line ends\n",
     TextCommand},
    {"dist", "DISK OUT [--force]", "the distribution disk",
     "Writes the distribution disk of the built game DISK into OUT: the installer's 45\n"
     "files (the game's data files, the texts, KORVEX.EXE, TELLAR2.EXE, !TORVINA.BAT),\n"
     "the game's GAME.INI when DISK has one, and install, which copies them to a player's\n"
     "drive. A disk that lacks files of the list is refused with every missing name.\n"
     "  --force     replace OUT even when the kit did not write it\n",
     DistCommand},
    {"web", "DISK OUT [--title TEXT] [--engine SITE] [--force]", "the game as a web page (the page program from ./web)",
     "Writes the game DISK as a static web page into OUT, from the page program that ./web\n"
     "built (share/morvane/web of an installed kit, else build-web/site, or the site named\n"
     "by --engine).\n"
     "  --title TEXT    the page's title (default: the game's name from its GAME.INI,\n"
     "                  else Torvina)\n"
     "  --engine SITE   the folder of a built site to take the page program from\n"
     "  --force         replace OUT even when the kit did not write it\n",
     WebCommand},
};

// The command being run, so that its usage errors show its own usage.
const KitCommand* current = nullptr;

// The pointer leads into the constant table, so it stays valid as long as the program runs and
// current may hold it. Null means that no command has this name, and the callers decide what that
// is worth: RunKit makes it a usage error, help falls back to the overview.
const KitCommand* FindCommand(const std::string& name) {
  for (const KitCommand& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

// Built anew from kCommands on each call, so a new row shows up here without further work. RunKit
// prints it to out when help was asked for, and Usage prints it to err when no command is running
// yet.
std::string Overview() {
  std::string text = "usage: morvane-kit COMMAND ...\n";
  for (const KitCommand& c : kCommands) {
    std::string head = std::string("  ") + c.name + " " + c.usage;
    // Summaries start at column 35. The map row's head is 22 characters, so 13 blanks fill it up;
    // the build row's is 53, so its summary goes to a line of its own behind 35 blanks. A head of
    // exactly 35 must wrap too, or it would touch its summary.
    if (head.size() < 35) {
      head.resize(35, ' ');
      text += head + c.summary + "\n";
    } else {
      text += head + "\n" + std::string(35, ' ') + c.summary + "\n";
    }
  }
  text +=
      "'morvane-kit COMMAND --help' says what a command does and takes; --version the kit's\n"
      "version. build, unpack, dist and web replace OUT only when it is empty or their own\n"
      "last output; --force replaces another folder.\n";
  return text;
}

std::string CommandHelp(const KitCommand& c) {
  std::string text = std::string("usage: morvane-kit ") + c.name + " " + c.usage + "\n\n" + c.help;
  // Decided by the usage text alone: build gets the rule, while watch, which also replaces OUT but
  // takes no --force, does not.
  if (std::strstr(c.usage, "--force")) text += kOutRule;
  return text;
}

// Looks at every argument wherever it stands, without knowing the options of the command, so an -h
// that follows --name counts as well.
bool AsksForHelp(const std::vector<std::string>& args) {
  for (const auto& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

}  // namespace

// Takes one of two shapes by current: with a command running, its own usage line and a pointer to
// its help; without one, the whole overview. An empty message leaves out the first line. The exit
// code is returned so that a command can end with a plain return Usage(...).
int Usage(std::FILE* err, const std::string& message) {
  if (current) {
    if (!message.empty()) std::fprintf(err, "morvane-kit: %s\n", message.c_str());
    std::fprintf(err, "usage: morvane-kit %s %s\nSee 'morvane-kit %s --help'.\n", current->name, current->usage,
                 current->name);
    return kExitUsage;
  }
  if (!message.empty()) std::fprintf(err, "morvane-kit: %s\n", message.c_str());
  std::fputs(Overview().c_str(), err);
  return kExitUsage;
}

int RunKit(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  // Both are statics of the program, and tests call RunKit several times in one process, so a run
  // must not start with what an earlier one left. With the format reset, a source error thrown
  // before ReadFormat has run is printed as text.
  current = nullptr;
  ResetRunningFormat();
  // Must come before args[0] and args.begin() + 1 are used, which need at least one argument.
  if (args.empty()) return Usage(err, "");
  const std::string& name = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  // Help that was asked for goes to out and ends with success, unlike the same text from Usage.
  if (name == "--help" || name == "-h" || name == "help") {
    // help build shows the help of build; a name that is not in the table gives the overview,
    // still with exit code 0. Further arguments are ignored.
    const KitCommand* asked = rest.empty() ? nullptr : FindCommand(rest[0]);
    std::fputs(asked ? CommandHelp(*asked).c_str() : Overview().c_str(), out);
    return kExitOk;
  }
  if (name == "--version") {
    std::fprintf(out, "morvane-kit %s (Morvane)\n", MORVANE_VERSION);
    return kExitOk;
  }
  const KitCommand* command = FindCommand(name);
  if (!command) {
    std::vector<std::string> names;
    for (const KitCommand& c : kCommands) names.push_back(c.name);
    // current is still null here, so the message is followed by the overview and not by the usage
    // of some command.
    return Usage(err, "unknown command '" + name + "'" + Suggest(name, names));
  }
  // Comes before the command runs, so that build --help works without SRC and OUT: nothing is
  // parsed, read or written.
  if (AsksForHelp(rest)) {
    std::fputs(CommandHelp(*command).c_str(), out);
    return kExitOk;
  }
  // From here on Usage speaks for this command. It is set only after the name is known to be good.
  current = command;
  // Clears the two statics on every way out of the function, by return or by an exception passing
  // through. It has to be declared outside the try block: inside it, the destructor would run
  // before the handlers, and PrintSourceError would find the format already reset to text and
  // print a --format json run's errors as plain lines.
  struct Forget {
    ~Forget() {
      current = nullptr;
      ResetRunningFormat();
    }
  } forget;
  try {
    return command->run(rest, out, err);
  } catch (const SourceError& e) {
    // The handler takes a reference, so a SourceErrors arrives here with its whole list and
    // RecordsOf can still find it; caught by value it would be cut down to a single SourceError.
    PrintSourceError(out, err, e);
    return kExitUsage;
  } catch (const std::bad_alloc&) {
    // Goes to err as plain text in either format, without building any string that would need
    // memory again. Exceptions of other types are not handled here and pass on to the caller.
    std::fprintf(err, "morvane-kit: out of memory\n");
    return kExitUsage;
  }
}

// Splits options (--name, --name VALUE) from the positional arguments.
bool SplitArgs(const std::vector<std::string>& args, const std::vector<std::string>& flags,
               const std::vector<std::string>& valued, std::vector<std::string>& positional,
               std::vector<std::pair<std::string, std::string>>& options, std::string& error) {
  // An index and not a range loop, since an option with a value consumes two arguments. For DIR
  // --name Hra, i is 0 for the positional DIR, then 1 for --name, which takes argument 2 as its
  // value and moves i there, so Hra does not become positional.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only longer words that begin with two dashes are options. A bare -- and words with one dash,
    // such as -x, are positional, and the command's own count of arguments then has to turn them
    // down.
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      bool isFlag = false, isValued = false;
      // The whole word is compared, so --name=Hra matches nothing and ends as an unknown option.
      for (const auto& f : flags) isFlag = isFlag || f == a;
      for (const auto& v : valued) isValued = isValued || v == a;
      // Tested first, so a name given in both lists would count as a flag and take no value.
      if (isFlag) {
        // The empty value only fills the pair; HasOption looks at the name. Repeated options are
        // all kept, in the order given, and the reader chooses: ReadFormat lets the last one win.
        options.push_back({a, ""});
      } else if (isValued) {
        if (i + 1 >= args.size()) {
          error = a + " needs a value";
          // positional and options keep what was read up to here, so a caller must not use them
          // after false.
          return false;
        }
        // The next argument is taken whatever it looks like, even when it starts with two dashes.
        options.push_back({a, args[++i]});
      } else {
        error = "unknown option " + a;
        return false;
      }
    } else {
      positional.push_back(a);
    }
  }
  return true;
}

// Tells only whether the option was given; its value is not looked at, which is enough for flags.
bool HasOption(const std::vector<std::pair<std::string, std::string>>& options, const std::string& name) {
  for (const auto& [option, value] : options)
    if (option == name) return true;
  return false;
}

// Works in a fixed order: arguments first, then the format, then the source, and only then the
// build, so a usage error ends the command before the disk is touched. Problems of the source are
// not handled here: they leave as exceptions, and RunKit prints them and picks the exit code.
int BuildCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  std::vector<std::string> pos;
  std::vector<std::pair<std::string, std::string>> opts;
  std::string error;
  if (!SplitArgs(args, {"--nearest", "--force"}, {kFormatOption}, pos, opts, error)) return Usage(err, error);
  Format format;
  // Also records the format for PrintSourceError, so it must come before RequireSource and
  // BuildInto, whose errors would otherwise be printed as text in a JSON run.
  if (!ReadFormat(opts, format, error)) return Usage(err, error);
  if (pos.size() != 2) return Usage(err, "build takes SRC and OUT");
  BuildOptions options;
  options.nearest = HasOption(opts, "--nearest");
  RequireSource(pos[0]);
  BuiltGame built;
  Diagnostics warnings;
  // Returns only when OUT has been written; with any error in the source or the game it throws, so
  // what follows deals with warnings and notes alone.
  const size_t count = BuildInto(pos[0], pos[1], options, HasOption(opts, "--force"), &built, &warnings);
  // The warnings of the source and the game built, then what the build added for the disk
  // to be complete (a default text, say).
  std::vector<Diagnostic> notes = warnings.All();
  // As text the warnings go to err, apart from the result on out. Emptying the list afterwards
  // keeps PrintDiagnostics from printing them a second time; with JSON they stay in it and all go
  // to out.
  if (format == Format::Text) {
    for (const auto& d : notes) std::fprintf(err, "%s\n", d.Line().c_str());
    notes.clear();
  }
  // A note has no place in a source file, so its JSON record names the source folder with line and
  // column 0, and the false makes its severity warning. As text it goes to out, before the
  // summary.
  for (const auto& note : built.notes) {
    if (format == Format::Text)
      std::fprintf(out, "%s\n", note.c_str());
    else
      notes.push_back({pos[0], 0, 0, false, "default-file", note, {}});
  }
  PrintDiagnostics(out, format, notes, {pos[0], "built " + std::to_string(count) + " files into " + pos[1], {}});
  return kExitOk;
}

// Both failures carry the id not-a-source, so a reader of the JSON records can treat them alike;
// the file named differs: the folder itself, or the verbs.toml that it should hold. The second
// test relies on FailAs not returning.
void RequireSource(const std::string& src) {
  if (!IsDirectory(src)) FailAs({src}, "not-a-source", "not a folder");
  if (!IsSourceFolder(src))
    FailAs({JoinPath(src, "verbs.toml")}, "not-a-source", "missing: a game source holds verbs.toml");
}

size_t BuildInto(const std::string& src, const std::string& out, const BuildOptions& options, bool force,
                 BuiltGame* built, Diagnostics* warnings) {
  // Every problem of the source at once; then what check calls an error in the game built
  // (a deadly place without its message, an exit a byte opens off the map): nothing is
  // written while there is one. Warnings are handed back and the game is built.
  Diagnostics found;
  // CheckGame takes a LoadedGame, so the game just built is wrapped as one instead of being
  // written out and read back.
  LoadedGame loaded;
  loaded.path = src;
  loaded.fromSource = true;
  loaded.built = BuildGame(src, options, found);
  // A source with errors is not checked: its game may be incomplete, and check would add problems
  // that only follow from those already found.
  if (!found.Errors()) {
    loaded.built.warnings = found;
    const CheckResult checked = CheckGame(loaded);
    // Only errors are taken over, because they alone can stop the build.
    for (const auto& d : checked.found.All())
      if (d.error) found.Add(d);
  }
  // This throw stands before the first write, which is what leaves OUT as it was. found goes along
  // whole, so warnings of the source are listed beside the errors. The caller's built and warnings
  // are not touched in this case.
  if (found.Errors()) throw SourceErrors(found);
  if (warnings) *warnings = found;
  BuiltGame& game = loaded.built;
  std::vector<OutFile> files;
  for (const auto& [name, bytes] : game.files.Files()) files.push_back({name, *bytes, false});
  // The marker name is build for watch as well, since it comes through here too; that is how each
  // may replace the other's output. The source folder is passed as the input that OUT must keep
  // clear of, and force lifts the guard for a folder of another origin.
  WriteFolderAtomically(out, files, {"build", {{"the source folder", src}}, force, true});
  // Moved only after the files are written, as game must be whole until then. The count below
  // comes from files, which the move leaves alone.
  if (built) *built = std::move(game);
  return files.size();
}

// The text is converted whole in memory before OUT is written, so a conversion that throws leaves
// an existing OUT as it was.
int TextCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  std::vector<std::string> pos;
  std::vector<std::pair<std::string, std::string>> opts;
  std::string error;
  if (!SplitArgs(args, {"--to-utf8"}, {}, pos, opts, error)) return Usage(err, error);
  if (pos.size() != 2) return Usage(err, "text takes IN and OUT");
  auto bytes = ReadFile(pos[0]);
  if (!bytes) Fail({pos[0]}, "no such file");
  // Only --to-utf8 is accepted above, so an option being there at all means that direction.
  const std::string converted = opts.empty() ? TextFileToKamenicky(*bytes, pos[0]) : TextFileToUtf8(*bytes);
  WriteFileAtomically(pos[1], converted);
  (void)out;
  return kExitOk;
}

}  // namespace kit
