// The text screen in a terminal: each changed cell as a cursor move (when the terminal's
// cursor is not already there), a colour change (when the colours differ from the cell
// before) and the cell's character in UTF-8.
#include "platform/terminal/terminal_draw.h"

#include "platform/codepage.h"

namespace platform::terminal {
namespace {

// The terminal's standard colours are numbered red-first, the PC's blue-first.
constexpr uint8_t kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

void MoveTo(std::string& out, int column, int row) {
  out += "\x1b[";
  AppendNumber(out, row);
  out += ';';
  AppendNumber(out, column);
  out += 'H';
}

void AppendRgb(std::string& out, const std::array<uint8_t, 3>& rgb) {
  for (int i = 0; i < 3; ++i) {
    out += ';';
    AppendNumber(out, rgb[size_t(i)]);
  }
}

void AppendColours(std::string& out, uint8_t attr, const TerminalColours& colours) {
  int fg = attr & 15, bg = (attr >> 4) & 7;  // the blink bit is not shown
  out += "\x1b[";
  if (colours.trueColour) {
    out += "38;2";
    AppendRgb(out, colours.rgb[size_t(fg)]);
    out += ";48;2";
    AppendRgb(out, colours.rgb[size_t(bg)]);
  } else {
    AppendNumber(out, fg < 8 ? 30 + kAnsiOfPc[fg] : 90 + kAnsiOfPc[fg - 8]);
    out += ';';
    AppendNumber(out, 40 + kAnsiOfPc[bg]);
  }
  out += 'm';
}

void AppendGlyph(std::string& out, uint8_t ch) {
  // Control codes must not reach the terminal; they, DEL and the no-break space show as
  // blanks.
  if (ch < 32 || ch == 127 || ch == 255) {
    out += ' ';
  } else {
    AppendUtf8(out, KamenickyToUnicode(ch));
  }
}

}  // namespace

TerminalColours ColoursOf(const std::array<Rgb6, 256>& dac, bool trueColour) {
  TerminalColours colours;
  colours.trueColour = trueColour;
  if (!trueColour) return colours;
  for (size_t c = 0; c < 16; ++c) {
    const Rgb6& v = dac[kColourRegisters[c]];
    colours.rgb[c] = {Expand6(v.r), Expand6(v.g), Expand6(v.b)};
  }
  return colours;
}

void DrawChanges(const TextScreen& screen, const TerminalColours& colours, ShownScreen& shown,
                 std::string& out) {
  const bool all = !shown.valid || shown.colours != colours;
  std::string cells;
  if (all) cells += "\x1b[0m\x1b[2J";
  int termColumn = -1, termRow = -1;  // where the terminal's cursor stands, -1 unknown
  int attr = -1;                      // the colours last sent
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const TextCell& cell = screen.Cell(column, row);
      TextCell& seen = shown.cells[size_t((row - 1) * TextScreen::kColumns + (column - 1))];
      if (!all && cell.ch == seen.ch && cell.attr == seen.attr) continue;
      if (termRow != row || termColumn != column) MoveTo(cells, column, row);
      if (cell.attr != attr) AppendColours(cells, cell.attr, colours);
      AppendGlyph(cells, cell.ch);
      attr = cell.attr;
      termRow = row;
      // Line wrap is off: after the last column the cursor stays where it is.
      termColumn = column < TextScreen::kColumns ? column + 1 : -1;
      seen = cell;
    }
  }
  const bool cursorMoved =
      screen.CursorColumn() != shown.cursorColumn || screen.CursorRow() != shown.cursorRow;
  shown.valid = true;
  shown.colours = colours;
  shown.cursorColumn = screen.CursorColumn();
  shown.cursorRow = screen.CursorRow();
  if (!all && cells.empty() && !cursorMoved) return;
  // The cursor is hidden while cells are drawn, so it does not flicker across the screen.
  if (!cells.empty()) out += "\x1b[?25l";
  out += cells;
  MoveTo(out, screen.CursorColumn(), screen.CursorRow());
  if (!cells.empty()) out += "\x1b[?25h";
}

}  // namespace platform::terminal
