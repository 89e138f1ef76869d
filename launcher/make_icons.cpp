// make-icons SRC.png OUT NAME [BADGE.png]: the menu's icons from one of the game's pictures,
// the square in its middle resampled to each hicolor size as OUT/SIZExSIZE/apps/NAME.png.
// Each target pixel averages the source pixels it covers (at least the one it falls on),
// so small icons stay smooth and the large one is not blurred. A BADGE picture, resampled
// the same way, covers the lower right quarter: one sign, told apart by what it carries.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/png.h"
#include "platform/rgb_square.h"

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

bool Read(const char* path, Picture& picture) {
  std::string error;
  if (platform::ReadPngRgb(path, picture.width, picture.height, picture.rgb, error)) return true;
  std::fprintf(stderr, "make-icons: %s: %s\n", path, error.c_str());
  return false;
}

// The middle square of the picture at size x size pixels.
Picture Resampled(const Picture& source, int size) {
  return {size, size, platform::MiddleSquareRgb(source.rgb, source.width, source.height, size)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: make-icons SRC.png OUT NAME [BADGE.png]\n");
    return 2;
  }
  Picture source, badge;
  if (!Read(argv[1], source) || (argc == 5 && !Read(argv[4], badge))) return 1;
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    Picture icon = Resampled(source, size);
    if (argc == 5) {
      const int half = size / 2;
      const Picture corner = Resampled(badge, half);
      for (int y = 0; y < half; ++y)
        std::copy_n(corner.rgb.begin() + static_cast<ptrdiff_t>(y) * half * 3, half * 3,
                    icon.rgb.begin() + (static_cast<ptrdiff_t>(y + size - half) * size + size - half) * 3);
    }
    const std::string folder = std::string(argv[2]) + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = folder + "/" + argv[3] + ".png";
    if (!platform::WritePngRgb(path, size, size, icon.rgb)) {
      std::fprintf(stderr, "make-icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
