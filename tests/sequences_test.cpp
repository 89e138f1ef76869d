// The title sequence, the ending and the information screen on the headless host: the
// fades' register values at chosen moments, Escape and the final key wait, the pictures
// and the caption, the ending's pages, line pairs, scratching and farewell, its file
// errors, the information panel, and the site icon made of the sign.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/graph.h"
#include "common/packed_image.h"
#include "engine/core/flow.h"
#include "engine/screens/sequences.h"
#include "engine/world/formats.h"
#include "engine/world/game_data.h"
#include "platform/codepage.h"
#include "platform/host.h"
#include "tests/support/fixture_game.h"
#include "tests/support/headless.h"

namespace fx = testing_support::fixture;
using platform::Host;
using platform::Rgb6;

namespace {

std::string K(const std::string& utf8) { return platform::Utf8ToKamenicky(utf8); }

// What a run left behind: taken when the body returns or when the program ends.
struct Snapshot {
  bool returned = false;  // the operation under test came back
  bool graphics = false;
  uint32_t ms = 0;
  std::array<Rgb6, 256> dac{};
  std::vector<uint8_t> pixels;
  std::string text;  // the text screen
  bool keysWaiting = false;
  int Pixel(int x, int y) const { return pixels[size_t(y) * platform::kScreenWidth + size_t(x)]; }
  Rgb6 Colour(int drawingColour) const { return dac[platform::kColourRegisters[drawingColour]]; }
};

Snapshot Capture(Host& host, bool returned) {
  Snapshot s;
  s.returned = returned;
  s.graphics = host.GraphicsMode();
  s.ms = host.Millis();
  s.dac = host.Dac();
  s.pixels.assign(host.Pixels(), host.Pixels() + platform::kScreenWidth * platform::kScreenHeight);
  s.text = host.Text().DumpText();
  s.keysWaiting = !host.KeyBufferEmpty();
  return s;
}

struct Outcome {
  int exitCode = -1;
  Snapshot at;
};

// Runs body on a headless host (in the fixture game's folder); the snapshot is taken
// however the run ends.
Outcome RunAndCapture(const std::string& script, const std::function<void()>& body) {
  Outcome run;
  run.exitCode = testing_support::RunHeadless(script, [&](Host& host) {
    try {
      body();
    } catch (const platform::ProgramEnd&) {
      run.at = Capture(host, false);
      throw;
    }
    run.at = Capture(host, true);
  });
  return run;
}

void OpenGraphics() {
  int driver = 0, mode = 0;
  graph::initgraph(driver, mode, "");
}

// ---- title ----

// The moments of the title on the headless host, where every poll that finds nothing
// takes 1 ms and every pause takes its length: fade step s is polled at s - 5 ms (warm)
// and 2012 + s ms (blue); the final key is read at 3234 ms.
constexpr uint32_t kBlueFadeStart = 2017, kFinalKeyMs = 3234;
const std::string kTitleKey = "wait 3100\nkey space\n";  // pressed in the 1000 ms hold

Outcome RunTitle(const std::string& script, const std::function<void(testing_support::FixtureGameDir&)>& change = {}) {
  testing_support::FixtureGameDir game;
  if (change) change(game);
  return RunAndCapture(script, [] { screens::ShowTitleSequence(); });
}

// Drawing colours 1..15 (entry j - 1 is colour j), as the design's tables give them.
using Palette = std::array<Rgb6, 15>;
constexpr Palette kWarmEnd = {{{7, 0, 0},    {11, 0, 0},   {15, 0, 0},   {19, 0, 0},   {23, 2, 0},
                               {27, 6, 0},   {31, 10, 0},  {35, 14, 0},  {39, 18, 0},  {43, 22, 1},
                               {47, 26, 5},  {51, 30, 9},  {55, 34, 13}, {59, 38, 17}, {63, 42, 21}}};
constexpr Palette kBlueEnd = {{{0, 3, 7},    {0, 5, 11},   {0, 7, 15},   {0, 9, 19},   {0, 11, 23},
                               {0, 13, 27},  {0, 15, 31},  {0, 17, 35},  {0, 19, 39},  {0, 21, 43},
                               {0, 23, 47},  {0, 25, 51},  {0, 27, 55},  {0, 29, 59},  {0, 31, 63}}};
// The first step of each fade lights only colours 12..15.
constexpr Palette kWarmFirst = {{{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {3, 0, 0}, {7, 2, 0}, {11, 6, 1}, {15, 10, 5}}};
constexpr Palette kBlueFirst = {{{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {0, 1, 3}, {0, 3, 7}, {0, 5, 11}, {0, 7, 15}}};

struct FadeMoment {
  const char* name;
  std::string script;  // the run ends (script used up) or returns at the moment to look at
  Palette colours;
};

TEST(TitleSequence, FadeRegistersAtChosenMoments) {
  const FadeMoment moments[] = {
      {"first warm step", "", kWarmFirst},
      {"last warm step", "wait 16\n", kWarmEnd},
      {"first blue step", "wait " + std::to_string(kBlueFadeStart) + "\n", kBlueFirst},
      {"last blue step", "wait " + std::to_string(kBlueFadeStart + 16) + "\n", kBlueEnd},
      {"after the key", kTitleKey, kBlueEnd},
  };
  for (const auto& m : moments) {
    SCOPED_TRACE(m.name);
    Outcome run = RunTitle(m.script);
    for (int j = 1; j <= 15; ++j) EXPECT_EQ(run.at.Colour(j), m.colours[size_t(j - 1)]) << "colour " << j;
    EXPECT_EQ(run.at.Colour(0), (Rgb6{0, 0, 0}));
    EXPECT_TRUE(run.at.graphics);
  }
}

TEST(TitleSequence, PicturesAndTheClearedScreen) {
  // At the end of the warm fade: the sign (frame colour 14) at (225, 143), 192 x 194.
  Outcome warm = RunTitle("wait 16\n");
  EXPECT_EQ(warm.at.Pixel(225, 143), 14);
  EXPECT_EQ(warm.at.Pixel(416, 336), 14);
  EXPECT_EQ(warm.at.Pixel(224, 143), 0);
  EXPECT_EQ(warm.at.Pixel(225, 142), 0);
  // At the end: the title (frame colour 15) at (160, 40), 328 x 281; the sign is gone.
  Outcome end = RunTitle(kTitleKey);
  ASSERT_TRUE(end.at.returned);
  EXPECT_EQ(end.at.Pixel(160, 40), 15);
  EXPECT_EQ(end.at.Pixel(487, 320), 15);
  EXPECT_EQ(end.at.Pixel(159, 40), 0);
  EXPECT_EQ(end.at.Pixel(300, 330), 0);  // was the sign, below the title
  EXPECT_EQ(end.at.Pixel(416, 336), 0);
}

TEST(TitleSequence, EscapeInEitherFadeReturnsWithTheGraphicsModeClosed) {
  struct Case {
    const char* name;
    std::string script;
    uint32_t fromMs, toMs;  // when it returned
    bool titleDrawn;        // title.img was drawn before Escape was seen
  } cases[] = {
      {"warm fade", "wait 5\nkey esc\n", 5, 6, false},
      // A key in the hold is taken by the first blue step.
      {"hold", "wait 1000\nkey esc\n", kBlueFadeStart, kBlueFadeStart + 1, true},
      {"blue fade", "wait 2025\nkey esc\n", 2025, 2026, true},
      {"extended key, then Escape", "wait 3\nkey left\nwait 4\nkey esc\n", 7, 8, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome run = RunTitle(c.script);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.at.returned);
    EXPECT_FALSE(run.at.graphics);
    EXPECT_FALSE(graph::Graph.open);
    EXPECT_GE(run.at.ms, c.fromMs);
    EXPECT_LE(run.at.ms, c.toMs);
    EXPECT_EQ(run.at.Pixel(160, 40), c.titleDrawn ? 15 : 0);
  }
}

TEST(TitleSequence, OtherKeysInAFadeAreSwallowed) {
  // Without a further key the sequence waits at its end, until the script runs out.
  for (const std::string keys : {"key a\n", "key left\n", "wait 2020\nkey enter\n", "key a b c left\n"}) {
    SCOPED_TRACE(keys);
    Outcome run = RunTitle(keys + "wait 4000\n");
    EXPECT_EQ(run.exitCode, platform::kExitScriptUsedUp);
    EXPECT_FALSE(run.at.returned);
    EXPECT_GE(run.at.ms, kFinalKeyMs);
    EXPECT_EQ(run.at.Colour(15), (Rgb6{0, 31, 63}));
  }
}

TEST(TitleSequence, KeyAfterTheBlueFadeEndsItRightAfterThePause) {
  // A key pressed in the hold waits for the end of the 200 ms pause; Escape then counts
  // like any other key and the mode stays open.
  struct Case {
    std::string script;
    uint32_t returnMs;
  } cases[] = {
      {"wait 2040\nkey esc\n", kFinalKeyMs},
      {kTitleKey, kFinalKeyMs},
      {"wait 3100\nkey f1\n", kFinalKeyMs},
      {"wait 5000\nkey x\n", 5000},  // no key yet: it waits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Outcome run = RunTitle(c.script);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.at.returned);
    EXPECT_TRUE(run.at.graphics);
    EXPECT_EQ(run.at.ms, c.returnMs);
    EXPECT_FALSE(run.at.keysWaiting);  // an extended key's second code is read too
  }
}

TEST(TitleSequence, CaptionWrittenUnderTheTitleInColour15) {
  testing_support::FixtureGameDir game;
  std::vector<uint8_t> drawn, expected;
  const int code = testing_support::RunHeadless(kTitleKey, [&](Host& host) {
    screens::ShowTitleSequence();
    auto band = [&] {
      return std::vector<uint8_t>(host.Pixels() + 330 * platform::kScreenWidth,
                                  host.Pixels() + 410 * platform::kScreenWidth);
    };
    drawn = band();
    graph::setfillstyle(graph::kSolidFill, 0);
    graph::bar(0, 330, 639, 409);
    graph::settextstyle(graph::kSmallFont, graph::kHorizDir, 5);
    graph::settextjustify(graph::kCenterText, graph::kCenterText);
    graph::setcolor(15);
    graph::outtextxy(320, 370, K("Získá Brok Brokík ruku princezny?"));
    expected = band();
  });
  EXPECT_EQ(code, 0);
  EXPECT_GT(std::count(expected.begin(), expected.end(), 15), 100);
  EXPECT_TRUE(drawn == expected) << "the caption differs from the text in size 5, colour 15 at (320, 370)";
}

TEST(TitleSequence, PictureFiles) {
  // Missing: the numbered error. Short, or a header that claims more rows than the file
  // holds: the rows that are there are drawn, nothing is read past them.
  EXPECT_EQ(RunTitle(kTitleKey, [](auto& g) { g.Remove("sign.img"); }).exitCode, 2);
  EXPECT_EQ(RunTitle(kTitleKey, [](auto& g) { g.Remove("title.img"); }).exitCode, 2);

  Outcome tall = RunTitle("wait 16\n", [](auto& g) {
    std::string sign = g.Read("sign.img");
    sign[2] = char(0xFF), sign[3] = char(0x7F);  // 32768 rows
    g.Write("sign.img", sign);
  });
  EXPECT_EQ(tall.at.Pixel(225, 143), 14);
  EXPECT_EQ(tall.at.Pixel(225, 336), 14);  // the last of the 194 rows held
  EXPECT_EQ(tall.at.Pixel(225, 337), 0);

  Outcome shortTitle = RunTitle(kTitleKey, [](auto& g) { g.Write("title.img", g.Read("title.img").substr(0, 23045)); });
  EXPECT_TRUE(shortTitle.at.returned);
  EXPECT_EQ(shortTitle.at.Pixel(160, 40 + 139), 15);  // (23045 - 4) / 164 = 140 rows
  EXPECT_EQ(shortTitle.at.Pixel(160, 40 + 140), 0);

  Outcome scrap = RunTitle(kTitleKey, [](auto& g) { g.Write("title.img", "\x01"); });
  EXPECT_TRUE(scrap.at.returned);
}

// ---- ending ----

// Closing text and the 13 pages, each left with a key.
std::string PageKeys(int count = 14) {
  std::string s;
  for (int i = 0; i < count; ++i) s += "key space\n";
  return s;
}

// The ending in process on the fixture game of the current folder, after the game data
// was loaded as for play.
Outcome RunEnding(const std::string& script) {
  return RunAndCapture(script, [] {
    core::ResetEngine();
    OpenGraphics();
    world::LoadGameData();
    screens::ShowEnding();
  });
}

std::string Outro(const std::vector<std::string>& pageNumbers) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 12; ++i) lines.push_back("closing " + std::to_string(i));
  for (const auto& n : pageNumbers) {
    lines.push_back(n);
    for (int i = 1; i <= 4; ++i) lines.push_back("page line " + std::to_string(i));
  }
  return world::EncodeScrambledLines(lines);
}

Rgb6 DefaultColour(int drawingColour) { return platform::DefaultDac()[platform::kColourRegisters[drawingColour]]; }
uint32_t ShotColour(Rgb6 c) {
  return uint32_t(platform::Expand6(c.r)) << 16 | uint32_t(platform::Expand6(c.g)) << 8 | platform::Expand6(c.b);
}

TEST(EndingSequence, PageNumbersOutside1To152ShowThePageWithoutAPicture) {
  struct Page {
    const char* line;
    int item;  // 0: no picture
  } pages[] = {
      {"7", 7},    {"   9", 9},     {"152", 152}, {"151", 151}, {"  152", 15},  // cut to 4 characters
      {"0", 0},    {"153", 0},      {"", 0},      {"abc", 0},   {"12a", 0},
      {"-5", 0},   {"99999", 0},    {"1", 1},
  };
  std::vector<std::string> numbers;
  std::string script = "key space\n";  // the closing text
  for (size_t i = 0; i < std::size(pages); ++i) {
    numbers.push_back(pages[i].line);
    script += "shot page" + std::to_string(i + 1) + ".png\nkey space\n";
  }
  script += "key x\n";  // ends the scratching
  testing_support::FixtureGameDir game;
  game.Write("outro.ctx", Outro(numbers));
  EXPECT_EQ(RunEnding(script).exitCode, 0);
  for (size_t i = 0; i < std::size(pages); ++i) {
    SCOPED_TRACE(pages[i].line);
    auto shot = testing_support::ReadShot(game.File("page" + std::to_string(i + 1) + ".png"));
    ASSERT_TRUE(shot.ok);
    // The raised cell (295, 100)-(341, 146): black outline, light grey bevel, dark grey.
    EXPECT_EQ(shot.Pixel(295, 100), ShotColour(DefaultColour(0)));
    EXPECT_EQ(shot.Pixel(296, 101), ShotColour(DefaultColour(7)));
    EXPECT_EQ(shot.Pixel(340, 145), ShotColour(DefaultColour(0)));
    // The icon's frame at (298, 103), in colour 1 + (n - 1) % 15; none: the cell's grey.
    const int colour = pages[i].item ? fx::ItemIconFrameColour(world::ItemId(pages[i].item)) : 8;
    EXPECT_EQ(shot.Pixel(298, 103), ShotColour(DefaultColour(colour)));
    EXPECT_EQ(shot.Pixel(338, 143), ShotColour(DefaultColour(colour)));
  }
}

TEST(EndingSequence, LinePairsRunByThemselvesAndAKeyEndsTheScratchingAtOnce) {
  // The key after the pages is pressed while the pairs run: it ends the scratching as soon
  // as it starts. 35 pairs of 25 steps of 15 ms and a 2500 ms hold each: 100625 ms.
  testing_support::FixtureGameDir game;
  Outcome run = RunEnding(PageKeys() + "key x\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_GE(run.at.ms, 100625u);
  EXPECT_LE(run.at.ms, 100625u + 50);
  // The item data went before the last picture.
  EXPECT_EQ(world::ItemIcon(1), nullptr);
  EXPECT_TRUE(world::ItemName(1).empty());
}

TEST(EndingSequence, SecondHalfLinesFadeInAndTheStripSlidesAway) {
  testing_support::FixtureGameDir game;
  // The shot at 2000 ms after the last page: the first pair in its hold.
  Outcome run = RunEnding(PageKeys() + "wait 2000\nshot pair.png\nwait 100000\nshot after.png\nkey x\n");
  EXPECT_EQ(run.exitCode, 0);
  auto pair = testing_support::ReadShot(game.File("pair.png"));
  auto after = testing_support::ReadShot(game.File("after.png"));
  ASSERT_TRUE(pair.ok && after.ok);
  // Drawing colour i is (i, 2i, 4i): the first line ends in colour 10, the second in 15.
  auto count = [](const testing_support::Shot& shot, int y1, int y2, uint32_t rgb) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = 0; x < 640; ++x) n += shot.Pixel(x, y) == rgb;
    return n;
  };
  const uint32_t colour10 = ShotColour({10, 20, 40}), colour15 = ShotColour({15, 30, 60});
  EXPECT_GT(count(pair, 322, 338, colour10), 20);
  EXPECT_EQ(count(pair, 322, 338, colour15), 0);
  EXPECT_GT(count(pair, 352, 368, colour15), 20);
  EXPECT_EQ(pair.Pixel(160, 50), colour15);  // the frame of guys.img at (160, 50)
  EXPECT_EQ(pair.Pixel(479, 249), colour15);
  EXPECT_EQ(pair.Pixel(159, 50), 0u);
  // After the last slide the strip's top 8 rows repeat down to the bottom of the screen;
  // the invitation stands over them at y 350.
  EXPECT_GT(count(after, 342, 358, colour15), 20);
  bool repeats = true;
  for (int y = 384; y < 480; ++y)
    for (int x = 190; x <= 450; ++x) repeats = repeats && after.Pixel(x, y) == after.Pixel(x, y - 8);
  EXPECT_TRUE(repeats);
  EXPECT_GT(count(after, 472, 479, colour10), 0);
}

