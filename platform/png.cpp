// PNG reading and writing through libpng's simplified API.
#include "platform/png.h"

#include <png.h>

#include <cstring>
#include <string_view>

#include "platform/host_files.h"

namespace platform {

bool EncodePngRgb(int width, int height, const std::vector<uint8_t>& rgb, std::string& png) {
  if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * height * 3) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), width * 3, nullptr)) {
    png_image_free(&image);
    return false;
  }
  png.resize(size);
  const bool encoded = png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), width * 3, nullptr);
  png_image_free(&image);
  png.resize(encoded ? size : 0);
  return encoded;
}

// The PNG is made in memory and then written, so that a file that cannot be written is
// reported and nothing else happens to it (libpng's own file writer removes the path it
// could not write, whatever that was).
bool WritePngRgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
  std::string png;
  return EncodePngRgb(width, height, rgb, png) && WriteWholeFile(path, png);
}

bool ReadPngRgb(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb,
                std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  width = int(image.width);
  height = int(image.height);
  rgb.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace platform
