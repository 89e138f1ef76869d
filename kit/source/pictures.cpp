// PNG reading and writing through libpng, and the packed records through the formats'
// own picture codec.
#include "kit/source/pictures.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "common/packed_image.h"
#include "platform/host.h"

namespace kit {

// Turns PNG pictures into palette indices and back, and those indices into the packed records of
// the data files and back. A picture holds one index from 0 to 15 per pixel, without its colours,
// so reading and writing a PNG must be given the same palette to keep the indices. Encoding
// reports failure by an empty result, while reading or writing a PNG file fails with an error
// naming it. Decoding a record runs the encoder again to prove that nothing would be lost.
const char* PaletteName(Palette p) {
  switch (p) {
    case Palette::Play: return "the play screen's colours";
    case Palette::WarmFade: return "the title's warm fade";
    case Palette::BlueFade: return "the title's blue fade";
    default: return "the ending's ramp";
  }
}

// Builds the colours with 6-bit components, 0 to 63, and widens them to 8 bits only at the end. A
// PNG pixel has to equal these widened values to match exactly.
std::array<Rgb8, 16> PaletteColours(Palette p) {
  std::array<platform::Rgb6, 16> six{};
  switch (p) {
    case Palette::Play:
      for (int i = 0; i < 16; ++i) six[i] = platform::DefaultDac()[platform::kColourRegisters[i]];
      // The game's palette set-up: the dark blue field and three warm colours.
      six[1] = {0, 0, 30};
      six[5] = {48, 32, 16};
      six[12] = {63, 35, 30};
      six[13] = {35, 20, 18};
      break;
    // Each step below entry 15 takes 4 from every component, and the clamp at 0 keeps the
    // subtraction from wrapping in uint8_t. Entry 15 is (63, 42, 21); entry 9 has k = 6 and is
    // (39, 18, 0).
    case Palette::WarmFade:
      for (int j = 1; j < 16; ++j) {
        const int k = 15 - j;
        six[j] = {uint8_t(std::max(0, 63 - 4 * k)), uint8_t(std::max(0, 42 - 4 * k)), uint8_t(std::max(0, 21 - 4 * k))};
      }
      break;
    // Green is half of blue, rounded down: entry 15 is (0, 31, 63) and entry 1 is (0, 3, 7).
    case Palette::BlueFade:
      for (int j = 1; j < 16; ++j) {
        const int v = std::max(0, 63 - 4 * (15 - j));
        six[j] = {0, uint8_t(v / 2), uint8_t(v)};
      }
      break;
    case Palette::EndingRamp:
      // The steepest component ends at 4 * 15 = 60, so the ramp stays within 6 bits without a
      // clamp.
      for (int i = 1; i < 16; ++i) six[i] = {uint8_t(i), uint8_t(2 * i), uint8_t(4 * i)};
      break;
  }
  // Entry 0 is black in every palette, whatever the case above put there.
  six[0] = {0, 0, 0};
  std::array<Rgb8, 16> out{};
  for (int i = 0; i < 16; ++i) out[i] = {platform::Expand6(six[i].r), platform::Expand6(six[i].g), platform::Expand6(six[i].b)};
  return out;
}

namespace {

// Compares squared RGB distances, which need no root to be ranked. On a tie the lower index wins,
// because only a strictly smaller distance replaces the best; alpha plays no part.
int Nearest(const std::array<Rgb8, 16>& colours, const uint8_t* rgb) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    const long dr = long(rgb[0]) - colours[i].r, dg = long(rgb[1]) - colours[i].g, db = long(rgb[2]) - colours[i].b;
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

Picture ReadPicturePng(const std::string& path, const std::string& shown, Palette palette, bool nearest) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    FailAs({shown}, "picture-read", std::string("cannot read the PNG picture: ") + image.message);
  // The header alone gives the size, so it is checked before a buffer of four bytes per pixel is
  // allocated. The image is freed first, since the failure does not return here.
  if (image.width == 0 || image.height == 0 || image.width > kMaxPictureSide || image.height > kMaxPictureSide) {
    const std::string size = std::to_string(image.width) + " x " + std::to_string(image.height);
    png_image_free(&image);
    FailAs({shown}, "picture-size",
           "the picture is " + size + " pixels; no picture of the game is larger than 640 x 480");
  }
  // Asking for RGBA makes libpng convert every kind of PNG to the same four bytes per pixel.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    const std::string message = image.message;
    png_image_free(&image);
    FailAs({shown}, "picture-read", "cannot read the PNG picture: " + message);
  }
  Picture picture{int(image.width), int(image.height), {}};
  picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
  const auto colours = PaletteColours(palette);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * picture.width + x) * 4];
      // An exact colour match comes first and ignores alpha, so a fully transparent pixel in a
      // palette colour keeps that colour's index. Partly transparent pixels are judged by colour
      // alone.
      int index = -1;
      for (int i = 0; i < 16 && index < 0; ++i)
        if (colours[i].r == p[0] && colours[i].g == p[1] && colours[i].b == p[2]) index = i;
      if (index < 0 && p[3] == 0) index = 0;  // a transparent pixel is the background
      if (index < 0 && nearest) index = Nearest(colours, p);
      if (index < 0) {
        char colour[16];
        std::snprintf(colour, sizeof colour, "#%02X%02X%02X", p[0], p[1], p[2]);
        // The position counts from 1 and the message from 0: the top left pixel is row 1, column
        // 1, but "pixel (0, 0)".
        FailAs({shown, y + 1, x + 1}, "picture-colour",
               "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") has the colour " + colour +
                   ", which is not one of " + PaletteName(palette) +
                   " (see the kit's README, or build with --nearest)");
      }
      picture.pixels[size_t(y) * picture.width + x] = uint8_t(index);
    }
  }
  return picture;
}

