// The host's input calls driven by scripts, its key buffer, mouse counter, colour
// registers, clock and the end of a headless run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

#include "platform/host.h"
#include "platform/machine.h"
#include "platform/script.h"
#include "tests/support/headless.h"

using platform::Host;
using testing_support::RunHeadless;

namespace {

TEST(ScriptParse, RejectsBadLinesWithTheirNumber) {
  struct Case {
    const char* text;
    int line;
  } cases[] = {
      {"key space\njump 3\n", 2},        {"move 640 10\n", 1},   {"move 10 -1\n", 1},
      {"wait x\n", 1},                   {"key nosuchkey\n", 1}, {"click 5 5 middle\n", 1},
      {"# c\n\nwait 10\nshot\n", 4},     {"press\n", 1},         {"key\n", 1},
  };
  for (const auto& c : cases) {
    platform::ScriptError error;
    EXPECT_FALSE(platform::ParseScript(c.text, error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_FALSE(error.message.empty());
  }
}

// A line holds at most 64 KB (its line end aside): a `type` text of that many keys is
// taken, one byte more is refused with the line's number, by the file as by the text.
TEST(ScriptParse, ALineLongerThan64KilobytesIsRefused) {
  const size_t limit = platform::kMaxScriptLineBytes;
  ASSERT_EQ(limit, 65536u);
  struct Case {
    std::string line;
    bool taken;
  } cases[] = {
      {"type " + std::string(limit - 5, 'a'), true},  {"type " + std::string(limit - 5, 'a') + "\r", true},
      {"type " + std::string(limit - 4, 'a'), false}, {"type " + std::string(limit - 4, 'a') + "\r", false},
      {"# " + std::string(limit, 'x'), false},        {"type " + std::string(60u << 20, 'a'), false},
  };
  testing_support::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.line.size()) + (c.line.back() == '\r' ? " with CR" : ""));
    const std::string text = "wait 10\n" + c.line + "\nkey a\n";
    platform::ScriptError error;
    auto commands = platform::ParseScript(text, error);
    EXPECT_EQ(bool(commands), c.taken);
    if (commands && c.line[0] == 't') {
      EXPECT_EQ((*commands)[1].keys.size(), limit - 5);
    }
    dir.Write("script.txt", text);
    platform::ScriptError fileError;
    auto source = platform::OpenScriptFile(dir.File("script.txt"), dir.path(), fileError);
    EXPECT_EQ(bool(source), c.taken);
    if (!c.taken) {
      EXPECT_EQ(error.line, 2);
      EXPECT_EQ(fileError.line, 2);
      EXPECT_EQ(error.message, "the line is longer than 64 KB");
      EXPECT_EQ(fileError.message, error.message);
    }
  }
}

TEST(ScriptParse, KeyNamesGiveBiosCodes) {
  struct Case {
    const char* name;
    uint8_t code, scan;
  } cases[] = {{"space", 32, 57}, {"esc", 27, 1},   {"enter", 13, 28}, {"up", 0, 72},
               {"f1", 0, 59},     {"f10", 0, 68},   {"f11", 0, 133},   {"f12", 0, 134},
               {"del", 0, 83},    {"ř", 169, 0},    {"Z", 'Z', 0},     {"7", '7', 0}};
  for (const auto& c : cases) {
    auto key = platform::KeyByName(c.name);
    ASSERT_TRUE(key) << c.name;
    EXPECT_EQ(key->code, c.code) << c.name;
    // A code of 0 marks an extended key, which only its scan code identifies: up is 0 and 72. For
    // other keys the program reads just the character code.
    if (c.code == 0) {
      EXPECT_EQ(key->scan, c.scan) << c.name;
    }
  }
  EXPECT_FALSE(platform::KeyByName("€"));  // not in the code page
}

// One blank separates the command from its text, and what follows is typed as it stands. "#"
// starts no comment here, and "č" is a single key with its code page value 135.
TEST(ScriptParse, TypeKeepsTheRestOfTheLineLiterally) {
  platform::ScriptError error;
  auto commands = platform::ParseScript("type  a#b č\n", error);
  ASSERT_TRUE(commands);
  ASSERT_EQ(commands->size(), 1u);
  const auto& keys = (*commands)[0].keys;
  ASSERT_EQ(keys.size(), 6u);  // " a#b č": the second blank is part of the text
  EXPECT_EQ(keys[0].code, ' ');
  EXPECT_EQ(keys[2].code, '#');
  EXPECT_EQ(keys[5].code, 135);
}

