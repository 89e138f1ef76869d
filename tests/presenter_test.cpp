// tellar2 as a user runs it: the built program on the headless host with an input script,
// checked on its console lines, its exit code and the screen at each key wait.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/graph.h"
#include "platform/host.h"
#include "tests/support/headless.h"

using testing_support::ProgramRun;
using testing_support::RunBuiltProgram;
using testing_support::Shot;
using testing_support::TempDir;

namespace {

const std::string kBanner = "Tellaro 2.00\n (c) 1994 Morvane\n\n";
const std::string kUsage = "\nUsing: TELLARO [filename] ([fontsize])\nDefault font size is 4\n\n";
const std::string kClosing = "Tellaro of Morvane\nThanx for using !\n";

// A screen colour from 6-bit register values, as a screenshot shows it.
constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return (uint32_t(platform::Expand6(r)) << 16) | (uint32_t(platform::Expand6(g)) << 8) | platform::Expand6(b);
}
constexpr uint32_t kBlack = Rgb(0, 0, 0);
constexpr uint32_t kHeaderBlue = Rgb(0, 0, 42);  // colour 1 as the mode sets it
constexpr uint32_t kPageBlue = Rgb(0, 0, 20);    // colour 2 after the fade-in
constexpr uint32_t kWhite = Rgb(63, 63, 63);
constexpr uint32_t kLightRed = Rgb(63, 10, 10);

constexpr char kPageEnd = char(200);
constexpr char kColour = char(201);

// A file's lines joined with CR LF, the last one ended too.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}
std::vector<std::string> Numbered(int from, int to) {
  std::vector<std::string> lines;
  for (int i = from; i <= to; ++i) lines.push_back("Line " + std::to_string(i) + (i % 3 ? "" : " of the text"));
  return lines;
}
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// tellar2 FILE [SIZE] in a fresh folder; the script takes a shot at each key wait and then
// presses that key. Any key wait more than the keys given ends the run with 98.
struct Presentation {
  ProgramRun run;
  std::vector<Shot> pages;  // the screen at each key wait
};
Presentation Present(const std::string& fileBytes, const std::vector<std::string>& keys,
                     const std::string& size = "") {
  TempDir dir;
  dir.Write("text.ptx", fileBytes);
  std::string script;
  for (size_t i = 0; i < keys.size(); ++i)
    script += "shot page" + std::to_string(i + 1) + ".png\nkey " + keys[i] + "\n";
  dir.Write("input.txt", script);
  std::vector<std::string> args = {"--headless", "--input", "input.txt", "text.ptx"};
  if (!size.empty()) args.push_back(size);
  Presentation p;
  p.run = RunBuiltProgram("tellar2", args, dir.path());
  for (size_t i = 0; i < keys.size(); ++i) p.pages.push_back(testing_support::ReadShot(dir.File("page" + std::to_string(i + 1) + ".png")));
  return p;
}

// Table cases print as their names.
template <typename Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// ---- the expected screen ----

// One text slot as the page should show it: the line and the colour it appears in.
struct SlotLine {
  std::string text;
  uint32_t rgb = kBlack;
};
std::vector<SlotLine> InColour(const std::vector<std::string>& lines, uint32_t rgb = kBlack) {
  std::vector<SlotLine> slots;
  for (const auto& line : lines) slots.push_back({line, rgb});
  return slots;
}

// The pixels the graphics library draws for a text at a point, justified as given.
std::vector<bool> TextInk(const std::string& text, int x, int y, int size, int horiz) {
  std::vector<bool> ink(platform::kScreenWidth * platform::kScreenHeight);
  EXPECT_EQ(testing_support::RunHeadless("", [&](platform::Host& host) {
    int driver = 0, mode = 0;
    graph::initgraph(driver, mode, "");
    graph::setcolor(15);
    graph::settextstyle(graph::kSmallFont, graph::kHorizDir, size);
    graph::settextjustify(horiz, graph::kTopText);
    graph::outtextxy(x, y, text);
    for (size_t i = 0; i < ink.size(); ++i) ink[i] = host.Pixels()[i] != 0;
  }), 0);
  return ink;
}

// The page below the header: the background, and line k centred on column 319 with its top
// at firstTop + (k - 1) x step.
std::vector<uint32_t> ExpectedPage(const std::vector<SlotLine>& slots, int size, int firstTop, int step) {
  std::vector<uint32_t> screen(platform::kScreenWidth * platform::kScreenHeight, kPageBlue);
  for (size_t k = 0; k < slots.size(); ++k) {
    auto ink = TextInk(slots[k].text, 319, firstTop + int(k) * step, size, graph::kCenterText);
    for (size_t i = 0; i < ink.size(); ++i)
      if (ink[i]) screen[i] = slots[k].rgb;
  }
  return screen;
}

