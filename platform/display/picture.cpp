// Turning the host's screens into the window's ARGB picture.
#include "platform/display/picture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

// Turns colour-number pixels or a text screen into 32-bit ARGB and scales that picture into a
// window. ConvertRows or PaintTextScreen fills the picture through the 16 colours of ColourLookup,
// and DrawPointer draws over the result, so it has to come after them. FitPicture gives the
// rectangle from which ScaleRows, the row and column searches and WindowToPicture all work.
// Nothing is kept between calls, and each pitch counts pixels, not bytes.
constexpr uint32_t kBlack = 0xFF000000;

// kBlack supplies the full alpha; the three colour bytes are then put below it.
uint32_t Argb(const Rgb6& c) {
  return kBlack | uint32_t(Expand6(c.r)) << 16 | uint32_t(Expand6(c.g)) << 8 | Expand6(c.b);
}

// Our own arrow: '#' black outline, 'o' white inside, '.' transparent.
constexpr std::array<const char*, kPointerHeight> kArrow = {
    "#..........", "##.........", "#o#........", "#oo#.......", "#ooo#......",
    "#oooo#.....", "#ooooo#....", "#oooooo#...", "#ooooooo#..", "#oooooooo#.",
    "#ooooo#####", "#oo#oo#....", "#o#.#oo#...", "##..#oo#...", ".....#oo#..",
    ".....#oo#..", "......#oo#.", "......#oo#.", ".......##..",
};

}  // namespace

// A colour number takes two steps: kColourRegisters names its DAC entry, and that entry holds the
// colour. A changed DAC therefore shows only once the pixels are converted again.
std::array<uint32_t, 16> ColourLookup(const std::array<Rgb6, 256>& dac) {
  std::array<uint32_t, 16> lut;
  for (int c = 0; c < 16; ++c) lut[c] = Argb(dac[kColourRegisters[c]]);
  return lut;
}

// Both first and last are included, and out begins at row first, not at the top of the screen.
void ConvertRows(const uint8_t* pixels, const std::array<Rgb6, 256>& dac, uint32_t* out, int pitchPixels,
                 int first, int last) {
  // Two pixels at a time through a table of all 256 colour pairs: half the lookups.
  const std::array<uint32_t, 16> lut = ColourLookup(dac);
  std::array<uint64_t, 256> pairs;
  constexpr bool kLittle = std::endian::native == std::endian::little;
  for (int i = 0; i < 256; ++i) {
    // The low four bits of the index are the left pixel, the high four the right one: colours 1
    // and 2 give index 0x21, so a is lut[1] and b is lut[2]. The left pixel must come first in
    // memory, which is the low half on a little-endian machine and the high half otherwise.
    const uint64_t a = lut[i & 15], b = lut[i >> 4];
    pairs[i] = kLittle ? a | b << 32 : b | a << 32;
  }
  for (int y = first; y <= last; ++y) {
    const uint8_t* src = pixels + y * kScreenWidth;
    uint32_t* dst = out + size_t(y - first) * pitchPixels;
    for (int x = 0; x < kScreenWidth; x += 2) {
      const uint64_t two = pairs[(src[x] & 15) | (src[x + 1] & 15) << 4];
      // memcpy, because dst is only sure to be aligned for 32-bit pixels.
      std::memcpy(dst + x, &two, sizeof two);
    }
  }
}

void ConvertScreen(const uint8_t* pixels, const std::array<Rgb6, 256>& dac, uint32_t* out,
                   int pitchPixels) {
  ConvertRows(pixels, dac, out, pitchPixels, 0, kScreenHeight - 1);
}

