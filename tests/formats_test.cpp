// The data file layouts: rule records and their numbering, the map's cell order and exits
// bytes, line files and picture file names.
#include "engine/world/formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "common/graph.h"
#include "tests/support/headless.h"

namespace world {
namespace {

TEST(FateRecordFormat, FieldsAtTheirOffsetsLittleEndian) {
  // The first field takes two bytes, low byte first, so 0x34, 0x12 reads as 0x1234. The other
  // bytes are all different, so two swapped fields can't pass unnoticed.
  const uint8_t bytes[kFateRecordSize] = {0x34, 0x12, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  const FateRecord r = DecodeFateRecord(bytes);
  EXPECT_EQ(r.MessageNumber, 0x1234);
  EXPECT_EQ(r.PickedAction, 3);
  EXPECT_EQ(r.RemoveId1, 4);
  EXPECT_EQ(r.RemoveAt1, 5);
  EXPECT_EQ(r.RemoveId2, 6);
  EXPECT_EQ(r.RemoveAt2, 7);
  EXPECT_EQ(r.AddId1, 8);
  EXPECT_EQ(r.AddAt1, 9);
  EXPECT_EQ(r.AddId2, 10);
  EXPECT_EQ(r.AddAt2, 11);
  EXPECT_EQ(r.ExitsValue, 12);
  EXPECT_EQ(r.ExitsAt, 13);
  EXPECT_EQ(r.EndingCode, 14);

  // No input byte is zero, so a byte the encoder failed to write would stay 0 and break the
  // comparison.
  uint8_t again[kFateRecordSize] = {};
  EncodeFateRecord(r, again);
  EXPECT_EQ(std::vector<uint8_t>(again, again + kFateRecordSize), std::vector<uint8_t>(bytes, bytes + kFateRecordSize));
}

TEST(FateRecordFormat, RoundTripsEveryByteValue) {
  for (int v = 0; v < 256; ++v) {
    uint8_t bytes[kFateRecordSize];
    // As v runs from 0 to 255, each position takes every byte value once. The step of 17 keeps
    // neighbouring bytes different: v = 250 gives 250, 11, 28 and so on, wrapping at 256.
    for (size_t i = 0; i < kFateRecordSize; ++i) bytes[i] = uint8_t(v + 17 * i);
    uint8_t again[kFateRecordSize] = {};
    EncodeFateRecord(DecodeFateRecord(bytes), again);
    ASSERT_EQ(std::vector<uint8_t>(again, again + kFateRecordSize), std::vector<uint8_t>(bytes, bytes + kFateRecordSize));
  }
}

TEST(RuleNumbering, SingleRuleRecords) {
  struct Case {
    ItemId item;
    int verb;
    uint32_t record;
  };
  // The expected records follow (item - 1) * 8 + (verb - 2), with verbs 2 to 9 for each item: item
  // 10 with verb 5 gives 72 + 3 = 75.
  for (const Case& c : {Case{1, 2, 0}, Case{1, 9, 7}, Case{2, 2, 8}, Case{10, 5, 75}, Case{150, 9, 1199}}) {
    EXPECT_EQ(SingleRuleRecord(c.item, c.verb), c.record) << int(c.item) << " " << c.verb;
  }
}

TEST(RuleNumbering, PairIndexIsTriangularInEitherOrder) {
  struct Case {
    ItemId a, b;
    uint32_t index;
  };
  // With b the larger item, the index is (b - 1) * (b - 2) / 2 + a. For items 1 and 12 that is 55
  // + 1 = 56, and the order of the arguments doesn't matter.
  const Case cases[] = {{1, 2, 1},   {1, 3, 2},      {2, 3, 3},          {1, 4, 4},
                        {3, 4, 6},   {1, 12, 56},    {149, 150, 11175}, {1, 150, 11027}};
  for (const Case& c : cases) {
    EXPECT_EQ(PairIndex(c.a, c.b), c.index) << int(c.a) << "," << int(c.b);
    EXPECT_EQ(PairIndex(c.b, c.a), c.index) << int(c.b) << "," << int(c.a);
  }
  // Every pair of 1..150 gets its own index in 1..11175.
  std::vector<bool> seen(kPairCount + 1, false);
  // This visits 150 * 149 / 2 = 11175 pairs. As none repeats an index or leaves the range,
  // together they use every index without a gap.
  for (int b = 2; b <= kItemCount; ++b)
    for (int a = 1; a < b; ++a) {
      const uint32_t i = PairIndex(ItemId(a), ItemId(b));
      // The range is asserted before seen is indexed, because a failed ASSERT leaves the test at
      // once.
      ASSERT_GE(i, 1u);
      ASSERT_LE(i, uint32_t(kPairCount));
      ASSERT_FALSE(seen[i]);
      seen[i] = true;
    }
}

TEST(RuleNumbering, NoPairIndexOutsideTheTable) {
  // An item paired with itself, item 0 and items above 150 all give 0, which no real pair uses
  // since indices start at 1.
  const ItemId pairs[][2] = {{5, 5}, {0, 3}, {3, 0}, {0, 0}, {3, 151}, {151, 152}, {255, 1}};
  for (auto& p : pairs) EXPECT_EQ(PairIndex(p[0], p[1]), 0u) << int(p[0]) << "," << int(p[1]);
}

TEST(MapFormat, CellsAreStoredColumnByColumn) {
  std::vector<uint8_t> bytes(kMapFileSize, 0);
  // Cell (x, y) at (x - 1) * 110 + (y - 1) * 11: exits byte, then slots 1..10.
  auto at = [&](int x, int y) { return &bytes[size_t((x - 1) * 110 + (y - 1) * 11)]; };
  at(1, 1)[0] = 1;
  // The offset is 2 * 110 + 6 * 11 = 286. Reading row by row would put this cell at (7, 3), which
  // is why that cell is checked to be 0 below.
  at(3, 7)[0] = 6;
  at(3, 7)[1] = 42;
  at(3, 7)[10] = 43;
  at(10, 10)[0] = 79;
  at(10, 10)[5] = 150;
  WorldState w;
  DecodeMap(bytes.data(), w.Map);
  EXPECT_EQ(w.Cell({1, 1}).exits, 1);
  EXPECT_EQ(w.Cell({3, 7}).exits, 6);
  EXPECT_EQ(w.Cell({3, 7}).slots[0], 42);
  EXPECT_EQ(w.Cell({3, 7}).slots[9], 43);
  EXPECT_EQ(w.Cell({7, 3}).exits, 0);
  EXPECT_EQ(w.Cell({10, 10}).exits, 79);
  EXPECT_EQ(w.Cell({10, 10}).slots[4], 150);

  // The 0xEE filling exposes any byte EncodeMap leaves unwritten, as the expected map is mostly
  // zeros.
  std::vector<uint8_t> again(kMapFileSize, 0xEE);
  EncodeMap(w.Map, again.data());
  EXPECT_EQ(again, bytes);
}

TEST(MapFormat, RoundTripKeepsValidExitsAndEveryItemByte) {
  // The fixed seed gives the same bytes on every run.
  std::mt19937 random(5);
  std::vector<uint8_t> bytes(kMapFileSize);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t r = uint8_t(random());
    // The first byte of a cell is the exits byte. It keeps only bits 0 to 3 and bit 6, since
    // DecodeMap would clear the others and the round trip would differ.
    bytes[i] = i % kMapCellSize == 0 ? uint8_t((r & 15) | (r & 64)) : r;  // item bytes above 152 too
  }
  WorldState w;
  DecodeMap(bytes.data(), w.Map);
  std::vector<uint8_t> again(kMapFileSize);
  EncodeMap(w.Map, again.data());
  EXPECT_EQ(again, bytes);
}

TEST(MapFormat, ExitsOutsideTheValidRangesAreSanitized) {
  struct Case {
    uint8_t stored, read;
  };
  // The result is the stored value with only the bits of 79 (64 + 15) kept: 200 = 128 + 64 + 8
  // becomes 72, and 50 = 32 + 16 + 2 becomes 2.
  const Case cases[] = {{0, 0},   {15, 15}, {64, 64}, {79, 79}, {16, 0},   {50, 2},
                        {63, 15}, {128, 0}, {200, 72}, {255, 79}, {192, 64}, {96, 64}};
  for (const Case& c : cases) {
    EXPECT_EQ(SanitizeExits(c.stored), c.read) << int(c.stored);
    std::vector<uint8_t> bytes(kMapFileSize, 0);
    bytes[(5 - 1) * 110 + (8 - 1) * 11] = c.stored;
    WorldState w;
    DecodeMap(bytes.data(), w.Map);
    EXPECT_EQ(w.Cell({5, 8}).exits, c.read) << int(c.stored);
  }
}

TEST(LineFiles, LinesEndInCrLf) {
  EXPECT_EQ(EncodeTextLines({"ab", "", "c"}), "ab\r\n\r\nc\r\n");
  EXPECT_EQ(EncodeTextLines({}), "");
  // Each A moves forward by an amount set by its position: 3, 1, 4, 1, 5, 9, 2, then 3, 1 again.
  // The line ends themselves are not scrambled.
  EXPECT_EQ(EncodeScrambledLines({"AAAAAAAAA", ""}), "DBEBFJCDB\r\n\r\n");
}

TEST(LineFiles, ScrambledTextNeverHoldsALineBreakOrCtrlZ) {
  std::string every;
  for (int c = 32; c < 256; ++c) every += char(c);
  // The shifts repeat every seven characters, so prefixes of 0 to 6 letters bring each character
  // under every shift.
  for (int shift = 0; shift < 7; ++shift) {
    const std::string stored = EncodeScrambledLines({std::string(size_t(shift), 'x') + every});
    // The closing CR LF belongs to the file layout, so it is cut off before the search.
    const std::string body = stored.substr(0, stored.size() - 2);
    EXPECT_EQ(body.find_first_of(std::string("\r\n\x1a")), std::string::npos) << shift;
  }
}

TEST(FileNames, LocationPicturesHaveThreeDigits) {
  const std::pair<uint8_t, const char*> cases[] = {
      {0, "hood_000.lim"}, {7, "hood_007.lim"}, {42, "hood_042.lim"}, {123, "hood_123.lim"}, {255, "hood_255.lim"}};
  for (const auto& [n, name] : cases) EXPECT_EQ(LocationPictureFile(n), name);
}

}  // namespace
}  // namespace world
