// The installer's text-screen helpers: the cleared screen, framed boxes and prompt boxes
// with an input field, drawn through the text window, cursor and colours.
#include "installer/installer.h"

#include "platform/host.h"

namespace installer {
namespace {

// The double-line frame of the PC character set.
constexpr uint8_t kTopLeft = 201, kTopRight = 187, kBottomLeft = 200, kBottomRight = 188;
constexpr uint8_t kHorizontal = 205, kVertical = 186;

constexpr int kLightGrey = 7, kBlack = 0;

platform::TextScreen& TextWindow() { return platform::TheHost().Text(); }

void DrawEdge(int left, int right, int row, uint8_t first, uint8_t last) {
  auto& screen = TextWindow();
  screen.GotoXY(left, row);
  screen.Write(first);
  for (int column = left + 1; column < right; ++column) screen.Write(kHorizontal);
  screen.Write(last);
}

}  // namespace

void ResetScreen() {
  auto& screen = TextWindow();
  screen.Window(1, 1, platform::TextScreen::kColumns, platform::TextScreen::kRows);
  screen.TextBackground(kBlack);
  screen.TextColor(kLightGrey);
  screen.ClrScr();
}

void DrawBox(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t background,
             uint8_t frame, uint8_t text) {
  auto& screen = TextWindow();
  screen.TextBackground(background);
  screen.TextColor(frame);
  screen.Window(left, top, right, bottom);
  screen.ClrScr();
  screen.Window(1, 1, platform::TextScreen::kColumns, platform::TextScreen::kRows);
  DrawEdge(left, right, top, kTopLeft, kTopRight);
  DrawEdge(left, right, bottom, kBottomLeft, kBottomRight);
  for (int row = top + 1; row < bottom; ++row) {
    screen.GotoXY(left, row);
    screen.Write(kVertical);
  }
  for (int row = top + 1; row < bottom; ++row) {
    screen.GotoXY(right, row);
    screen.Write(kVertical);
  }
  // A box with no interior (right = left + 1, or bottom = top + 1) keeps its frame: the
  // window cannot be set to an empty interior, and clearing the whole screen instead
  // would wipe the frame just drawn.
  if (right - left >= 2 && bottom - top >= 2) {
    screen.Window(left + 1, top + 1, right - 1, bottom - 1);
    screen.ClrScr();
  }
  screen.TextColor(text);
}

void PromptBox(uint8_t left, uint8_t top, uint8_t width, uint8_t background, uint8_t frame,
               uint8_t text, std::string_view prompt) {
  prompt = prompt.substr(0, 255);  // a counted string
  DrawBox(left, top, uint8_t(left + width), uint8_t(top + 2), background, frame, text);
  auto& screen = TextWindow();
  screen.Write(prompt);
  // The field: one blank column after the prompt and one before the right frame.
  const int length = int(prompt.size());
  screen.Window(left + length + 2, top + 1, left + width - 2, top + 1);
  screen.TextBackground(kLightGrey);
  screen.ClrScr();
  screen.TextColor(kBlack);
}

}  // namespace installer
