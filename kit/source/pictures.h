// Pictures between PNG files and the game's packed picture records. Each picture is
// painted in the 16 colours of the screen that shows it; a PNG pixel of another colour is
// an error naming the pixel (or, with nearest, takes the nearest of the 16).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/source/diagnostics.h"

namespace kit {

enum class Palette { Play, WarmFade, BlueFade, EndingRamp };
const char* PaletteName(Palette p);

struct Rgb8 {
  uint8_t r, g, b;
};
// The 16 drawing colours as a screenshot shows them (6-bit values widened to 8 bits).
std::array<Rgb8, 16> PaletteColours(Palette p);

// A picture as colour indices 0..15, row by row.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

// The largest picture the kit reads: far beyond any record, small enough to hold.
constexpr int kMaxPictureSide = 4096;

// Reads a PNG; shown names the file in errors.
Picture ReadPicturePng(const std::string& path, const std::string& shown, Palette palette, bool nearest);
// Writes an indexed PNG with the palette's 16 colours. Throws SourceError on failure.
void WritePicturePng(const std::string& path, const Picture& picture, Palette palette);
std::string EncodePicturePng(const Picture& picture, Palette palette);  // the PNG's bytes

// ---- packed records ----
// The bytes of a record that the picture itself uses: the header and the plane rows
// (imagesize without the two bytes that round it up).
size_t PictureBytesUsed(int width, int height);

// A record read as a picture: the pixels and the record's bytes after them. readable is
// false when the header does not fit the record or the plane rows hold bits beyond the
// picture's width, so that only the raw record gives the bytes back.
struct DecodedRecord {
  bool readable = false;
  Picture picture;
  std::string tail;  // the record's bytes after the picture
  bool TailIsZero() const;
};
DecodedRecord DecodeRecord(const uint8_t* record, size_t recordSize);
// The record for a picture; tail (when given) must be as long as the room after it.
// Returns empty when the picture does not fit.
std::string EncodeRecord(const Picture& picture, size_t recordSize, const std::string* tail = nullptr);

}  // namespace kit
