// The installer's block logo: a brown panel with shaded edges, out of which a figure is
// cut in black (a wide dome whose left side ends in a short curl and whose right side
// bends down and to the left into a point).
#include <array>
#include <string_view>

#include "installer/installer.h"
#include "platform/host.h"

namespace installer {
namespace {

constexpr int kLogoLeft = 18, kLogoTop = 5, kLogoRight = 63, kLogoBottom = 23;
constexpr int kBrown = 6;
constexpr int kArtRows = 19;
constexpr int kPanelWidth = 40;  // between the shaded edges

constexpr uint8_t kLightShade = 176, kMediumShade = 177, kDarkShade = 178;
constexpr uint8_t kFullBlock = 219, kUpperHalf = 223, kLowerHalf = 220, kBlank = ' ';

// The panel between the shaded edges, art rows 1 to 19. In the drawing '#' is a full
// block, '^' an upper half block, '_' a lower half block and ' ' a blank: the brown panel
// and, in black, the figure.
constexpr std::array<std::string_view, kArtRows> kPanel = {
    "########################################",  // 1
    "########################################",  // 2
    "############^^^          ^^^############",  // 3
    "########^                      ^########",
    "######^                          ^######",  // 5
    "####^         ___######___         ^####",
    "####        ^###############_       ^###",  // 7: the curl
    "####_        #################_      ###",
    "#######_____###################      ###",
    "#############################^       ###",  // 10
    "############################^       ####",
    "############################       #####",
    "##########################^      _######",
    "#######################^^     __########",
    "####################^^ _____############",  // 15: the point
    "########################################",
    "########################################",
    "########################################",
    "########################################",  // 19
};

constexpr bool PanelIsWellFormed() {
  for (std::string_view row : kPanel) {
    if (row.size() != size_t(kPanelWidth)) return false;
    for (char c : row)
      if (c != '#' && c != '^' && c != '_' && c != ' ') return false;
  }
  return kLogoRight - kLogoLeft + 1 == kPanelWidth + 6 && kLogoBottom - kLogoTop + 1 == kArtRows;
}
static_assert(PanelIsWellFormed(), "every art row fills one row of the logo's window");

uint8_t PanelCharacter(char drawn) {
  switch (drawn) {
    case '#': return kFullBlock;
    case '^': return kUpperHalf;
    case '_': return kLowerHalf;
    default: return kBlank;
  }
}

}  // namespace

void ShowBlockLogo() {
  ResetScreen();
  auto& screen = platform::TheHost().Text();
  screen.Window(kLogoLeft, kLogoTop, kLogoRight, kLogoBottom);
  screen.TextColor(kBrown);
  // The rows are written one after the other without line ends, each filling one row of
  // the window. The last character fills its bottom-right cell and scrolls it up one row:
  // on purpose, as the logo always looked, art row 1 scrolls away and the window's last
  // row stays black.
  for (std::string_view row : kPanel) {
    screen.Write(kLightShade);
    screen.Write(kMediumShade);
    screen.Write(kDarkShade);
    for (char drawn : row) screen.Write(PanelCharacter(drawn));
    screen.Write(kDarkShade);
    screen.Write(kMediumShade);
    screen.Write(kLightShade);
  }
}

}  // namespace installer
