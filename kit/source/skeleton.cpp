// The skeleton of a new game: the source files as text, the pictures drawn here in the
// colours of the screen that shows each one.
#include "kit/source/skeleton.h"

#include <algorithm>
#include <cmath>

#include "common/font.h"
#include "engine/world/identity.h"
#include "kit/source/game_files.h"
#include "kit/source/pictures.h"
#include "kit/source/text.h"
#include "platform/codepage.h"

namespace kit {

namespace {

// ---- drawing ----

// Colour indices of the play screen's palette (pictures.cpp, PaletteColours).
enum PlayColour : uint8_t {
  // The numbers go straight into Picture::pixels, so each one must stay the position of its colour
  // in the Play palette. The pictures painted in the fade palettes don't use these names and pass
  // plain numbers instead.
  kBlack = 0,
  kNavy = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kTan = 5,
  kBrown = 6,
  kGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kSkin = 12,
  kMaroon = 13,
  kYellow = 14,
  kWhite = 15,
};

// Every shape here ends in Dot, the one place that writes a pixel after the constructor's fill, so
// shapes may run over the edges and are simply cut off. Later shapes cover earlier ones, which
// makes the order of calls in the pictures matter.
struct Canvas {
  Picture p;
  Canvas(int w, int h, uint8_t background) : p{w, h, std::vector<uint8_t>(size_t(w) * h, background)} {}

  void Dot(int x, int y, uint8_t c) {
    // Pixels lie row by row, so on a canvas 195 wide the point (3, 2) is at 2 * 195 + 3 = 393. The
    // bounds test keeps negative or too large coordinates out of the vector.
    if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.pixels[size_t(y) * p.width + x] = c;
  }
  void Rect(int x, int y, int w, int h, uint8_t c) {
    // The right and bottom ends are exclusive: x = 3 with w = 35 paints columns 3 to 37. A width
    // or height of zero or less paints nothing.
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) Dot(i, j, c);
  }
  // The border is one pixel thick and lies inside the w by h box, hence the - 1 on the far sides:
  // a 41 x 41 frame at (0, 0) has its right column at 40.
  void Frame(int x, int y, int w, int h, uint8_t c) {
    Rect(x, y, w, 1, c);
    Rect(x, y + h - 1, w, 1, c);
    Rect(x, y, 1, h, c);
    Rect(x + w - 1, y, 1, h, c);
  }
  void Line(int x1, int y1, int x2, int y2, uint8_t c) {
    // Bresenham's line in whole numbers for any slope. dy is kept negative, so e balances the
    // steps still owed in both directions. From (0, 0) to (3, 1), dx = 3, dy = -1 and e starts at
    // 2; the dots are (0, 0), (1, 0), (2, 1) and (3, 1).
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1), sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int e = dx + dy;
    for (;;) {
      Dot(x1, y1, c);
      // The test comes after the dot, so both ends are painted and a line whose ends are equal
      // gives one dot.
      if (x1 == x2 && y1 == y2) break;
      // e2 is taken once, before e changes, so both tests below judge the same error; when both
      // hold, the step is diagonal.
      const int e2 = 2 * e;
      if (e2 >= dy) e += dy, x1 += sx;
      if (e2 <= dx) e += dx, y1 += sy;
    }
  }
  void Disc(int cx, int cy, int r, uint8_t c) {
    // The r / 2 added to the limit rounds off the shape. With r = 3 the limit is 9 + 1 = 10, so
    // (3, 1) is painted too; with r * r alone each side would end in a single-pixel tip. The disc
    // is 2r + 1 pixels wide.
    for (int j = -r; j <= r; ++j)
      for (int i = -r; i <= r; ++i)
        if (i * i + j * j <= r * r + r / 2) Dot(cx + i, cy + j, c);
  }
  void Triangle(int x1, int y1, int x2, int y2, int x3, int y3, uint8_t c) {  // filled
    // Only the box around the three corners is searched, and each pixel in it is tested against
    // the three edges.
    const int top = std::min({y1, y2, y3}), bottom = std::max({y1, y2, y3});
    const int left = std::min({x1, x2, x3}), right = std::max({x1, x2, x3});
    // The cross product of the edge from a to b with the vector from a to the point: its sign
    // tells the side of the edge, and zero means on the edge's line.
    auto side = [](int ax, int ay, int bx, int by, int px, int py) {
      return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) {
        const int a = side(x1, y1, x2, y2, x, y), b = side(x2, y2, x3, y3, x, y), d = side(x3, y3, x1, y1, x, y);
        // A point is inside when no two of the signs disagree. Both signs are accepted, so the
        // corners may come in either turning order, and zero counts, so the edges are painted. For
        // the roof (14, 31), (45, 10), (76, 31) the point (45, 20) gives 310, 310 and 682 and is
        // painted.
        if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0)) Dot(x, y, c);
      }
  }
  // Kamenický text with its cell's top-left corner at (x, y); bold draws it twice.
  void Text(const std::string& kam, int x, int y, int size, uint8_t c, bool bold = true) {
    // Large letters get a stroke of two pixels each way, small ones of two across.
    const int across = bold ? 2 : 1, down = bold && size >= 10 ? 2 : 1;
    // Boldness comes from drawing the whole text again one pixel over. Size 12 in bold takes four
    // passes, at (0, 0), (1, 0), (0, 1) and (1, 1); size 7 takes two, side by side.
    for (int dy = 0; dy < down; ++dy)
      for (int dx = 0; dx < across; ++dx) {
        // What the callback needs to know travels through the context pointer, because the lambda
        // below captures nothing. The pen lives on the stack for a single pass, so it must be used
        // only while DrawText runs.
        struct Pen {
          Canvas* canvas;
          uint8_t colour;
          int dx, dy;
        } pen{this, c, dx, dy};
        auto line = [](void* context, int x1, int y1, int x2, int y2) {
          auto* p = static_cast<Pen*>(context);
          p->canvas->Line(x1 + p->dx, y1 + p->dy, x2 + p->dx, y2 + p->dy, p->colour);
        };
        graph::font::DrawText(kam, x, y, size, line, &pen);
      }
  }
  // The text centred on column cx at the largest size up to maxSize that fits width.
  void Centred(const std::string& kam, int cx, int cy, int width, int maxSize, uint8_t c, uint8_t shadow = 255) {
    // The + 1 makes room for the second stroke of bold text. The search stops at size 1 even if
    // the text is still too wide; what then runs past the canvas is cut off by Dot.
    int size = maxSize;
    while (size > 1 && graph::font::TextWidth(kam, size) + 1 > width) --size;
    // Centred on both axes: half the bold width to the left of cx and half a cell above cy.
    const int x = cx - (graph::font::TextWidth(kam, size) + 1) / 2, y = cy - graph::font::CellHeight(size) / 2;
    // The value 255 is no colour index and stands for no shadow, while 0 is a real colour and does
    // draw one. The shadow goes first, one pixel right and down, so that the text covers it.
    if (shadow != 255) Text(kam, x + 1, y + 1, size, shadow);
    Text(kam, x, y, size, c);
  }
};

