// The graphics library's drawing on the host's framebuffer. Everything works on rows
// and spans: bars fill whole rows at a time, images decode eight pixels at once.
#include "common/graph.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/font.h"
#include "common/packed_image.h"
#include "platform/host.h"

namespace graph {

// The one set of drawing settings, shared by all callers: the setters write it and the drawing
// functions read it at each call. A colour or style therefore stays in force until someone changes
// it or initgraph resets it.
GraphState Graph;

namespace {

constexpr int kWidth = platform::kScreenWidth;
constexpr int kHeight = platform::kScreenHeight;
// A colour number keeps its low four bits: 16 drawing colours.
constexpr int kColourBits = 15;

// The 8 x 8 fill patterns, one byte a row, the leftmost pixel in the top bit; anchored to
// the screen so that neighbouring bars continue the same hatch.
constexpr std::array<uint8_t, 8> kPatterns[] = {
    {0, 0, 0, 0, 0, 0, 0, 0},                                   // empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},           // solid
    {0xFF, 0xFF, 0, 0, 0, 0, 0, 0},                             // lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},           // thin slash
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},           // slash
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},           // back-slash
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},           // thin back-slash
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},           // hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},           // cross hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},           // interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},           // wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},           // close dots
};
// Bounds the pattern numbers setfillstyle accepts, which is what lets bar index the table without
// a check; a new pattern only needs a row above.
constexpr int kPatternCount = int(std::size(kPatterns));

// One byte a pixel, row after row, kWidth bytes each. Code that writes through this pointer must
// also call Touched, with the changed rows or for the whole screen, to tell the host that the
// picture changed.
uint8_t* FrameBuffer() { return platform::TheHost().Pixels(); }
void Touched() { platform::TheHost().MarkDirty(); }
void Touched(int y1, int y2) { platform::TheHost().MarkDirtyRows(y1, y2); }

inline void Plot(uint8_t* screen, int x, int y, uint8_t colour) {
  // A negative coordinate turns into a huge unsigned number, so one comparison for each axis
  // rejects both sides of the screen.
  if (unsigned(x) < unsigned(kWidth) && unsigned(y) < unsigned(kHeight)) screen[y * kWidth + x] = colour;
}

void HorizontalSpan(uint8_t* screen, int x1, int x2, int y, uint8_t colour) {
  if (unsigned(y) >= unsigned(kHeight)) return;
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::max(x1, 0);
  x2 = std::min(x2, kWidth - 1);
  // A span wholly off one side ends up reversed by the clipping: 650..700 becomes 650..639 and
  // draws nothing. The test also keeps the memset length from wrapping round.
  if (x1 <= x2) std::memset(screen + y * kWidth + x1, colour, size_t(x2 - x1 + 1));
}

void VerticalSpan(uint8_t* screen, int x, int y1, int y2, uint8_t colour) {
  if (unsigned(x) >= unsigned(kWidth)) return;
  if (y1 > y2) std::swap(y1, y2);
  y1 = std::max(y1, 0);
  y2 = std::min(y2, kHeight - 1);
  for (int y = y1; y <= y2; ++y) screen[y * kWidth + x] = colour;
}

