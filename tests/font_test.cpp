// The stroked font: glyph coverage, accents of the Czech and Slovak letters, metrics, and
// that every pixel stays inside the text's box.
#include "common/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"

namespace graph::font {
namespace {

using Pixel = std::pair<int, int>;  // (x, y)
using Segment = std::array<int, 4>;  // x1, y1, x2, y2

// The segments of a DrawText call, in order, and the pixels they cover with a plain
// Bresenham line.
struct Drawing {
  std::vector<Segment> segments;
  std::set<Pixel> pixels;

  static void Line(void* context, int x1, int y1, int x2, int y2) {
    static_cast<Drawing*>(context)->segments.push_back({x1, y1, x2, y2});
  }

  static std::set<Pixel> Rasterise(auto first, auto last) {
    std::set<Pixel> out;
    for (; first != last; ++first) {
      auto [x1, y1, x2, y2] = *first;
      const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
      const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
      for (int err = dx + dy;;) {
        out.insert({x1, y1});
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x1 += sx;
        if (e2 <= dx) err += dx, y1 += sy;
      }
    }
    return out;
  }
};

Drawing Draw(std::string_view kamenicky, int size, int x = 0, int y = 0, bool raster = true) {
  Drawing d;
  DrawText(kamenicky, x, y, size, &Drawing::Line, &d);
  if (raster) d.pixels = Drawing::Rasterise(d.segments.begin(), d.segments.end());
  return d;
}

struct Bounds {
  int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
};

Bounds BoundsOf(const std::set<Pixel>& pixels) {
  Bounds b;
  for (const auto& [x, y] : pixels) {
    b.left = std::min(b.left, x);
    b.right = std::max(b.right, x);
    b.top = std::min(b.top, y);
    b.bottom = std::max(b.bottom, y);
  }
  return b;
}

// Kamenický bytes of a UTF-8 text the code page holds entirely.
std::string K(std::string_view utf8) {
  std::string k = platform::Utf8ToKamenicky(utf8);
  EXPECT_EQ(platform::KamenickyToUtf8(k), utf8);
  return k;
}

TEST(FontGlyphs, CodesFrom32To254DrawAndTheRestTakeNothing) {
  for (int c = 0; c < 256; ++c) {
    const std::string text(1, char(c));
    const bool drawable = c >= 32 && c <= 254;
    EXPECT_EQ(HasGlyph(static_cast<unsigned char>(c)), drawable) << c;
    const Drawing d = Draw(text, 6);
    if (!drawable) {
      EXPECT_EQ(TextWidth(text, 6), 0) << c;
      EXPECT_TRUE(d.segments.empty()) << c;
    } else if (c != ' ') {
      EXPECT_GT(d.pixels.size(), 1u) << c;
      for (int size = 1; size <= 40; ++size)  // even a dot shrunk to one pixel shows
        EXPECT_FALSE(Draw(text, size).segments.empty()) << c << " at size " << size;
    }
  }
}

TEST(FontGlyphs, BlankHasWidthAtEverySizeAndDrawsNothing) {
  for (int size = 1; size <= 40; ++size) {
    EXPECT_GT(TextWidth(" ", size), 0) << size;
    EXPECT_TRUE(Draw("   ", size).segments.empty()) << size;
  }
}

TEST(FontGlyphs, CodesWithoutGlyphLeaveTheTextUnchanged) {
  const std::string mixed = std::string("\x01") + "a\n\x1f" + "b\xff";
  EXPECT_EQ(TextWidth(mixed, 9), TextWidth("ab", 9));
  EXPECT_EQ(Draw(mixed, 9).segments, Draw("ab", 9).segments);
}

// ---- accents ----

struct Accented {
  const char* letter;
  const char* base;
  const char* clears;  // the letter whose top the accent stays above
  bool beside = false;  // the caron is an apostrophe right of the ascender
};

// Lowercase accents clear the x-height ("x"), the others the top of their letter.
constexpr Accented kAccented[] = {
    {"á", "a", "x"}, {"č", "c", "x"}, {"ď", "d", "x", true}, {"é", "e", "x"},
    {"ě", "e", "x"}, {"í", "i", "x"}, {"ň", "n", "x"}, {"ó", "o", "x"},
    {"ř", "r", "x"}, {"š", "s", "x"}, {"ť", "t", "x", true}, {"ú", "u", "x"},
    {"ů", "u", "x"}, {"ý", "y", "x"}, {"ž", "z", "x"}, {"ü", "u", "x"},
    {"ä", "a", "x"}, {"ö", "o", "x"}, {"ô", "o", "x"}, {"ĺ", "l", "l"},
    {"ľ", "l", "x", true}, {"ŕ", "r", "x"}, {"Á", "A", "A"}, {"Č", "C", "C"},
    {"Ď", "D", "D"}, {"É", "E", "E"}, {"Ě", "E", "E"}, {"Í", "I", "I"},
    {"Ň", "N", "N"}, {"Ó", "O", "O"}, {"Ř", "R", "R"}, {"Š", "S", "S"},
    {"Ť", "T", "T"}, {"Ú", "U", "U"}, {"Ů", "U", "U"}, {"Ý", "Y", "Y"},
    {"Ž", "Z", "Z"}, {"Ä", "A", "A"}, {"Ö", "O", "O"}, {"Ü", "U", "U"},
    {"Ô", "O", "O"}, {"Ĺ", "L", "L"}, {"Ľ", "L", "x", true}, {"Ŕ", "R", "R"},
};

void PrintTo(const Accented& a, std::ostream* os) { *os << a.letter; }

class FontAccent : public testing::TestWithParam<Accented> {};

TEST_P(FontAccent, SitsAboveTheLetterOrBesideItsAscender) {
  const Accented& a = GetParam();
  const std::string letter = K(a.letter);
  ASSERT_EQ(letter.size(), 1u);
  for (int size : {6, 9, 24}) {
    SCOPED_TRACE(testing::Message() << a.letter << " at size " << size);
    const Drawing drawn = Draw(letter, size), base = Draw(a.base, size);
    EXPECT_GE(drawn.segments.size(), 2u);
    std::set<Pixel> accent;  // what the accented letter adds to its base letter
    std::set_difference(drawn.pixels.begin(), drawn.pixels.end(), base.pixels.begin(),
                        base.pixels.end(), std::inserter(accent, accent.end()));
    ASSERT_GE(accent.size(), 2u);
    if (std::string_view(a.base) != "i") {  // í loses the dot of i
      EXPECT_TRUE(std::includes(drawn.pixels.begin(), drawn.pixels.end(), base.pixels.begin(),
                                base.pixels.end()));
    }
    const Bounds mark = BoundsOf(accent), body = BoundsOf(base.pixels);
    EXPECT_LT(mark.bottom, BoundsOf(Draw(a.clears, size).pixels).top);
    if (a.beside) {
      int stem = body.left;  // the base's rightmost pixel on the accent's rows
      for (const auto& [x, y] : base.pixels)
        if (y >= mark.top && y <= mark.bottom) stem = std::max(stem, x);
      EXPECT_GT(mark.left, stem);
    } else {  // over the letter
      EXPECT_LE(mark.left, body.right);
      EXPECT_GE(mark.right, body.left);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CzechAndSlovak, FontAccent, testing::ValuesIn(kAccented),
                         [](const auto& info) { return "Letter" + std::to_string(info.index); });

// ---- metrics ----

TEST(FontMetrics, CellHeightIs32UnitsAtTwelveUnitsPerSize) {
  const std::pair<int, int> kCells[] = {{1, 3}, {4, 11}, {6, 16}, {9, 24}, {12, 32}, {36, 96}};
  for (const auto& [size, height] : kCells) EXPECT_EQ(CellHeight(size), height) << size;
}

TEST(FontMetrics, WidthsGrowWithSize) {
  const std::string text = K("Příliš žluťoučký kůň");
  for (int size = 4; size < 9; ++size)
    EXPECT_LT(TextWidth(text, size), TextWidth(text, size + 1)) << size;
  for (int size = 1; size <= 40; ++size) EXPECT_EQ(TextWidth("", size), 0);
}

// Twelve copies of a text are exactly size times its width in font units: the pen
// position is rounded from the running total, never summed from rounded advances.
TEST(FontMetrics, NoDriftAlongTheText) {
  for (const char* text : {"i", "il.", "Wm", "a b"}) {
    std::string twelve;
    for (int i = 0; i < 12; ++i) twelve += text;
    const int units = TextWidth(twelve, 1);
    for (int size : {4, 5, 6, 7, 9, 13}) EXPECT_EQ(TextWidth(twelve, size), units * size) << text;
  }
}

// ---- every pixel inside the box ----

struct Placed {
  std::string text;
  int size;
};

std::vector<Placed> PlacedTexts() {
  std::vector<std::string> texts = {
      K("Příliš žluťoučký kůň úpěl ďábelské ódy."), K("ĽUĎOVÍT ŠŤASTNÝ, Ôsmy §1 ¼"),
      K("╔══╦══╗║░▒▓█║╚══╩══╝▄▀▌▐■"), K("αßΓπΣσµτ ∞∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²"), "j|[]{}()_gy,;W@%"};
  for (int first = 32; first <= 254; first += 32) {  // and every glyph, 32 at a time
    texts.emplace_back();
    for (int c = first; c < first + 32 && c <= 254; ++c) texts.back() += char(c);
  }
  std::vector<Placed> cases;
  for (const std::string& text : texts)
    for (int size : {1, 2, 4, 5, 6, 7, 9, 13, 24, 40}) cases.push_back({text, size});
  return cases;
}

void PrintTo(const Placed& p, std::ostream* os) {
  *os << platform::KamenickyToUtf8(p.text) << " at size " << p.size;
}

class FontBox : public testing::TestWithParam<Placed> {};

// Drawing a text draws its first k characters as drawing those alone would, and then the
// next character only in its own columns, from the width of the text before it to the
// width with it, and only in the cell's rows.
TEST_P(FontBox, EachCharacterStaysInItsColumnsAndTheCell) {
  const auto& [text, size] = GetParam();
  const int x = 17, y = -5, bottom = y + CellHeight(size) - 1;
  const std::vector<Segment> whole = Draw(text, size, x, y, false).segments;
  size_t done = 0;  // segments of the characters before k
  for (size_t k = 0; k < text.size(); ++k) {
    const std::vector<Segment> upto = Draw(text.substr(0, k + 1), size, x, y, false).segments;
    ASSERT_LE(upto.size(), whole.size());
    ASSERT_TRUE(std::equal(upto.begin(), upto.end(), whole.begin()));
    const int left = x + TextWidth(text.substr(0, k), size);
    const int right = x + TextWidth(text.substr(0, k + 1), size) - 1;
    const auto first = whole.begin() + done, last = whole.begin() + upto.size();
    for (const auto& [px, py] : Drawing::Rasterise(first, last)) {
      ASSERT_TRUE(px >= left && px <= right && py >= y && py <= bottom)
          << "code " << int(static_cast<unsigned char>(text[k])) << " pixel (" << px << ", "
          << py << ") outside [" << left << ", " << right << "] x [" << y << ", " << bottom
          << "]";
    }
    done = upto.size();
  }
  EXPECT_EQ(done, whole.size());
}

INSTANTIATE_TEST_SUITE_P(TextsAndSizes, FontBox, testing::ValuesIn(PlacedTexts()));

// ---- box, shade and block characters ----

// Which edges of its box a character reaches: left, right, top, bottom.
struct Reach {
  const char* character;
  bool left, right, top, bottom;
};

constexpr Reach kReaches[] = {
    {"─", true, true, false, false}, {"│", false, false, true, true},
    {"┼", true, true, true, true},   {"╔", false, true, false, true},
    {"╝", true, false, true, false}, {"╟", false, true, true, true},
    {"╤", true, true, false, true},  {"█", true, true, true, true},
    {"▄", true, true, false, true},  {"▀", true, true, true, false},
    {"▌", true, false, true, true},  {"▐", false, true, true, true},
};

TEST(FontBoxDrawing, ReachesTheEdgesItJoinsAt) {
  for (const Reach& r : kReaches) {
    const std::string c = K(r.character);
    for (int size : {4, 6, 9, 24}) {
      SCOPED_TRACE(testing::Message() << r.character << " at size " << size);
      const Bounds b = BoundsOf(Draw(c, size).pixels);
      EXPECT_EQ(b.left == 0, r.left);
      EXPECT_EQ(b.right == TextWidth(c, size) - 1, r.right);
      EXPECT_EQ(b.top == 0, r.top);
      EXPECT_EQ(b.bottom == CellHeight(size) - 1, r.bottom);
    }
  }
}

// Single lines continue from one character to the next, double lines as two; a column of
// vertical lines on consecutive text lines is unbroken.
TEST(FontBoxDrawing, LinesRunUnbrokenAcrossNeighbours) {
  const std::pair<const char*, size_t> kRows[] = {{"────", 1}, {"═══", 2}};
  for (int size : {4, 5, 6, 7, 9, 24}) {
    for (const auto& [utf8, lines] : kRows) {
      const std::string row = K(utf8);
      const Drawing d = Draw(row, size);
      std::set<int> rows;
      for (const auto& [x, y] : d.pixels) rows.insert(y);
      EXPECT_EQ(rows.size(), lines) << utf8 << " at size " << size;
      EXPECT_EQ(d.pixels.size(), lines * TextWidth(row, size)) << utf8 << " at size " << size;
    }
    std::set<Pixel> column;
    for (int line = 0; line < 3; ++line)
      for (const Pixel& p : Draw(K("│"), size, 0, line * CellHeight(size)).pixels)
        column.insert(p);
    EXPECT_EQ(BoundsOf(column).left, BoundsOf(column).right) << size;
    EXPECT_EQ(int(column.size()), 3 * CellHeight(size)) << size;
  }
}

TEST(FontBoxDrawing, ShadesDarkenTowardTheFullBlock) {
  size_t previous = 0;
  for (const char* shade : {"░", "▒", "▓", "█"}) {
    const size_t count = Draw(K(shade), 9).pixels.size();
    EXPECT_GT(count, previous) << shade;
    previous = count;
  }
  const std::string block = K("█");
  EXPECT_EQ(int(previous), TextWidth(block, 9) * CellHeight(9));  // solid at small sizes
}

}  // namespace
}  // namespace graph::font