std::string Png(const Canvas& c, Palette palette) { return EncodePicturePng(c.p, palette); }

// An icon: a black field in a thin navy frame, as the board's icons are drawn.
Canvas IconField() {
  // The size is the one that verbs.toml, items.toml and screens.toml state for their icons. The
  // callers draw their content over this field, and on its own it serves as the icon of numbers
  // without an item.
  Canvas c(41, 41, kBlack);
  c.Frame(0, 0, 41, 41, kNavy);
  return c;
}

// Labels are written as UTF-8 in this source, but Canvas::Text takes one byte a character: "Čti"
// is four bytes here and three after the conversion. The game's name arrives already converted and
// must not pass through here again.
std::string Kam(const char* utf8) { return platform::Utf8ToKamenicky(utf8); }

std::string VerbIcon(const char* label, uint8_t colour) {
  Canvas c = IconField();
  // A width of 35 centred on column 20 covers columns 3 to 37, which keeps the widest label clear
  // of the frame. Labels that are too long shrink from size 7.
  c.Centred(Kam(label), 20, 20, 35, 7, colour, kDarkGrey);
  return Png(c, Palette::Play);
}

std::string WalkIcon() {
  Canvas c = IconField();
  // Two footprints.
  for (int f = 0; f < 2; ++f) {
    // The second foot stands 12 pixels right of the first and 10 higher, at (26, 14) against (14,
    // 24), so the pair seems to step upwards. The lower heel ends at row 36, inside the frame.
    const int x = 14 + f * 12, y = 24 - f * 10;
    c.Disc(x, y, 4, kTan);
    c.Rect(x - 3, y + 3, 7, 5, kTan);
    c.Disc(x, y + 9, 3, kTan);
  }
  return Png(c, Palette::Play);
}

std::string ItemIcon(const char* letter, uint8_t fill, uint8_t ink) {
  Canvas c = IconField();
  // The order builds the badge: the grey disc is one pixel larger and stays visible as a rim, then
  // come the fill, a white glint and the letter on top.
  c.Disc(20, 20, 15, kDarkGrey);
  c.Disc(20, 20, 14, fill);
  c.Disc(16, 15, 3, kWhite);
  c.Centred(Kam(letter), 20, 22, 24, 8, ink);
  return Png(c, Palette::Play);
}

std::string MenuIcon(const char* label) {
  Canvas c = IconField();
  // The band covers rows 12 to 28, so its middle is row 20, where the label is centred. The label
  // may be 34 wide, just inside the band's 35.
  c.Rect(3, 12, 35, 17, kNavy);
  c.Centred(Kam(label), 20, 20, 34, 4, kWhite);
  return Png(c, Palette::Play);
}