void DrawLine(uint8_t* screen, int x1, int y1, int x2, int y2, uint8_t colour) {
  if (y1 == y2) return HorizontalSpan(screen, x1, x2, y1, colour);
  if (x1 == x2) return VerticalSpan(screen, x1, y1, y2, colour);
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  // Bresenham's line with one error term for both axes, end points included. From (0,0) to (3,1),
  // dx is 3, dy is -1 and err starts at 2; the pixels are (0,0), (1,0), (2,1) and (3,1). Points
  // off the screen are still stepped through and dropped by Plot, so clipping does not alter the
  // slope.
  int err = dx + dy;
  for (;;) {
    Plot(screen, x1, y1, colour);
    if (x1 == x2 && y1 == y2) return;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

// The callback handed to font::DrawText. The context is the framebuffer pointer, fetched once for
// the text, while the colour comes from the shared settings at each stroke.
void FontLine(void* context, int x1, int y1, int x2, int y2) {
  DrawLine(static_cast<uint8_t*>(context), x1, y1, x2, y2, uint8_t(Graph.colour));
}

// For every byte value, eight bytes holding its bits, the top bit in the first byte.
struct PlaneTable {
  // Entry 0x81 has ones in its first and last bytes, 0x0100000000000001 as a number. Each byte is
  // 0 or 1, which leaves room to shift it into a plane's place.
  std::array<uint64_t, 256> spread;
  PlaneTable() {
    for (int v = 0; v < 256; ++v) {
      uint64_t out = 0;
      for (int bit = 0; bit < 8; ++bit)
        if (v & (0x80 >> bit)) out |= uint64_t(1) << (bit * 8);
      spread[v] = out;
    }
  }
};
const PlaneTable kPlanes;
static_assert(std::endian::native == std::endian::little, "images decode eight pixels as one word");

}  // namespace

// ---- set-up ----

int registerdriver() { return 0; }
int registerfont() { return 0; }

// The driver and mode passed in are overwritten, not read, and the path is ignored. All settings
// return to their defaults here, so colours and styles must be set after this call.
void initgraph(int& driver, int& mode, const char*) {
  driver = 9;  // VGA
  mode = 2;    // 640 x 480, 16 colours
  platform::TheHost().SetGraphicsMode(true);
  Graph = GraphState{};
  Graph.open = true;
}

void closegraph() {
  platform::TheHost().SetGraphicsMode(false);
  Graph.open = false;
}

int graphresult() { return 0; }
void setactivepage(int) {}  // the mode has one page, drawn and shown
void setvisualpage(int) {}

void setbkcolor(int colour) {
  // Colour 0 shows the standard colour given.
  auto& host = platform::TheHost();
  const auto& value = platform::DefaultDac()[platform::kColourRegisters[colour & kColourBits]];
  host.SetDacRegister(platform::kColourRegisters[0], value.r, value.g, value.b);
}

// ---- settings ----

void setcolor(int colour) { Graph.colour = colour & kColourBits; }
int getcolor() { return Graph.colour; }
void setlinestyle(int, unsigned, int) {}  // always solid and one pixel wide

void setfillstyle(int pattern, int colour) {
  Graph.fillPattern = (pattern >= 0 && pattern < kPatternCount) ? pattern : kSolidFill;
  Graph.fillColour = colour & kColourBits;
}

// ---- drawing ----

void putpixel(int x, int y, int colour) {
  Plot(FrameBuffer(), x, y, uint8_t(colour & kColourBits));
  Touched(y, y);
}

int getpixel(int x, int y) {
  // Pixels off the screen read as 0, so getimage can take an area that hangs over an edge.
  if (unsigned(x) >= unsigned(kWidth) || unsigned(y) >= unsigned(kHeight)) return 0;
  return FrameBuffer()[y * kWidth + x];
}

void line(int x1, int y1, int x2, int y2) {
  DrawLine(FrameBuffer(), x1, y1, x2, y2, uint8_t(Graph.colour));
  Touched(y1, y2);
}

void rectangle(int x1, int y1, int x2, int y2) {
  uint8_t* screen = FrameBuffer();
  uint8_t colour = uint8_t(Graph.colour);
  HorizontalSpan(screen, x1, x2, y1, colour);
  HorizontalSpan(screen, x1, x2, y2, colour);
  VerticalSpan(screen, x1, y1, y2, colour);
  VerticalSpan(screen, x2, y1, y2, colour);
  Touched(y1, y2);
}

void bar(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kWidth - 1);
  y2 = std::min(y2, kHeight - 1);
  // Nothing is left after clipping when the bar lies wholly off the screen; returning here also
  // keeps the span length below positive.
  if (x1 > x2 || y1 > y2) return;
  uint8_t* screen = FrameBuffer();
  const size_t span = size_t(x2 - x1 + 1);
  const auto& pattern = kPatterns[Graph.fillPattern];
  const uint8_t fill = uint8_t(Graph.fillColour);
  if (Graph.fillPattern == kSolidFill || Graph.fillPattern == kEmptyFill) {
    // An empty fill still paints: it clears the area to colour 0 and ignores the fill colour.
    const uint8_t colour = Graph.fillPattern == kSolidFill ? fill : 0;
    if (span == size_t(kWidth)) {
      std::memset(screen + y1 * kWidth, colour, span * size_t(y2 - y1 + 1));  // whole rows at once
    } else {
      for (int y = y1; y <= y2; ++y) std::memset(screen + y * kWidth + x1, colour, span);
    }
    Touched(y1, y2);
    return;
  }
  // A hatch: each of the pattern's eight rows spelled out once along the screen's width,
  // then copied into the bar's rows.
  uint8_t lines[8][kWidth];
  // Rows are built only when first needed, so a bar three rows high spells out three. They start
  // at screen column 0 and are copied from offset x1, which keeps the hatch in step between bars:
  // a bar starting at column 10 begins with the pattern's third bit.
  bool built[8] = {};
  for (int y = y1; y <= y2; ++y) {
    const int p = y & 7;
    if (!built[p]) {
      // Clear pattern bits become colour 0, so a hatch covers what was under it.
      for (int x = 0; x < kWidth; ++x) lines[p][x] = (pattern[p] & (0x80 >> (x & 7))) ? fill : 0;
      built[p] = true;
    }
    std::memcpy(screen + y * kWidth + x1, lines[p] + x1, span);
  }
  Touched(y1, y2);
}

