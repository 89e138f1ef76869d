// 8-bit RGB pictures (width * 3 bytes a row, as the PNG functions read and write them):
// the middle square made small, as icons are made of a larger picture.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The middle square of a width x height picture at size x size pixels, each pixel the
// rounded average of the pixels it covers; empty for an empty picture or a size below 1.
inline std::vector<uint8_t> MiddleSquareRgb(const std::vector<uint8_t>& rgb, int width, int height, int size) {
  if (width < 1 || height < 1 || size < 1 || rgb.size() < size_t(width) * size_t(height) * 3) return {};
  const int side = std::min(width, height);
  const int left = (width - side) / 2, top = (height - side) / 2;
  std::vector<uint8_t> icon(size_t(size) * size_t(size) * 3);
  for (int y = 0; y < size; ++y) {
    const int y0 = y * side / size, y1 = std::max(y0 + 1, (y + 1) * side / size);
    for (int x = 0; x < size; ++x) {
      const int x0 = x * side / size, x1 = std::max(x0 + 1, (x + 1) * side / size);
      unsigned sum[3] = {0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 3; ++c)
            sum[c] += rgb[(size_t(top + sy) * size_t(width) + size_t(left + sx)) * 3 + size_t(c)];
      const unsigned count = unsigned((y1 - y0) * (x1 - x0));
      for (int c = 0; c < 3; ++c)
        icon[(size_t(y) * size_t(size) + size_t(x)) * 3 + size_t(c)] = uint8_t((sum[c] + count / 2) / count);
    }
  }
  return icon;
}

}  // namespace platform