// A piece of the compass cross: an arrow pointing its way, bright when open.
std::string CrossPiece(int direction, bool open) {
  Canvas c(30, 30, kBlack);
  c.Frame(0, 0, 30, 30, kNavy);
  // A negative direction means the centre piece, which has no closed form, so open is ignored for
  // it.
  if (direction < 0) {
    c.Disc(14, 14, 6, kGrey);
    c.Disc(14, 14, 3, kWhite);
    return Png(c, Palette::Play);
  }
  const uint8_t colour = open ? kLightGreen : kDarkGrey;
  // The arrow pointing north, turned for the other directions.
  auto turn = [direction](int x, int y, int& tx, int& ty) {
    // Quarter turns about (14, 14), clockwise from north: 0 north, 1 east, 2 south, 3 west. The
    // arrow's tip (14, 4) has dx = 0 and dy = -10, so direction 1 sends it to (24, 14), direction
    // 2 to (14, 24) and direction 3 to (4, 14).
    const int dx = x - 14, dy = y - 14;
    switch (direction) {
      case 0: tx = 14 + dx, ty = 14 + dy; break;
      case 1: tx = 14 - dy, ty = 14 + dx; break;
      case 2: tx = 14 - dx, ty = 14 - dy; break;
      default: tx = 14 + dy, ty = 14 - dx; break;
    }
  };
  int ax, ay, bx, by, cx, cy;
  // The head is turned by its three corners and then filled, so one set of north coordinates
  // serves all four directions.
  turn(14, 4, ax, ay);
  turn(5, 15, bx, by);
  turn(23, 15, cx, cy);
  c.Triangle(ax, ay, bx, by, cx, cy, colour);
  // The shaft is turned pixel by pixel. A quarter turn sends each pixel to one of its own, so no
  // gaps appear.
  for (int y = 15; y <= 24; ++y)
    for (int x = 11; x <= 17; ++x) {
      int tx, ty;
      turn(x, y, tx, ty);
      c.Dot(tx, ty, colour);
    }
  // A closed way differs twice, by the grey arrow and by this red cross, which must come last to
  // lie over the arrow.
  if (!open) {
    c.Line(5, 5, 24, 24, kRed);
    c.Line(24, 5, 5, 24, kRed);
  }
  return Png(c, Palette::Play);
}

// All parts are measured up from ground in whole-number divisions. Tree(c, 30, 70, 50, ...) has
// its trunk on rows 45 to 69, a crown of radius 16 centred at row 33 and a shading disc of radius
// 10 at (27, 35). The crown follows the trunk to cover its top.
void Tree(Canvas& c, int x, int ground, int height, uint8_t crown) {
  c.Rect(x - 2, ground - height / 2, 5, height / 2, kBrown);
  c.Disc(x, ground - height / 2 - height / 4, height / 3, crown);
  c.Disc(x - 3, ground - height / 2 - height / 4 + 2, height / 5, kGreen);
}

// Call this before the rest of the scene, since it paints over everything above horizon. The sun
// and the cloud have fixed places and reach down to row 25, so the horizon should lie below that.
void Sky(Canvas& c, int horizon) {
  c.Rect(0, 0, c.p.width, horizon, kLightBlue);
  c.Disc(170, 16, 9, kYellow);
  for (int x : {30, 38, 46}) c.Disc(x, 18, 6, kWhite);
}

std::string SquarePicture() {
  Canvas c(195, 96, kTan);
  Sky(c, 50);
  c.Rect(0, 50, 195, 46, kTan);
  // The lines run from the bottom edge to one vanishing point at (97, 50), on the horizon. They
  // start at row 96, one below the picture, and Dot drops that first point.
  for (int x = 0; x < 195; x += 12) c.Line(x, 96, 97, 50, kMaroon);  // the square's paving
  // A house with a red roof.
  c.Rect(20, 30, 50, 32, kGrey);
  // The roof is 6 pixels wider than the walls on each side and is drawn after them, so its base
  // covers their top rows.
  c.Triangle(14, 31, 45, 10, 76, 31, kRed);
  c.Rect(38, 44, 12, 18, kBrown);
  c.Rect(24, 36, 9, 8, kLightCyan);
  c.Rect(56, 36, 9, 8, kLightCyan);
  // The well.
  c.Rect(130, 52, 30, 16, kDarkGrey);
  c.Rect(132, 54, 26, 4, kGrey);
  c.Rect(131, 30, 3, 24, kBrown);
  c.Rect(156, 30, 3, 24, kBrown);
  // Drawn after the posts, so that the little roof hides their upper ends.
  c.Triangle(126, 31, 145, 22, 164, 31, kMaroon);
  // The garden's gate at the back.
  c.Rect(92, 36, 14, 16, kBrown);
  // Stripes at 94, 98 and 102, each two wide, leave four brown bars of two pixels across the
  // gate's 14.
  for (int x = 94; x < 106; x += 4) c.Rect(x, 36, 2, 16, kTan);
  return Png(c, Palette::Play);
}

std::string GardenPicture() {
  Canvas c(195, 96, kGreen);
  Sky(c, 44);
  c.Rect(0, 44, 195, 52, kGreen);
  Tree(c, 30, 70, 50, kLightGreen);
  Tree(c, 160, 66, 44, kLightGreen);
  for (int i = 0; i < 24; ++i) {
    // Multiplying and taking the remainder scatters the flowers without a random generator, so
    // each run gives the same picture. Flower 3 lands at x = 55 + 111 % 90 = 76 and y = 58 + 69 %
    // 34 = 59. The ranges are 55..144 and 58..91, below the horizon.
    const int x = 55 + (i * 37) % 90, y = 58 + (i * 23) % 34;
    c.Disc(x, y, 2, i % 3 == 0 ? kYellow : (i % 3 == 1 ? kSkin : kWhite));
  }
  // A fence along the back.
  for (int x = 60; x < 140; x += 8) c.Rect(x, 34, 3, 12, kBrown);
  c.Rect(58, 38, 84, 2, kBrown);
  return Png(c, Palette::Play);
}

