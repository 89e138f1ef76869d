// The built-in scalable stroked font: Hershey glyphs for the Kamenický codes 32..254,
// scaled to a text size and drawn as line segments. At size s one font unit is s / 12
// pixels; a character cell is 32 units tall (accents over capitals at the top, descenders
// at the bottom, the baseline 25 units down). Codes below 32 and code 255 have no glyph:
// they draw nothing and take no width.
#pragma once

#include <string_view>

namespace graph::font {

// Size s draws s / kUnitsPerSize pixels per font unit: at this size a unit is a pixel, and
// a text's width at size s is its units times s / kUnitsPerSize, rounded half up once.
constexpr int kUnitsPerSize = 12;

// A line segment callback: end points included; the caller clips.
using LineFn = void (*)(void* context, int x1, int y1, int x2, int y2);

int TextWidth(std::string_view kamenicky, int size);  // pixels
int CellHeight(int size);                              // pixels

// Draws the text with the top-left corner of its cell at (x, y). Every pixel drawn lies in
// columns x .. x + TextWidth - 1 and rows y .. y + CellHeight - 1.
void DrawText(std::string_view kamenicky, int x, int y, int size, LineFn line, void* context);

bool HasGlyph(unsigned char code);  // true for every code 32..254

}  // namespace graph::font
