// The packed picture layout: sizes, plane and bit order, what putimage draws of it, and the
// rows a damaged header is cut to.
#include "common/packed_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "common/graph.h"
#include "engine/world/formats.h"
#include "tests/support/headless.h"

namespace graph {
namespace {

TEST(PackedImage, SizesOfTheGamesPictureRecords) {
  EXPECT_EQ(PackedImageBytes(41, 41), 990u);  // fits the 993-byte icon record
  EXPECT_EQ(PackedImageBytes(30, 30), world::kCrossPictureSize);
  EXPECT_EQ(PackedImageBytes(195, 96), world::kLocationPictureSize);
  EXPECT_EQ(PackedImageBytes(192, 68), 6534u);
  EXPECT_EQ(PackedImageBytes(1, 1), 10u);
  EXPECT_EQ(PackedImageBytes(9, 1), 14u);
}

TEST(PackedImage, PlanesFromBit3AndLeftmostPixelInTheTopBit) {
  // 10 x 2: two bytes per plane row; pixel (0,0) colour 8, (1,0) colour 1, (9,0) colour 15,
  // (2,1) colour 6.
  std::vector<uint8_t> pixels(20, 0);
  pixels[0] = 8;
  pixels[1] = 1;
  pixels[9] = 15;
  pixels[12] = 6;
  const auto record = PackImage(10, 2, pixels, 40);
  ASSERT_EQ(record.size(), 40u);
  const std::vector<uint8_t> expected = {
      9, 0, 1, 0,                                      // width - 1, height - 1
      0x80, 0x40, 0x00, 0x40, 0x00, 0x40, 0x40, 0x40,  // row 0: planes 3, 2, 1, 0
      0x00, 0x00, 0x20, 0x00, 0x20, 0x00, 0x00, 0x00,  // row 1
  };
  EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + 20), expected);
  EXPECT_TRUE(std::all_of(record.begin() + 20, record.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(PackedImageSize(record.data()).width, 10);
  EXPECT_EQ(PackedImageSize(record.data()).height, 2);
}

TEST(PackedImage, RefusesWhatDoesNotFitItsRecord) {
  EXPECT_TRUE(PackImage(195, 96, std::vector<uint8_t>(195 * 96), world::kLocationPictureSize - 1).empty());
  EXPECT_TRUE(PackImage(41, 41, std::vector<uint8_t>(41 * 40), world::kIconImageSize).empty());  // pixel count
  EXPECT_TRUE(PackImage(0, 5, {}, 100).empty());
  EXPECT_EQ(PackImage(195, 96, std::vector<uint8_t>(195 * 96), world::kLocationPictureSize).size(), world::kLocationPictureSize);
}

// What PackImage writes is what putimage draws, for widths around the byte boundaries.
TEST(PackedImage, PutimageDrawsThePackedPixels) {
  EXPECT_EQ(testing_support::RunHeadless("", [](platform::Host&) {
    std::mt19937 random(11);
    for (int width : {1, 7, 8, 9, 16, 41, 195}) {
      const int height = 5;
      std::vector<uint8_t> pixels(size_t(width * height));
      for (auto& p : pixels) p = uint8_t(random() % 16);
      const auto record = PackImage(width, height, pixels, PackedImageBytes(width, height));
      ASSERT_FALSE(record.empty());
      cleardevice();
      putimage(100, 50, record.data(), kCopyPut);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          ASSERT_EQ(getpixel(100 + x, 50 + y), pixels[size_t(y * width + x)]) << width << " " << x << "," << y;
      EXPECT_EQ(getpixel(100 + width, 50), 0);

      PictureSize size;
      EXPECT_EQ(UnpackImage(record.data(), record.size(), size), pixels);
      EXPECT_EQ(size.width, width);
      EXPECT_EQ(size.height, height);
    }
  }), 0);
}

TEST(PackedImage, SafeRowsOfHeadersThatClaimTooMuch) {
  struct Case {
    uint16_t widthMinus1, heightMinus1;
    size_t record;
    int rows;
  };
  const Case cases[] = {
      {194, 95, world::kLocationPictureSize, 96},  // a true header
      {194, 199, world::kLocationPictureSize, 96},  // more rows than the record holds
      {194, 65535, world::kLocationPictureSize, 96},
      {194, 95, 5000, 49},                  // a short record: (5000 - 4) / 100
      {399, 95, world::kLocationPictureSize, 48},  // wider rows: 200 bytes each
      {65535, 0, world::kLocationPictureSize, 0},  // not one row fits
      {0, 0, 3, 0},                         // not even a header
      {40, 40, world::kIconImageSize, 41},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> record(std::max<size_t>(c.record, 4), 0);
    record[0] = uint8_t(c.widthMinus1);
    record[1] = uint8_t(c.widthMinus1 >> 8);
    record[2] = uint8_t(c.heightMinus1);
    record[3] = uint8_t(c.heightMinus1 >> 8);
    EXPECT_EQ(SafeImageRows(record.data(), c.record), c.rows) << c.widthMinus1 << "x" << c.heightMinus1;
    // Unpacking reads only those rows (the sanitizer build catches a read past the record).
    std::vector<uint8_t> exact(record.begin(), record.begin() + std::min(record.size(), c.record));
    if (exact.size() < 4) continue;
    PictureSize size;
    const auto pixels = UnpackImage(exact.data(), exact.size(), size);
    EXPECT_EQ(size.height, c.rows);
    EXPECT_EQ(pixels.size(), c.rows ? size_t(c.widthMinus1 + 1) * size_t(c.rows) : 0u);
  }
}

}  // namespace
}  // namespace graph
