// The title sequence: the sign fades in in warm tones, the title in blue, the caption is
// written under it and a key ends it. Escape in either fade cuts it short.
#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "common/devices.h"
#include "common/graph.h"
#include "common/packed_image.h"
#include "engine/colours.h"
#include "engine/screens/sequences.h"
#include "engine/world/formats.h"
#include "engine/world/identity.h"
#include "platform/dosfile.h"
#include "platform/host.h"
#include "platform/rgb_square.h"

namespace screens {

namespace {

constexpr size_t kSignSize = 18630;
constexpr int kSignX = 225, kSignY = 143;
constexpr size_t kTitleSize = 46090;
constexpr int kTitleX = 160, kTitleY = 40;

constexpr int kFirstStep = 5, kLastStep = 21;  // 17 steps of each fade
constexpr int kFadedColours = 15;              // palette indices 0..14: drawing colours 1..15
constexpr uint32_t kSignHoldMs = 2000;
constexpr uint32_t kTitleHoldMs = 1000;
constexpr uint32_t kKeyPauseMs = 200;

// The caption is the game's own (world::Identity()).
constexpr int kCaptionX = 320, kCaptionY = 370, kCaptionSize = world::kCaptionTextSize;

uint8_t Clamped(int v) { return uint8_t(v < 0 ? 0 : v); }

void SetBlackPalette() {
  for (int i = 0; i < kFadedColours; ++i) devices::SetPaletteRGB(uint8_t(i), 0, 0, 0);
}

// The title pictures are read as one block with no test of how much arrived: a short
// file draws the rows it holds (the rest of the screen stays black); a missing one ends
// the program with error 2.
void ShowPictureFile(const char* name, size_t size, int x, int y) {
  auto buffer = std::make_unique<uint8_t[]>(size);
  platform::dos::File file;
  file.Reset(name, 1);
  const uint32_t held = file.BlockRead(buffer.get(), uint32_t(size));
  file.Close();
  graph::putimage(x, y, buffer.get(), graph::kCopyPut, held);
}

// One step of the warm fade: colour i + 1 at (3s, 2s, s) less 4 for every colour below 15.
platform::Rgb6 WarmColour(int i, int s) {
  const int d = 4 * (i - 14);
  return {Clamped(3 * s + d), Clamped(2 * s + d), Clamped(s + d)};
}

void SetWarmStep(int s) {
  for (int i = 0; i < kFadedColours; ++i) {
    const platform::Rgb6 c = WarmColour(i, s);
    devices::SetPaletteRGB(uint8_t(i), c.r, c.g, c.b);
  }
}

// One step of the blue fade: colour i + 1 at (0, v / 2, v), v = 3s less 4 per colour below 15.
void SetBlueStep(int s) {
  for (int i = 0; i < kFadedColours; ++i) {
    const uint8_t v = Clamped(3 * s + 4 * (i - 14));
    devices::SetPaletteRGB(uint8_t(i), 0, uint8_t(v / 2), v);
  }
}

// A waiting key is read (an extended key with its second code): other keys than Escape
// are thus swallowed. No key waiting answers no at once.
bool EscapePressed() {
  auto& host = platform::TheHost();
  if (!host.KeyPressed()) return false;
  const uint8_t code = host.ReadKey();
  if (code == 0) host.ReadKey();
  return code == platform::keys::kEscape;
}

// The title's last wait: a key already waiting (Escape too) ends it right after the pause.
void PauseThenReadKey() {
  auto& host = platform::TheHost();
  host.Delay(kKeyPauseMs);
  if (host.ReadKey() == 0) host.ReadKey();
}

// Runs a fade to its end; false when Escape cut it short (the graphics mode is then closed).
bool Fade(void (*setStep)(int)) {
  for (int s = kFirstStep; s <= kLastStep; ++s) {
    setStep(s);
    if (EscapePressed()) {
      graph::closegraph();
      return false;
    }
  }
  return true;
}

// The caption in each colour in turn on the same spot; the last, white, is the one that stays.
void WriteCaption() {
  graph::settextjustify(graph::kCenterText, graph::kCenterText);
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, kCaptionSize);
  for (int k = colours::kCaptionFirst; k <= colours::kCaptionLast; ++k) {
    graph::setcolor(k);
    graph::outtextxy(kCaptionX, kCaptionY, world::Identity().caption);
  }
}

}  // namespace

std::vector<uint8_t> SignIconRgb(const std::string& sign, int size) {
  const auto* image = reinterpret_cast<const uint8_t*>(sign.data());
  if (sign.size() < graph::kPackedHeaderBytes || size < 1) return {};
  const graph::PictureSize picture = graph::PackedImageSize(image);
  if (sign.size() < graph::PackedImageBytes(picture.width, picture.height) - graph::kPackedTrailerBytes) return {};
  auto colourAt = [&](int x, int y) {
    int colour = 0;
    for (int plane = 3; plane >= 0; --plane)
      colour = colour << 1 | ((graph::PlaneRow(image, picture.width, y, plane)[x / 8] >> (7 - x % 8)) & 1);
    return colour;
  };
  // Colour 0 keeps its black; colours 1..15 are palette entries 0..14 of the fade's end.
  auto rgbOf = [](int colour) {
    const platform::Rgb6 c = colour ? WarmColour(colour - 1, kLastStep) : platform::Rgb6{0, 0, 0};
    return std::array<unsigned, 3>{platform::Expand6(c.r), platform::Expand6(c.g), platform::Expand6(c.b)};
  };
  std::vector<uint8_t> rgb(size_t(picture.width) * size_t(picture.height) * 3);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const auto c = rgbOf(colourAt(x, y));
      std::copy(c.begin(), c.end(), rgb.begin() + ptrdiff_t((size_t(y) * size_t(picture.width) + size_t(x)) * 3));
    }
  return platform::MiddleSquareRgb(rgb, picture.width, picture.height, size);
}

void ShowTitleSequence() {
  auto& host = platform::TheHost();
  int driver = 0, mode = 0;
  graph::initgraph(driver, mode, "");  // the driver and the font are linked in
  SetBlackPalette();
  ShowPictureFile("sign.img", kSignSize, kSignX, kSignY);
  if (!Fade(SetWarmStep)) return;
  host.Delay(kSignHoldMs);
  // The bar starts at (1, 1): row 0 and column 0 keep what they had.
  graph::setfillstyle(graph::kSolidFill, colours::kTitleClear);
  graph::bar(1, 1, 640, 480);
  SetBlackPalette();
  ShowPictureFile("title.img", kTitleSize, kTitleX, kTitleY);
  if (!Fade(SetBlueStep)) return;
  host.Delay(kTitleHoldMs);
  WriteCaption();
  PauseThenReadKey();
}

}  // namespace screens
