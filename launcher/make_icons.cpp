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
  const int side = std::min(source.width, source.height);
  const int left = (source.width - side) / 2, top = (source.height - side) / 2;
  Picture icon{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 3)};
  for (int y = 0; y < size; ++y) {
    const int y0 = y * side / size, y1 = std::max(y0 + 1, (y + 1) * side / size);
    for (int x = 0; x < size; ++x) {
      const int x0 = x * side / size, x1 = std::max(x0 + 1, (x + 1) * side / size);
      unsigned sum[3] = {0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 3; ++c)
            sum[c] += source.rgb[(static_cast<size_t>(top + sy) * source.width + left + sx) * 3 + c];
      const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
      for (int c = 0; c < 3; ++c)
        icon.rgb[(static_cast<size_t>(y) * size + x) * 3 + c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
    }
  }
  return icon;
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
