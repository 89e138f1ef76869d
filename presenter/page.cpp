// One page of the presentation: clear, fade in, draw hidden, reveal, wait for a key, hide,
// fade out.
#include "common/devices.h"
#include "common/graph.h"
#include "platform/host.h"
#include "presenter/presenter.h"

namespace presenter {

void ClearPage() {
  graph::setfillstyle(graph::kSolidFill, 2);  // colour 2 is black at this moment
  graph::bar(0, kPageTop, 640, 480);
}

// Back-to-back register writes with no pause, as the fades always were.
void FadeInBackground() {
  for (uint8_t blue = 1; blue <= kBackgroundBlue; ++blue) devices::SetPaletteRGB(kBackgroundIndex, 0, 0, blue);
}

void FadeOutBackground() {
  for (int blue = kBackgroundBlue; blue >= 0; --blue) devices::SetPaletteRGB(kBackgroundIndex, 0, 0, uint8_t(blue));
}

void SetTextColours(uint8_t red, uint8_t green, uint8_t blue) {
  for (uint8_t index = kFirstTextIndex; index <= kLastTextIndex; ++index)
    devices::SetPaletteRGB(index, red, green, blue);
}

void RevealText() {
  for (uint8_t index = kFirstTextIndex; index <= kLastTextIndex; ++index) {
    const PaletteEntry& entry = Presenter.PagePalette[index - kFirstTextIndex];
    devices::SetPaletteRGB(index, entry.Red, entry.Green, entry.Blue);
  }
}

void ReadPageLine() {
  Presenter.LineCode = 0;
  Presenter.LineBuffer = PresentationFile.ReadLine(255);
  if (Presenter.LineBuffer.size() == 1) Presenter.LineCode = uint8_t(Presenter.LineBuffer[0]);
}

// Reads lines into the page's slots until the page is full, a page-end line comes or the
// file ends. The three ends are tested after every line, whatever kind it was, so a
// colour line may be the last thing a page reads.
void DrawPageLines() {
  Presenter.PageEndSeen = false;
  Presenter.SlotCounter = 1;
  for (;;) {
    ReadPageLine();
    if (Presenter.LineCode == kPageEndCode) {
      Presenter.PageEndSeen = true;
    } else if (Presenter.LineCode == kColourCode) {
      // The colour stays until the next colour line, also on later pages. A number line
      // that does not hold a whole number (or is missing) gives colour 0.
      Presenter.LineBuffer = PresentationFile.ReadLine(255);
      int32_t colour;
      if (!platform::dos::TryParseInt(Presenter.LineBuffer, colour)) colour = 0;
      graph::setcolor(colour);
    } else {
      graph::outtextxy(kTextColumn, kSlotStep * Presenter.SlotCounter * Presenter.FontSize + kSlotOffset,
                       Presenter.LineBuffer);
      ++Presenter.SlotCounter;
    }
    if (PresentationFile.Eof() || Presenter.SlotCounter == Presenter.PageLimit || Presenter.PageEndSeen) break;
  }
}

// Escape ends the presentation after this page. An extended key reads as 0; its second
// code is the one compared with Escape.
void WaitPageKey() {
  auto& host = platform::TheHost();
  uint8_t key = host.ReadKey();
  if (key == 0) key = host.ReadKey();
  if (key == platform::keys::kEscape) Presenter.QuitRequested = true;
}

void ShowPage() {
  ClearPage();
  FadeInBackground();
  SetTextColours(0, 0, kBackgroundBlue);  // hidden: text in colours 3..15 is drawn unseen
  DrawPageLines();
  RevealText();
  if (PresentationFile.Eof()) Presenter.QuitRequested = true;
  WaitPageKey();  // the last page waits for its key too
  SetTextColours(0, 0, 0);
  FadeOutBackground();
}

}  // namespace presenter