std::string CottagePicture() {
  Canvas c(195, 96, kTan);
  c.Rect(0, 64, 195, 32, kMaroon);
  for (int y = 68; y < 96; y += 7) c.Rect(0, y, 195, 1, kBrown);
  // The window with the sky behind it.
  c.Rect(24, 14, 40, 30, kBrown);
  // The pane is 3 pixels smaller than the brown rectangle on each side, which leaves the window's
  // frame; the two bars that follow divide it.
  c.Rect(27, 17, 34, 24, kLightBlue);
  c.Rect(43, 17, 2, 24, kBrown);
  c.Rect(27, 28, 34, 2, kBrown);
  // The chest.
  c.Rect(110, 56, 54, 26, kBrown);
  c.Rect(110, 52, 54, 8, kMaroon);
  // The outline runs round lid and body together: both end at row 81, as 56 + 26 and 52 + 30 are
  // equal.
  c.Frame(110, 52, 54, 30, kBlack);
  c.Rect(133, 60, 8, 8, kYellow);
  c.Rect(136, 63, 2, 3, kBlack);
  return Png(c, Palette::Play);
}

std::string ForestPicture() {
  Canvas c(195, 96, kGreen);
  c.Rect(0, 0, 195, 60, kNavy);
  // Nine trunks 22 pixels apart, from x = 12 to 188. The remainders vary ground, height and crown:
  // tree 1 stands at x = 34 on row 88 and is 78 high. Later trees overlap earlier ones.
  for (int i = 0; i < 9; ++i) Tree(c, 12 + i * 22, 80 + (i % 2) * 8, 70 + (i % 3) * 8, i % 2 ? kGreen : kLightGreen);
  c.Disc(97, 84, 5, kRed);  // a mushroom
  c.Rect(96, 86, 3, 6, kWhite);
  c.Dot(95, 82, kWhite);
  c.Dot(99, 83, kWhite);
  return Png(c, Palette::Play);
}

std::string LogoPicture(const std::string& name) {
  Canvas c(192, 68, kNavy);
  c.Frame(0, 0, 192, 68, kYellow);
  c.Frame(2, 2, 188, 64, kTan);
  // name must already be in Kamenický bytes, so Kam is not called. A width of 176 leaves 8 pixels
  // at each side, clear of both frames.
  c.Centred(name, 96, 34, 176, 12, kYellow, kBlack);
  return Png(c, Palette::Play);
}

// The fades' pictures use their own ramps: 1 darkest .. 15 brightest.
std::string SignPicture() {
  Canvas c(192, 194, 0);
  // Fifteen nested frames, 3 pixels apart, climb the ramp from 1 at the edge to 15. The last one,
  // r = 14, starts at (42, 42) and is 108 x 110.
  for (int r = 0; r < 15; ++r) c.Frame(r * 3, r * 3, 192 - r * 6, 194 - r * 6, uint8_t(1 + r));
  // The panel starts at 45, where a sixteenth frame would stand, and fills the inside with a dark
  // step so that the brightest text stands out.
  c.Rect(45, 45, 102, 104, 3);
  c.Centred(Kam("uvádí"), 96, 97, 96, 7, 15);
  return Png(c, Palette::WarmFade);
}

std::string TitlePicture(const std::string& name) {
  Canvas c(328, 281, 1);
  // The sky is split into eight bands of colours 1 to 8 from top to bottom. Row 35 gives 280 / 281
  // = 0 and colour 1, row 36 gives 288 / 281 = 1 and colour 2.
  for (int y = 0; y < 281; ++y) c.Rect(0, y, 328, 1, uint8_t(1 + y * 8 / 281));
  // The stars are scattered by remainders, the same in each run, and stay in the top 120 rows,
  // above the hills, which begin at row 180.
  for (int i = 0; i < 40; ++i) c.Dot((i * 97) % 328, (i * 53) % 120, 15);
  // Hills and a castle against the sky.
  c.Disc(70, 300, 120, 4);
  c.Disc(270, 310, 110, 5);
  c.Rect(200, 170, 60, 60, 10);
  // Five battlements, 7 wide with gaps of 5, stand on rows 162 to 169, directly on the wall that
  // starts at row 170.
  for (int x = 200; x < 260; x += 12) c.Rect(x, 162, 7, 8, 10);
  c.Rect(224, 200, 12, 30, 3);
  c.Centred(name, 164, 90, 300, 14, 15, 2);
  return Png(c, Palette::BlueFade);
}