void PaintTextScreen(const TextScreen& text, const std::array<Rgb6, 256>& dac,
                     const KamenickyFont& font, const TextLook& look, uint32_t* out,
                     int pitchPixels) {
  const std::array<uint32_t, 16> lut = ColourLookup(dac);
  auto blankRows = [&](int from, int to) {
    for (int y = from; y < to; ++y)
      std::fill_n(out + size_t(y) * pitchPixels, kScreenWidth, kBlack);
  };
  blankRows(0, kTextTop);
  blankRows(kTextTop + TextScreen::kRows * 16, kScreenHeight);
  // Cursor positions count from 1; one outside the screen hides the cursor.
  const bool cursorShown = look.cursorOn && text.CursorColumn() >= 1 &&
                           text.CursorColumn() <= TextScreen::kColumns && text.CursorRow() >= 1 &&
                           text.CursorRow() <= TextScreen::kRows;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const TextCell& cell = text.Cell(column, row);
      uint8_t attr = cell.attr;
      // The mouse driver's text pointer: the cell under it in inverted colours.
      if (column == look.pointerColumn && row == look.pointerRow) attr ^= 0x77;
      // Bits 4 to 6 are the background and bits 0 to 3 the foreground; bit 7 has no effect here.
      // Attribute 0x1F gives background 1 and foreground 15; under the pointer it becomes 0x68,
      // background 6 and foreground 8.
      const uint32_t bg = lut[(attr >> 4) & 7];
      const uint32_t fg = lut[attr & 15];
      const Glyph8x16& glyph = font.glyphs[cell.ch];
      const bool cursorHere =
          cursorShown && column == text.CursorColumn() && row == text.CursorRow();
      uint32_t* cellOut = out + size_t(kTextTop + (row - 1) * 16) * pitchPixels + (column - 1) * 8;
      for (int line = 0; line < 16; ++line) {
        // The BIOS's underline cursor covers scan lines 13 and 14 of the cell.
        const uint8_t bits = cursorHere && (line == 13 || line == 14) ? 0xFF : glyph[line];
        uint32_t* dst = cellOut + size_t(line) * pitchPixels;
        for (int bit = 0; bit < 8; ++bit) dst[bit] = bits & (0x80 >> bit) ? fg : bg;
      }
    }
  }
}

// Cells count from 1, so x = 17 lies in column 3. Outside the text both results are -1, which
// matches no cell in PaintTextScreen.
void TextCellAt(int x, int y, int& column, int& row) {
  column = row = -1;
  if (x < 0 || x >= kScreenWidth || y < kTextTop || y >= kTextTop + TextScreen::kRows * 16) return;
  column = x / 8 + 1;
  row = (y - kTextTop) / 16 + 1;
}

// Row 0 of out is picture row firstRow, as in ConvertRows. Rows are cut off only above firstRow
// and below the screen, so out must reach down to the pointer's last visible row.
void DrawPointer(uint32_t* out, int pitchPixels, int x, int y, int firstRow) {
  for (int row = 0; row < kPointerHeight; ++row) {
    const int py = y + row;
    if (py < firstRow || py >= kScreenHeight) continue;
    for (int col = 0; col < kPointerWidth; ++col) {
      const int px = x + col;
      const char c = kArrow[row][col];
      if (px < 0 || px >= kScreenWidth || c == '.') continue;
      out[size_t(py - firstRow) * pitchPixels + px] = c == '#' ? kBlack : 0xFFFFFFFF;
    }
  }
}

// Takes the largest whole multiple that fits. A window too small for even one gets a 4:3 picture
// limited by its tighter side: if 400 x 400 is too small, the picture is 400 x 300 with y = 50.
// Sizes stay at least 1 because the other functions divide by them.
PictureFit FitPicture(int windowWidth, int windowHeight) {
  PictureFit fit;
  const int scale = std::min(windowWidth / kScreenWidth, windowHeight / kScreenHeight);
  if (scale >= 1) {
    fit.w = kScreenWidth * scale;
    fit.h = kScreenHeight * scale;
  } else if (windowWidth * 3 <= windowHeight * 4) {
    fit.w = std::max(windowWidth, 1);
    fit.h = std::max(fit.w * 3 / 4, 1);
  } else {
    fit.h = std::max(windowHeight, 1);
    fit.w = std::max(fit.h * 4 / 3, 1);
  }
  fit.x = (windowWidth - fit.w) / 2;
  fit.y = (windowHeight - fit.h) / 2;
  return fit;
}

