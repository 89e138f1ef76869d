// The drawing operations pixel by pixel: corners, outlines, fills, end points, clipping,
// packed images, text anchors; and the device services' palette and cues.
#include <gtest/gtest.h>

#include <vector>

#include "common/devices.h"
#include "common/font.h"
#include "common/graph.h"
#include "platform/codepage.h"
#include "tests/support/headless.h"

using platform::Host;

namespace {

// Runs a drawing test in graphics mode on a headless host.
void OnScreen(const std::function<void(Host&)>& body) {
  // Expecting exit code 0 makes a test fail if its body ends the program early, which would
  // otherwise skip the remaining checks unnoticed.
  EXPECT_EQ(testing_support::RunHeadless("", [&](Host& host) {
    int driver = 0, mode = 0;
    graph::initgraph(driver, mode, "");
    body(host);
  }), 0);
}

int Px(int x, int y) { return graph::getpixel(x, y); }

// The bounding box of the pixels that are not colour 0.
struct Box {
  // Starts inside out, so the first pixel found sets both corners through min and max. A blank
  // screen leaves these values, which match no real box.
  int x1 = 10000, y1 = 10000, x2 = -1, y2 = -1;
  bool operator==(const Box&) const = default;
};
// Scans the whole screen, 640 by 480 pixels. Anything painted in colour 0 does not count as ink,
// so callers draw in another colour.
Box InkBox() {
  Box b;
  for (int y = 0; y <= graph::kMaxY; ++y)
    for (int x = 0; x <= graph::kMaxX; ++x)
      if (Px(x, y)) b = {std::min(b.x1, x), std::min(b.y1, y), std::max(b.x2, x), std::max(b.y2, y)};
  return b;
}

// bar must sort its corners itself. The same rectangle is given from four different starting
// corners, and both edges belong to it: 10..30 is 21 columns.
TEST(Bar, CornersInEitherOrderBothIncluded) {
  const int corners[][4] = {{10, 20, 30, 40}, {30, 40, 10, 20}, {30, 20, 10, 40}, {10, 40, 30, 20}};
  for (auto& c : corners) {
    OnScreen([&](Host&) {
      graph::setfillstyle(graph::kSolidFill, 5);
      graph::bar(c[0], c[1], c[2], c[3]);
      EXPECT_EQ(InkBox(), (Box{10, 20, 30, 40}));
      EXPECT_EQ(Px(10, 20), 5);
      EXPECT_EQ(Px(30, 40), 5);
    });
  }
}

TEST(Bar, EmptyFillPaintsColourZeroAndClipsToTheScreen) {
  OnScreen([](Host&) {
    graph::setfillstyle(graph::kSolidFill, 3);
    graph::bar(-50, -50, 700, 500);  // whole screen, clipped
    EXPECT_EQ(Px(0, 0), 3);
    EXPECT_EQ(Px(639, 479), 3);
    // An empty fill still paints: it writes colour 0 over the 3 already there and ignores the
    // colour given with it. The pixel at column 111 shows where it stops.
    graph::setfillstyle(graph::kEmptyFill, 9);
    graph::bar(100, 100, 110, 110);
    EXPECT_EQ(Px(100, 100), 0);
    EXPECT_EQ(Px(110, 110), 0);
    EXPECT_EQ(Px(111, 110), 3);
  });
}

// The test describes the pattern by its properties and not by a table of bits: two colours,
// diagonals that continue down and to the right, and a density within bounds.
TEST(Bar, ThinBackSlashHatchRunsDownToTheRight) {
  OnScreen([](Host&) {
    graph::setfillstyle(graph::kLtBkSlashFill, 12);
    graph::bar(0, 0, 63, 63);
    int set = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        int p = Px(x, y);
        // Gaps in the hatch are painted in colour 0, so no other value may appear.
        EXPECT_TRUE(p == 0 || p == 12);
        if (p) {
          ++set;
          // a back-slash: the pixel one down and one right is set too
          if (x < 63 && y < 63) {
            EXPECT_EQ(Px(x + 1, y + 1), 12) << x << "," << y;
          }
        }
      }
    // Of 4096 pixels more than 256 and fewer than 2048 must be set. This rules out an almost empty
    // pattern as well as a solid fill, which would pass the diagonal check.
    EXPECT_GT(set, 64 * 64 / 16);
    EXPECT_LT(set, 64 * 64 / 2);
  });
}