// The program reads an extended key as two codes, 0 and then the scan code, so "up" adds 0 and 72.
// The loop has no exit of its own: the end of the script stops it, and codes lives outside so that
// it survives.
TEST(ScriptPlay, OneKeyPerPollAndExtendedKeysAsTwoCodes) {
  std::vector<int> codes;
  int code = RunHeadless("key a up\ntype bc\n", [&](Host& host) {
    for (;;) {
      while (!host.KeyPressed()) {
      }
      codes.push_back(host.ReadKey());
    }
  });
  EXPECT_EQ(code, platform::kExitScriptUsedUp);
  EXPECT_EQ(codes, (std::vector<int>{'a', 0, 72, 'b', 'c'}));
}

TEST(ScriptPlay, KeysArriveOnlyWhenTheBufferIsEmpty) {
  EXPECT_EQ(RunHeadless("key a b\n", [&](Host& host) {
    EXPECT_TRUE(host.KeyPressed());
    // A second poll must not bring in the next key. It waits until the buffer is empty, so a
    // script cannot run ahead of a program that reads slowly.
    EXPECT_TRUE(host.KeyPressed());  // 'b' waits until 'a' is taken
    EXPECT_EQ(host.ReadKey(), 'a');
    // No poll comes before this read: ReadKey plays the script itself when the buffer is empty.
    EXPECT_EQ(host.ReadKey(), 'b');
    host.KeyPressed();
    ADD_FAILURE() << "the used-up script should have ended the run";
  }), platform::kExitScriptUsedUp);
}

// A click is one read with the button down. The following read releases it and may already carry
// the next command, so the second click is seen at once with no released state between them.
TEST(ScriptPlay, ClickIsReleasedAfterOneStatusRead) {
  EXPECT_EQ(RunHeadless("click 93 123\nclick 5 6 right\n", [&](Host& host) {
    auto first = host.MouseStatus();
    EXPECT_EQ(first.buttons, platform::kLeftButton);
    EXPECT_EQ(first.x, 93);
    EXPECT_EQ(first.y, 123);
    auto second = host.MouseStatus();  // released, and the next click follows
    EXPECT_EQ(second.buttons, platform::kRightButton);
    EXPECT_EQ(second.x, 5);
    EXPECT_EQ(host.MouseStatus().buttons, 0);
    host.MouseStatus();
    ADD_FAILURE() << "not reached";
  }), platform::kExitScriptUsedUp);
}

TEST(ScriptPlay, WaitCountsFromTheKeyBeingTaken) {
  uint32_t tookA = 0, sawB = 0;
  EXPECT_EQ(RunHeadless("key a\nwait 300\nkey b\n", [&](Host& host) {
    // The 50 ms pass before the key is read. If the wait counted from the key's arrival, 'b' would
    // come only about 250 ms after 'a' was taken.
    host.Delay(50);  // the key waits in the buffer meanwhile
    EXPECT_EQ(host.ReadKey(), 'a');
    tookA = host.Millis();
    while (!host.KeyPressed()) {
    }
    sawB = host.Millis();
    host.ReadKey();
    host.KeyPressed();
  }), platform::kExitScriptUsedUp);
  EXPECT_GE(tookA, 50u);
  EXPECT_GE(sawB - tookA, 300u);
  // Polling moves the virtual clock on, so the key may be noticed slightly after the wait is over.
  // Two milliseconds are allowed for that.
  EXPECT_LE(sawB - tookA, 302u);
}

// Consecutive waits add up, 1000 + 1000 and 300 + 200, with no time lost between them, so the
// times are compared exactly here.
TEST(ScriptPlay, WaitsInARowAddUpAndAZeroWaitHoldsNothing) {
  std::vector<uint32_t> seen;
  EXPECT_EQ(RunHeadless("wait 1000\nwait 1000\nkey a\nwait 0\nkey b\nwait 300\nwait 200\nkey c\n", [&](Host& host) {
    for (;;) {
      while (!host.KeyPressed()) {
      }
      seen.push_back(host.Millis());
      host.ReadKey();
    }
  }), platform::kExitScriptUsedUp);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], 2000u);
  EXPECT_EQ(seen[1], seen[0]);  // the next poll after 'a' was taken
  EXPECT_EQ(seen[2], seen[1] + 500);
}