TEST(EndingSequence, ScratchingLeavesBlackSquaresAndTheRightButtonEndsIt) {
  testing_support::FixtureGameDir game;
  const std::string scratch = "move 200 100\npress left\nwait 5\nmove 230 120\nwait 5\nrelease left\nwait 5\n"
                              "move 260 140\nwait 5\nshot scratch.png\nclick 260 140 right\nwait 1000\n";
  Outcome run = RunEnding(PageKeys() + scratch);
  EXPECT_EQ(run.exitCode, 0);
  auto shot = testing_support::ReadShot(game.File("scratch.png"));
  ASSERT_TRUE(shot.ok);
  for (auto [x, y] : {std::pair{200, 100}, {230, 120}}) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(shot.Pixel(x + dx, y + dy), 0u) << x + dx << "," << y + dy;
    EXPECT_NE(shot.Pixel(x + 2, y), 0u);
    EXPECT_NE(shot.Pixel(x, y - 2), 0u);
  }
  EXPECT_NE(shot.Pixel(260, 140), 0u);  // moved there with the button up
  // The farewell: the text colour given back, the text screen cleared, graphics closed.
  EXPECT_FALSE(run.at.graphics);
  EXPECT_EQ(run.at.dac[7], (Rgb6{40, 40, 40}));
  EXPECT_EQ(run.at.text.find_first_not_of(" \n"), std::string::npos);
}

