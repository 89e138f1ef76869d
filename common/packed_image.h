// The packed picture: the layout that getimage writes and putimage draws, and that every
// picture of the game's data files holds. One definition for the graphics library, the
// engine's readers, the tests and the authoring kit.
//
// Layout: width - 1 and height - 1 as 16-bit little-endian words; then, for every pixel
// row from the top, four plane rows of ceil(width / 8) bytes holding colour bits 3, 2, 1
// and 0 in that order, the leftmost pixel in the most significant bit. imagesize counts
// two more bytes after the rows, which nothing reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace graph {

constexpr size_t kPackedHeaderBytes = 4;  // width - 1, height - 1
constexpr size_t kPackedTrailerBytes = 2;  // the rounding bytes of imagesize
constexpr int kPlaneCount = 4;

struct PictureSize {
  int width = 0, height = 0;
};

// Bytes of one plane row: ceil(width / 8).
constexpr size_t PackedRowBytes(int width) { return (size_t(width) + 7) / 8; }
// What imagesize gives for a picture: 6 + 4 * ceil(width / 8) * height.
constexpr size_t PackedImageBytes(int width, int height) {
  return kPackedHeaderBytes + kPackedTrailerBytes + size_t(kPlaneCount) * PackedRowBytes(width) * size_t(height);
}
// The width and height the header gives.
PictureSize PackedImageSize(const uint8_t* image);
void WritePackedImageSize(uint8_t* image, int width, int height);
// The plane row of colour bit `plane` (3..0) in pixel row `row`.
inline const uint8_t* PlaneRow(const uint8_t* image, int width, int row, int plane) {
  return image + kPackedHeaderBytes + (size_t(row) * kPlaneCount + size_t(3 - plane)) * PackedRowBytes(width);
}
inline uint8_t* PlaneRow(uint8_t* image, int width, int row, int plane) {
  return image + kPackedHeaderBytes + (size_t(row) * kPlaneCount + size_t(3 - plane)) * PackedRowBytes(width);
}
// The bit of pixel column x in its plane byte.
constexpr uint8_t PixelBit(int x) { return uint8_t(0x80 >> (x % 8)); }

// The rows of a picture that a buffer of `bytes` bytes holds, at most its height: a header
// that claims more than a damaged file holds is cut to what is there (0 when not even one
// row fits). The rounding bytes need not be there.
int SafeImageRows(const uint8_t* image, size_t bytes);

// Packs colour indices (width * height, row by row) into a record of recordSize bytes,
// zero-padded; empty when the picture does not fit the record.
std::vector<uint8_t> PackImage(int width, int height, const std::vector<uint8_t>& pixels, size_t recordSize);
// The colour indices of the rows the record holds; size gets the width and those rows.
std::vector<uint8_t> UnpackImage(const uint8_t* image, size_t recordSize, PictureSize& size);

}  // namespace graph
