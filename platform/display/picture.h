// The window's picture in memory: the 640 x 480 graphics screen or the 80 x 25 text
// screen turned into 32-bit ARGB pixels through the colour registers, with the mouse
// pointer drawn on top, and where that picture sits in the window.
#pragma once

#include <array>
#include <cstdint>

#include "platform/host.h"
#include "platform/display/console_font.h"

namespace platform {

// The 16 drawing colours as ARGB through their colour registers.
std::array<uint32_t, 16> ColourLookup(const std::array<Rgb6, 256>& dac);

// The graphics screen (640 x 480 colour indices, only the low 4 bits count) as ARGB rows
// of pitchPixels each.
// Rows first..last only (inclusive); out points at row first.
void ConvertRows(const uint8_t* pixels, const std::array<Rgb6, 256>& dac, uint32_t* out, int pitchPixels,
                 int first, int last);
void ConvertScreen(const uint8_t* pixels, const std::array<Rgb6, 256>& dac, uint32_t* out,
                   int pitchPixels);

// What of the text screen blinks or follows the mouse at this moment.
struct TextLook {
  bool cursorOn = true;                     // the blinking underline cursor is in its visible phase
  int pointerColumn = -1, pointerRow = -1;  // the mouse's inverted cell, from 1; -1: none
};

// The text screen's 80 x 25 cells of 8 x 16 pixels in the middle of the 640 x 480
// picture (40 black lines above and below). Foreground colour c is shown through the
// register of drawing colour c, and so is the background (attr bits 4..6), so a fade of a
// register shows on the text screen too.
constexpr int kTextTop = (kScreenHeight - TextScreen::kRows * 16) / 2;
void PaintTextScreen(const TextScreen& text, const std::array<Rgb6, 256>& dac,
                     const KamenickyFont& font, const TextLook& look, uint32_t* out,
                     int pitchPixels);

// The text cell (from 1) under a picture pixel, or -1s outside the cells.
void TextCellAt(int x, int y, int& column, int& row);

// The mouse pointer: an arrow with a black outline and white inside, its hot spot at the
// tip (the top left corner), drawn over the picture and clipped at its edges.
constexpr int kPointerWidth = 11, kPointerHeight = 19;
void DrawPointer(uint32_t* out, int pitchPixels, int x, int y, int firstRow = 0);  // out: row firstRow

// Where the 640 x 480 picture sits in a window of w x h pixels: the largest whole multiple
// that fits, centred with black borders (a window smaller than the picture shrinks it,
// keeping 4:3).
struct PictureFit {
  int x = 0, y = 0, w = kScreenWidth, h = kScreenHeight;
  bool operator==(const PictureFit&) const = default;
};
PictureFit FitPicture(int windowWidth, int windowHeight);

// The window rows [top, bottom] that show picture rows first..last under fit (relative to
// fit.y); empty (top > bottom) when a shrunk picture leaves them all out. The same for
// columns (relative to fit.x).
void WindowRowsOf(const PictureFit& fit, int first, int last, int& top, int& bottom);
void WindowColumnsOf(const PictureFit& fit, int first, int last, int& left, int& right);

// Scales picture rows first..last (640 ARGB pixels a row) into a window framebuffer of
// pitchPixels a row, to where fit puts them: whole multiples by repeating each pixel, a
// shrunk picture by taking the nearest one. Writes the window rows WindowRowsOf gives.
void ScaleRows(const uint32_t* picture, const PictureFit& fit, int first, int last, uint32_t* window,
               int pitchPixels);

// A window position as a picture pixel, clamped to 0..639, 0..479; inside tells whether it
// lies on the picture at all.
void WindowToPicture(const PictureFit& fit, double wx, double wy, int& x, int& y, bool& inside);

}  // namespace platform