void bar3d(int x1, int y1, int x2, int y2, int depth, int top) {
  bar(x1, y1, x2, y2);
  // The outline follows the bar because both cover the same edge pixels; it uses the drawing
  // colour, the bar the fill colour.
  rectangle(x1, y1, x2, y2);
  if (depth > 0) {
    // The side and, with top set, the top face of the box, drawn up and to the right.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // The slanted edges rise three quarters of the depth: a depth of 8 moves 8 columns right and 6
    // rows up.
    int dy = depth * 3 / 4;
    line(x2, y2, x2 + depth, y2 - dy);
    line(x2 + depth, y2 - dy, x2 + depth, y1 - dy);
    if (top) {
      line(x1, y1, x1 + depth, y1 - dy);
      line(x1 + depth, y1 - dy, x2 + depth, y1 - dy);
      line(x2, y1, x2 + depth, y1 - dy);
    }
  }
}

void cleardevice() {
  std::memset(FrameBuffer(), 0, size_t(kWidth) * kHeight);
  Touched();
}

// ---- text ----

void settextstyle(int font, int, int size) {
  Graph.textFont = font;
  // A size below 1 is raised to 1, since the font code draws nothing and measures 0 for such
  // sizes.
  Graph.textSize = std::max(size, 1);
}

void settextjustify(int horiz, int vert) {
  Graph.horizJustify = horiz;
  Graph.vertJustify = vert;
}

int textwidth(std::string_view text) { return font::TextWidth(text, Graph.textSize); }
int textheight(std::string_view) { return font::CellHeight(Graph.textSize); }

void outtextxy(int x, int y, std::string_view text) {
  if (text.empty()) return;
  const int size = Graph.textSize;
  if (Graph.horizJustify == kCenterText) x -= font::TextWidth(text, size) / 2;
  else if (Graph.horizJustify == kRightText) x -= font::TextWidth(text, size);
  // The position is moved to the cell's top-left corner, which DrawText expects. At size 6 the
  // cell is 16 rows, so centred text at y = 380 covers rows 372 to 387, the range marked below.
  if (Graph.vertJustify == kCenterText || Graph.vertJustify == 1) y -= font::CellHeight(size) / 2;
  else if (Graph.vertJustify == kBottomText) y -= font::CellHeight(size);
  font::DrawText(text, x, y, size, FontLine, FrameBuffer());
  Touched(y, y + font::CellHeight(size) - 1);
}