std::string GuysPicture() {
  Canvas c(320, 200, 1);
  for (int y = 0; y < 200; ++y) c.Rect(0, y, 320, 1, uint8_t(1 + y * 10 / 200));
  // The open chest full of gold.
  c.Rect(120, 120, 80, 40, 6);
  c.Rect(120, 90, 80, 14, 8);
  c.Frame(120, 120, 80, 40, 3);
  // The coins come after the chest's outline so that they spill over its top edge. Their centres
  // stay within columns 128 to 191 and rows 114 to 120, so with radius 4 they keep inside the
  // chest's sides.
  for (int i = 0; i < 18; ++i) c.Disc(128 + (i * 13) % 64, 114 + (i % 3) * 3, 4, 15);
  return Png(c, Palette::EndingRamp);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search goes on after the inserted text, so a replacement that itself holds from is not
  // replaced again and the loop ends. from must not be empty: an empty string is found at each
  // position, the end included.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// ---- the texts ----

const char* const kGameToml = R"(# The game's name and the texts that name it. morvane-kit build writes them into the
# disk's GAME.INI: korvex writes the banner and the farewell, shows the caption under the
# title picture and the name as its window's title; the installer copies the file, and
# morvane-kit web titles the page with the name. Every text is in the characters of the
# Kamenický code page (the Czech letters are there).
name = "@NAME@"                             # the window's title, at most 40 characters
banner = "@NAME@"                           # the banner's first line, at most 79 characters
caption = "Najdeš poklad ve staré truhle?"  # under the title picture, at most 640 pixels wide
farewell = "@NAME@: na shledanou!"          # after Konec, at most 79 characters
)";

const char* const kVerbsToml = R"(# The ten verbs of the board's top row, each with a 41 x 41 icon in the play screen's
# colours. Verb 1 always walks (its label is the engine's own "Jít"); the others are
# followed by an item's name, which items.toml gives in the form they need
# ("Otevři branku"). Names are at most 20 characters.
# The engine gives some verbs a meaning of their own: 3 takes an item, 4 puts it down,
# 5 works the combination lock's levers, 6 teaches the spells of item 5, 9 casts them,
# and 10 joins two items ("Použij klíč a truhlu"). Rules (rules.toml) give the rest.

[verbs.walk]
number = 1
icon = "art/verbs/walk.png"

[verbs.examine]
number = 2
name = "Prozkoumej"
icon = "art/verbs/examine.png"

[verbs.take]
number = 3
name = "Vezmi"
icon = "art/verbs/take.png"

[verbs.put]
number = 4
name = "Polož"
icon = "art/verbs/put.png"

[verbs.press]
number = 5
name = "Zmáčkni"
icon = "art/verbs/press.png"

[verbs.read]
number = 6
name = "Čti"
icon = "art/verbs/read.png"

[verbs.open]
number = 7
name = "Otevři"
icon = "art/verbs/open.png"

[verbs.light]
number = 8
name = "Rozsviť"
icon = "art/verbs/light.png"

[verbs.cast]
number = 9
name = "Kouzli"
icon = "art/verbs/cast.png"

[verbs.use_with]
number = 10
name = "Použij"
icon = "art/verbs/use_with.png"
)";

// The keys tie several texts together: places.toml lays the items out, rules.toml acts on them and
// the ending's pages name them with @. Renaming a key means changing all of these. open_gate lies
// in no place at the start, as a rule brings it in.
const char* const kItemsToml = R"(# The items: each has a key (the other files name it by that), its name as the command
# line shows it after a verb (the accusative: "Vezmi klíč"), whether the hero may take
# it, and a 41 x 41 icon in the play screen's colours.
# number is optional: without it an item gets the lowest free number. A few numbers mean
# something to the engine: the hero carries item 9 at the start, item 5 is the spell
# book, and items 13 and 98 are a special pair; the items here keep clear of 5, 13 and 98.

[items.lantern]
number = 9                  # carried from the start
special = true              # meant: the number the engine gives the starting item
name = "lucernu"
take = true
icon = "art/items/lantern.png"

[items.key]
number = 1
name = "klíč"
take = true
icon = "art/items/key.png"

[items.chest]
number = 2
name = "truhlu"             # take = false: it stays where it lies
icon = "art/items/chest.png"

[items.gate]
number = 3
name = "branku"
icon = "art/items/gate.png"

[items.open_gate]
number = 4
name = "otevřenou branku"   # what the gate becomes when it is opened (rules.toml)
icon = "art/items/open_gate.png"

[items.well]
number = 6
name = "studnu"
icon = "art/items/well.png"

[items.mushroom]
number = 7
name = "houbu"
take = true
icon = "art/items/mushroom.png"

[icons]                     # the icon of every number that has no item
default = "art/items/empty.png"
)";

// The garden lies one row north of the square and has its way back south, but the square lists no
// north exit. The key is thus out of reach until the rule for opening the gate has run.
const char* const kPlacesToml = R"(# The location pictures and the places.
# A location picture is 195 x 96 pixels in the play screen's colours; [pictures] gives each
# a key and its number (hood_NNN.lim on the disk). The build gives the numbers 0..19 that a
# game does not use a plain picture, since the installer copies those twenty.
[pictures]
square = { number = 0, file = "art/places/square.png" }
garden = { number = 1, file = "art/places/garden.png" }
cottage = { number = 2, file = "art/places/cottage.png" }
forest = { number = 3, file = "art/places/forest.png" }