TEST(Bar3d, OutlineInTheDrawingColourAroundTheFill) {
  OnScreen([](Host&) {
    graph::setcolor(9);
    graph::setfillstyle(graph::kSolidFill, 1);
    graph::bar3d(416, 346, 220, 250, 0, 1);  // corners swapped
    EXPECT_EQ(InkBox(), (Box{220, 250, 416, 346}));
    // The four corners and one point each on the top and left sides. With depth 0 the outline is a
    // plain rectangle on the bar's own edge, and the fill starts one pixel inside it.
    for (auto [x, y] : {std::pair{220, 250}, {416, 250}, {220, 346}, {416, 346}, {300, 250}, {220, 300}})
      EXPECT_EQ(Px(x, y), 9) << x << "," << y;
    EXPECT_EQ(Px(221, 251), 1);
    EXPECT_EQ(Px(415, 345), 1);
  });
}

TEST(Line, BothEndPointsAndPixels) {
  // Horizontal and vertical lines, some drawn backwards, and two sloping ones of 20 by 8 pixels,
  // the second drawn from right to left.
  const int lines[][4] = {{5, 5, 25, 5}, {25, 15, 5, 15}, {7, 30, 7, 10}, {0, 0, 19, 7}, {19, 40, 0, 33}};
  for (auto& l : lines) {
    OnScreen([&](Host&) {
      graph::setcolor(14);
      graph::line(l[0], l[1], l[2], l[3]);
      EXPECT_EQ(Px(l[0], l[1]), 14);
      EXPECT_EQ(Px(l[2], l[3]), 14);
      // The box must match the end points exactly, so a line that overshoots or strays to the side
      // fails even if both ends are set.
      EXPECT_EQ(InkBox(), (Box{std::min(l[0], l[2]), std::min(l[1], l[3]), std::max(l[0], l[2]),
                               std::max(l[1], l[3])}));
    });
  }
  OnScreen([](Host&) {
    graph::putpixel(639, 479, 7);
    graph::putpixel(640, 0, 7);  // off screen: nothing
    EXPECT_EQ(InkBox(), (Box{639, 479, 639, 479}));
  });
}

TEST(Image, SizeFormulaAndLayout) {
  // 41 pixels need 6 bytes per plane, so a row is 4 * 6 = 24 bytes and 41 rows are 984. The other
  // 6 bytes are the 4 of the size header and 2 more after the rows.
  EXPECT_EQ(graph::imagesize(0, 0, 40, 40), 6u + 4 * 6 * 41);   // an icon: 990 bytes
  EXPECT_EQ(graph::imagesize(0, 0, 29, 29), 486u);             // a cross piece
  EXPECT_EQ(graph::imagesize(0, 0, 194, 95), 9606u);           // a location picture
  // A single pixel still takes one whole byte in each of four planes, 4 + 6 = 10.
  EXPECT_EQ(graph::imagesize(10, 10, 10, 10), 10u);
  OnScreen([](Host&) {
    // Colours 0..15 in a row of 16 pixels, two rows.
    for (int x = 0; x < 16; ++x) {
      graph::putpixel(x, 0, x);
      graph::putpixel(x, 1, 15 - x);
    }
    // 16 pixels are 2 bytes per plane, so a row is 8 bytes. Row 0 fills bytes 4 to 11: bit 3 in 4
    // and 5, bit 2 in 6 and 7, bit 1 in 8 and 9, bit 0 in 10 and 11.
    std::vector<uint8_t> image(graph::imagesize(0, 0, 15, 1));
    graph::getimage(0, 0, 15, 1, image.data());
    EXPECT_EQ(image[0], 15);  // width - 1, little-endian
    EXPECT_EQ(image[1], 0);
    EXPECT_EQ(image[2], 1);  // height - 1
    // Row 0, plane of bit 3 first: pixels 8..15 have bit 3.
    EXPECT_EQ(image[4], 0x00);
    EXPECT_EQ(image[5], 0xFF);
    // Bit 0 plane of row 0: odd pixels, the leftmost in the top bit.
    EXPECT_EQ(image[10], 0x55);
    EXPECT_EQ(image[11], 0x55);
  });
}

