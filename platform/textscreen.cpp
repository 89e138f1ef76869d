// The 80 x 25 colour text screen: window, cursor, colours, scrolling and line input, with
// the behaviour of a DOS program's CRT output (wrap at the window's right edge, scroll at
// its bottom, CR and LF as cursor moves).
#include "platform/textscreen.h"

#include "platform/codepage.h"
#include "platform/host.h"

namespace platform {
namespace {

constexpr uint8_t kBlank = ' ';
constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

TextScreen::TextScreen() { Reset(); }

void TextScreen::Reset() {
  cells_.fill(TextCell{});
  left_ = 1, top_ = 1, right_ = kColumns, bottom_ = kRows;
  cx_ = 1, cy_ = 1;
  fg_ = 7, bg_ = 0;
  ++version_;
}

TextCell& TextScreen::At(int column, int row) {
  return cells_[size_t((row - 1) * kColumns + (column - 1))];
}

const TextCell& TextScreen::Cell(int column, int row) const {
  static const TextCell kOutside{};
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return kOutside;
  return cells_[size_t((row - 1) * kColumns + (column - 1))];
}

void TextScreen::Window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kColumns || bottom > kRows || left > right || top > bottom)
    return;
  left_ = left, top_ = top, right_ = right, bottom_ = bottom;
  cx_ = left_, cy_ = top_;  // a new window homes the cursor, as CRT's Window did
  ++version_;
}

void TextScreen::GotoXY(int x, int y) {
  int column = left_ + x - 1, row = top_ + y - 1;
  if (x < 1 || y < 1 || column > right_ || row > bottom_) return;
  cx_ = column, cy_ = row;
  ++version_;
}

int TextScreen::WhereX() const { return cx_ - left_ + 1; }
int TextScreen::WhereY() const { return cy_ - top_ + 1; }

void TextScreen::TextColor(int colour) { fg_ = colour & 15; }
void TextScreen::TextBackground(int colour) { bg_ = colour & 7; }

uint8_t TextScreen::Attribute() const { return uint8_t(bg_ * 16 + fg_); }

void TextScreen::FillRow(int row, uint8_t attr) {
  for (int column = left_; column <= right_; ++column) At(column, row) = {kBlank, attr};
}

void TextScreen::ClrScr() {
  uint8_t attr = Attribute();
  for (int row = top_; row <= bottom_; ++row) FillRow(row, attr);
  cx_ = left_, cy_ = top_;
  ++version_;
}

void TextScreen::ScrollUp() {
  for (int row = top_; row < bottom_; ++row)
    for (int column = left_; column <= right_; ++column) At(column, row) = At(column, row + 1);
  FillRow(bottom_, Attribute());
}

void TextScreen::NextRow() {
  if (cy_ < bottom_) {
    ++cy_;
  } else {
    ScrollUp();
  }
}

void TextScreen::Write(uint8_t ch) {
  At(cx_, cy_) = {ch, Attribute()};
  if (++cx_ > right_) {
    // Past the right edge: the next row, scrolling when that was the bottom row, so
    // writing a window's bottom-right cell scrolls the window at once.
    cx_ = left_;
    NextRow();
  }
  ++version_;
}

void TextScreen::Write(std::string_view text) {
  for (char c : text) {
    switch (uint8_t(c)) {
      case 7:  // bell: the speaker beeped, nothing is shown
        break;
      case 8:  // backspace moves left within the row
        if (cx_ > left_) {
          --cx_;
          ++version_;
        }
        break;
      case 10:
        NextRow();
        ++version_;
        break;
      case 13:
        cx_ = left_;
        ++version_;
        break;
      default:
        Write(uint8_t(c));
    }
  }
}

void TextScreen::WriteLn() {
  cx_ = left_;
  NextRow();
  ++version_;
}

void TextScreen::EraseLast(const std::string& line, int& startOffset) {
  int width = right_ - left_ + 1;
  if (cx_ > left_) {
    --cx_;
  } else if (cy_ > top_) {
    cx_ = right_;
    --cy_;
  } else {
    // The character before the cursor has scrolled out of the top of the window (always
    // so in a one-row input field). The rows below hold only erased input, so the top row
    // is simply drawn again with the line's previous row.
    startOffset += width;
    for (int column = left_; column <= right_; ++column) {
      int index = column - left_ - startOffset;  // the line's character in this cell
      if (index >= 0 && size_t(index) < line.size())
        At(column, cy_) = {uint8_t(line[size_t(index)]), Attribute()};
    }
    cx_ = right_;
  }
  At(cx_, cy_) = {kBlank, Attribute()};
  ++version_;
}

std::string TextScreen::ReadLine(Host& host, int maxLength) {
  std::string line;
  const int width = right_ - left_ + 1;
  // Where the line begins, in cells from the window's top-left as now shown (negative once
  // it has scrolled out of the top): Backspace uses it to restore rows that scrolled away.
  int startOffset = (cx_ - left_) + (cy_ - top_) * width;
  for (;;) {
    uint8_t key = host.ReadKey();
    if (key == 0) {
      host.ReadKey();  // the scan code of an extended key; the line has no editing keys
    } else if (key == 13) {
      WriteLn();  // Enter ends the line on the screen too, as DOS echoed CR LF
      return line;
    } else if (key == 8) {
      if (!line.empty()) {
        EraseLast(line, startOffset);
        line.pop_back();
      }
    } else if (key == 27) {
      while (!line.empty()) {
        EraseLast(line, startOffset);
        line.pop_back();
      }
    } else if (key >= 32 && int(line.size()) < maxLength) {
      if (cx_ == right_ && cy_ == bottom_) startOffset -= width;  // this one scrolls
      Write(key);
      line += char(key);
    }
  }
}

std::string TextScreen::DumpText() const {
  std::string out;
  out.reserve(kRows * (kColumns + 1) * 2);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      uint8_t ch = Cell(column, row).ch;
      // Control codes would break the lines of the dump; they show as blanks.
      if (ch < 32) {
        out += ' ';
      } else {
        AppendUtf8(out, KamenickyToUnicode(ch));
      }
    }
    out += '\n';
  }
  return out;
}

std::string TextScreen::DumpAttributes() const {
  std::string out;
  out.reserve(kRows * (kColumns * 2 + 1));
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      uint8_t attr = Cell(column, row).attr;
      out += kHexDigits[attr >> 4];
      out += kHexDigits[attr & 15];
    }
    out += '\n';
  }
  return out;
}

}  // namespace platform
