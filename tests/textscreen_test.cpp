// The text screen: window, wrap and scroll rules, clearing colours, line input and the
// text and colour dumps.
#include "platform/textscreen.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/headless/headless_backend.h"
#include "platform/program.h"

namespace platform {
namespace {

// One screen row as UTF-8, trailing blanks dropped.
std::string Row(const TextScreen& screen, int row) {
  std::string line;
  for (int column = 1; column <= TextScreen::kColumns; ++column)
    AppendUtf8(line, KamenickyToUnicode(screen.Cell(column, row).ch));
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

size_t CellCount(std::string_view utf8) {
  size_t pos = 0, cells = 0;
  while (pos < utf8.size()) DecodeUtf8(utf8, pos), ++cells;
  return cells;
}

std::vector<std::string> Lines(const std::string& dump) {
  std::vector<std::string> lines;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// ---- writing: wrap, scroll, CR and LF ----

struct WriteCase {
  const char* name;
  int left, top, right, bottom;  // the window
  int x, y;                      // cursor before writing, relative to the window
  const char* text;
  std::vector<std::string> rows;  // expected screen rows 1..4, trailing blanks dropped
  int cursorColumn, cursorRow;    // expected, screen coordinates
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class WriteTest : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteTest, WrapsAndScrollsInsideTheWindow) {
  const WriteCase& c = GetParam();
  TextScreen screen;
  screen.Write("1111111111\r\n2222222222\r\n3333333333\r\n4444444444");
  screen.Window(c.left, c.top, c.right, c.bottom);
  screen.GotoXY(c.x, c.y);
  screen.Write(std::string_view(c.text));
  for (size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(Row(screen, int(i) + 1), c.rows[i]) << "row " << i + 1;
  EXPECT_EQ(screen.CursorColumn(), c.cursorColumn);
  EXPECT_EQ(screen.CursorRow(), c.cursorRow);
}

INSTANTIATE_TEST_SUITE_P(
    TextScreen, WriteTest,
    testing::Values(
        // Filling the bottom-right cell of a window scrolls it at once; only the window moves.
        WriteCase{"BottomRightCellScrolls", 3, 2, 5, 3, 1, 1, "abcdef",
                  {"1111111111", "22def22222", "33   33333", "4444444444"}, 3, 3},
        WriteCase{"WrapsAtTheRightEdge", 3, 2, 5, 3, 2, 1, "abc",
                  {"1111111111", "222ab22222", "33c3333333", "4444444444"}, 4, 3},
        // A frame corner in column 80 of row 2 wraps the cursor but scrolls nothing.
        WriteCase{"CornerInColumn80Row2", 1, 1, 80, 25, 80, 2, "\xBB",
                  {"1111111111", std::string("2222222222") + std::string(69, ' ') + "╗",
                   "3333333333"},
                  1, 3},
        WriteCase{"LastCellOfTheScreenScrollsIt", 1, 1, 80, 25, 80, 25, "x",
                  {"2222222222", "3333333333", "4444444444", ""}, 1, 25},
        WriteCase{"CarriageReturnAndLineFeed", 3, 2, 8, 3, 3, 1, "ab\rc\nd",
                  {"1111111111", "22c2ab2222", "333d333333", "4444444444"}, 5, 3},
        WriteCase{"LineFeedOnTheBottomRowScrolls", 3, 2, 6, 3, 1, 2, "x\ny",
                  {"1111111111", "22x3332222", "33 y  3333", "4444444444"}, 5, 3},
        WriteCase{"BackspaceStopsAtTheLeftEdge", 3, 2, 6, 3, 2, 1, "\b\bz",
                  {"1111111111", "22z2222222", "3333333333"}, 4, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextScreen, LogoFillsItsRectangleAndScrollsOnce) {
  // Nineteen rows of 46 characters with no line ends into a 46 x 19 window: the last one
  // fills the bottom-right cell, so art rows 2..19 end up on screen rows 5..22.
  TextScreen screen;
  screen.Window(18, 5, 63, 23);
  for (int art = 0; art < 19; ++art) screen.Write(std::string(46, char('A' + art)));
  EXPECT_EQ(Row(screen, 5), std::string(17, ' ') + std::string(46, 'B'));
  EXPECT_EQ(Row(screen, 22), std::string(17, ' ') + std::string(46, 'S'));
  EXPECT_EQ(Row(screen, 23), "");
  EXPECT_EQ(Row(screen, 4), "");
  EXPECT_EQ(screen.WhereX(), 1);
  EXPECT_EQ(screen.WhereY(), 19);
}

TEST(TextScreen, WriteLnScrollsAtTheBottomAndReturnsToColumnOne) {
  TextScreen screen;
  screen.Window(10, 3, 20, 4);
  screen.Write("top");
  screen.WriteLn();
  screen.Write("bottom");
  screen.WriteLn();
  EXPECT_EQ(Row(screen, 3), std::string(9, ' ') + "bottom");
  EXPECT_EQ(Row(screen, 4), "");
  EXPECT_EQ(screen.CursorColumn(), 10);
  EXPECT_EQ(screen.CursorRow(), 4);
}

// ---- colours ----

TEST(TextScreen, ClearingAndScrollingUseTheCurrentColours) {
  TextScreen screen;
  screen.Window(5, 10, 80, 12);
  screen.TextBackground(1);
  screen.TextColor(14);
  screen.GotoXY(3, 2);
  screen.ClrScr();
  EXPECT_EQ(screen.Cell(5, 10).attr, 0x1E);
  EXPECT_EQ(screen.Cell(80, 12).attr, 0x1E);
  EXPECT_EQ(screen.Cell(4, 10).attr, 0x07);   // outside the window
  EXPECT_EQ(screen.Cell(5, 13).attr, 0x07);
  EXPECT_EQ(screen.CursorColumn(), 5);
  EXPECT_EQ(screen.CursorRow(), 10);

  screen.TextBackground(4);
  screen.TextColor(15);
  screen.GotoXY(1, 3);
  screen.WriteLn();  // scrolls: the new bottom row takes the new colours
  EXPECT_EQ(screen.Cell(5, 12).attr, 0x4F);
  EXPECT_EQ(screen.Cell(5, 11).attr, 0x1E);
  EXPECT_EQ(screen.Cell(5, 12).ch, ' ');
}

TEST(TextScreen, ResetRestoresThePowerOnState) {
  TextScreen screen;
  screen.Window(2, 2, 10, 10);
  screen.TextColor(12);
  screen.TextBackground(3);
  screen.Write("abc");
  screen.Reset();
  std::string blankLines, greyLines;
  for (int row = 0; row < 25; ++row) {
    blankLines += std::string(80, ' ') + "\n";
    for (int column = 0; column < 80; ++column) greyLines += "07";
    greyLines += "\n";
  }
  EXPECT_EQ(screen.DumpText(), blankLines);
  EXPECT_EQ(screen.DumpAttributes(), greyLines);
  EXPECT_EQ(screen.Foreground(), 7);
  EXPECT_EQ(screen.Background(), 0);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 1);
  screen.GotoXY(80, 25);  // the window is the whole screen again
  EXPECT_EQ(screen.CursorColumn(), 80);
}

// ---- window and cursor placement ----

TEST(TextScreen, BadWindowsAndPositionsAreIgnored) {
  struct Rect {
    int left, top, right, bottom;
  };
  for (Rect r : {Rect{0, 1, 80, 25}, Rect{1, 0, 80, 25}, Rect{1, 1, 81, 25}, Rect{1, 1, 80, 26},
                 Rect{6, 5, 5, 5}, Rect{5, 6, 5, 5}}) {
    TextScreen screen;
    screen.Window(10, 5, 20, 8);
    screen.GotoXY(2, 2);
    screen.Window(r.left, r.top, r.right, r.bottom);
    EXPECT_EQ(screen.CursorColumn(), 11) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    screen.GotoXY(11, 4);  // the old window's bottom-right: still accepted
    EXPECT_EQ(screen.CursorColumn(), 20);
  }
  TextScreen screen;
  screen.Window(10, 5, 20, 8);
  screen.GotoXY(3, 2);
  for (auto [x, y] : {std::pair{0, 1}, {1, 0}, {12, 1}, {1, 5}}) screen.GotoXY(x, y);
  EXPECT_EQ(screen.WhereX(), 3);
  EXPECT_EQ(screen.WhereY(), 2);
  EXPECT_EQ(screen.CursorColumn(), 12);
  EXPECT_EQ(screen.CursorRow(), 6);
}

TEST(TextScreen, VersionChangesWithEveryChangeOfCellsOrCursor) {
  TextScreen screen;
  uint64_t seen = screen.Version();
  auto changed = [&] {
    bool moved = screen.Version() != seen;
    seen = screen.Version();
    return moved;
  };
  screen.Write('a');
  EXPECT_TRUE(changed());
  screen.Write("\r");
  EXPECT_TRUE(changed());
  screen.Write("\n");
  EXPECT_TRUE(changed());
  screen.GotoXY(5, 5);
  EXPECT_TRUE(changed());
  screen.WriteLn();
  EXPECT_TRUE(changed());
  screen.Window(2, 2, 5, 5);
  EXPECT_TRUE(changed());
  screen.ClrScr();
  EXPECT_TRUE(changed());
  screen.Reset();
  EXPECT_TRUE(changed());
}

// ---- dumps ----

TEST(TextScreen, DumpsHave25LinesOf80CellsEach) {
  TextScreen screen;
  screen.TextBackground(1);
  screen.TextColor(14);
  screen.GotoXY(1, 3);
  screen.Write("\x87\xA9");  // č ř: two bytes each in UTF-8, still one cell each
  screen.Write(uint8_t(0));   // code 0 shows as a blank
  screen.Write(uint8_t(10));  // so does a control code, which would break the lines
  screen.Write('z');
  screen.GotoXY(80, 25);
  screen.TextBackground(0);
  screen.TextColor(12);
  screen.Write(uint8_t(0xDB));  // the screen's last cell scrolls it one row

  auto text = Lines(screen.DumpText());
  ASSERT_EQ(text.size(), 25u);
  EXPECT_EQ(screen.DumpText().back(), '\n');
  EXPECT_EQ(text[23], std::string(79, ' ') + "█");
  EXPECT_EQ(text[24], std::string(80, ' '));  // trailing blanks are kept
  EXPECT_EQ(text[1], "čř  z" + std::string(75, ' '));  // row 3, scrolled up one
  for (const auto& line : text) EXPECT_EQ(CellCount(line), 80u);
  screen.Reset();
  screen.TextBackground(1);
  screen.TextColor(14);
  screen.Write("\x87\xA9z");
  text = Lines(screen.DumpText());
  EXPECT_EQ(text[0], "čřz" + std::string(77, ' '));

  auto attrs = Lines(screen.DumpAttributes());
  ASSERT_EQ(attrs.size(), 25u);
  EXPECT_EQ(screen.DumpAttributes().back(), '\n');
  EXPECT_EQ(attrs[0], "1E1E1E" + [] {
    std::string rest;
    for (int i = 0; i < 77; ++i) rest += "07";
    return rest;
  }());
  for (const auto& line : attrs) EXPECT_EQ(line.size(), 160u);
}

// ---- line input ----

KeyPress Key(uint8_t code) { return {code, 0}; }
KeyPress Extended(uint8_t scan) { return {0, scan}; }
std::vector<KeyPress> Typed(std::string_view text) {
  std::vector<KeyPress> keys;
  for (char c : text) keys.push_back(Key(uint8_t(c)));
  return keys;
}
std::vector<KeyPress> operator+(std::vector<KeyPress> a, const std::vector<KeyPress>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct LineInput {
  Machine host{CreateHeadlessBackend(), [] {
              HostOptions options;
              options.headless = true;
              return options;
            }()};
  TextScreen& screen = host.Text();

  void Push(const std::vector<KeyPress>& keys) {
    for (KeyPress key : keys) ASSERT_TRUE(host.PushKey(key));
  }
  // Reads a line; with no Enter among the keys the headless host ends the read when the
  // keys run out, which leaves the field as the user sees it while typing.
  std::optional<std::string> Read(const std::vector<KeyPress>& keys, int maxLength = 126) {
    Push(keys);
    try {
      return screen.ReadLine(host, maxLength);
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.code, kExitScriptUsedUp);
      return std::nullopt;
    }
  }
};

struct ReadCase {
  const char* name;
  std::vector<KeyPress> keys;  // ends with Enter
  int maxLength;
  std::string line;   // what ReadLine returns
  std::string shown;  // the field row before Enter
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class ReadLineTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadLineTest, EditsAndEchoes) {
  const ReadCase& c = GetParam();
  {
    LineInput input;
    input.screen.Window(11, 7, 40, 7);
    input.screen.TextBackground(7);
    input.screen.TextColor(0);
    input.screen.ClrScr();
    std::vector<KeyPress> beforeEnter(c.keys.begin(), c.keys.end() - 1);
    EXPECT_FALSE(input.Read(beforeEnter, c.maxLength));
    EXPECT_EQ(Row(input.screen, 7), c.shown.empty() ? "" : std::string(10, ' ') + c.shown);
    EXPECT_EQ(input.screen.WhereX(), 1 + int(CellCount(c.shown)));
    EXPECT_EQ(input.screen.Cell(11, 7).attr, 0x70);
  }
  LineInput input;
  input.screen.Window(11, 7, 40, 7);
  EXPECT_EQ(input.Read(c.keys, c.maxLength), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    TextScreen, ReadLineTest,
    testing::Values(
        ReadCase{"Plain", Typed("a:1\r"), 126, "a:1", "a:1"},
        ReadCase{"BackspaceDeletesTheLast", Typed("ab\bc\r"), 126, "ac", "ac"},
        ReadCase{"BackspaceOnEmptyDoesNothing", Typed("\b\ba\r"), 126, "a", "a"},
        ReadCase{"EscapeClearsTheLine", Typed("abc\x1B" "d\r"), 126, "d", "d"},
        ReadCase{"EscapeOnEmptyDoesNothing", Typed("\x1B\r"), 126, "", ""},
        ReadCase{"ExtendedKeysAreIgnored",
                 Typed("a") + std::vector{Extended(keys::kLeft), Extended(keys::kDel)} + Typed("b\r"),
                 126, "ab", "ab"},
        ReadCase{"ControlCodesAreIgnored", Typed("a\tb\x01\r"), 126, "ab", "ab"},
        ReadCase{"AtMostMaxLength", Typed("abcdef\b" "x\r"), 4, "abcx", "abcx"},
        ReadCase{"KamenickyLetters", Typed("\x87\xA9\r"), 126, "\x87\xA9", "čř"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextScreen, LongLineWrapsInsideAOneRowField) {
  // The drive prompt's field: columns 68..70 of row 7. Typing scrolls the field, so only
  // the last part stays visible, but the whole line is read.
  LineInput input;
  input.screen.Window(68, 7, 70, 7);
  EXPECT_FALSE(input.Read(Typed("abcde")));
  EXPECT_EQ(Row(input.screen, 7), std::string(67, ' ') + "de");
  EXPECT_EQ(input.screen.CursorColumn(), 70);
  EXPECT_EQ(Row(input.screen, 6), "");  // nothing outside the field moved
  EXPECT_EQ(Row(input.screen, 8), "");

  // Backspace past the field's left edge brings the scrolled-away part back.
  LineInput back;
  back.screen.Window(68, 7, 70, 7);
  EXPECT_FALSE(back.Read(Typed("abcde\b\b\b")));
  EXPECT_EQ(Row(back.screen, 7), std::string(67, ' ') + "ab");
  EXPECT_EQ(back.screen.CursorColumn(), 70);

  LineInput whole;
  whole.screen.Window(68, 7, 70, 7);
  EXPECT_EQ(whole.Read(Typed("C:\\HRY\\TORVINA\r")), "C:\\HRY\\TORVINA");
}

TEST(TextScreen, BackspaceCrossesRowsOfAWiderWindow) {
  LineInput input;
  input.screen.Window(1, 1, 3, 2);
  EXPECT_FALSE(input.Read(Typed("abcd\b\b")));
  EXPECT_EQ(Row(input.screen, 1), "ab");
  EXPECT_EQ(Row(input.screen, 2), "");
  EXPECT_EQ(input.screen.CursorColumn(), 3);
  EXPECT_EQ(input.screen.CursorRow(), 1);
}

TEST(TextScreen, EnterEndsTheLineOnScreenToo) {
  LineInput input;
  input.screen.GotoXY(5, 3);
  EXPECT_EQ(input.Read(Typed("hi\r")), "hi");
  EXPECT_EQ(Row(input.screen, 3), "    hi");
  EXPECT_EQ(input.screen.CursorColumn(), 1);
  EXPECT_EQ(input.screen.CursorRow(), 4);
}

}  // namespace
}  // namespace platform
