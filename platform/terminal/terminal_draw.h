// Drawing the 80 x 25 text screen in a terminal: the escape sequences that bring what the
// terminal shows up to date, sending only the cells that changed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/host.h"
#include "platform/textscreen.h"

namespace platform::terminal {

// The colours the terminal is told to use for the 16 text colours: 24-bit values (the
// colour registers behind the text colours), or the terminal's own 16 standard colours.
struct TerminalColours {
  bool trueColour = false;
  std::array<std::array<uint8_t, 3>, 16> rgb{};  // used when trueColour
  bool operator==(const TerminalColours&) const = default;
};
TerminalColours ColoursOf(const std::array<Rgb6, 256>& dac, bool trueColour);

// What the terminal shows, so that the next redraw sends only what changed.
struct ShownScreen {
  bool valid = false;  // false: unknown (at the start, after a resize): clear, draw all
  std::array<TextCell, TextScreen::kColumns * TextScreen::kRows> cells{};
  TerminalColours colours;
  int cursorColumn = 0, cursorRow = 0;  // where the text cursor was put
};

// Appends to out what makes the terminal show screen (its cells at the terminal's top
// left, then the cursor at the text cursor), and records it in shown. Appends nothing
// when nothing changed.
void DrawChanges(const TextScreen& screen, const TerminalColours& colours, ShownScreen& shown,
                 std::string& out);

}  // namespace platform::terminal