TEST(EndingSequence, MissingOrShortFilesEndWithTheNumberedError) {
  struct Case {
    const char* name;
    std::function<void(testing_support::FixtureGameDir&)> change;
    int exitCode;
  } cases[] = {
      {"no outro.ctx", [](auto& g) { g.Remove("outro.ctx"); }, 2},
      {"no guys.img", [](auto& g) { g.Remove("guys.img"); }, 2},
      {"short guys.img", [](auto& g) { g.Write("guys.img", g.Read("guys.img").substr(0, 32005)); }, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::FixtureGameDir game;
    c.change(game);
    EXPECT_EQ(RunEnding(PageKeys() + "key x\n").exitCode, c.exitCode);
  }
}

TEST(EndingSequence, PastTheEndOfOutroEveryLineReadsEmpty) {
  testing_support::FixtureGameDir game;
  game.Write("outro.ctx", world::EncodeScrambledLines({"only line"}));
  Outcome run = RunEnding(PageKeys() + "key x\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_GE(run.at.ms, 100625u);  // the pairs still run, with empty lines
}

TEST(EndingSequence, GuysHeaderTallerThanItsFileDrawsOnlyTheRowsHeld) {
  testing_support::FixtureGameDir game;
  std::string guys = game.Read("guys.img");
  guys[2] = char(0xFF), guys[3] = char(0x7F);  // 32768 rows; the file holds 200
  game.Write("guys.img", guys);
  Outcome run = RunEnding(PageKeys() + "wait 10\nshot guys.png\nkey x\n");
  EXPECT_EQ(run.exitCode, 0);
  auto shot = testing_support::ReadShot(game.File("guys.png"));
  ASSERT_TRUE(shot.ok);
  EXPECT_EQ(shot.Pixel(160, 249), ShotColour({15, 30, 60}));
  for (int y = 250; y < 480; ++y) EXPECT_EQ(shot.Pixel(170, y), 0u) << y;
}

// The whole program: a story won at once (examining the lantern ends it with ending 1)
// plays the ending to its end and exits with 0.
TEST(EndingProgram, WonStoryPlaysTheEndingAndEndsTheProgram) {
  testing_support::FixtureOptions options;
  world::FateRecord won;
  won.MessageNumber = fx::kMsgWon;
  won.EndingCode = 1;
  options.rules.push_back({fx::kLantern, fx::kExamineVerb, won});
  testing_support::FixtureGameDir game(options);
  std::string script = "wait 3100\nkey space\nwait 1500\n";                 // title, start-up
  script += "click 143 123\nwait 300\nclick 93 173\nwait 300\n";             // examine the lantern
  script += "wait 6500\nshot closing.png\nkey space\nwait 100\nshot page1.png\n";
  for (int i = 2; i <= 13; ++i) script += "key space\nwait 100\n";
  script += "shot page13.png\nkey space\nwait 2000\nshot pair1.png\n";
  script += "move 200 100\npress left\n";
  for (int i = 1; i <= 20; ++i) script += "wait 5\nmove " + std::to_string(200 + 3 * i) + " " + std::to_string(100 + i) + "\n";
  script += "wait 5\nrelease left\nwait 5\nshot scratch.png\nkey space\n";
  game.Write("input.txt", script);
  auto run = testing_support::RunBuiltProgram("korvex", {"--headless", "--input", "input.txt"}, game.Dir().path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.out.ends_with("\nTo je vše, přátelé!\n")) << run.out;
  EXPECT_EQ(run.out.find("Sbohem"), std::string::npos);

  auto closing = testing_support::ReadShot(game.File("closing.png"));
  auto page1 = testing_support::ReadShot(game.File("page1.png"));
  auto scratch = testing_support::ReadShot(game.File("scratch.png"));
  ASSERT_TRUE(closing.ok && page1.ok && scratch.ok);
  // The closing text in light blue on the play screen's dark blue (0, 0, 30).
  int lightBlue = 0, field = 0;
  for (int x = 0; x < 640; ++x) lightBlue += closing.Pixel(x, 60) == 0x5555FFu;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) field += page1.Pixel(x, y) == 0x000079u;
  EXPECT_GT(lightBlue, 10);
  EXPECT_GT(field, 250000);
  // Page 1 shows item 1: bit 0 of its code lit (white) and bit 7 dark grey.
  EXPECT_EQ(page1.Pixel(298 + 29 + 3, 103 + 18 + 3), 0xFFFFFFu);
  EXPECT_EQ(page1.Pixel(298 + 5 + 3, 103 + 10 + 3), 0x555555u);
  // A black trail where the pointer moved with the button down.
  for (int i = 0; i <= 20; ++i) EXPECT_EQ(scratch.Pixel(200 + 3 * i, 100 + i), 0u) << i;
  EXPECT_NE(scratch.Pixel(200, 97), 0u);
}

// ---- information screen ----

// The panel over a screen in colour 1 (the menu's field).
Outcome RunInfoScreen(const std::string& script) {
  testing_support::FixtureGameDir game;
  return RunAndCapture(script, [] {
    core::ResetEngine();
    OpenGraphics();
    graph::setfillstyle(graph::kSolidFill, 1);
    graph::bar(0, 0, 639, 479);
    screens::ShowInfoScreen();
  });
}

TEST(InfoScreen, PanelFrameAndLines) {
  Outcome run = RunInfoScreen("key space\n");
  ASSERT_TRUE(run.at.returned);
  const Snapshot& s = run.at;
  // Outside x 100..540, y 50..430 the menu stays.
  for (auto [x, y] : {std::pair{99, 240}, {541, 240}, {320, 49}, {320, 431}, {0, 0}, {639, 479}})
    EXPECT_EQ(s.Pixel(x, y), 1) << x << "," << y;
  // The border: one line of colour 8, four of 7, one of 8, then the black inside.
  const int border[] = {8, 7, 7, 7, 7, 8, 0};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(s.Pixel(100 + i, 240), border[i]) << i;
    EXPECT_EQ(s.Pixel(540 - i, 240), border[i]) << i;
    EXPECT_EQ(s.Pixel(320, 50 + i), border[i]) << i;
    EXPECT_EQ(s.Pixel(320, 430 - i), border[i]) << i;
  }
  // Each band of rows holds its line's colour and nothing else on the black.
  struct Band {
    int y1, y2, colour;
  } bands[] = {
      {63, 88, 14},    // title, size 9
      {101, 119, 12},  // subtitle
      {134, 146, 4},   // notice
      {154, 246, 4},   // roles and credits
      {256, 274, 12},  // engine line
      {284, 376, 4},   // engine version and tools
      {394, 406, 13},  // free memory
  };
  for (const auto& b : bands) {
    SCOPED_TRACE(b.y1);
    int lit = 0;
    for (int y = b.y1; y <= b.y2; ++y)
      for (int x = 106; x <= 534; ++x) {
        const int p = s.Pixel(x, y);
        lit += p == b.colour;
        if (p != 0 && p != b.colour) ADD_FAILURE() << "colour " << p << " at " << x << "," << y;
      }
    EXPECT_GT(lit, 20);
  }
  // The role labels end at x 315, the credits start at 325.
  for (int y = 154; y <= 246; ++y)
    for (int x = 316; x <= 324; ++x) EXPECT_EQ(s.Pixel(x, y), 0) << x << "," << y;
  // The free-memory line is centred on x 320.
  int left = 640, right = -1;
  for (int y = 394; y <= 406; ++y)
    for (int x = 106; x <= 534; ++x)
      if (s.Pixel(x, y) == 13) left = std::min(left, x), right = std::max(right, x);
  EXPECT_NEAR((left + right) / 2.0, 320, 3);
}

