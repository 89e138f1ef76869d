// make-favicon SIGN.IMG OUT.png: the site's icon, the game's sign as the title shows it,
// 32 x 32 (run by node at build time).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/screens/sequences.h"
#include "platform/png.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-favicon SIGN.IMG OUT.png\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string sign{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  constexpr int kSize = 32;
  const auto icon = screens::SignIconRgb(sign, kSize);
  if (icon.empty() || !platform::WritePngRgb(argv[2], kSize, kSize, icon)) {
    std::fprintf(stderr, "make-favicon: no icon from %s into %s\n", argv[1], argv[2]);
    return 1;
  }
  return 0;
}
