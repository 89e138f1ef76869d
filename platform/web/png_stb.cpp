// PNG reading and writing in the browser build, through stb's single-header codecs (the
// native build uses libpng, which has no build for the browser here).
#include "platform/png.h"

#include "platform/host_files.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace platform {

bool EncodePngRgb(int width, int height, const std::vector<uint8_t>& rgb, std::string& png) {
  if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * height * 3) return false;
  int size = 0;
  unsigned char* bytes = stbi_write_png_to_mem(rgb.data(), width * 3, width, height, 3, &size);
  if (!bytes) return false;
  png.assign(reinterpret_cast<const char*>(bytes), size_t(size));
  STBIW_FREE(bytes);
  return true;
}

bool WritePngRgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
  std::string png;
  return EncodePngRgb(width, height, rgb, png) && WriteWholeFile(path, png);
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