// Compares rows fromRow..toRow of a shot with the expected colours; names the first
// difference and counts them all.
void ExpectRows(const Shot& shot, const std::vector<uint32_t>& expected, int fromRow, int toRow) {
  ASSERT_TRUE(shot.ok) << "no screenshot";
  int differences = 0;
  std::string first;
  for (int y = fromRow; y <= toRow; ++y)
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      const uint32_t want = expected[size_t(y) * platform::kScreenWidth + x];
      const uint32_t got = shot.Pixel(x, y);
      if (got == want) continue;
      if (differences++ == 0) {
        char text[96];
        std::snprintf(text, sizeof text, "(%d, %d) is %06X, expected %06X", x, y, got, want);
        first = text;
      }
    }
  EXPECT_EQ(differences, 0) << "first: " << first;
}

void ExpectPage(const Shot& shot, const std::vector<SlotLine>& slots, int size = 4) {
  ExpectRows(shot, ExpectedPage(slots, size, 4 * size + 10, 4 * size), 16, 479);
}

void ExpectFinishedRun(const Presentation& p, size_t pages) {
  EXPECT_EQ(p.run.exitCode, 0) << p.run.err;
  EXPECT_EQ(p.run.out, kBanner + kClosing);
  EXPECT_EQ(p.run.err, "");
  ASSERT_EQ(p.pages.size(), pages);
}

// ---- ends before graphics mode ----

struct ConsoleCase {
  const char* name;
  std::vector<std::string> args;  // after text.ptx and the folder "folder" have been made
  std::string lines;              // after the banner
};

class ConsoleEnd : public testing::TestWithParam<ConsoleCase> {};

