// The ending of a won story: the closing text, thirteen pages with an item's picture, the
// line pairs that fade in under "guys.img" and slide away, the scratching, the farewell.
// Every text but the invitation and the farewell comes from "outro.ctx".
#include <charconv>
#include <memory>
#include <string>
#include <string_view>

#include "common/devices.h"
#include "common/graph.h"
#include "engine/board/board.h"
#include "engine/colours.h"
#include "engine/screens/play_screen.h"
#include "engine/screens/sequences.h"
#include "engine/world/game_data.h"
#include "engine/world/scramble.h"
#include "platform/dosfile.h"
#include "platform/host.h"
#include "platform/program.h"

namespace screens {

namespace {

using platform::dos::TextFile;

constexpr const char* kEndingTextFile = "outro.ctx";
constexpr const char* kGuysFile = "guys.img";
constexpr size_t kGuysSize = 32006;
constexpr int kGuysX = 160, kGuysY = 50;

constexpr int kTextSize = 6;

constexpr int kClosingLines = 12;
constexpr size_t kClosingCapacity = 55;

constexpr int kPages = 13;
constexpr size_t kPageNumberCapacity = 4, kPageTextCapacity = 40;
constexpr int kPageTextLines = 4;
constexpr int kPageCellOriginX = 225, kPageCellOriginY = 0;  // cell box (295, 100)-(341, 146)
constexpr int kPageIconX = 298, kPageIconY = 103;

constexpr int kLinePairs = 35;
constexpr int kFirstLineY = 330, kSecondLineY = 360;
constexpr uint32_t kLineFadeStepMs = 15;
constexpr int kStripLeft = 190, kStripTop = 320, kStripRight = 450, kStripBottom = 375;
constexpr uint32_t kStripHoldMs = 2500;
constexpr int kStripSteps = 20, kStripStepPixels = 8;

// "Prosím, poslužte si!" and "To je vše, přátelé!"
constexpr std::string_view kInvitation = "Pros\xA1m, poslu\x91te si!";
constexpr int kInvitationX = 320, kInvitationY = 350;
constexpr std::string_view kEndingFarewell =
    "To je v\xA8"
    "e, p\xA9\xA0tel\x82!";

std::string ReadEndingLine(TextFile& text, size_t capacity) {
  return world::UnscrambleLine(text.ReadLine(capacity));
}

// The decimal value of a page's number line after its leading blanks; an empty line, or
// one that holds anything but a number, gives 0.
int PageNumber(std::string_view line) {
  const size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return 0;
  line.remove_prefix(start);
  if (line.front() == '+') line.remove_prefix(1);  // from_chars takes a minus sign only
  int value = 0;
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
  if (error != std::errc() || end != line.data() + line.size()) return 0;
  return value;
}

void ShowClosingText(TextFile& text) {
  for (int i = 1; i <= kClosingLines; ++i) graph::outtextxy(320, 30 + 30 * i, ReadEndingLine(text, kClosingCapacity));
  board::WaitKeyOrClick();
}

// The raised cell and, for an item number 1..152 whose icon is held, its picture. A page
// with any other number shows the empty cell: our choice for a number line that names no
// icon.
void DrawPagePicture(int itemNumber) {
  PlayScreen.FrameMode = kFrameRaised;
  PlayScreen.CellOriginX = kPageCellOriginX;
  PlayScreen.CellOriginY = kPageCellOriginY;
  DrawCellFrame();
  if (itemNumber < 1 || itemNumber > world::kIconCount) return;
  if (const world::IconImage* icon = world::ItemIcon(world::ItemId(itemNumber)))
    graph::putimage(kPageIconX, kPageIconY, icon->data(), graph::kCopyPut, icon->size());
}

void ShowEndingPage(TextFile& text) {
  const int itemNumber = PageNumber(ReadEndingLine(text, kPageNumberCapacity));
  std::string lines[kPageTextLines];
  for (auto& line : lines) line = ReadEndingLine(text, kPageTextCapacity);
  DrawBackground();
  DrawPagePicture(itemNumber);
  graph::setcolor(colours::kEndingText);
  for (int i = 0; i < kPageTextLines; ++i) graph::outtextxy(320, 200 + 30 * i, lines[i]);
  board::WaitKeyOrClick();
}

// Drawing colour i becomes (i, 2i, 4i); colour 0 stays black.
void SetSecondHalfPalette() {
  for (int i = graph::kBlue; i <= graph::kWhite; ++i)
    devices::SetPaletteRGB(devices::PaletteIndex(i), uint8_t(i), uint8_t(2 * i), uint8_t(4 * i));
}

// A missing "guys.img" ends the program with error 2, a short one with error 100.
void ShowGuys() {
  auto buffer = std::make_unique<uint8_t[]>(kGuysSize);
  platform::dos::File file;
  file.Reset(kGuysFile, 1);
  file.Read(buffer.get(), uint32_t(kGuysSize));
  file.Close();
  graph::putimage(kGuysX, kGuysY, buffer.get(), graph::kCopyPut, kGuysSize);
}

// The strip with both lines slides down 8 pixels at a time until its top edge reaches the
// bottom of the screen; each copy covers the one before but for the 8 rows above it, which
// keep the strip's top rows. No pauses.
void SlideStripAway() {
  auto strip = std::make_unique<uint8_t[]>(graph::imagesize(kStripLeft, kStripTop, kStripRight, kStripBottom));
  graph::getimage(kStripLeft, kStripTop, kStripRight, kStripBottom, strip.get());
  platform::TheHost().Delay(kStripHoldMs);
  for (int k = 1; k <= kStripSteps; ++k)
    graph::putimage(kStripLeft, kStripTop + kStripStepPixels * k, strip.get(), graph::kCopyPut);
}

// With the palette of the second half the first line ends in light green and the second in
// white.
void ShowLinePair(TextFile& text) {
  auto& host = platform::TheHost();
  const std::string first = ReadEndingLine(text, world::kTextCapacity);
  const std::string second = ReadEndingLine(text, world::kTextCapacity);
  for (int c = colours::kLineFadeFirst; c <= colours::kFirstLineLast; ++c) {
    graph::setcolor(c);
    graph::outtextxy(320, kFirstLineY, first);
    host.Delay(kLineFadeStepMs);
  }
  for (int c = colours::kLineFadeFirst; c <= colours::kSecondLineLast; ++c) {
    graph::setcolor(c);
    graph::outtextxy(320, kSecondLineY, second);
    host.Delay(kLineFadeStepMs);
  }
  SlideStripAway();
}

// The left button scratches 3 x 3 black squares under the pointer, until a key is waiting
// or the right button is down. A key pressed while the line pairs ran ends it at once.
void ScratchPicture() {
  auto& host = platform::TheHost();
  const auto& pointer = board::Board.Pointer;
  devices::MouseShow();
  do {
    board::ReadPointer();
    if (pointer.buttons & platform::kLeftButton) {
      devices::MouseHide();
      graph::setfillstyle(graph::kEmptyFill, colours::kEndingClear);
      graph::bar(pointer.x - 1, pointer.y - 1, pointer.x + 1, pointer.y + 1);
      devices::MouseShow();
    }
  } while (!host.KeyPressed() && !(pointer.buttons & platform::kRightButton));
  if (pointer.buttons & platform::kRightButton) devices::MouseWaitRelease();
  if (host.KeyPressed() && host.ReadKey() == 0) host.ReadKey();
}

// Back on the text screen the farewell flashes white and fades to black; then the screen
// is cleared, the text colour given back and the program ends.
[[noreturn]] void SayFarewell() {
  auto& host = platform::TheHost();
  devices::MouseHide();
  graph::closegraph();
  host.WriteLine(kEndingFarewell);
  for (int v = devices::kFullIntensity; v >= 0; --v)
    devices::SetPaletteRGB(devices::PaletteIndex(colours::kConsoleText), uint8_t(v), uint8_t(v), uint8_t(v));
  host.Text().ClrScr();
  devices::SetPaletteRGB(devices::PaletteIndex(colours::kConsoleText), colours::kConsoleGrey, colours::kConsoleGrey,
                         colours::kConsoleGrey);
  throw platform::ProgramEnd{0};
}

}  // namespace

void ShowEnding() {
  DrawBackground();
  graph::setcolor(colours::kEndingText);
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, kTextSize);
  graph::settextjustify(graph::kCenterText, graph::kCenterText);
  TextFile text;  // open until the last line pair; past its end every line reads empty
  text.Reset(kEndingTextFile);
  ShowClosingText(text);
  for (int page = 1; page <= kPages; ++page) ShowEndingPage(text);
  world::ReleaseItemData();  // nothing of the icons or item names is used after this
  graph::setfillstyle(graph::kEmptyFill, colours::kEndingClear);
  graph::bar(0, 0, graph::kMaxX, platform::kScreenHeight);  // the row past the bottom is clipped
  SetSecondHalfPalette();
  ShowGuys();
  for (int pair = 1; pair <= kLinePairs; ++pair) ShowLinePair(text);
  text.Close();
  graph::setcolor(colours::kInvitation);
  graph::outtextxy(kInvitationX, kInvitationY, kInvitation);
  ScratchPicture();
  SayFarewell();
}

}  // namespace screens