# A place sits on the 10 x 10 map at [column, row], columns 1..10 west to east, rows 1..10
# north to south; the hero starts at (5, 8). exits are the ways that LEAVE the place (a
# two-way path is listed at both ends); items lie in its slots, at most ten.
# Some cells mean something to the engine: (10, 1), (4, 10), (7, 10) and (10, 7) are
# deadly, (7, 2) holds the combination lock. This game keeps clear of them.

[places.square]
at = [5, 8]
name = "Náves"
picture = "square"
exits = ["east", "west"]    # north opens when the gate is opened (rules.toml)
items = ["gate", "well"]

[places.garden]
at = [5, 7]
name = "Zahrada"
picture = "garden"
exits = ["south"]
items = ["key"]

[places.cottage]
at = [6, 8]
name = "Chalupa"
picture = "cottage"
exits = ["west"]
items = ["chest"]

[places.forest]
at = [4, 8]
name = "Les"
picture = "forest"
exits = ["east"]
items = ["mushroom"]
)";

// Each message is a key from messages.txt, and the items and verbs are keys of their own files, so
// a rename there must be followed here.
const char* const kRulesToml =
    R"(# The rules: what a verb does to an item (verbs 2..9, one rule per verb and item) or to
# two items (verb 10, one rule per pair). A command without a rule gets one of the random
# answers 1..10 of messages.txt. The way to win this game: open the gate on the square,
# take the key in the garden, and use it with the chest in the cottage.

[[rule]]
verb = "open"
item = "gate"
message = "gate_opens"
replace = "open_gate"       # the gate becomes the open gate in its slot
exits = { place = "square", set = ["north", "east", "west"], visited = true }

[[rule]]
verb = "use_with"
items = ["key", "chest"]
message = "chest_opens"
consume = ["key"]
ending = "won"              # the story ends won: message 301, then the ending (outro.txt)

[[rule]]
verb = "open"
item = "chest"
message = "chest_locked"

[[rule]]
verb = "examine"
item = "chest"
message = "chest_looks"

[[rule]]
verb = "examine"
item = "gate"
message = "gate_looks"

[[rule]]
verb = "examine"
item = "well"
message = "well_looks"

[[rule]]
verb = "examine"
item = "key"
message = "key_looks"

[[rule]]
verb = "examine"
item = "lantern"
message = "lantern_looks"

[[rule]]
verb = "light"
item = "lantern"
message = "lantern_lit"

[[rule]]
verb = "examine"
item = "mushroom"
message = "mushroom_looks"
)";

// The lines with a key and no number are named only by rules.toml, and by that key, so their
// numbers may shift when lines are added. The numbered ones are those the engine looks up itself.
const char* const kMessagesTxt =
    R"(# The messages, one a line: "NUMBER KEY: text", "KEY: text" or "NUMBER: text". A message
# without a number gets the lowest free one from 22 up. The message box shows at most 60
# characters. The engine itself shows these numbers:
#   1..10 the random answers to a command without a rule
#   11..16 its built-in rules, 21 a placeholder (the engine writes it), 275 no room,
#   301 the won end box, 302..555 lost end boxes, 306..309 the deadly places.
1: To nepůjde.
2: Nic se nestalo.
3: Zamyslel ses, ale nic tě nenapadlo.
4: Tohle asi nepomůže.
5: Hm. Ne.
6: Zkus něco jiného.
7: Kdyby to šlo, už by to někdo udělal.
8: Podrbal ses na hlavě. Nepomohlo to.
9: Takhle poklad nenajdeš.
10: Zkus něco spojit.
11: Vždyť to už neseš.
12: To přece leží tady.
13: Tohle si vzít nemůžeš.
14: Vzal jsi
15: Položil jsi
16: Cvak! Zámek se otevřel.
21: -
275 no_room: Tady už není místo.
301 won: Vyhrál jsi! Poklad je tvůj.
306: Tady to nepřežiješ.
307: Tady to nepřežiješ.
308: Tady to nepřežiješ.
309: Tady to nepřežiješ.

gate_opens: Branka zavrzala a otevřela se do zahrady.
chest_opens: Klíč zapadl, truhla se otevřela: je plná zlata!
chest_locked: Truhla je zamčená. Chtělo by to klíč.
chest_looks: Stará okovaná truhla se zámkem.
gate_looks: Dřevěná branka do zahrady.
well_looks: Hluboká studna. Voda je studená.
key_looks: Malý železný klíč.
lantern_looks: Stará lucerna, svítí ti na cestu.
lantern_lit: Lucerna už svítí.
mushroom_looks: Červená houba s bílými tečkami. Raději ji nejez.
)";

