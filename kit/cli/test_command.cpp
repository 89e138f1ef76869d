// morvane-kit test and script: test files played in korvex, and a test written out as the
// input script that plays it.
#include <filesystem>

#include "kit/analysis/game.h"
#include "kit/analysis/play_test.h"
#include "kit/cli/commands.h"
#include "kit/cli/report.h"

namespace kit {

namespace {

// Plays test files in a loaded game, or turns one passing test into an input script. Both commands
// read tests through ReadTest, which parses a file against the game's name tables and reports each
// problem as a line on err or as a JSON record. TestCommand reads all its files before it plays
// the first; ScriptCommand plays its one test and writes the script from the result of that run. A
// test that cannot be read ends with kExitUsage, one that fails in play with kExitProblems.
void PrintProblem(std::FILE* err, const TestProblem& p, const char* kind) {
  std::fprintf(err, "%s:%d: %s%s\n", p.where.file.c_str(), p.where.line, kind, p.message.c_str());
}

// A problem of a test as a record for --format json.
Diagnostic RecordOf(const TestProblem& p, const char* id, std::string hint = {}) {
  return {p.where.file, p.where.line, p.where.column, true, id, p.message, std::move(hint)};
}

// Reads and parses a test file against the game's names; false after printing its problems
// (or, with records, keeping them there).
bool ReadTest(const std::string& path, const world::GameData& tables, TestFile& test, std::FILE* err,
              std::vector<Diagnostic>* records) {
  const auto text = ReadFile(path);
  if (!text) {
    // A file that is not there has no position to point at, so the record carries line and column
    // 0.
    if (records)
      records->push_back({path, 0, 0, true, "test-syntax", "no such file", {}});
    else
      std::fprintf(err, "%s: error: no such file\n", path.c_str());
    return false;
  }
  std::vector<TestProblem> problems;
  // test is assigned even when there are problems, so callers must go by the return value and not
  // by what test holds.
  test = ParseTestFile(path, *text, tables, problems);
  for (const auto& p : problems) {
    if (records)
      records->push_back(RecordOf(p, "test-syntax"));
    else
      PrintProblem(err, p, "error: ");
  }
  return problems.empty();
}

// Where the screenshot of a failed test goes: beside it, named after it (walk.test: walk.fail.png).
std::string FailShotPath(const std::string& testPath) {
  std::filesystem::path p(testPath);
  // stem drops the last extension only: dir/a.b.test gives dir/a.b.fail.png.
  return (p.parent_path() / (p.stem().string() + ".fail.png")).string();
}

}  // namespace

int TestCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  std::vector<std::string> pos;
  std::vector<std::pair<std::string, std::string>> opts;
  std::string error;
  if (!SplitArgs(args, {}, {kFormatOption}, pos, opts, error)) return Usage(err, error);
  Format format;
  if (!ReadFormat(opts, format, error)) return Usage(err, error);
  if (pos.size() < 2) return Usage(err, "test takes SRC or DISK and at least one test file");
  const LoadedGame game = LoadGame(pos[0]);
  const auto tables = GameTables(game.built.files);
  std::vector<Diagnostic> records;
  // json is also the switch between the formats: null prints each outcome as it comes, non-null
  // gathers records that are printed together at the end.
  std::vector<Diagnostic>* json = format == Format::Json ? &records : nullptr;
  // Every file is read first: a syntax error in any of them plays none.
  std::vector<TestFile> tests(pos.size() - 1);
  bool readable = true;
  // ReadTest stands left of && so that it runs for every file, even after an earlier one failed;
  // the other way round, the first bad file would hide the problems of the rest. pos[0] is the
  // game, hence the shift by one into tests.
  for (size_t i = 1; i < pos.size(); ++i) readable = ReadTest(pos[i], *tables, tests[i - 1], err, json) && readable;
  if (!readable) {
    if (json) PrintDiagnostics(out, format, records, {pos[0], "no test played: a test file has errors", {}});
    return kExitUsage;
  }
  int failed = 0;
  for (const TestFile& test : tests) {
    PlayOptions options;
    options.failShot = FailShotPath(test.path);
    std::error_code ec;
    // A test that passes now must not keep the old picture beside it. The error code overload does
    // not throw, and a file that is not there is no error.
    std::filesystem::remove(options.failShot, ec);  // a screenshot of an earlier failure
    const PlayResult result = PlayTest(game.built.files, test, options);
    if (result.passed) {
      if (!json) std::fprintf(out, "%s: passed\n", test.path.c_str());
      continue;
    }
    ++failed;
    if (json) {
      // The hint stays empty when no screenshot was written, so a record never points at a picture
      // that is not there.
      records.push_back(RecordOf(*result.failure, "test-failed",
                                 result.shotWritten.empty() ? "" : "the screen at that moment: " + options.failShot));
      continue;
    }
    PrintProblem(err, *result.failure, "");
    if (!result.shotWritten.empty()) std::fprintf(err, "%s: the screen at that moment\n", result.shotWritten.c_str());
  }
  // With 3 tests and 1 failure this reads "2 of 3 tests passed".
  const std::string passed =
      std::to_string(tests.size() - size_t(failed)) + " of " + std::to_string(tests.size()) + " tests passed";
  // JSON output always gets its closing summary, even when no record was added; in text a single
  // test has said it all in its own line.
  if (json)
    PrintDiagnostics(out, format, records, {pos[0], passed, {}});
  else if (tests.size() > 1)
    std::fprintf(out, "%s\n", passed.c_str());
  return failed ? kExitProblems : kExitOk;
}

int ScriptCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  std::vector<std::string> pos;
  std::vector<std::pair<std::string, std::string>> opts;
  std::string error;
  if (!SplitArgs(args, {}, {}, pos, opts, error)) return Usage(err, error);
  if (pos.size() != 3) return Usage(err, "script takes SRC or DISK, the test file and OUT");
  const LoadedGame game = LoadGame(pos[0]);
  const auto tables = GameTables(game.built.files);
  TestFile test;
  if (!ReadTest(pos[1], *tables, test, err, nullptr)) return kExitUsage;
  // Looked for before anything is played, since a test with such a line could pass here and still
  // have no script that matches it.
  for (const TestLine& l : test.lines)
    if (l.kind == TestLine::From) {
      std::fprintf(err,
                   "%s:%d: error: from cannot be written as an input script (korvex starts every game at its "
                   "start place); morvane-kit test plays it\n",
                   test.path.c_str(), l.line);
      return kExitUsage;
    }
  PlayOptions options;
  options.asScript = true;
  const PlayResult result = PlayTest(game.built.files, test, options);
  if (!result.passed) {
    PrintProblem(err, *result.failure, "");
    std::fprintf(err, "%s: not written: the test does not pass\n", pos[2].c_str());
    return kExitProblems;
  }
  // Reached only after a pass, so a failing test leaves an earlier OUT as it was. The script is
  // made from the test and from this run's result together.
  WriteFileAtomically(pos[2], ScriptOfTest(test, result));
  std::fprintf(out, "wrote the input script %s (for korvex --seed %u)\n", pos[2].c_str(), test.seed);
  return kExitOk;
}

}  // namespace kit
