// The title sequence, the ending sequence and the information screen.
#pragma once

namespace screens {

void ShowTitleSequence();  // opens the graphics mode itself
void ShowEnding();         // plays the ending; ends the program
void ShowInfoScreen();     // returns to the game menu

}  // namespace screens
