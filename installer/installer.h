// The installer: its one dialogue (drive, space check, directory, copying the game's 45
// files) and the text-screen helpers it draws with (cleared screen, block logo, framed
// boxes, prompt boxes with an input field).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "installer/distribution.h"

namespace installer {

constexpr int32_t kRequiredKb = 740;      // the game's need on the target drive
constexpr uint32_t kBlockSize = 2048;     // bytes copied per read and write

// The installer's state, all of it, zero at the start of a run.
struct InstallerState {
  char DriveLetter = 0;           // the typed drive letter, upper case; valid as A..Z
  uint8_t DriveNumber = 0;        // A = 1, B = 2, ...: the disk-space service's numbering
  char Answer = 0;                // the typed yes/no answer, upper case
  bool Valid = false;             // ends the two input loops
  int64_t Capacity = 0;           // the drive's size in KB, as the report shows it
  int64_t FreeSpace = 0;          // its free space in KB, as the report shows it
  int64_t Remainder = 0;          // the true free space minus kRequiredKb
  std::string Directory;          // the directory name as typed, empty until typed
  std::string PromptText;         // the directory prompt, built when it is asked
  std::array<uint8_t, 8> SpinnerTable{};  // the spinner's characters, in turn
  int16_t SpinnerPosition = 0;    // 1..8; carried from one file to the next
  bool Installed = false;         // every file was copied
};
extern InstallerState Installer;

// ---- the dialogue ----

// The whole run, from the logo to the end; returns normally for exit code 0.
void RunInstaller();
// The target directory: drive letter, ":\" and the typed directory.
std::string TargetDirectory();
// Copies one file of the list from the current directory into the target directory.
void InstallFile(std::string_view name);
// The spinner's next character at column 53, row 1 of the current window.
void DrawSpinner();

// ---- the screen helpers (screen coordinates from 1) ----

// Whole-screen window, light grey on black, cleared.
void ResetScreen();
// The block logo in the window (18, 5, 63, 23); the window stays there, brown text.
void ShowBlockLogo();
// A filled box with a double frame; afterwards the window is its cleared interior in
// the text colour on the box's background.
void DrawBox(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t background,
             uint8_t frame, uint8_t text);
// A three-row box with the prompt on its middle row; afterwards the window is the input
// field after the prompt, black on light grey, ready for a line to be read into it.
void PromptBox(uint8_t left, uint8_t top, uint8_t width, uint8_t background, uint8_t frame,
               uint8_t text, std::string_view prompt);

}  // namespace installer