// A script must also be served during Delay. If shots were taken only at polls, this one would
// come after 200 ms and show colour 2.
TEST(ScriptPlay, ShotAfterWaitFiresInsideAPause) {
  testing_support::TempDir dir;
  std::string shot = dir.File("inside.png");
  EXPECT_EQ(RunHeadless("wait 100\nshot " + shot + "\n", [&](Host& host) {
    host.Pixels()[0] = 15;
    host.Delay(50);
    host.Pixels()[0] = 4;  // shown from 50 ms to 200 ms: the shot at 100 ms sees it
    host.Delay(150);
    host.Pixels()[0] = 2;
    host.KeyPressed();
  }), platform::kExitScriptUsedUp);
  auto picture = testing_support::ReadShot(shot);
  ASSERT_TRUE(picture.ok);
  // A register value of 42 becomes 170 in the picture, which is 0xAA.
  EXPECT_EQ(picture.Pixel(0, 0), 0xAA0000u);  // red (42, 0, 0)
}

TEST(ScriptPlay, TextDumpHasTwentyFiveLinesOfEighty) {
  testing_support::TempDir dir;
  EXPECT_EQ(RunHeadless("text " + dir.File("t.txt") + "\nattr " + dir.File("a.txt") + "\n", [&](Host& host) {
    // The literal is split because "e" is a hex digit and would otherwise be taken into the \x
    // escape.
    host.WriteLine("\x9E" "ekni");  // "Řekni"
    host.KeyPressed();
  }), platform::kExitScriptUsedUp);
  std::string text = dir.Read("t.txt");
  // Six bytes for five letters: the dump is UTF-8, where "Ř" takes two.
  EXPECT_EQ(text.substr(0, 6), "Řekni");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
  std::string attr = dir.Read("a.txt");
  // Each cell is written as two hex digits, so this is attribute 07 twice. A line is then 80 * 2
  // digits plus the line end, 161 bytes.
  EXPECT_EQ(attr.substr(0, 4), "0707");
  EXPECT_EQ(attr.size(), 25u * 161);
}

// An empty script is used up from the start, so the first poll ends the run. A program that never
// asks for input ends normally with 0.
TEST(ScriptPlay, NoScriptEndsAtTheFirstPollWith98) {
  EXPECT_EQ(RunHeadless("", [](Host& host) { host.KeyPressed(); }), platform::kExitScriptUsedUp);
  EXPECT_EQ(RunHeadless("", [](Host&) {}), 0);
}

// A script whose source is fed while the program runs (the kit's test files): when it is
// used up the hook may give it more, which take effect at that same input call with no
// time passing; when the hook has nothing more, the run ends as any used-up run.
TEST(ScriptPlay, AHookFeedsAUsedUpScriptUntilItHasNoMore) {
  struct Fed final : platform::ScriptSource {
    std::vector<platform::ScriptCommand> commands;
    std::optional<platform::ScriptCommand> Next() override {
      if (commands.empty()) return std::nullopt;
      auto c = commands.front();
      commands.erase(commands.begin());
      return c;
    }
  };
  std::vector<std::pair<int, uint32_t>> seen;  // key, when
  int asked = 0;
  const int code = RunHeadless("", [&](platform::Machine& machine) {
    auto source = std::make_unique<Fed>();
    Fed* fed = source.get();
    platform::ScriptError error;
    fed->commands = *platform::ParseScript("key a\n", error);
    machine.SetScript(std::make_unique<platform::Script>(std::move(source), "fed"));
    machine.WhenScriptUsedUp([&] {
      ++asked;
      if (asked > 2) return false;
      fed->commands = *platform::ParseScript(asked == 1 ? "wait 100\nkey b\n" : "key c\n", error);
      return true;
    });
    for (;;) {
      while (!machine.KeyPressed()) {
      }
      const uint32_t at = machine.Millis();
      seen.push_back({machine.ReadKey(), at});
    }
  });
  EXPECT_EQ(code, platform::kExitScriptUsedUp);
  EXPECT_EQ(asked, 3);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].first, 'a');
  EXPECT_EQ(seen[1].first, 'b');
  EXPECT_EQ(seen[2].first, 'c');
  EXPECT_GE(seen[1].second - seen[0].second, 100u);
  EXPECT_LE(seen[2].second - seen[1].second, 1u);  // fed at the call that found the script used up
}

