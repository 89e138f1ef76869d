// Saved stories: the five story slots, their files and the Load/Save screen.
#pragma once

#include <string>

namespace stories {

// The ten capital letters of the tombstone: "A" stepped up by one at each code flag 1.
std::string TombstoneCode();

// Runs the Load (mode 2) or Save (mode 3) screen; true when a story was loaded or saved.
bool ShowLoadSaveScreen(int mode);

// The name of the screen's exit row, set at every new game.
void ResetExitRowName();

}  // namespace stories
