// Saved stories: the five story slots, their files and the Load/Save screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/stories/story_file.h"

namespace stories {

// The ten capital letters of the tombstone: "A" stepped up by one at each code flag 1.
std::string TombstoneCode();

// The two screens of the saved stories (numbered as the game menu's items that open them).
enum StoryScreenMode : int { kLoadScreen = 2, kSaveScreen = 3 };

// Runs the Load or Save screen; true when a story was loaded or saved.
bool ShowLoadSaveScreen(StoryScreenMode mode);

// The name of the screen's exit row, set at every new game.
void ResetExitRowName();

// Whether the running story holds progress that no story file keeps: a story is being
// played and its world is not the one it was last saved, loaded or begun with. (The page
// asks before it is left.)
bool StoryUnsaved();
// The world as it is now is the one a story file keeps (a new game's; a save and a load
// note theirs).
void NoteStoryKept();

// ---- inside the saved stories ----

constexpr int kExitRow = 6;

// The slot table and the screen's state. The table is refreshed from the disk at every
// opening of the screen; the cursor row lives on between visits.
struct StoriesState {
  bool DirectoryPresent = false;           // "stories.dir" is in the current directory
  std::array<bool, 7> SlotPresent{};       // [1..6] its story file exists; 6 has no effect
  std::array<std::string, 7> SlotNames{};  // [1..6] the names shown, 40 at most; 6 is "EXIT!"
  uint8_t CursorRow = 0;                   // 1..6; 0 until the first visit
  StoryScreenMode Mode = kLoadScreen;      // the open screen's mode
  bool Done = false;                       // this visit loaded or saved a story
  uint8_t KeyCode = 0;                     // the last key code the screen read
  StoryBytes Kept{};                       // the world as last saved, loaded or begun
};
extern StoriesState Stories;

// The name editor of the Save screen: a code from 22 to 122 is a character (others are
// not taken), and a name takes 21 at most.
constexpr uint8_t kFirstNameCode = 22, kLastNameCode = 122;
constexpr size_t kTypedNameLength = 21;

// The name a present slot shows when it has none: "<bezejmenný>".
inline constexpr const char* kUnnamedSlot = "<bezejmenn\x98>";

// Which of "stories.dir" and story.001 .. story.006 exist.
void ProbeStorySlots();
// The slot names and the cursor row from the story directory, or without one the names
// the present slots get; a slot without a story file shows no name.
void NameStorySlots();
// Reads a story file into the running game; a bad check value ends the program.
void ReadStory(std::string_view fileName);
// Writes the running game as a story file.
void WriteStory(std::string_view fileName);
// Writes the cursor row and the names of slots 1..5: under the directory's lock the slot
// table is read again from the disk (another korvex may have saved meanwhile), and in
// Save mode the cursor row's slot keeps the name just given.
void WriteStoryDirectory();
// The end for a story file whose check value does not match: a line, a warble, exit 0.
[[noreturn]] void StoryFileFailure();

// The screen's opening: the slot table, the hatched panel, the title and the six rows.
void OpenLoadSaveScreen(StoryScreenMode mode);
void DrawStoryRow(int row);
// Save mode's editing of the row's name, until Enter.
void EditSlotName(int row);

}  // namespace stories
