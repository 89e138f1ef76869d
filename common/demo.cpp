// The demonstration screen: bars with every fill, outlines, lines, the font at several
// sizes and justifications, an image copied with getimage/putimage, a palette fade and
// the four speaker cues.
#include "common/demo.h"

#include <string>
#include <vector>

#include "common/devices.h"
#include "common/graph.h"
#include "platform/codepage.h"
#include "platform/host.h"

namespace demo {
namespace {

std::string K(std::string_view utf8) { return platform::Utf8ToKamenicky(utf8); }

void DrawFills() {
  const int patterns[] = {graph::kEmptyFill, graph::kSolidFill, graph::kLtBkSlashFill};
  for (int i = 0; i < 3; ++i) {
    graph::setcolor(15);
    graph::setfillstyle(patterns[i], 10 + i);
    // Depth 0 leaves only the filled bar and its outline; the last argument matters only for a
    // positive depth. The boxes start at columns 20, 90 and 160.
    graph::bar3d(20 + i * 70, 60, 80 + i * 70, 120, 0, 1);
  }
  for (int c = 0; c < 16; ++c) {
    graph::setfillstyle(graph::kSolidFill, c);
    // Each swatch is 23 pixels wide at a step of 25, leaving two-pixel gaps; the last one ends at
    // column 42 + 375 = 417, left of the line fan's frame.
    graph::bar(20 + c * 25, 140, 42 + c * 25, 160);
  }
}

void DrawLines() {
  for (int i = 0; i <= 10; ++i) {
    graph::setcolor(1 + i % 15);
    graph::line(440, 60, 440 + i * 18, 240);
  }
  graph::setcolor(15);
  graph::rectangle(430, 50, 630, 250);
  for (int x = 0; x < 16; ++x) graph::putpixel(440 + x * 4, 255, x);
}

void DrawTexts() {
  graph::settextjustify(graph::kLeftText, graph::kTopText);
  int y = 180;
  for (int size = 4; size <= 9; ++size) {
    graph::settextstyle(graph::kSmallFont, graph::kHorizDir, size);
    graph::setcolor(size + 5);
    graph::outtextxy(20, y, K("Příliš žluťoučký kůň úpěl ďábelské ódy"));
    // textheight reads the current text size, so it has to follow settextstyle. Size 4 gives a
    // cell of 11 rows, which puts the next line at 180 + 13 = 193.
    y += graph::textheight("A") + 2;
  }
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, 5);
  graph::setcolor(14);
  graph::outtextxy(20, y + 4, K("ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ áčďéěíňóřšťúůýž"));
  graph::settextjustify(graph::kCenterText, graph::kCenterText);
  graph::setcolor(11);
  graph::outtextxy(320, 460, K("Klávesa nebo klik: konec"));
}

// Copies the first box drawn by DrawFills, so it must run after it. The 61 x 61 copy lands at
// column 240, clear of the third box that ends at 220.
void CopyImage() {
  const unsigned size = graph::imagesize(20, 60, 80, 120);
  std::vector<uint8_t> image(size);
  graph::getimage(20, 60, 80, 120, image.data());
  graph::putimage(240, 60, image.data(), graph::kCopyPut);
}

void FadeTitle(std::string_view title) {
  // Index 0 programs the register of colour 1, the colour of the title bar. Blacking it before the
  // bar is drawn keeps the bar dark until the loop raises its blue from 1 to 30; the title in
  // colour 15 is unaffected.
  devices::SetPaletteRGB(0, 0, 0, 0);
  graph::setfillstyle(graph::kSolidFill, 1);
  graph::bar(0, 0, graph::kMaxX, 40);
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, 8);
  graph::settextjustify(graph::kCenterText, graph::kCenterText);
  graph::setcolor(15);
  graph::outtextxy(320, 20, title);
  for (int i = 1; i <= 30; ++i) {
    devices::SetPaletteRGB(0, 0, 0, uint8_t(i));
    platform::TheHost().Delay(5);
  }
}

}  // namespace

void RunGraphicsDemo(std::string_view title) {
  int driver = 0, mode = 0;
  graph::initgraph(driver, mode, "");
  devices::MouseReset();
  FadeTitle(title);
  DrawFills();
  DrawLines();
  DrawTexts();
  CopyImage();
  devices::ChirpCue();
  devices::MouseShow();
  auto& host = platform::TheHost();
  for (;;) {
    if (host.KeyPressed()) {
      // An extended key arrives as 0 followed by a second code; reading both leaves no half key
      // behind for the next reader.
      if (host.ReadKey() == 0) host.ReadKey();
      break;
    }
    if (devices::MouseStatus().buttons) {
      // Waiting for the release keeps this click from being seen as still held by whatever polls
      // the mouse next.
      devices::MouseWaitRelease();
      break;
    }
  }
  devices::MouseHide();
  devices::SweepCue();
  graph::closegraph();
}

}  // namespace demo
