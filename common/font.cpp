// The stroked font: scales the glyph table of font_data.cpp to the text size with integer
// arithmetic and hands each stroke to the caller's line function.
#include "common/font.h"

#include <algorithm>

#include "common/font_data.h"

namespace graph::font {
namespace {

constexpr int kCellTop = -16;      // font units
constexpr int kCellUnits = 32;
static_assert(kCellUnits <= data::kMaxAdvance);

// Pixels of a non-negative number of font units, rounded half up.
constexpr int Scale(int units, int size) {
  return (units * size + kUnitsPerSize / 2) / kUnitsPerSize;
}

int Advance(unsigned char code) {
  return HasGlyph(code) ? data::kGlyphs[code - data::kFirstCode].advance : 0;
}

// Where one glyph goes. scale[u] is the pixels of u font units at the text size, worked
// out once per text: a glyph's x runs 0..advance and its y - kCellTop 0..32, both within
// 0..kMaxAdvance.
struct Frame {
  int left, right;  // columns; right is the next glyph's pen position - 1
  int top, bottom;  // rows of the cell
  LineFn line;
  void* context;
  int scale[data::kMaxAdvance + 1];

  int Column(int x) const { return left + std::min(scale[x], right - left); }
  int Row(int y) const { return top + std::min(scale[y - kCellTop], bottom - top); }
};

// Draws the strokes of one glyph. Consecutive points that land on the same pixel are
// merged, so small sizes send fewer segments; a stroke that shrinks to one pixel still
// draws that pixel.
void DrawGlyph(int index, const Frame& f) {
  const data::Point* p = data::kPoints + data::kGlyphs[index].first;
  const data::Point* const end = data::kPoints + data::kGlyphs[index + 1].first;
  while (p != end) {
    int x = f.Column(p->x), y = f.Row(p->y);
    bool drawn = false;
    for (++p; p != end && p->x != data::kPenUp; ++p) {
      const int nx = f.Column(p->x), ny = f.Row(p->y);
      if (nx == x && ny == y) continue;
      f.line(f.context, x, y, nx, ny);
      x = nx;
      y = ny;
      drawn = true;
    }
    if (!drawn) f.line(f.context, x, y, x, y);
    if (p != end) ++p;  // the pen-up mark
  }
}

}  // namespace

bool HasGlyph(unsigned char code) {
  return code >= data::kFirstCode && code <= data::kLastCode;
}

int CellHeight(int size) { return size > 0 ? Scale(kCellUnits, size) : 0; }

int TextWidth(std::string_view kamenicky, int size) {
  if (size <= 0) return 0;
  int units = 0;
  for (char c : kamenicky) units += Advance(static_cast<unsigned char>(c));
  return Scale(units, size);
}

void DrawText(std::string_view kamenicky, int x, int y, int size, LineFn line, void* context) {
  if (size <= 0) return;
  Frame f{0, 0, y, y + CellHeight(size) - 1, line, context, {}};
  for (int units = 0; units <= data::kMaxAdvance; ++units) f.scale[units] = Scale(units, size);
  int units = 0;  // pen position in font units; pixels are rounded from it, so no drift
  int pen = x;
  for (char c : kamenicky) {
    const auto code = static_cast<unsigned char>(c);
    if (!HasGlyph(code)) continue;
    units += data::kGlyphs[code - data::kFirstCode].advance;
    const int next = x + Scale(units, size);
    if (next > pen) {  // at the smallest sizes a narrow glyph can round to no column
      f.left = pen;
      f.right = next - 1;
      DrawGlyph(code - data::kFirstCode, f);
    }
    pen = next;
  }
}

}  // namespace graph::font