namespace {

// The picture pixel a window pixel shows: the one under its centre (nearest), which for
// whole multiples is simply the window pixel divided by the scale.
int SourceRow(const PictureFit& fit, int r) { return int((2LL * r + 1) * kScreenHeight / (2LL * fit.h)); }
// The centre of column c is c + 1/2; doubling both sides keeps this in integers. At scale 2,
// column 3 gives 7 / 4 = 1.
int SourceColumn(const PictureFit& fit, int c) { return int((2LL * c + 1) * kScreenWidth / (2LL * fit.w)); }

}  // namespace

// Starts from a proportional guess and steps until it agrees with SourceRow, so rounding cannot
// lose a row. Results count from fit.y, both included. In a shrunk picture a row may show nowhere,
// and then bottom is top - 1: at half height, row 0 gives 0 and -1.
void WindowRowsOf(const PictureFit& fit, int first, int last, int& top, int& bottom) {
  top = std::clamp(first * fit.h / kScreenHeight, 0, fit.h);
  while (top > 0 && SourceRow(fit, top - 1) >= first) --top;
  while (top < fit.h && SourceRow(fit, top) < first) ++top;
  // At scale 2, row 3 starts with the guess 8, which shows row 4, and steps back to 7.
  bottom = std::clamp((last + 1) * fit.h / kScreenHeight, -1, fit.h - 1);
  while (bottom >= 0 && SourceRow(fit, bottom) > last) --bottom;
  while (bottom + 1 < fit.h && SourceRow(fit, bottom + 1) <= last) ++bottom;
}

void WindowColumnsOf(const PictureFit& fit, int first, int last, int& left, int& right) {
  left = std::clamp(first * fit.w / kScreenWidth, 0, fit.w);
  while (left > 0 && SourceColumn(fit, left - 1) >= first) --left;
  while (left < fit.w && SourceColumn(fit, left) < first) ++left;
  right = std::clamp((last + 1) * fit.w / kScreenWidth, -1, fit.w - 1);
  while (right >= 0 && SourceColumn(fit, right) > last) --right;
  while (right + 1 < fit.w && SourceColumn(fit, right + 1) <= last) ++right;
}

// The source is the whole picture with rows kScreenWidth apart, even when only some rows are
// drawn; window points to the window's top left pixel.
void ScaleRows(const uint32_t* picture, const PictureFit& fit, int first, int last, uint32_t* window,
               int pitchPixels) {
  int top, bottom;
  WindowRowsOf(fit, first, last, top, bottom);
  const int scale = fit.w / kScreenWidth;
  const bool whole = scale >= 1 && fit.w == kScreenWidth * scale && fit.h == kScreenHeight * scale;
  for (int r = top; r <= bottom; ++r) {
    const uint32_t* src = picture + size_t(SourceRow(fit, r)) * kScreenWidth;
    uint32_t* dst = window + size_t(fit.y + r) * pitchPixels + fit.x;
    // At a whole scale top is first * scale, so the first row drawn is never a copy, and the row
    // above a copy was filled in this same call.
    if (whole && r % scale != 0) {
      std::memcpy(dst, dst - pitchPixels, size_t(fit.w) * sizeof(uint32_t));  // the row above again
    } else if (whole && scale == 1) {
      std::memcpy(dst, src, kScreenWidth * sizeof(uint32_t));
    } else if (whole) {
      for (int x = 0; x < kScreenWidth; ++x, dst += scale) std::fill_n(dst, scale, src[x]);
    } else {
      for (int c = 0; c < fit.w; ++c) dst[c] = src[SourceColumn(fit, c)];
    }
  }
}

void WindowToPicture(const PictureFit& fit, double wx, double wy, int& x, int& y, bool& inside) {
  // floor, not a cast: a cast would turn -0.5 into 0 and count a point just left of the picture as
  // inside.
  const double px = std::floor((wx - fit.x) * kScreenWidth / fit.w);
  const double py = std::floor((wy - fit.y) * kScreenHeight / fit.h);
  inside = px >= 0 && px < kScreenWidth && py >= 0 && py < kScreenHeight;
  // Outside the picture, x and y still give the nearest edge pixel; inside alone tells the cases
  // apart.
  x = int(std::clamp(px, 0.0, double(kScreenWidth - 1)));
  y = int(std::clamp(py, 0.0, double(kScreenHeight - 1)));
}

}  // namespace platform