TEST(InfoScreen, AKeyOrALeftClickClosesItTheRightButtonDoesNot) {
  struct Case {
    std::string script;
    int exitCode;
    bool returned;
    uint32_t fromMs;
  } cases[] = {
      {"key space\n", 0, true, 0},
      {"key left\n", 0, true, 0},
      {"click 320 240\nwait 100\n", 0, true, 0},
      {"click 320 240 right\nwait 500\nclick 320 240\nwait 100\n", 0, true, 500},
      {"click 320 240 right\n", platform::kExitScriptUsedUp, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Outcome run = RunInfoScreen(c.script);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.at.returned, c.returned);
    EXPECT_GE(run.at.ms, c.fromMs);
    EXPECT_FALSE(run.at.keysWaiting);
  }
}

}  // namespace

// The site's icon is the sign as the warm fade leaves it: the square in the middle of the
// picture, each icon pixel the average of what it covers. A 16 x 8 picture whose middle
// 8 x 8 holds colour 15 on its left half and colour 0 (black) on its right.
TEST(SignIcon, TheMiddleSquareInTheFadesLastColoursAveraged) {
  constexpr int kWidth = 16, kHeight = 8;
  std::string sign(graph::PackedImageBytes(kWidth, kHeight), '\0');
  auto* image = reinterpret_cast<uint8_t*>(sign.data());
  graph::WritePackedImageSize(image, kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int plane = 0; plane < graph::kPlaneCount; ++plane)
      graph::PlaneRow(image, kWidth, y, plane)[0] = 0x0F;  // x 4..7
  const std::vector<uint8_t> white = {platform::Expand6(63), platform::Expand6(42), platform::Expand6(21)};
  const std::vector<uint8_t> two = screens::SignIconRgb(sign, 2);
  EXPECT_EQ(two, (std::vector<uint8_t>{white[0], white[1], white[2], 0, 0, 0, white[0], white[1], white[2], 0, 0, 0}));
  const std::vector<uint8_t> one = screens::SignIconRgb(sign, 1);
  EXPECT_EQ(one, (std::vector<uint8_t>{uint8_t((white[0] + 1) / 2), uint8_t((white[1] + 1) / 2),
                                       uint8_t((white[2] + 1) / 2)}));
  EXPECT_TRUE(screens::SignIconRgb(sign.substr(0, 20), 2).empty()) << "a picture cut short gives no icon";
}
