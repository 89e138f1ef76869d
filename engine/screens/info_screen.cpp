// The information screen: a framed black panel over the menu with the game's title, the
// credits of the game and its engine, the authoring tools and the free memory.
#include <string>
#include <string_view>

#include "common/devices.h"
#include "common/graph.h"
#include "engine/board/board.h"
#include "engine/colours.h"
#include "engine/screens/sequences.h"
#include "platform/host.h"

namespace screens {

namespace {

// One line of the panel with its own text style (font 2, horizontal).
struct InfoLine {
  int x, y;
  int horizJustify;  // the vertical one is always centre
  int size;
  int colour;
  std::string_view text;  // Kamenický
};

using colours::kInfoTitle, colours::kInfoHeading, colours::kInfoCredits;
using graph::kCenterText, graph::kLeftText, graph::kRightText;

// In the order they are drawn. The credits name the makers and the parts of the product by
// their role, never a person.
constexpr InfoLine kInfoLines[] = {
    {320, 75, kCenterText, 9, kInfoTitle, "Torvina"},
    {320, 110, kCenterText, 6, kInfoHeading, "Brok jist\x88 kr\xA0lem!"},
    {320, 265, kCenterText, 6, kInfoHeading, "Morvane Game System"},
    // The notice keeps the 20-pixel rhythm and the style of the small lines below it.
    {320, 140, kCenterText, 4, kInfoCredits,
     "(c) 1994 Morvane, v\xA8"
     "echna pr\xA0va vyhrazena"},
    {315, 160, kRightText, 4, kInfoCredits, "N\xA0m\x88t a sc\x82n\xA0\xA9"},
    {315, 180, kRightText, 4, kInfoCredits, "Obr\xA0zky a grafika"},
    {315, 200, kRightText, 4, kInfoCredits, "Zvukov\x82 efekty"},
    {315, 220, kRightText, 4, kInfoCredits, "Intro"},
    {315, 240, kRightText, 4, kInfoCredits, "Outro"},
    {325, 160, kLeftText, 4, kInfoCredits, "autorsk\x98 t\x98m Morvane"},
    {325, 180, kLeftText, 4, kInfoCredits, "grafici t\x98mu Morvane"},
    {325, 200, kLeftText, 4, kInfoCredits, "zvuka\xA9i t\x98mu Morvane"},
    {325, 220, kLeftText, 4, kInfoCredits, "Morvane, prezent\xA0tor Tellaro 2.00"},
    {325, 240, kLeftText, 4, kInfoCredits,
     "Morvane, j\xA0"
     "dro Korvex"},
    // The engine's version, between the engine line and the tools.
    {320, 290, kCenterText, 4, kInfoCredits,
     "Korvex verze 1.10, j\xA0"
     "dro vB45"},
    {315, 310, kCenterText, 4, kInfoCredits, "Morvane Icon Editor v 1.2  (c) 1994 Morvane"},
    {315, 330, kCenterText, 4, kInfoCredits, "Morvane Picture Packer v 1.0  (c) 1994 Morvane"},
    {315, 350, kCenterText, 4, kInfoCredits, "Morvane Fate Writer v 1.1  (c) 1994 Morvane"},
    {315, 370, kCenterText, 4, kInfoCredits, "Morvane Install Builder v 1.6  (c) 1994 Morvane"},
};

constexpr std::string_view kFreeMemoryLabel = "Voln\xA0 pam\x88t: ";  // "Volná pamět: "
constexpr int kFreeMemoryX = 320, kFreeMemoryY = 400, kFreeMemorySize = 4;

constexpr int kPanelLeft = 100, kPanelTop = 50, kPanelRight = 540, kPanelBottom = 430;
constexpr int kPanelMiddle = 240;
constexpr int kOpeningSteps = 10, kOpeningStepPixels = 19;

void WriteLine(const InfoLine& line) {
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, line.size);
  graph::settextjustify(line.horizJustify, kCenterText);
  graph::setcolor(line.colour);
  graph::outtextxy(line.x, line.y, line.text);
}

// Black boxes outlined in dark grey, each 38 pixels taller than the one before, from
// y 221..259 to y 50..430; no pauses.
void OpenPanel() {
  graph::setcolor(colours::kInfoPanelEdge);
  graph::setfillstyle(graph::kSolidFill, colours::kInfoPanelFill);
  for (int i = 1; i <= kOpeningSteps; ++i)
    graph::bar3d(kPanelLeft, kPanelMiddle + kOpeningStepPixels * i, kPanelRight,
                 kPanelMiddle - kOpeningStepPixels * i, 0, 1);
}

// A six-pixel border: one line of the edge's colour, four of the band's, one of the edge's.
void DrawPanelFrame() {
  for (int inset = 0; inset <= 5; ++inset) {
    graph::setcolor(inset == 0 || inset == 5 ? colours::kInfoPanelEdge : colours::kInfoPanelBand);
    graph::bar3d(kPanelLeft + inset, kPanelTop + inset, kPanelRight - inset, kPanelBottom - inset, 0, 1);
  }
}

// Figured anew at every opening: what the system has available, in whole kB.
std::string FreeMemoryLine() {
  return std::string(kFreeMemoryLabel) + std::to_string(platform::TheHost().FreeMemory() / 1024) + " kB";
}

}  // namespace

void ShowInfoScreen() {
  devices::MouseHide();
  OpenPanel();
  DrawPanelFrame();
  for (const InfoLine& line : kInfoLines) WriteLine(line);
  const std::string freeMemory = FreeMemoryLine();
  WriteLine({kFreeMemoryX, kFreeMemoryY, kCenterText, kFreeMemorySize, colours::kInfoFreeMemory, freeMemory});
  board::WaitKeyOrClick();
}

}  // namespace screens
