// The presenter's run from start to end: banner, argument checks, graphics mode and header
// bar, the pages, and the closing lines.
#include <string>

#include "common/devices.h"
#include "common/graph.h"
#include "platform/codepage.h"
#include "platform/host.h"
#include "platform/program.h"
#include "presenter/presenter.h"

namespace presenter {

PresenterState Presenter;
platform::dos::TextFile PresentationFile;

namespace {

// Both ways of ending before graphics mode: the usage block, then exit code 0.
[[noreturn]] void EndWithUsage() {
  auto& host = platform::TheHost();
  host.WriteLine("");
  host.WriteLine("Using: TELLARO [filename] ([fontsize])");
  host.WriteLine("Default font size is 4");
  host.WriteLine("");
  throw platform::ProgramEnd{0};
}

}  // namespace

void FillPagePalette() { Presenter.PagePalette = kPagePaletteValues; }

void PrintBanner() {
  auto& host = platform::TheHost();
  host.WriteLine(kTitle);
  host.WriteLine(kCredit);
  host.WriteLine("");
}

void RefuseArguments(std::string_view reason) {
  platform::TheHost().WriteLine(reason);
  EndWithUsage();
}

void CheckArguments(const std::vector<std::string>& args) {
  if (args.empty()) RefuseArguments("Missing parameter!");
  // Names on our command line are UTF-8; the DOS file services take Kamenický. A name
  // with a character the code page lacks names no file we could open.
  const std::string name = platform::Utf8ToKamenicky(args[0]);
  if (platform::KamenickyToUtf8(name) != args[0] || !platform::dos::IsOrdinaryFile(name))
    RefuseArguments("File not found !");

  Presenter.FontSize = kDefaultFontSize;
  if (args.size() >= 2) {
    int32_t size = 0;
    if (!platform::dos::TryParseInt(args[1], size) || size < kSmallestFontSize || size > kLargestFontSize)
      RefuseArguments("Bad font size '" + platform::Utf8ToKamenicky(args[1]) + "': give a whole number from " +
                      std::to_string(kSmallestFontSize) + " to " + std::to_string(kLargestFontSize) + ".");
    Presenter.FontSize = int16_t(size);
  }
  Presenter.PageLimit = int16_t(kPageLines / Presenter.FontSize);
}

void StartGraphics() {
  // Nothing to say when the linked pieces are refused: the program just ends.
  if (graph::registerdriver() < 0 || graph::registerfont() < 0) throw platform::ProgramEnd{0};
  int driver = 0, mode = 0;
  graph::initgraph(driver, mode, "C:\\DRIVERS");  // not consulted: driver and font are linked
  devices::SetPaletteRGB(kBackgroundIndex, 0, 0, 0);
  for (uint8_t index = kFirstTextIndex; index <= kLastTextIndex; ++index) devices::SetPaletteRGB(index, 0, 0, 0);
}

// Black text on the blue that the mode gives colour 1, drawn once for the whole run. The
// setcolor here is also where the page text's colour starts: 0.
void DrawHeaderBar() {
  graph::setcolor(0);
  graph::setfillstyle(graph::kSolidFill, 1);
  graph::bar(0, 0, 640, kPageTop - 1);
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, 4);
  graph::settextjustify(graph::kLeftText, graph::kTopText);
  graph::outtextxy(5, 0, std::string(kTitle) + " " + std::string(kCredit));
}

void FinishPresentation() {
  PresentationFile.Close();
  graph::closegraph();
  auto& host = platform::TheHost();
  host.WriteLine("Tellaro of Morvane");
  host.WriteLine("Thanx for using !");
}

void RunTellaro(const std::vector<std::string>& args) {
  Presenter = PresenterState{};
  FillPagePalette();
  PrintBanner();
  CheckArguments(args);
  PresentationFile.Reset(platform::Utf8ToKamenicky(args[0]));
  StartGraphics();
  DrawHeaderBar();
  graph::settextjustify(graph::kCenterText, graph::kTopText);
  Presenter.QuitRequested = false;
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, Presenter.FontSize);
  while (!Presenter.QuitRequested) ShowPage();
  FinishPresentation();
}

}  // namespace presenter