TEST(ScriptPlay, AClickTheProgramNeverLooksAtStopsTheRun) {
  uint32_t end = 0;
  int code = RunHeadless("click 10 10\nkey a\n", [&](Host& host) {
    // The run ends by an exception thrown out of ReadKey, so the time is taken in a destructor,
    // which runs while the stack unwinds and the host still exists.
    struct Clock {
      Host& host;
      uint32_t& end;
      ~Clock() { end = host.Millis(); }
    } clock{host, end};
    host.ReadKey();  // reads keys only: the click is never released
  });
  EXPECT_EQ(code, platform::kExitScriptUsedUp);
  // The limit is ten minutes of virtual time without progress in the script. It turns a program
  // that would hang forever into one that ends with 98.
  EXPECT_GE(end, 600000u);
  EXPECT_LE(end, 601000u);
}

TEST(HostClock, AMinuteOfPausesPassesInVirtualTime) {
  auto start = std::chrono::steady_clock::now();
  uint32_t end = 0;
  EXPECT_EQ(RunHeadless("", [&](Host& host) {
    for (int i = 0; i < 60000; ++i) host.Delay(1);
    end = host.Millis();
  }), 0);
  EXPECT_EQ(end, 60000u);
  // Delays move the virtual clock and do not sleep: a minute of them must take less than a second
  // of real time.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(HostKeyboard, BufferHoldsFifteenKeys) {
  EXPECT_EQ(RunHeadless("", [](platform::Machine& host) {
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(host.PushKey({uint8_t('a' + i), 0}));
    // The sixteenth key is refused and the fifteen held keys stay as they were, which the loop
    // below confirms in order.
    EXPECT_FALSE(host.PushKey({'z', 0}));
    for (int i = 0; i < 15; ++i) EXPECT_EQ(host.ReadKey(), 'a' + i);
  }), 0);
}

// Visibility follows a counter that a show never raises above "shown". After the extra show, two
// hides still need two shows: the first leaves the pointer hidden and the second brings it back.
TEST(HostMouse, ShowAndHideNest) {
  EXPECT_EQ(RunHeadless("", [](Host& host) {
    EXPECT_EQ(host.MouseReset(), 0xFFFF);
    EXPECT_FALSE(host.PointerShown());
    host.MouseShow();
    EXPECT_TRUE(host.PointerShown());
    host.MouseShow();  // already shown: no change
    host.MouseHide();
    host.MouseHide();
    host.MouseShow();
    EXPECT_FALSE(host.PointerShown());
    host.MouseShow();
    EXPECT_TRUE(host.PointerShown());
  }), 0);
}

// A click of the real mouse between two reads of a waiting loop counts once; one that no
// read takes in time (made while the program read no mouse) or that a reset cleared never
// reaches the program.
TEST(HostMouse, AKeptPressCountsOnlyForTheNextPollOfAWaitingLoop) {
  struct Case {
    const char* between;
    std::function<void(platform::Machine&)> act;
    uint16_t seen;
  } cases[] = {
      {"nothing", [](platform::Machine&) {}, platform::kLeftButton},
      {"a 140 ms pass of a waiting loop", [](platform::Machine& host) { host.Delay(140); }, platform::kLeftButton},
      {"a mouse reset", [](platform::Machine& host) { host.MouseReset(); }, 0},
      {"a 6000 ms pause", [](platform::Machine& host) { host.Delay(6000); }, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunHeadless("", [&](platform::Machine& host) {
      host.MouseButtonChanged(platform::kLeftButton, true);
      host.MouseButtonChanged(platform::kLeftButton, false);
      c.act(host);
      EXPECT_EQ(host.MouseStatus().buttons, c.seen) << c.between;
    }), 0) << c.between;
  }
  // A button held down is reported by every read, however long ago it went down.
  EXPECT_EQ(RunHeadless("", [](platform::Machine& host) {
    host.MouseButtonChanged(platform::kRightButton, true);
    host.Delay(6000);
    EXPECT_EQ(host.MouseStatus().buttons, platform::kRightButton);
  }), 0);
}

