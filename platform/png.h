// PNG files: the screenshots, and pictures read by the authoring kit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// 8-bit RGB rows (width * 3 bytes each) as the bytes of a PNG file; false when they
// cannot be encoded.
bool EncodePngRgb(int width, int height, const std::vector<uint8_t>& rgb, std::string& png);

// Writes 8-bit RGB rows as a PNG file, whole or not at all (WriteWholeFile); false when
// the file cannot be written.
bool WritePngRgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

// Reads any PNG as 8-bit RGB; false (and error set) when it cannot be read.
bool ReadPngRgb(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb,
                std::string& error);

}  // namespace platform
