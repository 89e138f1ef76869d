// PNG reading and writing in the browser build, through stb's single-header codecs (the
// native build uses libpng, which has no build for the browser here).
#include "platform/png.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace platform {

bool WritePngRgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
  if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * height * 3) return false;
  return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

bool ReadPngRgb(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb,
                std::string& error) {
  int channels = 0;
  stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
  if (!pixels) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "cannot read the picture";
    return false;
  }
  rgb.assign(pixels, pixels + size_t(width) * height * 3);
  stbi_image_free(pixels);
  return true;
}

}  // namespace platform