// The free memory is that of the DOS machine, not of this one: what 640 kB leave a program
// of the game's size, less what the program holds, the same on every run and machine.
TEST(HostMemory, FreeMemoryIsTheDosHeapLessWhatTheProgramHolds) {
  uint64_t before = 0, after = 0, again = 0;
  EXPECT_EQ(RunHeadless("", [&](Host& host) {
    before = host.FreeMemory();
    host.HoldMemory(18721);
    after = host.FreeMemory();
  }), 0);
  EXPECT_EQ(RunHeadless("", [&](Host& host) { again = host.FreeMemory(); }), 0);
  EXPECT_EQ(before, 400u * 1024);
  EXPECT_EQ(after, before - 18721);
  EXPECT_EQ(again, before) << "a new run starts with the whole heap";
}

TEST(HostDac, StandardValuesAndTheColourMap) {
  const auto& dac = platform::DefaultDac();
  const platform::Rgb6 standard[16] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  // Colours reach the DAC through kColourRegisters and not by their own number. Colour 6, the
  // brown {42, 21, 0}, sits in register 20.
  for (int c = 0; c < 16; ++c) EXPECT_EQ(dac[platform::kColourRegisters[c]], standard[c]) << c;
  EXPECT_EQ(platform::Expand6(63), 255);
  // Six bits are spread over the full range of eight, as v * 4 + v / 16 gives: 42 becomes 168 + 2
  // = 170, and 63 becomes 252 + 3 = 255.
  EXPECT_EQ(platform::Expand6(42), 170);
  EXPECT_EQ(platform::Expand6(21), 85);
}

// A mode change in either direction reloads the registers, so a fade left unfinished before it
// cannot darken the next screen.
TEST(HostDac, ModeSetsRestoreTheStandardColours) {
  EXPECT_EQ(RunHeadless("", [](Host& host) {
    host.SetDacRegister(7, 0, 0, 0);
    host.SetGraphicsMode(true);
    EXPECT_EQ(host.DacRegister(7), (platform::Rgb6{42, 42, 42}));
    host.SetDacRegister(20, 1, 2, 3);
    host.SetGraphicsMode(false);
    EXPECT_EQ(host.DacRegister(20), (platform::Rgb6{42, 21, 0}));
  }), 0);
}

// The same seed must give the same sequence in a fresh host. The limit passed to Random is
// exclusive, so 100 itself never comes up.
TEST(HostRandom, SeedRepeatsARun) {
  std::vector<uint32_t> a, b;
  EXPECT_EQ(RunHeadless("", [&](Host& host) { for (int i = 0; i < 10; ++i) a.push_back(host.Random(100)); }, {"--seed", "7"}), 0);
  EXPECT_EQ(RunHeadless("", [&](Host& host) { for (int i = 0; i < 10; ++i) b.push_back(host.Random(100)); }, {"--seed", "7"}), 0);
  EXPECT_EQ(a, b);
  for (auto v : a) EXPECT_LT(v, 100u);
}

}  // namespace

