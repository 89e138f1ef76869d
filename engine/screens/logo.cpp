// The logo in the play screen's upper left corner, read from its file at every entry.
#include <memory>

#include "engine/screens/play_screen.h"
#include "common/graph.h"
#include "platform/dosfile.h"

namespace screens {

namespace {

constexpr size_t kLogoSize = 6534;
constexpr int kLogoX = 70, kLogoY = 18;

}  // namespace

// A missing file, or one shorter than the picture, ends the program with its numbered
// error (2 or 100).
void DrawLogo() {
  auto buffer = std::make_unique<uint8_t[]>(kLogoSize);
  platform::dos::File file;
  file.Reset("logo.img", 1);
  file.Read(buffer.get(), uint32_t(kLogoSize));
  file.Close();
  graph::putimage(kLogoX, kLogoY, buffer.get(), graph::kCopyPut, kLogoSize);
}

}  // namespace screens