TEST(Image, RoundTripAtOddWidthsAndClipping) {
  OnScreen([](Host& host) {
    // The painted area is larger than the 41 by 41 piece taken from it, and the colour changes
    // with both x and y, so a shifted or sheared copy does not match.
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 45; ++x) graph::putpixel(x, y, (x * 7 + y * 3) % 16);
    std::vector<uint8_t> image(graph::imagesize(0, 0, 40, 40));
    graph::getimage(0, 0, 40, 40, image.data());
    graph::putimage(300, 200, image.data(), graph::kCopyPut);
    for (int y = 0; y <= 40; ++y)
      for (int x = 0; x <= 40; ++x) ASSERT_EQ(Px(300 + x, 200 + y), Px(x, y)) << x << "," << y;
    // 41 pixels occupy 48 bits in a plane. The seven spare bits at the end of a row must not reach
    // the screen.
    EXPECT_EQ(Px(341, 200), 0);  // nothing past the picture's width

    graph::putimage(100, 460, image.data(), graph::kCopyPut);  // cut at the bottom row
    // Twenty rows fit between 460 and 479, so the bottom line of the screen shows row 19 of the
    // picture.
    EXPECT_EQ(Px(100 + 5, 479), Px(5, 19));
    // A copy, because Pixels points at the live screen and would otherwise be compared with
    // itself.
    std::vector<uint8_t> before(host.Pixels(), host.Pixels() + 640 * 480);
    // Only the bottom edge clips. A picture that crosses the right edge, as at 600 + 40 = 640, or
    // starts left of, above or below the screen is not drawn at all. At 599 the last column is 639
    // and it is drawn.
    for (auto [x, y] : {std::pair{600, 100}, {-1, 100}, {100, -1}, {100, 480}})
      graph::putimage(x, y, image.data(), graph::kCopyPut);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), host.Pixels()));
    graph::putimage(599, 0, image.data(), graph::kCopyPut);  // exactly to the right edge
    EXPECT_EQ(Px(639, 0), Px(40, 0));
  });
}

TEST(Text, JustificationAnchors) {
  std::string text = platform::Utf8ToKamenicky("Žluťoučký");
  struct Case {
    // h is 0 for left, 1 for centre and 2 for right; v is 0 for bottom, 1 for centre and 2 for
    // top. The anchor point is (320, 240) in all five cases.
    int h, v;
  } cases[] = {{0, 2}, {1, 1}, {2, 2}, {1, 2}, {0, 0}};
  for (auto c : cases) {
    OnScreen([&](Host&) {
      graph::settextstyle(graph::kSmallFont, graph::kHorizDir, 6);
      graph::settextjustify(c.h, c.v);
      graph::setcolor(15);
      graph::outtextxy(320, 240, text);
      Box ink = InkBox();
      int w = graph::textwidth(text), h = graph::textheight(text);
      // Works out the text cell from the anchor. For a width of 100, centring gives 320 - 50 =
      // 270, so the ink must lie in columns 270 to 369.
      int left = c.h == 0 ? 320 : c.h == 1 ? 320 - w / 2 : 320 - w;
      int top = c.v == 2 ? 240 : c.v == 1 ? 240 - h / 2 : 240 - h;
      EXPECT_GE(ink.x1, left);
      EXPECT_LE(ink.x2, left + w - 1);
      // Glyphs may leave blank columns at the sides of their cell, hence the slack of three
      // pixels. It is small enough to tell the three alignments apart.
      EXPECT_LE(ink.x1, left + 3);      // the ink starts near the anchor's side
      EXPECT_GE(ink.x2, left + w - 4);
      EXPECT_GE(ink.y1, top);
      EXPECT_LE(ink.y2, top + h - 1);
    });
  }
}

// Each step from size 4 to 9 must make text both wider and taller. The font functions need no
// graphics mode, so no host is started.
TEST(Text, GrowsWithSize) {
  std::string text = platform::Utf8ToKamenicky("Příliš žluťoučký kůň");
  for (int size = 5; size <= 9; ++size) {
    EXPECT_GT(graph::font::TextWidth(text, size), graph::font::TextWidth(text, size - 1));
    EXPECT_GT(graph::font::CellHeight(size), graph::font::CellHeight(size - 1));
  }
}

// The index is one less than the colour, and the colour then goes through the register map. Index
// 5 is colour 6, which uses register 20; index 14 is colour 15, which uses register 63.
TEST(Palette, IndexProgramsTheRegisterOfTheNextColour) {
  OnScreen([](Host& host) {
    devices::SetPaletteRGB(6, 1, 2, 3);
    EXPECT_EQ(host.DacRegister(7), (platform::Rgb6{1, 2, 3}));
    devices::SetPaletteRGB(5, 4, 5, 6);
    EXPECT_EQ(host.DacRegister(20), (platform::Rgb6{4, 5, 6}));
    devices::SetPaletteRGB(0, 0, 0, 30);
    EXPECT_EQ(host.DacRegister(1), (platform::Rgb6{0, 0, 30}));
    devices::SetPaletteRGB(14, 63, 0, 0);
    EXPECT_EQ(host.DacRegister(63), (platform::Rgb6{63, 0, 0}));
  });
}