// The line count is fixed: 12 closing lines, 13 pages of 5 and 35 credits of 2 make 12 + 65 + 70 =
// 147. The # lines are not counted, but the empty ones are, so dropping a bare \n would shift all
// that follows.
std::string OutroTxt() {
  std::string out =
      "# The ending, 147 lines: 12 closing lines (at most 55 characters); 13 pages of an item\n"
      "# line (@key, or an icon's number) and four lines (at most 40 characters); 35 pairs of\n"
      "# credit lines, each an empty line and the credit (at most 256 pixels wide).\n"
      "# ---------------------------------------------------------------- closing text\n"
      "A tak jsi našel poklad ve staré truhle.\n"
      "Zlato se třpytilo jako slunce nad návsí\n"
      "a celá ves slavila tři dny a tři noci.\n"
      "\n"
      "Sem napište, jak příběh skončil.\n"
      "\n\n\n\n\n\n"
      "Konec.\n"
      "# ---------------------------------------------------------------- 13 pages\n";
  const char* items[] = {"@chest", "@key", "@lantern", "@gate", "@well", "@mushroom", "@open_gate"};
  // Seven items serve thirteen pages by starting over: page 8 shows @chest again and page 13 ends
  // on @mushroom. The empty line closing each page is the fourth of its text lines.
  for (int page = 1; page <= 13; ++page) {
    out += std::string(items[(page - 1) % 7]) + "\n";
    out += "Strana " + std::to_string(page) + " konce hry:\n";
    out += "sem napište, co se stalo\n";
    out += "s touto věcí.\n\n";
  }
  out += "# ---------------------------------------------------------------- 35 credits\n";
  const char* credits[] = {"Hru napsal: (vaše jméno)", "Obrázky: (vaše jméno)", "Hráli: (vaši přátelé)",
                           "Vytvořeno v morvane-kit"};
  // Past the four given credits a pair is just two empty lines; the i < 4 test also keeps the
  // index inside the array.
  for (int i = 0; i < 35; ++i) out += std::string("\n") + (i < 4 ? credits[i] : "") + "\n";
  return out;
}

const char* const kIntroTxt = R"(╔
14



@NAME@



╔
11
Najdeš poklad ve staré truhle?
╚
╔
15
Za sedmero horami stála malá ves
a na její návsi studna.

Ve vsi se vyprávělo o truhle plné zlata,
kterou nikdo neuměl otevřít.

Sem napište úvod své hry.
╚
)";

const char* const kReadmeTxt = R"(@NAME@

Hru spustíte příkazem !TORVINA.BAT ve složce, kam ji program install nainstaloval.

Ovládání: vyberte sloveso v horní řadě a věc na hrací ploše (levým tlačítkem myši,
nebo šipkami a mezerníkem). Kompas a mapka slouží k chůzi. Klávesa Esc otevře nabídku
hry: nahrání a uložení, nová hra, informace a konec.
)";

const char* const kFaqTxt = R"(@NAME@: otázky a odpovědi

Jak se hra hraje?
Vyberte sloveso a potom věc. Příkaz se ukáže dole na řádku.

Nevím si rady.
Prozkoumejte všechno, co vidíte, a zkuste věci spojit.
)";

// The name as a TOML string's inside: escapes of the kit's texts, then TOML's.
std::string TomlText(const std::string& kam) {
  std::string out;
  for (char ch : FromKamenicky(kam)) {
    // The escapes are added after FromKamenicky, as a TOML reader removes its own first and must
    // leave the kit's intact. A name such as Hra "A" becomes Hra \"A\", which keeps the quotes
    // from ending the string.
    if (ch == '\\' || ch == '"') out += '\\';
    out += ch;
  }
  return out;
}

}  // namespace

