// make-icons SRC.png OUT NAME: the menu's icons from one of the game's pictures, the
// square in its middle resampled to each hicolor size as OUT/SIZExSIZE/apps/NAME.png.
// Each target pixel averages the source pixels it covers (at least the one it falls on),
// so small icons stay smooth and the large one is not blurred.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/png.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make-icons SRC.png OUT NAME\n");
    return 2;
  }
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  std::string error;
  if (!platform::ReadPngRgb(argv[1], width, height, rgb, error)) {
    std::fprintf(stderr, "make-icons: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  const int side = std::min(width, height);
  const int left = (width - side) / 2, top = (height - side) / 2;
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    std::vector<uint8_t> icon(static_cast<size_t>(size) * size * 3);
    for (int y = 0; y < size; ++y) {
      const int y0 = y * side / size, y1 = std::max(y0 + 1, (y + 1) * side / size);
      for (int x = 0; x < size; ++x) {
        const int x0 = x * side / size, x1 = std::max(x0 + 1, (x + 1) * side / size);
        unsigned sum[3] = {0, 0, 0};
        for (int sy = y0; sy < y1; ++sy)
          for (int sx = x0; sx < x1; ++sx)
            for (int c = 0; c < 3; ++c) sum[c] += rgb[(static_cast<size_t>(top + sy) * width + left + sx) * 3 + c];
        const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
        for (int c = 0; c < 3; ++c)
          icon[(static_cast<size_t>(y) * size + x) * 3 + c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
      }
    }
    const std::string folder = std::string(argv[2]) + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = folder + "/" + argv[3] + ".png";
    if (!platform::WritePngRgb(path, size, size, icon)) {
      std::fprintf(stderr, "make-icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
