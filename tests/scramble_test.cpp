// The ".ctx" scramble against worked examples, and its round trip over every code.
#include <gtest/gtest.h>

#include "engine/world/scramble.h"

namespace {

TEST(Scramble, OffsetsRepeatEverySevenCharacters) {
  // "AAAAAAAAA": 'A' = 65 plus 3, 1, 4, 1, 5, 9, 2, then 3, 1 again.
  EXPECT_EQ(world::ScrambleLine("AAAAAAAAA"), std::string("DBEBFJCDB"));
  // Wraps modulo 256.
  EXPECT_EQ(world::ScrambleLine("\xFF\xFF"), std::string("\x02\x00", 2));
  EXPECT_EQ(world::UnscrambleLine("DBEBFJCDB"), "AAAAAAAAA");
}

TEST(Scramble, RoundTripKeepsLengthForEveryCode) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += char(c);
  EXPECT_EQ(world::UnscrambleLine(world::ScrambleLine(all)), all);
  EXPECT_EQ(world::ScrambleLine(all).size(), all.size());
  EXPECT_EQ(world::UnscrambleLine(""), "");
}

}  // namespace