// The name is checked in full before anything is drawn, and the files are returned in memory with
// their paths, so a bad name gives an error and no files at all.
std::vector<OutFile> SkeletonSource(const std::string& name) {
  const Where where{"--name"};
  std::string kam;
  for (size_t pos = 0; pos < name.size();) {
    // DecodeUtf8 moves pos on past the character it read, which is why the loop header has no
    // step.
    const char32_t cp = platform::DecodeUtf8(name, pos);
    const int code = platform::UnicodeToKamenicky(cp);
    // A code below zero means the code page lacks the character, so this test must come before the
    // cast to char. Control characters and the codes 127 and 255 are refused as well.
    if (cp == 0xFFFD || cp < 32 || code < 0 || code == 127 || code == 255)
      Fail(where, "the name holds a character the Kamenický code page cannot show");
    kam += char(code);
  }
  if (kam.empty()) Fail(where, "the game needs a name");
  // kam holds one byte a character, so this counts characters and not UTF-8 bytes: "Žluťoučký"
  // counts as 9, though it takes 13 bytes in UTF-8.
  if (kam.size() > world::kMaxNameLength)
    Fail(where, "the name has " + std::to_string(kam.size()) + " characters; at most " +
                    std::to_string(world::kMaxNameLength) + " fit the window's title");
  // In texts the name stands as the author would write it.
  const std::string text = FromKamenicky(kam), toml = TomlText(kam);
  // The caller picks the form of the name: toml inside the quoted strings of kGameToml, text in
  // the plain text files. The pictures take kam instead, as the font reads Kamenický bytes.
  auto named = [&](const char* t, const std::string& as) { return Replace(t, "@NAME@", as); };

  std::vector<OutFile> files = {
      {kIdentitySource, named(kGameToml, toml)},
      {"verbs.toml", kVerbsToml},
      {"items.toml", kItemsToml},
      {"places.toml", kPlacesToml},
      {"rules.toml", kRulesToml},
      {"messages.txt", kMessagesTxt},
      {"outro.txt", OutroTxt()},
      {"intro.txt", named(kIntroTxt, text)},
      {"readme.txt", named(kReadmeTxt, text)},
      {"faq.txt", named(kFaqTxt, text)},
      {"screens.toml",
       "# The game menu's six icons (41 x 41), the compass cross's nine pieces (30 x 30), all in\n"
       "# the play screen's colours, and the four pictures of the title and the ending, each in\n"
       "# the colours of its own screen (see the kit's README for the palettes).\n"
       "menu = [\"art/menu/back.png\", \"art/menu/load.png\", \"art/menu/save.png\",\n"
       "        \"art/menu/restart.png\", \"art/menu/info.png\", \"art/menu/quit.png\"]\n"
       "\n[cross]\ncentre = \"art/cross/centre.png\"\n"
       "north_open = \"art/cross/north_open.png\"\neast_open = \"art/cross/east_open.png\"\n"
       "south_open = \"art/cross/south_open.png\"\nwest_open = \"art/cross/west_open.png\"\n"
       "north_closed = \"art/cross/north_closed.png\"\neast_closed = \"art/cross/east_closed.png\"\n"
       "south_closed = \"art/cross/south_closed.png\"\nwest_closed = \"art/cross/west_closed.png\"\n"
       "\n[pictures]\n"
       "logo = \"art/logo.png\"     # 192 x 68, the play screen's colours, beside the board\n"
       "sign = \"art/sign.png\"     # 192 x 194, the warm fade's colours, first at the start\n"
       "title = \"art/title.png\"   # 328 x 281, the blue fade's colours, under the caption\n"
       "guys = \"art/guys.png\"     # 320 x 200, the ending's ramp, behind the ending's pages\n"},
  };
  // The keys become file names and must agree with the icon paths in kVerbsToml. The walk verb is
  // missing here because its icon is a drawing, not a label.
  const struct {
    const char* key;
    const char* label;
    uint8_t colour;
  } verbs[] = {{"examine", "?", kLightCyan}, {"take", "Vez", kYellow},   {"put", "Pol", kYellow},
               {"press", "Zm", kSkin},       {"read", "Čti", kWhite},    {"open", "Ot", kLightGreen},
               {"light", "Sv", kYellow},     {"cast", "Ka", kLightCyan}, {"use_with", "+", kSkin}};
  files.push_back({"art/verbs/walk.png", WalkIcon()});
  for (const auto& v : verbs)
    files.push_back({std::string("art/verbs/") + v.key + ".png", VerbIcon(v.label, v.colour)});
  // An item added to kItemsToml needs a row here for its icon. The two gates share the letter B
  // and are told apart by colour.
  const struct {
    const char* key;
    const char* letter;
    uint8_t fill, ink;
  } items[] = {{"lantern", "L", kYellow, kMaroon},      {"key", "K", kGrey, kBlack},
               {"chest", "T", kBrown, kYellow},         {"gate", "B", kTan, kMaroon},
               {"open_gate", "B", kLightGreen, kGreen}, {"well", "S", kLightBlue, kNavy},
               {"mushroom", "H", kRed, kWhite}};
  for (const auto& i : items)
    files.push_back({std::string("art/items/") + i.key + ".png", ItemIcon(i.letter, i.fill, i.ink)});
  files.push_back({"art/items/empty.png", Png(IconField(), Palette::Play)});
  // These names must match the menu list in screens.toml above; the order of the rows here does
  // not matter, as that list refers to files by path.
  const char* menu[][2] = {{"back", "Hra"},      {"load", "Nahraj"}, {"save", "Ulož"},
                           {"restart", "Znovu"}, {"info", "Info"},   {"quit", "Konec"}};
  for (const auto& m : menu) files.push_back({std::string("art/menu/") + m[0] + ".png", MenuIcon(m[1])});
  files.push_back({"art/cross/centre.png", CrossPiece(-1, true)});
  // Gives an open and a closed picture for each direction. The number d picks both the word in the
  // path and the turn in CrossPiece, so kDirectionWords must run north, east, south, west for the
  // arrows to fit their names.
  for (int d = 0; d < kDirections; ++d)
    for (bool open : {true, false})
      files.push_back({std::string("art/cross/") + kDirectionWords[d] + (open ? "_open" : "_closed") + ".png",
                       CrossPiece(d, open)});
  // The four paths are those listed under [pictures] in kPlacesToml, and each canvas has the 195 x
  // 96 pixels stated there.
  files.push_back({"art/places/square.png", SquarePicture()});
  files.push_back({"art/places/garden.png", GardenPicture()});
  files.push_back({"art/places/cottage.png", CottagePicture()});
  files.push_back({"art/places/forest.png", ForestPicture()});
  files.push_back({"art/logo.png", LogoPicture(kam)});
  files.push_back({"art/sign.png", SignPicture()});
  files.push_back({"art/title.png", TitlePicture(kam)});
  files.push_back({"art/guys.png", GuysPicture()});
  return files;
}

}  // namespace kit
