// Reading and writing the packed picture layout.
#include "common/packed_image.h"

#include <algorithm>

#include "common/little_endian.h"

namespace graph {

using bytes::ReadWord;
using bytes::WriteWord;

// Converts pictures between one byte per pixel and the four-plane record. The header stores each
// side less one, so 65536 still fits a word and no header can claim a zero side. PackImage refuses
// sizes it cannot store, while UnpackImage takes its row count from SafeImageRows, so a short
// record yields fewer rows.
PictureSize PackedImageSize(const uint8_t* image) { return {ReadWord(image) + 1, ReadWord(image + 2) + 1}; }

void WritePackedImageSize(uint8_t* image, int width, int height) {
  WriteWord(image, uint16_t(width - 1));
  WriteWord(image + 2, uint16_t(height - 1));
}

int SafeImageRows(const uint8_t* image, size_t bytes) {
  if (bytes < kPackedHeaderBytes) return 0;
  const PictureSize size = PackedImageSize(image);
  // A width of 10 needs 2 bytes per plane row, 8 per pixel row, so 30 bytes hold (30 - 4) / 8 = 3
  // rows.
  const size_t rowsHeld = (bytes - kPackedHeaderBytes) / (kPlaneCount * PackedRowBytes(size.width));
  return int(std::min<size_t>(size_t(size.height), rowsHeld));
}

std::vector<uint8_t> PackImage(int width, int height, const std::vector<uint8_t>& pixels, size_t recordSize) {
  if (width < 1 || height < 1 || width > 65536 || height > 65536) return {};
  if (pixels.size() != size_t(width) * size_t(height)) return {};
  if (PackedImageBytes(width, height) > recordSize) return {};
  std::vector<uint8_t> record(recordSize, 0);
  WritePackedImageSize(record.data(), width, height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = &pixels[size_t(y) * size_t(width)];
    for (int plane = 3; plane >= 0; --plane) {
      uint8_t* out = PlaneRow(record.data(), width, y, plane);
      // Pixel 9 lands in byte 1 under mask 0x40; the record starts zeroed, so only set bits are
      // written.
      for (int x = 0; x < width; ++x)
        if ((row[x] >> plane) & 1) out[x / 8] |= PixelBit(x);
    }
  }
  return record;
}

std::vector<uint8_t> UnpackImage(const uint8_t* image, size_t recordSize, PictureSize& size) {
  // Cleared first, so the caller sees 0 x 0 when not even one row fits.
  size = {0, 0};
  const int rows = SafeImageRows(image, recordSize);
  if (rows == 0) return {};
  size = {PackedImageSize(image).width, rows};
  std::vector<uint8_t> pixels(size_t(size.width) * size_t(rows), 0);
  for (int y = 0; y < rows; ++y) {
    uint8_t* row = &pixels[size_t(y) * size_t(size.width)];
    for (int plane = 3; plane >= 0; --plane) {
      const uint8_t* in = PlaneRow(image, size.width, y, plane);
      for (int x = 0; x < size.width; ++x)
        if (in[x / 8] & PixelBit(x)) row[x] |= uint8_t(1 << plane);
    }
  }
  return pixels;
}

}  // namespace graph