TEST(Palette, AScreenshotShowsTheRegisterValue) {
  testing_support::TempDir dir;
  EXPECT_EQ(testing_support::RunHeadless("shot " + dir.File("s.png") + "\n", [](Host& host) {
    int driver = 0, mode = 0;
    graph::initgraph(driver, mode, "");
    graph::setfillstyle(graph::kSolidFill, 7);
    graph::bar(0, 0, 9, 9);
    // Set after drawing: pixels hold colour numbers, so changing the register recolours what is
    // already on the screen.
    devices::SetPaletteRGB(6, 63, 35, 30);  // colour 7
    // This poll plays the shot command and then finds the script used up, which ends the run with
    // that exit code. Without it no picture would be written.
    host.KeyPressed();
  }), platform::kExitScriptUsedUp);
  auto shot = testing_support::ReadShot(dir.File("s.png"));
  ASSERT_TRUE(shot.ok);
  EXPECT_EQ(shot.width, 640);
  EXPECT_EQ(shot.Pixel(5, 5), (255u << 16) | (uint32_t(platform::Expand6(35)) << 8) | platform::Expand6(30));
  EXPECT_EQ(shot.Pixel(100, 100), 0u);
}

TEST(Palette, TextColourFadesInTextMode) {
  EXPECT_EQ(testing_support::RunHeadless("", [](Host& host) {
    // No initgraph here: the same index and register map must work while the host is in text mode.
    devices::SetPaletteRGB(6, 0, 0, 0);
    EXPECT_EQ(host.DacRegister(platform::kColourRegisters[7]), (platform::Rgb6{0, 0, 0}));
    devices::SetPaletteRGB(6, 40, 40, 40);
    EXPECT_EQ(host.DacRegister(7), (platform::Rgb6{40, 40, 40}));
  }), 0);
}

TEST(Cues, SweepIs341TonesOver341Milliseconds) {
  EXPECT_EQ(testing_support::RunHeadless("", [](Host& host) {
    uint64_t start = host.Micros();
    devices::SweepCue();
    const auto& log = host.ToneLog();
    ASSERT_EQ(log.size(), 342u);  // 341 tones, then silence
    EXPECT_EQ(log.front().hz, 780u);
    // The pitch goes from 780 to 100 Hz over the 340 steps between the first tone and the last.
    EXPECT_EQ(log[340].hz, 100u);
    EXPECT_EQ(log.back().hz, 0u);
    // The closing silence comes 341 ms after the start, so the last tone lasts its full
    // millisecond like those before it.
    EXPECT_EQ(log.back().atUs - start, 341000u);
    for (size_t i = 1; i < 341; ++i) EXPECT_EQ(log[i].atUs - log[i - 1].atUs, 1000u);
  }), 0);
}

TEST(Cues, ShapesOfTheShortCues) {
  struct Case {
    void (*cue)();
    // Frequencies in the order they are logged, where 0 is the sound being switched off. Each list
    // ends in 0, since a cue must not leave the speaker on.
    std::vector<uint32_t> tones;
    uint64_t lengthUs;
  } cases[] = {
      {devices::ChirpCue, {440, 880, 0}, 4000},
      {devices::BeepError, {880, 0}, 10000},
      {devices::WarbleCue, {440, 0, 880, 0, 440, 0, 880, 0, 440, 0, 880, 0, 440, 0, 880, 0}, 16000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(testing_support::RunHeadless("", [&](Host& host) {
      c.cue();
      std::vector<uint32_t> tones;
      for (auto& t : host.ToneLog()) tones.push_back(t.hz);
      EXPECT_EQ(tones, c.tones);
      // The virtual clock starts at 0 in a fresh run, so its value after the call is the length of
      // the cue.
      EXPECT_EQ(host.Micros(), c.lengthUs);
    }), 0);
  }
}

// A read after the script is used up ends a headless run with 98: each script below is used
// up by the read that must be the last one.
TEST(Mouse, WaitReleaseReadsUntilBothButtonsAreUp) {
  // With no button down one read is enough. It uses the single command, and a second read would
  // end the run with 98 instead of 0.
  EXPECT_EQ(testing_support::RunHeadless("move 1 1\n", [](Host&) { devices::MouseWaitRelease(); }), 0);
  // The right button alone must also keep the wait going, not just the left one.
  EXPECT_EQ(testing_support::RunHeadless("press right\nwait 5\nrelease right\nmove 1 1\n",
                                         [](Host& host) {
                                           devices::MouseWaitRelease();
                                           EXPECT_GE(host.Micros(), 5000u);  // held through the wait
                                         }),
            0);
  // A button still down after the script keeps the wait reading, which ends the run.
  EXPECT_EQ(testing_support::RunHeadless("press left\n", [](Host&) { devices::MouseWaitRelease(); }),
            platform::kExitScriptUsedUp);
}

}  // namespace
