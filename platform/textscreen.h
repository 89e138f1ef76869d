// The 80 x 25 colour text screen: a text window, a cursor, colours, scrolling and the
// line input of a DOS program's CRT services. Cells hold Kamenický codes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class Host;

struct TextCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;  // background * 16 + foreground
};

class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  TextScreen();

  // Everything back to the power-on state: whole-screen window, light grey on black,
  // blank screen, cursor at (1, 1).
  void Reset();

  // The text window in screen coordinates, from (1, 1); a bad rectangle is ignored.
  void Window(int left, int top, int right, int bottom);
  // Cursor inside the window, from (1, 1); a position outside the window is ignored.
  void GotoXY(int x, int y);
  int WhereX() const;  // relative to the window
  int WhereY() const;
  void TextColor(int colour);       // 0..15
  void TextBackground(int colour);  // 0..7
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }

  void ClrScr();                    // blanks in the background colour, cursor to (1, 1)
  void Write(uint8_t ch);           // one character at the cursor; wraps and scrolls
  void Write(std::string_view text);  // Kamenický bytes; CR and LF act as on DOS
  void WriteLn();                   // first column of the next row, scrolling

  // Reads a line with echo at the cursor: Enter ends it (and, as DOS echoed CR LF, puts
  // the cursor on the next row), Backspace deletes the last character, Escape the whole
  // line; at most maxLength characters (126 on DOS). Extended keys are ignored.
  std::string ReadLine(Host& host, int maxLength = 126);

  const TextCell& Cell(int column, int row) const;  // screen coordinates from (1, 1)
  int CursorColumn() const { return cx_; }          // screen coordinates from (1, 1)
  int CursorRow() const { return cy_; }
  uint64_t Version() const { return version_; }     // changes with every change

  // The dumps of the `text` and `attr` script commands: 25 lines of 80 characters in
  // UTF-8 (trailing blanks kept), and 25 lines of 160 hex digits.
  std::string DumpText() const;
  std::string DumpAttributes() const;

 private:
  void ScrollUp();
  void NextRow();  // cursor one row down, scrolling the window at its bottom
  void FillRow(int row, uint8_t attr);  // the window's part of a screen row
  uint8_t Attribute() const;            // the current colours as a cell attribute
  // Backspace's echo: blanks the line's last character and puts the cursor on it.
  void EraseLast(const std::string& line, int& startOffset);
  TextCell& At(int column, int row);

  std::array<TextCell, kColumns * kRows> cells_{};
  int left_ = 1, top_ = 1, right_ = kColumns, bottom_ = kRows;  // window, screen coords
  int cx_ = 1, cy_ = 1;  // cursor, screen coords
  int fg_ = 7, bg_ = 0;
  uint64_t version_ = 0;
};

}  // namespace platform