// Needs width * height indices below 16, as the colour map has 16 entries. Returns an empty string
// when libpng fails.
std::string EncodePicturePng(const Picture& picture, Palette palette) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(picture.width);
  image.height = png_uint_32(picture.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;
  const auto colours = PaletteColours(palette);
  uint8_t colormap[16 * 3];
  for (int i = 0; i < 16; ++i) {
    colormap[i * 3] = colours[i].r;
    colormap[i * 3 + 1] = colours[i].g;
    colormap[i * 3 + 2] = colours[i].b;
  }
  // The first call has no buffer and only works out the size; the second writes into a string of
  // that size.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.pixels.data(), picture.width, colormap)) {
    png_image_free(&image);
    return {};
  }
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.pixels.data(), picture.width, colormap)) {
    png_image_free(&image);
    return {};
  }
  bytes.resize(size);
  return bytes;
}

void WritePicturePng(const std::string& path, const Picture& picture, Palette palette) {
  const std::string bytes = EncodePicturePng(picture, palette);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    if (f) std::fclose(f);
    Fail({path}, "cannot write the PNG picture");
  }
  // Buffered bytes may reach the disk only on closing, so a failure here means an incomplete file.
  if (std::fclose(f) != 0) Fail({path}, "cannot write the PNG picture");
}

// ---- packed records ----

size_t PictureBytesUsed(int width, int height) { return graph::PackedImageBytes(width, height) - 2; }

// An empty tail counts as zero, so this says nothing about whether the record was readable.
bool DecodedRecord::TailIsZero() const {
  for (char c : tail)
    if (c != 0) return false;
  return true;
}

// A given tail must fill the record exactly: with 100 bytes and 86 used, it has to be 14 long.
// Without one the rest is zeros. Anything that does not fit gives an empty string.
std::string EncodeRecord(const Picture& picture, size_t recordSize, const std::string* tail) {
  if (picture.width < 1 || picture.height < 1) return {};
  const size_t used = PictureBytesUsed(picture.width, picture.height);
  if (used > recordSize) return {};
  const auto packed = graph::PackImage(picture.width, picture.height, picture.pixels,
                                       graph::PackedImageBytes(picture.width, picture.height));
  if (packed.empty()) return {};
  // The packer's output is two bytes longer than what a record stores, so its end is cut off here.
  std::string record(packed.begin(), packed.begin() + long(used));
  if (tail) {
    if (tail->size() != recordSize - used) return {};
    record += *tail;
  } else {
    record.resize(recordSize, '\0');
  }
  return record;
}

// Sets readable only when encoding the picture and tail again gives the same bytes. A picture may
// therefore be filled in although readable is not set.
DecodedRecord DecodeRecord(const uint8_t* record, size_t recordSize) {
  DecodedRecord d;
  if (recordSize < 6) return d;
  graph::PictureSize size;
  const int rows = graph::SafeImageRows(record, recordSize);
  const graph::PictureSize claimed = graph::PackedImageSize(record);
  // Refuses a record whose bytes hold fewer rows than its header claims, or none at all, before
  // unpacking.
  if (rows < claimed.height || rows == 0) return d;
  auto pixels = graph::UnpackImage(record, recordSize, size);
  if (pixels.empty()) return d;
  d.picture = {size.width, size.height, std::move(pixels)};
  const size_t used = PictureBytesUsed(size.width, size.height);
  // The bytes after the picture are kept, so that a record with leftovers there can be rebuilt
  // exactly.
  d.tail.assign(reinterpret_cast<const char*>(record) + used, recordSize - used);
  const std::string again = EncodeRecord(d.picture, recordSize, &d.tail);
  d.readable = again.size() == recordSize && std::memcmp(again.data(), record, recordSize) == 0;
  return d;
}

}  // namespace kit