// No script: a headless run that asked for input would end with 98 and say so on stderr,
// so exit 0 with nothing on stderr also shows that no page was started.
TEST_P(ConsoleEnd, PrintsTheReasonAndTheUsageAndEndsWithZero) {
  const ConsoleCase& c = GetParam();
  TempDir dir;
  dir.Write("text.ptx", Lines({"Hello"}));
  ASSERT_EQ(mkdir(dir.File("folder").c_str(), 0755), 0);
  std::vector<std::string> args = {"--headless"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  ProgramRun run = RunBuiltProgram("tellar2", args, dir.path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, kBanner + c.lines + kUsage);
  EXPECT_EQ(run.err, "");
}

std::string BadSize(const std::string& size) {
  return "Bad font size '" + size + "': give a whole number from 1 to 36.\n";
}

INSTANTIATE_TEST_SUITE_P(
    Tellar2, ConsoleEnd,
    testing::Values(ConsoleCase{"NoArgument", {}, "Missing parameter!\n"},
                    ConsoleCase{"FileNotFound", {"missing.ptx"}, "File not found !\n"},
                    ConsoleCase{"DirectoryIsNoFile", {"folder"}, "File not found !\n"},
                    ConsoleCase{"MissingFileBeforeBadSize", {"missing.ptx", "abc"}, "File not found !\n"},
                    ConsoleCase{"SizeZero", {"text.ptx", "0"}, BadSize("0")},
                    ConsoleCase{"NegativeSize", {"text.ptx", "-3"}, BadSize("-3")},
                    ConsoleCase{"SizeNotANumber", {"text.ptx", "abc"}, BadSize("abc")},
                    ConsoleCase{"SizeWithFraction", {"text.ptx", "4.5"}, BadSize("4.5")},
                    ConsoleCase{"SizeTooLargeForTwoLines", {"text.ptx", "37"}, BadSize("37")}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- page geometry ----

struct GeometryCase {
  const char* name;
  std::string size;  // "" for none
  int textLines;     // in the file
  int perPage;       // text lines on a full page
  int firstTop, step, lastTop;
};

class PageGeometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(PageGeometry, FillsTheSlotsFromTheTopAndGoesOnOnTheNextPage) {
  const GeometryCase& c = GetParam();
  const int size = c.size.empty() ? 4 : std::stoi(c.size);
  ASSERT_EQ(c.firstTop + (c.perPage - 1) * c.step, c.lastTop) << "the case itself";
  const auto lines = Numbered(1, c.textLines);
  Presentation p = Present(Lines(lines), {"space", "space"}, c.size);
  ExpectFinishedRun(p, 2);
  const std::vector<std::string> first(lines.begin(), lines.begin() + c.perPage);
  const std::vector<std::string> rest(lines.begin() + c.perPage, lines.end());
  ExpectRows(p.pages[0], ExpectedPage(InColour(first), size, c.firstTop, c.step), 16, 479);
  ExpectRows(p.pages[1], ExpectedPage(InColour(rest), size, c.firstTop, c.step), 16, 479);
}

INSTANTIATE_TEST_SUITE_P(Tellar2, PageGeometry,
                         testing::Values(GeometryCase{"DefaultSize4", "", 30, 26, 26, 16, 426},
                                         GeometryCase{"Size10", "10", 12, 10, 50, 40, 410},
                                         GeometryCase{"SmallestSize1", "1", 110, 109, 14, 4, 446},
                                         GeometryCase{"LargestSize36", "36", 3, 2, 154, 144, 298}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- how lines make pages ----

struct PagesCase {
  const char* name;
  std::string file;
  std::vector<std::string> keys;
  std::vector<std::vector<std::string>> pages;  // the text slots of each page shown
};

class PageSequence : public testing::TestWithParam<PagesCase> {};

TEST_P(PageSequence, ShowsEachPageAndEndsWithTheClosingLines) {
  const PagesCase& c = GetParam();
  Presentation p = Present(c.file, c.keys);
  ExpectFinishedRun(p, c.pages.size());
  for (size_t i = 0; i < c.pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    ExpectPage(p.pages[i], InColour(c.pages[i]));
  }
}

const std::string kLongLine = std::string(255, 'a') + std::string(45, 'W');

INSTANTIATE_TEST_SUITE_P(
    Tellar2, PageSequence,
    testing::Values(
        PagesCase{"EmptyFileShowsOneEmptyPage", "", {"space"}, {{}}},
        PagesCase{"ExactlyAFullPageIsOnePage", Lines(Numbered(1, 26)), {"space"}, {Numbered(1, 26)}},
        PagesCase{"FullPageThenPageEndGivesAnEmptyPage",
                  Lines(Concat(Numbered(1, 26), {std::string(1, kPageEnd)})),
                  {"space", "space"},
                  {Numbered(1, 26), {}}},
        PagesCase{"PageEndTakesNoSlot", Lines({"one", "two", std::string(1, kPageEnd), "three"}),
                  {"space", "space"}, {{"one", "two"}, {"three"}}},
        PagesCase{"OneCharacterAndLongerCodeLinesAreText",
                  Lines({"A", kPageEnd + std::string("drawn as text"), std::string(2, kColour), "end"}),
                  {"space"},
                  {{"A", kPageEnd + std::string("drawn as text"), std::string(2, kColour), "end"}}},
        PagesCase{"EmptyLinesKeepTheirSlots", Lines({"one", "", "", "four"}), {"space"},
                  {{"one", "", "", "four"}}},
        PagesCase{"KamenickyDrawnAsStored",
                  Lines({"P\xA9\xA1li\xA8 \x91lu\x9Fou\x87k\x98 k\x96\xA4", "\x80\x9E\xA6 \x9B\x92"}), {"space"},
                  {{"P\xA9\xA1li\xA8 \x91lu\x9Fou\x87k\x98 k\x96\xA4", "\x80\x9E\xA6 \x9B\x92"}}},
        PagesCase{"LoneCrEndsALineAndCtrlZEndsTheFile", "one\rtwo\r\nthree\x1A" "four\r\n", {"space"},
                  {{"one", "two", "three"}}},
        PagesCase{"LinesAreCutAt255AndTheRestSkipped", Lines({kLongLine, "next"}), {"space"},
                  {{kLongLine.substr(0, 255), "next"}}},
        PagesCase{"LastLineWithoutLineEnd", "one\r\ntwo", {"space"}, {{"one", "two"}}},
        PagesCase{"EscapeEndsAfterTheFirstPage", Lines(Numbered(1, 60)), {"esc"}, {Numbered(1, 26)}},
        PagesCase{"ArrowKeyShowsTheNextPage", Lines(Numbered(1, 30)), {"down", "right"},
                  {Numbered(1, 26), Numbered(27, 30)}},
        PagesCase{"EscapeOnTheLastPage", Lines(Numbered(1, 30)), {"space", "esc"},
                  {Numbered(1, 26), Numbered(27, 30)}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- colours ----

struct ColourCase {
  const char* name;
  std::string number;  // the line after the colour line
  uint32_t rgb;        // the text's colour after the reveal; kPageBlue: invisible
};

class ColourLine : public testing::TestWithParam<ColourCase> {};

TEST_P(ColourLine, SetsTheColourOfTheFollowingLinesAndTakesNoSlot) {
  const ColourCase& c = GetParam();
  Presentation p = Present(Lines({"before", std::string(1, kColour), c.number, "after", "and more"}), {"space"});
  ExpectFinishedRun(p, 1);
  ExpectPage(p.pages[0], {{"before", kBlack}, {"after", c.rgb}, {"and more", c.rgb}});
}

INSTANTIATE_TEST_SUITE_P(Tellar2, ColourLine,
                         testing::Values(ColourCase{"White15", "15", kWhite},
                                         ColourCase{"LightRed12", "12", kLightRed},
                                         ColourCase{"Colour2IsThePageBackground", "2", kPageBlue},
                                         ColourCase{"Colour1IsTheHeaderBlue", "1", kHeaderBlue},
                                         ColourCase{"Colour0IsBlack", "0", kBlack},
                                         ColourCase{"LeadingBlanks", "   13", Rgb(63, 5, 42)},
                                         ColourCase{"NotANumberGivesColour0", "x3", kBlack},
                                         ColourCase{"EmptyGivesColour0", "", kBlack}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every text colour 3..15 against the page palette's values.
TEST(PagePalette, RevealsEachTextColourWithItsValues) {
  const uint32_t palette[13] = {Rgb(0, 32, 32),   Rgb(42, 0, 0),   Rgb(42, 0, 21),  Rgb(21, 21, 0),
                                Rgb(42, 42, 42),  Rgb(21, 21, 21), Rgb(10, 10, 63), Rgb(10, 63, 10),
                                Rgb(0, 63, 63),   Rgb(63, 10, 10), Rgb(63, 5, 42),  Rgb(63, 63, 32),
                                Rgb(63, 63, 63)};
  std::vector<std::string> file;
  std::vector<SlotLine> slots;
  for (int colour = 3; colour <= 15; ++colour) {
    file.insert(file.end(), {std::string(1, kColour), std::to_string(colour), "Colour " + std::to_string(colour)});
    slots.push_back({"Colour " + std::to_string(colour), palette[colour - 3]});
  }
  Presentation p = Present(Lines(file), {"space"});
  ExpectFinishedRun(p, 1);
  ExpectPage(p.pages[0], slots);
}

TEST(PagePalette, ColourCarriesOverToLaterPages) {
  Presentation p = Present(Lines({std::string(1, kColour), "12", "red", std::string(1, kPageEnd), "still red",
                                  std::string(1, kColour), "15", "white"}),
                           {"space", "space"});
  ExpectFinishedRun(p, 2);
  ExpectPage(p.pages[0], {{"red", kLightRed}});
  ExpectPage(p.pages[1], {{"still red", kLightRed}, {"white", kWhite}});
}

// The header bar: black text on the mode's blue in rows 0..15, the same on every page.
TEST(HeaderBar, ShowsTitleAndCreditBlackOnBlueOnEveryPage) {
  Presentation p = Present(Lines({"one", std::string(1, kPageEnd), "two"}), {"space", "space"});
  ExpectFinishedRun(p, 2);
  auto ink = TextInk("Tellaro 2.00  (c) 1994 Morvane", 5, 0, 4, graph::kLeftText);
  std::vector<uint32_t> header(ink.size());
  for (size_t i = 0; i < ink.size(); ++i) header[i] = ink[i] ? kBlack : kHeaderBlue;
  for (const Shot& shot : p.pages) ExpectRows(shot, header, 0, 15);
}

// ---- failing files ----

TEST(FileFailure, UnreadableFileEndsWithTheNumberedError) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  TempDir dir;
  dir.Write("locked.ptx", Lines({"secret"}));
  ASSERT_EQ(chmod(dir.File("locked.ptx").c_str(), 0), 0);
  ProgramRun run = RunBuiltProgram("tellar2", {"--headless", "locked.ptx"}, dir.path());
  EXPECT_EQ(run.exitCode, 5);
  EXPECT_EQ(run.out.rfind(kBanner + "Runtime error 5:", 0), 0u) << run.out;
}

// A name with wildcards passes the lookup when a file fits it, but no file is called that:
// the open fails with the numbered error.
TEST(FileFailure, WildcardNameFailsAtTheOpen) {
  TempDir dir;
  dir.Write("intro.ptx", Lines({"Hello"}));
  ProgramRun run = RunBuiltProgram("tellar2", {"--headless", "*.PTX"}, dir.path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out.rfind(kBanner + "Runtime error 2:", 0), 0u) << run.out;
}

// An ordinary file that opens but cannot be read: the kernel refuses to read address 0.
TEST(FileFailure, ReadErrorEndsWithTheNumberedError) {
  struct stat st;
  if (stat("/proc/self/mem", &st) != 0 || !S_ISREG(st.st_mode)) GTEST_SKIP() << "no /proc/self/mem";
  TempDir dir;
  ProgramRun run = RunBuiltProgram("tellar2", {"--headless", "/proc/self/mem"}, dir.path());
  EXPECT_EQ(run.exitCode, 100);
  EXPECT_EQ(run.out, kBanner + "Runtime error 100: disk read error (read \"/proc/self/mem\")\n");
}

}  // namespace