// ---- packed images ----

unsigned imagesize(int x1, int y1, int x2, int y2) {
  return unsigned(PackedImageBytes(std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1));
}

// The caller's buffer must hold at least imagesize bytes for the same corners; no length is passed
// to check it. The corners may come in either order.
void getimage(int x1, int y1, int x2, int y2, void* image) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int width = x2 - x1 + 1, height = y2 - y1 + 1;
  uint8_t* out = static_cast<uint8_t*>(image);
  WritePackedImageSize(out, width, height);
  const size_t rowBytes = PackedRowBytes(width);
  for (int y = y1; y <= y2; ++y) {
    for (int plane = 3; plane >= 0; --plane) {
      uint8_t* p = PlaneRow(out, width, y - y1, plane);
      for (size_t b = 0; b < rowBytes; ++b) {
        uint8_t bits = 0;
        for (int i = 0; i < 8; ++i) {
          const int x = x1 + int(b) * 8 + i;
          // Stopping at x2 leaves the spare bits of a row's last byte zero. With a width of 41,
          // the sixth byte carries one pixel and seven zero bits.
          if (x <= x2 && (getpixel(x, y) >> plane) & 1) bits |= PixelBit(i);
        }
        p[b] = bits;
      }
    }
  }
  uint8_t* end = out + PackedImageBytes(width, height) - kPackedTrailerBytes;
  end[0] = end[1] = 0;  // the two bytes that round the size up
}

// Passing SIZE_MAX lifts the buffer limit, so this form needs a complete image behind the pointer.
void putimage(int x, int y, const void* image, int mode) { putimage(x, y, image, mode, SIZE_MAX); }

void putimage(int x, int y, const void* image, int mode, size_t imageBytes) {
  if (imageBytes < kPackedHeaderBytes) return;
  const uint8_t* in = static_cast<const uint8_t*>(image);
  const auto [width, height] = PackedImageSize(in);
  // Drawn down to the bottom row; not drawn at all when it would pass the right edge or
  // starts left of or above the screen.
  if (x < 0 || y < 0 || x + width > kWidth || y >= kHeight) return;
  // No more rows than the buffer holds.
  const int rows = std::min(height, std::min(kHeight - y, SafeImageRows(in, imageBytes)));
  if (rows == 0) return;
  const int fullGroups = width / 8, rest = width % 8;
  uint8_t* screen = FrameBuffer();
  for (int r = 0; r < rows; ++r) {
    uint8_t* dst = screen + (y + r) * kWidth + x;
    const uint8_t* p3 = PlaneRow(in, width, r, 3);
    const uint8_t* p2 = PlaneRow(in, width, r, 2);
    const uint8_t* p1 = PlaneRow(in, width, r, 1);
    const uint8_t* p0 = PlaneRow(in, width, r, 0);
    for (int g = 0; g <= fullGroups; ++g) {
      int count = g < fullGroups ? 8 : rest;
      if (count == 0) break;
      uint64_t pixels = (kPlanes.spread[p3[g]] << 3) | (kPlanes.spread[p2[g]] << 2) |
                        (kPlanes.spread[p1[g]] << 1) | kPlanes.spread[p0[g]];
      uint8_t* d = dst + g * 8;
      if (mode == kCopyPut && count == 8) {
        std::memcpy(d, &pixels, 8);
        continue;
      }
      uint8_t bytes[8];
      std::memcpy(bytes, &pixels, 8);
      for (int i = 0; i < count; ++i) {
        switch (mode) {
          case kXorPut: d[i] ^= bytes[i]; break;
          case kOrPut: d[i] |= bytes[i]; break;
          case kAndPut: d[i] &= bytes[i]; break;
          case kNotPut: d[i] = uint8_t(~bytes[i] & kColourBits); break;
          default: d[i] = bytes[i]; break;
        }
      }
    }
  }
  Touched(y, y + rows - 1);
}

}  // namespace graph
