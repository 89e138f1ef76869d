// The title sequence, the ending sequence and the information screen.
#pragma once

#include <cstddef>
#include <cstdint>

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

}  // namespace screens
