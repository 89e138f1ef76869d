// The game's colours by what they are for: the play screen, the game menu, the end box,
// the Load/Save and information screens, the title and the ending. Every drawing of the
// engine takes its colours from here; the values are the graphics library's 16 drawing
// colours, under their standard names (the game reprograms some registers: the screen's
// blue fades in from black, and light red and magenta show its own tones).
#pragma once

#include "common/graph.h"

namespace colours {

using graph::Colour;

// ---- the play screen ----
constexpr Colour kBackground = graph::kBlue;      // the screen's fill, and the inside of its boxes
constexpr Colour kFrameLine = graph::kLightBlue;  // the outline of the boxes around the board
// The stars of the background: a plus mark with a brighter centre pixel.
constexpr Colour kBrightStarLine = graph::kLightBlue, kBrightStarCentre = graph::kWhite;
constexpr Colour kDimStarLine = graph::kCyan, kDimStarCentre = graph::kLightCyan;

// A board cell: a raised cell has a dark outline, a grey face and a light bevel on its top
// and left; a pressed one swaps the bevel's two colours. An empty slot is the background
// with the same outline.
constexpr Colour kCellOutline = graph::kBlack;
constexpr Colour kCellFace = graph::kDarkGrey;
constexpr Colour kBevelLight = graph::kLightGrey, kBevelDark = graph::kBlack;

// The corner cursor: a flash is on then off; a pulse brightens and fades back.
constexpr Colour kCursorOn = graph::kWhite, kCursorOff = graph::kBlack;
constexpr Colour kCursorPulse[] = {graph::kBlack,     graph::kDarkGrey, graph::kLightGrey, graph::kWhite,
                                   graph::kLightGrey, graph::kDarkGrey, graph::kBlack};

// The texts of the boxes below the board.
constexpr Colour kTextShadow = graph::kBlack;       // one pixel right and down of a text
constexpr Colour kCommandLine = graph::kYellow;     // the command being put together
constexpr Colour kMessageText = graph::kLightCyan;  // the answer to a command
constexpr Colour kPlaceName = graph::kLightBlue;
constexpr Colour kCompassText = graph::kLightBlue;  // the letters and the neighbours' names

// The minimap: a visited place is a black square, walled on its closed sides, and the
// hero's place bears a plus mark.
constexpr Colour kMinimapFloor = graph::kBlack;
constexpr Colour kMinimapWall = graph::kLightBlue;
constexpr Colour kHeroMarkLine = graph::kLightBlue, kHeroMarkCentre = graph::kLightCyan;

// ---- the game menu ----
constexpr Colour kMenuLabel = graph::kLightBlue;  // the chosen item's name, on kBackground

// ---- the end box ----
constexpr Colour kEndBoxLine = graph::kRed, kEndBoxFill = graph::kBlack;
constexpr Colour kEndBoxText = graph::kRed, kEndBoxShadow = graph::kBlue;

// ---- the Load/Save screen ----
constexpr Colour kStoryPanelHatch = graph::kBlue;  // hatched on black
constexpr Colour kStoryTitle = graph::kLightCyan;  // "LOAD" or "SAVE"
// A row's label is engraved: a dark edge above left, a light one below right, the face.
constexpr Colour kRowLabelDark = graph::kBlack, kRowLabelLight = graph::kLightGrey, kRowLabelFace = graph::kDarkGrey;
constexpr Colour kNameBoxFill = graph::kBlack;
constexpr Colour kSlotNameBox = graph::kCyan;         // a story slot's name box and its name
constexpr Colour kExitNameBox = graph::kYellow;       // the exit row's
constexpr Colour kEditedNameBox = graph::kLightCyan;  // the name being typed in Save mode

// ---- the information screen ----
constexpr Colour kInfoPanelFill = graph::kBlack;
constexpr Colour kInfoPanelEdge = graph::kDarkGrey;   // the growing panel's outline, the frame's edges
constexpr Colour kInfoPanelBand = graph::kLightGrey;  // the frame between its edges
constexpr Colour kInfoTitle = graph::kYellow;         // the game's name
constexpr Colour kInfoHeading = graph::kLightRed;     // its subtitle and the system's name
constexpr Colour kInfoCredits = graph::kRed;          // the notice, the credits, the versions
constexpr Colour kInfoFreeMemory = graph::kLightMagenta;

// ---- the title sequence ----
constexpr Colour kTitleClear = graph::kBlack;  // the screen between the sign and the title
// The caption is written in every colour from kBlue on; the last one, white, stays.
constexpr Colour kCaptionFirst = graph::kBlue, kCaptionLast = graph::kWhite;

// ---- the ending ----
constexpr Colour kEndingText = graph::kLightBlue;  // the closing text and the pages
constexpr Colour kEndingClear = graph::kBlack;     // the screen under "guys.img", the scratches
// Each line pair fades in through the drawing colours from kBlue on, under the ending's
// own palette: the first line to light green, the second to white.
constexpr Colour kLineFadeFirst = graph::kBlue;
constexpr Colour kFirstLineLast = graph::kLightGreen, kSecondLineLast = graph::kWhite;
constexpr Colour kInvitation = graph::kWhite;

// ---- the registers the game programs (6-bit intensities) ----
// The text screen's text is light grey: the banner fades out with its register, and the
// farewells flash at full intensity and fade; kConsoleGrey gives it back.
constexpr Colour kConsoleText = graph::kLightGrey;
constexpr uint8_t kConsoleGrey = 40;
// The play screen's background is black until, on the first pass, it fades in to this blue.
constexpr uint8_t kBackgroundBlue = 30;

}  // namespace colours
