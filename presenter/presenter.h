// tellar2, the text presenter: shows a text file page by page in stroked letters below a
// fixed header bar, each page fading in from black and out again after a key.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dosfile.h"

namespace presenter {

// ---- console texts and fixed numbers ----

constexpr std::string_view kTitle = "Tellaro 2.00";
constexpr std::string_view kCredit = " (c) 1994 Morvane";  // the banner's second line
constexpr int kDefaultFontSize = 4;
constexpr int kPageLines = 110;  // the page limit is this divided by the font size
// Sizes we accept; anything else is refused before graphics mode. 0 would divide by zero,
// and from 37 on a page could hold one line only.
constexpr int kSmallestFontSize = 1, kLargestFontSize = 36;

// Line codes that mean something when they make up a whole line.
constexpr uint8_t kPageEndCode = 200;
constexpr uint8_t kColourCode = 201;

// Where the text goes: lines are centred on this column, and slot k's top is at
// kSlotStep x k x size + kSlotOffset.
constexpr int kTextColumn = 319;
constexpr int kSlotStep = 4, kSlotOffset = 10;
constexpr int kPageTop = 16;  // the header bar takes rows 0..15

// Palette indices (drawing colour index + 1) that the fades and the page palette program.
constexpr uint8_t kBackgroundIndex = 1;                 // drawing colour 2, the page
constexpr uint8_t kFirstTextIndex = 2, kLastTextIndex = 14;  // drawing colours 3..15
constexpr uint8_t kBackgroundBlue = 20;                 // the page's (0, 0, 20)

struct PaletteEntry {
  uint8_t Red, Green, Blue;  // 0..63
};
constexpr int kPagePaletteSize = kLastTextIndex - kFirstTextIndex + 1;

// The text colours of every shown page: palette index 2 + i, drawing colour 3 + i.
constexpr std::array<PaletteEntry, kPagePaletteSize> kPagePaletteValues = {{
    {0, 32, 32},   // colour 3
    {42, 0, 0},    // colour 4
    {42, 0, 21},   // colour 5
    {21, 21, 0},   // colour 6
    {42, 42, 42},  // colour 7
    {21, 21, 21},  // colour 8
    {10, 10, 63},  // colour 9
    {10, 63, 10},  // colour 10
    {0, 63, 63},   // colour 11
    {63, 10, 10},  // colour 12
    {63, 5, 42},   // colour 13
    {63, 63, 32},  // colour 14
    {63, 63, 63},  // colour 15
}};

// ---- state ----

// The whole program's state, alive for the run. The current drawing colour is not kept
// here: it is the graphics library's own (graph::setcolor), set to 0 by the header bar and
// changed only by colour lines, so it carries over from page to page.
struct PresenterState {
  int16_t FontSize = kDefaultFontSize;     // settextstyle size of the page lines
  int16_t PageLimit = 0;                   // 110 div font size; a page ends at this slot
  uint16_t SlotCounter = 1;                // the slot the next text line takes, from 1
  std::string LineBuffer;                  // the line just read, at most 255 characters
  uint8_t LineCode = 0;                    // a one-character line's code, else 0
  bool PageEndSeen = false;                // a page-end line ended this page
  bool QuitRequested = false;              // end of file or Escape: no page after this one
  std::array<PaletteEntry, kPagePaletteSize> PagePalette{};  // filled once at start
};
extern PresenterState Presenter;
extern platform::dos::TextFile PresentationFile;  // the file being shown

// ---- start and end (start.cpp) ----
void FillPagePalette();
void PrintBanner();
[[noreturn]] void RefuseArguments(std::string_view reason);  // the reason, the usage block, code 0
// Argument checks; leaves FontSize and PageLimit set.
void CheckArguments(const std::vector<std::string>& args);
void StartGraphics();  // linked driver and font, graphics mode, colours 2..15 black
void DrawHeaderBar();
void FinishPresentation();  // closes the file, leaves graphics mode, the closing lines

// ---- one page (page.cpp) ----
void ClearPage();
void FadeInBackground();
void SetTextColours(uint8_t red, uint8_t green, uint8_t blue);  // drawing colours 3..15
void RevealText();
void ReadPageLine();  // into LineBuffer and LineCode
void DrawPageLines();
void WaitPageKey();
void FadeOutBackground();
void ShowPage();

// The whole program: tellar2's arguments after the host options.
void RunTellaro(const std::vector<std::string>& args);

}  // namespace presenter
