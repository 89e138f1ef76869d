// The README's input scripts play as written: every fenced block of README.md that is an
// input script runs in korvex, headless, on the small game of the tests, and is taken up
// whole (no input held where the program never reads it) with its screenshots written.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/script.h"
#include "tests/support/fixture_game.h"
#include "tests/support/headless.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The contents of the README's fenced blocks, in order.
std::vector<std::string> FencedBlocks(const std::string& markdown) {
  std::vector<std::string> blocks;
  std::istringstream in(markdown);
  std::string line, block;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("```", 0) == 0) {
      if (inside) blocks.push_back(block);
      inside = !inside;
      block.clear();
    } else if (inside) {
      block += line + "\n";
    }
  }
  return blocks;
}

TEST(ReadmeScripts, EveryExampleScriptPlaysToItsEnd) {
  const std::string readme = ReadFile(std::string(MORVANE_SOURCE_DIR) + "/README.md");
  ASSERT_FALSE(readme.empty());
  int played = 0;
  for (const std::string& block : FencedBlocks(readme)) {
    platform::ScriptError error;
    const auto commands = platform::ParseScript(block, error);
    if (!commands || commands->empty()) continue;  // a shell example, not a script
    SCOPED_TRACE(block);
    ++played;
    testing_support::FixtureGameDir game;
    game.Write("example.txt", block);
    const auto run = testing_support::RunBuiltProgram("korvex", {"--headless", "--input", "example.txt"},
                                                      game.Dir().path());
    // Used up while korvex waits for more: every command was taken, none held.
    EXPECT_EQ(run.exitCode, platform::kExitScriptUsedUp) << run.err;
    EXPECT_NE(run.err.find("example.txt: input script used up"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("never took"), std::string::npos) << run.err;
    for (const auto& command : *commands) {
      if (command.kind != platform::ScriptCommand::Kind::Shot) continue;
      const auto shot = testing_support::ReadShot(game.File(command.path));
      EXPECT_TRUE(shot.ok) << command.path;
    }
  }
  EXPECT_GE(played, 1) << "the README shows no input script";
}

}  // namespace