namespace {

// The host options as a user meets them, on the real programs.
TEST(ProgramStart, HostOptionsAndRefusals) {
  testing_support::TempDir dir;
  dir.Write("bad.txt", "wait 10\njump 3\n");
  dir.Write("long.txt", "key esc\n# a title\ntype " + std::string(1u << 20, 'x') + "\n");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  struct Case {
    const char* program;
    std::vector<std::string> args;
    int code;
    const char* inOut;
    const char* inErr;
  } cases[] = {
      {"korvex", {"--headless", "--input", "bad.txt"}, 2, "", "bad.txt:2: unknown command 'jump'"},
      {"tellar2", {"--headless", "--input", "missing.txt"}, 2, "", "missing.txt"},
      {"korvex", {"--volume", "101"}, 2, "", "--volume"},
      {"install", {"--seed"}, 2, "", "--seed"},
      {"korvex", {"--seed", "4294967296"}, 2, "", "--seed needs a number from 0 to 4294967295"},
      {"korvex", {"--seed", "-1"}, 2, "", "--seed needs a number from 0 to 4294967295"},
      {"korvex", {"--headless", "--input", "long.txt"}, 2, "", "long.txt:3: the line is longer than 64 KB\n"},
      {"korvex", {"--help"}, 0, "--headless", ""},
      {"tellar2", {"--version"}, 0, "tellar2", ""},
      {"install", {"--version"}, 0, "install", ""},
      {"korvex", {}, 1, "", "--headless"},  // no display for a window
      {"tellar2", {}, 1, "", "--headless"},
  };
  for (const auto& c : cases) {
    auto run = testing_support::RunBuiltProgram(c.program, c.args, dir.path());
    EXPECT_EQ(run.exitCode, c.code) << c.program << " " << run.err;
    EXPECT_NE(run.out.find(c.inOut), std::string::npos) << c.program << ": " << run.out;
    EXPECT_NE(run.err.find(c.inErr), std::string::npos) << c.program << ": " << run.err;
  }
  // A display that is named but answers no one: the reason comes before anything else.
  setenv("DISPLAY", ":4711", 1);
  for (const char* program : {"korvex", "tellar2"}) {
    auto run = testing_support::RunBuiltProgram(program, {}, dir.path());
    EXPECT_EQ(run.exitCode, platform::kExitHostFailure) << program;
    EXPECT_EQ(run.out, "") << program << ": nothing before the reason";
    EXPECT_NE(run.err.find("cannot connect to display ':4711'"), std::string::npos) << program << ": " << run.err;
  }
  unsetenv("DISPLAY");
}

// A misspelt or unknown option never lets the program run: it is named, with the usage,
// on stderr, and the exit code is 2. After "--" everything is the program's own.
TEST(ProgramStart, UnknownOptionsAreRefusedWithTheUsage) {
  testing_support::TempDir dir;
  dir.Write("page.txt", "Hello\n");
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* named;  // the refused option as the message quotes it; "" for no refusal
    const char* hint;   // the suggestion, if any
  } cases[] = {
      {"korvex", {"--fullscren"}, "'--fullscren'", "did you mean --fullscreen?"},
      {"korvex", {"--bogus"}, "'--bogus'", ""},
      {"korvex", {"--headless", "-x"}, "'-x'", ""},
      {"install", {"--mutee", "--headless"}, "'--mutee'", "did you mean --mute?"},
      {"tellar2", {"--headless", "--seeds", "3", "page.txt"}, "'--seeds'", "did you mean --seed?"},
      {"tellar2", {"--headless", "--", "--bogus"}, "", ""},  // a file of that name: tellar2's own refusal
  };
  const std::map<std::string, std::string> usage = {{"korvex", "Usage: korvex [host options]\n"},
                                                    {"tellar2", "Usage: tellar2 [host options] FILE [SIZE]\n"},
                                                    {"install", "Usage: install [host options]\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + testing::PrintToString(c.args));
    auto run = testing_support::RunBuiltProgram(c.program, c.args, dir.path());
    if (!*c.named) {
      EXPECT_EQ(run.err.find("unknown option"), std::string::npos) << run.err;
      EXPECT_NE(run.out.find("File not found !"), std::string::npos) << run.out;
      continue;
    }
    EXPECT_EQ(run.exitCode, platform::kExitBadUsage);
    EXPECT_EQ(run.out, "") << "the program did not start";
    EXPECT_TRUE(run.err.starts_with(std::string(c.program) + ": unknown option " + c.named)) << run.err;
    EXPECT_NE(run.err.find(c.hint), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(usage.at(c.program)), std::string::npos) << run.err;
  }
}

// Host options come first: from the first word that is not one, nothing is read as a host
// option, so whatever follows the program's own arguments is the program's to ignore.
TEST(ProgramStart, WordsAfterTheProgramsOwnArgumentsAreNotHostOptions) {
  testing_support::TempDir dir;
  dir.Write("page.txt", "Hello\n");
  struct Case {
    const char* program;
    std::vector<std::string> args;
    int exitCode;  // 98: it ran until it asked for input; korvex here finds no game
    const char* inOut;
  } cases[] = {
      {"tellar2", {"--headless", "page.txt", "4", "-x"}, platform::kExitScriptUsedUp, "Morvane"},
      {"tellar2", {"--headless", "page.txt", "4", "--seed"}, platform::kExitScriptUsedUp, "Morvane"},
      {"tellar2", {"--headless", "page.txt", "4", "extra", "--help"}, platform::kExitScriptUsedUp, "Morvane"},
      {"korvex", {"--headless", "story", "--bogus"}, 2, "Runtime error 2: file not found"},
      {"install", {"--headless", "C:", "--volume", "300"}, platform::kExitScriptUsedUp, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + testing::PrintToString(c.args));
    auto run = testing_support::RunBuiltProgram(c.program, c.args, dir.path());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(run.err.find("unknown option"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Usage:"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Usage:"), std::string::npos) << "no --help: " << run.out;
    EXPECT_EQ(run.out.find("File not found"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.inOut), std::string::npos) << run.out;
  }
}

// --help says what the program is for, what it needs and writes, the host options, the
// window's keys (for the window programs) and the exit codes.
TEST(ProgramStart, HelpTellsWhatTheProgramNeedsAndWrites) {
  testing_support::TempDir dir;
  struct Case {
    const char* program;
    std::vector<const char*> says;
  } cases[] = {
      {"korvex", {"Usage: korvex [host options]\n", "Torvina", "map.gdt", "story.001", "stories.dir", "--seed N",
                  "Alt+Enter", "PrintScreen, Ctrl+F5", "Ctrl+F8", "screenshot", "Exit codes"}},
      {"tellar2", {"Usage: tellar2 [host options] FILE [SIZE]\n", "1..36", "INTRO.PTX", "Escape", "--input FILE",
                   "Alt+Enter", "Ctrl+F8", "screenshot"}},
      {"install", {"Usage: install [host options]\n", "45 files", "MORVANE_DRIVE_C", "_FREE_KB", "999999 KB",
                   "80 x 25", "--record FILE"}},
  };
  for (const auto& c : cases) {
    auto run = testing_support::RunBuiltProgram(c.program, {"--help"}, dir.path());
    EXPECT_EQ(run.exitCode, 0);
    // Help that was asked for is normal output: it goes to stdout with exit code 0, and stderr
    // stays empty.
    EXPECT_EQ(run.err, "");
    for (const char* text : c.says) EXPECT_NE(run.out.find(text), std::string::npos) << c.program << ": " << text;
  }
  auto install = testing_support::RunBuiltProgram("install", {"--help"}, dir.path());
  // Keys that act on a window would mislead in a program without one, so the shared host help must
  // leave them out here.
  EXPECT_EQ(install.out.find("Alt+Enter"), std::string::npos) << "install has no window";
}

// tellar2 ends with 0 after "File not found !", and its --help says so rather than the
// host's "2 file not found"; an unreadable file is the numbered error it lists.
TEST(ProgramStart, TellarsHelpGivesTheExitCodesItEndsWith) {
  testing_support::TempDir dir;
  const auto help = testing_support::RunBuiltProgram("tellar2", {"--help"}, dir.path());
  const size_t codes = help.out.find("Exit codes");
  ASSERT_NE(codes, std::string::npos) << help.out;
  const std::string exitCodes = help.out.substr(codes);
  EXPECT_NE(exitCodes.find("0, also when FILE is not there (\"File not found !\")"), std::string::npos) << exitCodes;
  EXPECT_EQ(exitCodes.find("2 file not found"), std::string::npos) << exitCodes;
  EXPECT_NE(exitCodes.find("5 access denied"), std::string::npos) << exitCodes;

  const auto missing = testing_support::RunBuiltProgram("tellar2", {"--headless", "nosuch.ptx"}, dir.path());
  EXPECT_EQ(missing.exitCode, 0);
  EXPECT_NE(missing.out.find("File not found !"), std::string::npos) << missing.out;
  if (geteuid() != 0) {
    dir.Write("locked.ptx", "page\n");
    chmod(dir.File("locked.ptx").c_str(), 0);
    EXPECT_EQ(testing_support::RunBuiltProgram("tellar2", {"--headless", "locked.ptx"}, dir.path()).exitCode, 5);
  }
  // korvex keeps the host's list.
  const auto korvex = testing_support::RunBuiltProgram("korvex", {"--help"}, dir.path());
  EXPECT_NE(korvex.out.find("2 file not found"), std::string::npos) << korvex.out;
}

}  // namespace
