// The title sequence, the ending sequence and the information screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace screens {

// Plays the title pictures with their fades and the caption, then waits for a key. Opens
// the graphics mode itself; returns with it open, or closed when Escape cut a fade short.
void ShowTitleSequence();
// The closing text, the thirteen pages, the line pairs under "guys.img", the scratching
// and the farewell; ends the program with exit code 0 (ProgramEnd).
[[noreturn]] void ShowEnding();
// The panel with the game's title, the credits and the free memory, until a key or a
// left click; the caller draws the menu again.
void ShowInfoScreen();

// The game's sign (the bytes of sign.img, the title's first picture) as a size x size RGB
// icon in the colours the title shows it in at the end of its fade: the square in its
// middle, each icon pixel the average of the picture pixels it covers. Empty when the
// bytes hold no picture.
std::vector<uint8_t> SignIconRgb(const std::string& sign, int size);

}  // namespace screens
