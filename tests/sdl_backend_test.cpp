// The window host: its console font, the picture it shows and what of it a present sends,
// the speaker's signal and timing, the input record, and the backend itself on SDL's
// memory-only display (keys, pointer, the click latch, full screen, a small window).
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/codepage.h"
#include "platform/machine.h"
#include "platform/script.h"
#include "platform/display/console_font.h"
#include "platform/input_recorder.h"
#include "platform/display/picture.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/speaker.h"
#include "platform/display/tone_synth.h"
#include "platform/display/window_picture.h"
#include "tests/support/headless.h"

namespace platform {
namespace {

// ---- console font ----

TEST(ConsoleFont, EveryPrintableKamenickyCharacterHasItsOwnGlyph) {
  const KamenickyFont& font = ConsoleFont();
  std::set<Glyph8x16> seen;
  for (int code = 33; code < 256; ++code) {
    if (code == 127 || code == 255) continue;  // 255 is the no-break space: blank
    if (code < 176 || code > 223) {
      EXPECT_TRUE(font.fromFont[code]) << "code " << code;
    }
    EXPECT_TRUE(seen.insert(font.glyphs[code]).second) << "code " << code << " looks like another";
  }
  Glyph8x16 blank{};
  EXPECT_EQ(font.glyphs[' '], blank);
  EXPECT_EQ(font.glyphs[255], blank);
}

// The arms of each line character by its Unicode meaning: up, down, left, right, each
// 0 none, 1 single, 2 double.
struct Arms {
  char32_t ch;
  int up, down, left, right;
};
constexpr Arms kLineArms[] = {
    {U'│', 1, 1, 0, 0}, {U'┤', 1, 1, 1, 0}, {U'╡', 1, 1, 2, 0}, {U'╢', 2, 2, 1, 0},
    {U'╖', 0, 2, 1, 0}, {U'╕', 0, 1, 2, 0}, {U'╣', 2, 2, 2, 0}, {U'║', 2, 2, 0, 0},
    {U'╗', 0, 2, 2, 0}, {U'╝', 2, 0, 2, 0}, {U'╜', 2, 0, 1, 0}, {U'╛', 1, 0, 2, 0},
    {U'┐', 0, 1, 1, 0}, {U'└', 1, 0, 0, 1}, {U'┴', 1, 0, 1, 1}, {U'┬', 0, 1, 1, 1},
    {U'├', 1, 1, 0, 1}, {U'─', 0, 0, 1, 1}, {U'┼', 1, 1, 1, 1}, {U'╞', 1, 1, 0, 2},
    {U'╟', 2, 2, 0, 1}, {U'╚', 2, 0, 0, 2}, {U'╔', 0, 2, 0, 2}, {U'╩', 2, 0, 2, 2},
    {U'╦', 0, 2, 2, 2}, {U'╠', 2, 2, 0, 2}, {U'═', 0, 0, 2, 2}, {U'╬', 2, 2, 2, 2},
    {U'╧', 1, 0, 2, 2}, {U'╨', 2, 0, 1, 1}, {U'╤', 0, 1, 2, 2}, {U'╥', 0, 2, 1, 1},
    {U'╙', 2, 0, 0, 1}, {U'╘', 1, 0, 0, 2}, {U'╒', 0, 1, 0, 2}, {U'╓', 0, 2, 0, 1},
    {U'╫', 2, 2, 1, 1}, {U'╪', 1, 1, 2, 2}, {U'┘', 1, 0, 1, 0}, {U'┌', 0, 1, 0, 1},
};

// The lines leave the cell where the character's arms are, single or double, so that
// neighbouring cells join up into frames.
TEST(ConsoleFont, LineCharactersMeetTheirNeighbours) {
  const KamenickyFont& font = ConsoleFont();
  auto lines = [](int bits) { return bits == 0 ? 0 : bits == 0x18 ? 1 : bits == 0x36 ? 2 : -1; };
  for (const Arms& a : kLineArms) {
    const int code = UnicodeToKamenicky(a.ch);
    ASSERT_GE(code, 176);
    const Glyph8x16& g = font.glyphs[code];
    EXPECT_EQ(lines(g[0]), a.up) << code;
    EXPECT_EQ(lines(g[15]), a.down) << code;
    auto edge = [&](uint8_t bit) {
      int rows = 0;
      for (int y = 0; y < 16; ++y) rows |= (g[y] & bit) ? 1 << y : 0;
      return rows == 0 ? 0 : rows == 1 << 7 ? 1 : rows == (1 << 6 | 1 << 8) ? 2 : -1;
    };
    EXPECT_EQ(edge(0x80), a.left) << code;
    EXPECT_EQ(edge(0x01), a.right) << code;
  }
}

// A PSF 2 file: two 8 x 2 glyphs; glyph 0 is 'A' and 'Ä', glyph 1 is 'B' and a sequence.
std::vector<uint8_t> TinyPsf2() {
  std::vector<uint8_t> f = {0x72, 0xB5, 0x4A, 0x86};
  auto le32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) f.push_back(uint8_t(v >> (8 * i)));
  };
  le32(0), le32(32), le32(1), le32(2), le32(2), le32(2), le32(8);
  f.insert(f.end(), {0x11, 0x22, 0x33, 0x44});
  f.insert(f.end(), {'A', 0xC3, 0x84, 0xFF, 'B', 0xFE, 'C', 0xCC, 0x81, 0xFF});
  return f;
}

TEST(ConsoleFont, ReadsPsf2WithItsUnicodeTable) {
  std::string error;
  auto data = TinyPsf2();
  auto font = ParsePsf(data.data(), data.size(), error);
  ASSERT_TRUE(font) << error;
  EXPECT_EQ(font->width, 8);
  EXPECT_EQ(font->height, 2);
  EXPECT_EQ(font->GlyphOf(U'A'), 0);
  EXPECT_EQ(font->GlyphOf(U'Ä'), 0);
  EXPECT_EQ(font->GlyphOf(U'B'), 1);
  EXPECT_EQ(font->GlyphOf(U'C'), -1);  // only as part of a sequence
  EXPECT_EQ(font->bitmaps[2], 0x33);
}

TEST(ConsoleFont, RejectsBrokenFiles) {
  auto good = TinyPsf2();
  std::vector<std::vector<uint8_t>> bad = {
      {},
      {0x36, 0x04, 0x02, 0x10, 0x00},                         // PSF 1 cut short
      std::vector<uint8_t>(good.begin(), good.begin() + 34),  // PSF 2 without all glyphs
      {'P', 'K', 3, 4, 0, 0, 0, 0},
  };
  for (const auto& file : bad) {
    std::string error;
    EXPECT_FALSE(ParsePsf(file.data(), file.size(), error));
    EXPECT_FALSE(error.empty());
  }
}

// ---- picture ----

TEST(Picture, ConvertsThroughTheColourRegisters) {
  // The 16 colours as host.md lists their standard register values.
  const Rgb6 standard[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                             {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                             {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                             {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  std::vector<uint8_t> pixels(kScreenWidth * kScreenHeight, 0);
  for (int c = 0; c < 16; ++c)
    pixels[c] = uint8_t(c), pixels[kScreenWidth * 479 + 639 - c] = uint8_t(c | 0xF0);
  const int pitch = kScreenWidth + 5;
  std::vector<uint32_t> out(size_t(pitch) * kScreenHeight, 0x12345678);
  ConvertScreen(pixels.data(), DefaultDac(), out.data(), pitch);
  for (int c = 0; c < 16; ++c) {
    const uint32_t want = 0xFF000000 | Expand6(standard[c].r) << 16 | Expand6(standard[c].g) << 8 |
                          Expand6(standard[c].b);
    EXPECT_EQ(out[c], want) << c;
    EXPECT_EQ(out[size_t(pitch) * 479 + 639 - c], want)
        << "only the low 4 bits count, colour " << c;
  }
  EXPECT_EQ(out[kScreenWidth], 0x12345678u) << "the pitch's padding stays untouched";

  auto dac = DefaultDac();
  dac[20] = {63, 0, 0};  // colour 6 is shown through register 20
  ConvertScreen(pixels.data(), dac, out.data(), pitch);
  EXPECT_EQ(out[6], 0xFFFF0000u);
}

struct TextPicture {
  std::vector<uint32_t> px = std::vector<uint32_t>(kScreenWidth * kScreenHeight);
  uint32_t At(int x, int y) const { return px[size_t(y) * kScreenWidth + x]; }
  // The cell's 8 x 16 pixels are the glyph in fg on bg.
  bool Shows(int column, int row, const Glyph8x16& glyph, uint32_t fg, uint32_t bg) const {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x)
        if (At((column - 1) * 8 + x, kTextTop + (row - 1) * 16 + y) !=
            (glyph[y] & (0x80 >> x) ? fg : bg))
          return false;
    return true;
  }
};

TEST(Picture, TextScreenUsesTheFontTheRegistersAndTheBlackBands) {
  TextScreen text;
  text.TextColor(14);
  text.TextBackground(1);
  text.Write(uint8_t(169));  // ř at (1, 1)
  auto dac = DefaultDac();
  TextPicture pic;
  PaintTextScreen(text, dac, ConsoleFont(), TextLook{}, pic.px.data(), kScreenWidth);
  const Glyph8x16& glyph = ConsoleFont().glyphs[169];
  const uint32_t yellow = 0xFFFFFF55, blue = 0xFF0000AA;
  EXPECT_TRUE(pic.Shows(1, 1, glyph, yellow, blue));
  for (int x = 0; x < kScreenWidth; x += 7) {
    EXPECT_EQ(pic.At(x, kTextTop - 1), 0xFF000000u);
    EXPECT_EQ(pic.At(x, kTextTop + 400), 0xFF000000u);
  }
  dac[kColourRegisters[14]] = {0, 63, 0};  // a fade of the text colour's register
  PaintTextScreen(text, dac, ConsoleFont(), TextLook{}, pic.px.data(), kScreenWidth);
  EXPECT_TRUE(pic.Shows(1, 1, glyph, 0xFF00FF00, blue));
}

TEST(Picture, CursorBlinksOnTwoScanLinesAndPointerInvertsItsCell) {
  TextScreen text;
  text.GotoXY(10, 5);
  TextPicture on, off;
  TextLook look;
  look.pointerColumn = 3;
  look.pointerRow = 2;
  PaintTextScreen(text, DefaultDac(), ConsoleFont(), look, on.px.data(), kScreenWidth);
  look.cursorOn = false;
  PaintTextScreen(text, DefaultDac(), ConsoleFont(), look, off.px.data(), kScreenWidth);
  const int cx = 9 * 8, cy = kTextTop + 4 * 16;
  for (int line = 0; line < 16; ++line) {
    const bool underline = line == 13 || line == 14;
    EXPECT_EQ(on.At(cx + 4, cy + line), underline ? 0xFFAAAAAAu : 0xFF000000u) << line;
    EXPECT_EQ(off.At(cx + 4, cy + line), 0xFF000000u) << line;
  }
  EXPECT_EQ(on.At(2 * 8 + 3, kTextTop + 16 + 3), 0xFFAAAAAAu) << "blank cell under the pointer";
  int column, row;
  TextCellAt(2 * 8 + 3, kTextTop + 16 + 3, column, row);
  EXPECT_EQ(column, 3);
  EXPECT_EQ(row, 2);
  TextCellAt(100, kTextTop - 1, column, row);
  EXPECT_EQ(row, -1);
}

TEST(Picture, PointerHasItsTipAtThePositionAndClipsAtTheEdges) {
  const int pitch = kScreenWidth + 16;
  std::vector<uint32_t> out(size_t(pitch) * (kScreenHeight + 24), 7);
  DrawPointer(out.data(), pitch, 100, 50);
  EXPECT_EQ(out[size_t(50) * pitch + 100], 0xFF000000u) << "outline at the tip";
  EXPECT_EQ(out[size_t(50) * pitch + 99], 7u);
  EXPECT_EQ(out[size_t(49) * pitch + 100], 7u);
  EXPECT_EQ(out[size_t(55) * pitch + 102], 0xFFFFFFFFu) << "white inside";
  DrawPointer(out.data(), pitch, 635, 470);
  for (int y = 0; y < kScreenHeight + 24; ++y)
    for (int x = kScreenWidth; x < pitch; ++x) ASSERT_EQ(out[size_t(y) * pitch + x], 7u);
  for (int x = 0; x < pitch; ++x) ASSERT_EQ(out[size_t(kScreenHeight) * pitch + x], 7u);
}

TEST(Picture, FitsWholeMultiplesWithBordersAndMapsThePointer) {
  struct Case {
    int w, h;
    PictureFit fit;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},       {1920, 1080, {320, 60, 1280, 960}},
      {1000, 1000, {180, 260, 640, 480}}, {1920, 1440, {0, 0, 1920, 1440}},
      {400, 400, {0, 50, 400, 300}},      {800, 300, {200, 0, 400, 300}},
  };
  for (const auto& c : cases) {
    PictureFit f = FitPicture(c.w, c.h);
    EXPECT_EQ(std::tie(f.x, f.y, f.w, f.h), std::tie(c.fit.x, c.fit.y, c.fit.w, c.fit.h))
        << c.w << "x" << c.h;
  }
  const PictureFit fit = FitPicture(1920, 1080);  // scale 2 at (320, 60)
  struct Point {
    double wx, wy;
    int x, y;
    bool inside;
  } points[] = {{320, 60, 0, 0, true},         {321.9, 61.9, 0, 0, true},
                {322, 62, 1, 1, true},         {1599, 1019, 639, 479, true},
                {1600, 1020, 639, 479, false}, {10, 500, 0, 220, false},
                {960, 0, 320, 0, false}};
  for (const auto& p : points) {
    int x, y;
    bool inside;
    WindowToPicture(fit, p.wx, p.wy, x, y, inside);
    EXPECT_EQ(std::tie(x, y, inside), std::tie(p.x, p.y, p.inside)) << p.wx << "," << p.wy;
  }
}

// Whole multiples repeat each pixel; a picture shrunk to a small window takes the pixel
// under each window pixel's centre (its corners too), and a change of one picture row
// reaches only the window rows that show it (none, when the shrinking leaves it out).
TEST(Picture, ScalesRowsUpByWholeMultiplesAndDownToFit) {
  std::vector<uint32_t> picture(size_t(kScreenWidth) * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) picture[size_t(y) * kScreenWidth + x] = uint32_t(y << 12 | x);
  struct Case {
    int w, h;          // the window
    int first, last;   // the picture rows scaled
    int top, bottom;   // the window rows written, relative to the picture's top
  } cases[] = {
      {640, 480, 10, 12, 10, 12},    {1280, 960, 10, 12, 20, 25},  {1920, 1080, 0, 479, 0, 959},
      {400, 300, 0, 479, 0, 299},    {400, 300, 1, 1, 1, 0},       {400, 300, 2, 2, 1, 1},
      {400, 300, 8, 8, 5, 5},        {320, 240, 479, 479, 239, 239}, {320, 240, 478, 478, 239, 238},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " rows " + std::to_string(c.first));
    const PictureFit fit = FitPicture(c.w, c.h);
    int top, bottom;
    WindowRowsOf(fit, c.first, c.last, top, bottom);
    EXPECT_EQ(std::tie(top, bottom), std::tie(c.top, c.bottom));
    const uint32_t untouched = 0xDEADBEEF;
    std::vector<uint32_t> window(size_t(c.w) * c.h, untouched);
    ScaleRows(picture.data(), fit, c.first, c.last, window.data(), c.w);
    for (int r = 0; r < fit.h; ++r) {
      for (int col = 0; col < fit.w; col += 7) {
        const uint32_t got = window[size_t(fit.y + r) * c.w + fit.x + col];
        if (r < top || r > bottom) {
          ASSERT_EQ(got, untouched) << r;
          continue;
        }
        // The picture pixel under the window pixel's centre.
        const int px = (2 * col + 1) * kScreenWidth / (2 * fit.w), py = (2 * r + 1) * kScreenHeight / (2 * fit.h);
        ASSERT_EQ(got, uint32_t(py << 12 | px)) << "window " << col << "," << r;
      }
    }
    if (fit.x > 0) EXPECT_EQ(window[size_t(fit.y) * c.w + fit.x - 1], untouched) << "borders stay";
  }
}

// ---- the window's picture between presents ----

// What a present sends: the pixels that changed, in rows the program changed or the
// pointer's rows when it moved, appeared, went or had rows redrawn under it; nothing when
// nothing changed.
TEST(WindowPictureUpdate, SendsOnlyWhatChanged) {
  using Areas = std::vector<std::array<int, 4>>;  // rows first..last, columns left..right
  const int code = testing_support::RunHeadless("", [&](Machine& host) {
    WindowPicture picture;
    // One present: the picture's update, then the host forgets its changed rows (the
    // headless host does so at its next pause).
    auto present = [&] {
      Areas areas;
      for (const auto& a : picture.Update(host, false, true)) areas.push_back({a.first, a.last, a.left, a.right});
      host.Delay(0);
      return areas;
    };
    auto pixelAt = [&](int x, int y) { return picture.Pixels()[size_t(y) * kScreenWidth + x]; };
    auto draw = [&](int x, int y, uint8_t colour) {
      host.Pixels()[y * kScreenWidth + x] = colour;
      host.MarkDirtyRows(y, y);
    };
    constexpr uint32_t kGrey = 0xFFAAAAAA, kRed = 0xFFAA0000, kBlack = 0xFF000000;
    host.SetGraphicsMode(true);
    std::fill_n(host.Pixels(), kScreenWidth * kScreenHeight, uint8_t(7));
    host.MouseReset();
    EXPECT_EQ(present(), (Areas{{0, 479, 0, 639}})) << "the first picture whole";
    EXPECT_EQ(present(), Areas{}) << "nothing changed";
    draw(5, 100, 4);
    EXPECT_EQ(present(), (Areas{{100, 100, 5, 5}}));
    EXPECT_EQ(pixelAt(5, 100), kRed);
    host.MarkDirtyRows(10, 20);
    EXPECT_EQ(present(), Areas{}) << "rows marked but drawn the same";
    host.MouseShow();  // the pointer at (320, 240)
    EXPECT_EQ(present(), (Areas{{240, 258, 320, 330}}));
    EXPECT_EQ(pixelAt(320, 240), kBlack) << "its outline at the tip";
    EXPECT_EQ(present(), Areas{}) << "a pointer that stays is not sent again";
    draw(600, 15, 4);
    EXPECT_EQ(present(), (Areas{{15, 15, 600, 600}})) << "a change away from the pointer";
    draw(322, 250, 4);  // under the pointer's white inside
    draw(335, 250, 4);  // beside it
    EXPECT_EQ(present(), (Areas{{250, 250, 335, 335}})) << "the pointer is drawn over its rows again";
    EXPECT_EQ(pixelAt(322, 250), 0xFFFFFFFFu);
    host.SetMousePosition(320, 250);
    EXPECT_EQ(present(), (Areas{{240, 268, 320, 330}})) << "moved: its old rows and its new ones";
    EXPECT_EQ(pixelAt(322, 245), kGrey) << "nothing of it left where it was";
    EXPECT_EQ(pixelAt(335, 250), kRed);
    host.MouseHide();
    EXPECT_EQ(present(), (Areas{{250, 268, 320, 330}})) << "hidden: its rows come back without it";
    EXPECT_EQ(pixelAt(322, 250), kRed);
    EXPECT_EQ(pixelAt(322, 255), kGrey);
    host.SetGraphicsMode(false);
    host.Text().Write("x");
    EXPECT_EQ(present(), (Areas{{0, 479, 0, 639}})) << "the text screen whole";
    host.Text().Write("y");
    const Areas cell = present();
    ASSERT_EQ(cell.size(), 1u);
    EXPECT_GE(cell[0][0], kTextTop) << "only scan lines of the first cell row";
    EXPECT_LE(cell[0][1], kTextTop + 15);
    EXPECT_GE(cell[0][2], 8) << "only the second cell and the cursor's";
    EXPECT_LE(cell[0][3], 23);
  });
  EXPECT_EQ(code, 0);
}

// ---- speaker ----

// Amplitude of one frequency in a signal (Goertzel).
double Amplitude(const std::vector<float>& s, size_t from, double hz) {
  const double w = 2 * M_PI * hz / kSampleRate, k = 2 * std::cos(w);
  double a = 0, b = 0;
  for (size_t i = from; i < s.size(); ++i) {
    double c = s[i] + k * a - b;
    b = a;
    a = c;
  }
  return 2 * std::sqrt(a * a + b * b - k * a * b) / double(s.size() - from);
}

std::vector<float> Render(ToneSynth& synth, int samples, std::vector<ToneEvent> events) {
  std::vector<float> out(static_cast<size_t>(samples));
  int done = 0;
  size_t next = 0;
  while (done < samples) {  // blocks of 512 as the device asks for them
    const int n = std::min(512, samples - done);
    size_t first = next;
    while (next < events.size() && events[next].atSample < double(done + n)) ++next;
    synth.Render(out.data() + done, n, events.data() + first, int(next - first));
    done += n;
  }
  return out;
}

TEST(Speaker, TimerFrequenciesAreThoseOfTheDivisor) {
  EXPECT_DOUBLE_EQ(TimerFrequency(0), 0);
  EXPECT_NEAR(TimerFrequency(880), 1193182.0 / 1355, 1e-9);
  EXPECT_NEAR(TimerFrequency(5), 1193182.0 / 65535, 1e-9);  // the divisor has 16 bits
}

TEST(Speaker, SteadyToneHasItsLevelItsPitchAndNoDc) {
  ToneSynth synth;
  synth.SetLevel(0.25f);
  auto s = Render(synth, kSampleRate, {{0, 440}});
  const size_t from = kSampleRate / 2;
  float peak = 0;
  double sum = 0;
  for (size_t i = from; i < s.size(); ++i) peak = std::max(peak, std::fabs(s[i])), sum += s[i];
  EXPECT_GT(peak, 0.22f);
  EXPECT_LT(peak, 0.30f);
  EXPECT_NEAR(sum / double(s.size() - from), 0, 0.002);
  const double f = TimerFrequency(440);
  EXPECT_NEAR(Amplitude(s, from, f), 0.25 * 4 / M_PI, 0.03) << "fundamental of a square wave";
  EXPECT_LT(Amplitude(s, from, 2 * f), 0.003) << "a square wave has no even harmonics";
}

TEST(Speaker, HighTonesDoNotAlias) {
  // A 5 kHz square wave's 9th harmonic (45 kHz) would fold back to about 2.9 kHz at 48 kHz;
  // sampled naively it would be only 19 dB below the fundamental.
  ToneSynth synth;
  synth.SetLevel(0.25f);
  auto s = Render(synth, kSampleRate, {{0, 5000}});
  const double f = TimerFrequency(5000);
  const double fundamental = Amplitude(s, 4800, f);
  const double alias = Amplitude(s, 4800, kSampleRate - 9 * f);
  EXPECT_GT(fundamental, 0.2);
  EXPECT_LT(20 * std::log10(alias / fundamental), -60);
}

TEST(Speaker, TonesLastExactlyTheirTimeAndSilenceSettles) {
  // A 100 Hz tone makes no edge of its own within 240 samples, so what is heard is a pulse
  // as long as the tone was on.
  for (double start : {2000.0, 2000.5}) {
    for (int length : {48, 96, 200}) {
      ToneSynth synth;
      synth.SetLevel(0.25f);
      auto s = Render(synth, 24000, {{start, 100}, {start + length, 0}});
      float peak = *std::max_element(s.begin(), s.end());
      int wide = int(std::count_if(s.begin(), s.end(), [&](float v) { return v > peak / 2; }));
      EXPECT_NEAR(wide, length, 1.5) << "start " << start << " length " << length;
      for (int i = 0; i < int(start); ++i) ASSERT_EQ(s[i], 0.0f) << i;
      for (size_t i = 12000; i < s.size(); ++i) ASSERT_LT(std::fabs(s[i]), 1e-3) << i;
    }
  }
}

TEST(Speaker, MutingFadesOutWithinMilliseconds) {
  ToneSynth synth;
  synth.SetLevel(0.25f);
  Render(synth, 9600, {{0, 880}});
  synth.SetLevel(0);
  auto after = Render(synth, 9600, {});
  for (size_t i = 960; i < after.size(); ++i) ASSERT_LT(std::fabs(after[i]), 1e-3) << i;
  EXPECT_TRUE(synth.Sounding()) << "the tone goes on, unheard, and comes back with the level";
}

TEST(Speaker, SampleClockKeepsSpacingAndFollowsTheDevice) {
  SampleClock clock(25000);
  clock.OnBlock(100000, 0);
  EXPECT_DOUBLE_EQ(clock.SampleAt(100000), 1200) << "heard 25 ms later";
  EXPECT_DOUBLE_EQ(clock.SampleAt(101000) - clock.SampleAt(100000), 48) << "1 ms is 48 samples";
  clock.OnBlock(100000 + 10667 + 3000, 512);  // a late block: only creeps
  EXPECT_NEAR(clock.SampleAt(100000), 1200 - 0.048, 1e-6);
  clock.OnBlock(100000 + 10667 * 2 - 2000, 1024);  // an early block: taken at once
  EXPECT_NEAR(clock.SampleAt(100000), 1200 + (2000 + 2 * (10666.67 - 10667)) * 0.048, 0.01);
  clock.OnBlock(500000, 1536);  // after a stall the relation starts again
  EXPECT_NEAR(clock.SampleAt(500000), 1536 + 1200, 1e-6);
}

// The sound thread does not run while the speaker is silent for long: the device closes
// after the silence and opens again for the next tone, not for more silence.
TEST(Speaker, TheDeviceClosesInALongSilenceAndOpensForTheNextTone) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::atomic<uint64_t> now{1000000};  // read by the sound thread too
  {
    Speaker speaker([&] { return now.load(); });
    std::string error;
    if (!speaker.Open(50, error)) GTEST_SKIP() << "no sound device here: " << error;
    speaker.Tone(440, now);
    now += 2000;
    speaker.Tone(0, now);
    now += Speaker::kCloseAfterSilenceUs - 1;
    speaker.CloseWhenSilent(now);
    EXPECT_TRUE(speaker.IsOpen());
    now += 2;
    speaker.CloseWhenSilent(now);
    EXPECT_FALSE(speaker.IsOpen());
    speaker.Tone(0, now);
    EXPECT_FALSE(speaker.IsOpen()) << "silence needs no device";
    speaker.Tone(880, now);
    EXPECT_TRUE(speaker.IsOpen());
    now += 2 * Speaker::kCloseAfterSilenceUs;
    speaker.CloseWhenSilent(now);
    EXPECT_TRUE(speaker.IsOpen()) << "a tone that goes on keeps it";
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// ---- input record ----

TEST(InputRecord, KeyNamesAreThoseTheScriptReads) {
  const KeyPress named[] = {{32, 0},  {13, 0},  {27, 0},  {8, 0},   {9, 0},   {0, 72},
                            {0, 80},  {0, 75},  {0, 77},  {0, 71},  {0, 79},  {0, 73},
                            {0, 81},  {0, 82},  {0, 83},  {0, 59},  {0, 68},  {0, 133},
                            {0, 134}, {'a', 0}, {'Z', 0}, {'7', 0}, {169, 0}, {135, 0}};
  for (const KeyPress& key : named) {
    const std::string name = ScriptKeyName(key);
    auto back = KeyByName(name);
    ASSERT_TRUE(back) << name;
    EXPECT_EQ(back->code, key.code) << name;
    if (key.code == 0) {
      EXPECT_EQ(back->scan, key.scan) << name;
    }
  }
  EXPECT_EQ(ScriptKeyName({1, 0}), "");
  EXPECT_EQ(ScriptKeyName({0, 1}), "");
}

TEST(InputRecord, WritesAScriptThatReplaysTheSameInput) {
  testing_support::TempDir dir;
  const std::string path = dir.File("rec.txt");
  {
    InputRecorder rec;
    std::string error;
    ASSERT_TRUE(rec.Open(path, "korvex", 1000, error)) << error;
    rec.Key({'#', 0}, 501500);
    rec.Key({0, keys::kF12}, 2000999);
    rec.Button(kLeftButton, true, 320, 240, 2601600);  // no move: the pointer starts there
    rec.Button(kLeftButton, false, 10, 20, 2601600);
    rec.Key({1, 0}, 3000000);  // Ctrl+A: no name, not written
    rec.Finish(11, 22, 8002000);
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().substr(0, 1), "#");
  ScriptError error;
  auto commands = ParseScript(text.str(), error);
  ASSERT_TRUE(commands) << error.message;
  using K = ScriptCommand::Kind;
  struct Want {
    K kind;
    int x, y;
  } want[] = {{K::Wait, 0, 0}, {K::Keys, 0, 0},  {K::Wait, 0, 0},   {K::Keys, 0, 0},
              {K::Wait, 0, 0}, {K::Press, 0, 0}, {K::Move, 10, 20}, {K::Release, 0, 0},
              {K::Wait, 0, 0}, {K::Move, 11, 22}};
  const uint32_t waits[] = {500, 1499, 601, 5401};  // whole ms, remainders carried on
  ASSERT_EQ(commands->size(), std::size(want)) << text.str();
  int w = 0;
  for (size_t i = 0; i < commands->size(); ++i) {
    const ScriptCommand& c = (*commands)[i];
    EXPECT_EQ(c.kind, want[i].kind) << i;
    if (c.kind == K::Wait) {
      EXPECT_EQ(c.ms, waits[w++]) << i;
    }
    if (c.kind == K::Move) {
      EXPECT_EQ(std::tie(c.x, c.y), std::tie(want[i].x, want[i].y)) << i;
    }
  }
  EXPECT_EQ((*commands)[1].keys[0].code, '#');
  EXPECT_EQ((*commands)[3].keys[0].scan, keys::kF12);
}

// A click is one line wherever the pointer was: the recorder's position follows it, and
// the record may start where another script left the pointer.
TEST(InputRecord, AClickCarriesItsOwnPosition) {
  testing_support::TempDir dir;
  const std::string path = dir.File("rec.txt");
  {
    InputRecorder rec;
    std::string error;
    ASSERT_TRUE(rec.Open(path, "korvex", 0, error)) << error;
    rec.PointerAt(100, 50);
    rec.Pointer(100, 50, 0);  // no move: the pointer is there already
    rec.Click(kLeftButton, 100, 50, 2000);
    rec.Click(kRightButton, 7, 8, 2500);
    rec.Pointer(7, 8, 2600);
    rec.Button(kLeftButton, true, 9, 8, 3000);
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string body = text.str().substr(text.str().find('\n') + 1);  // after the comment
  EXPECT_EQ(body, "wait 2\nclick 100 50\nclick 7 8 right\nwait 1\nmove 9 8\npress left\n");
}

// ---- the backend on SDL's memory-only display ----

class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL's memory-only display; MORVANE_TEST_VIDEODRIVER=x11 runs the same on a real X
    // server (an Xvfb with or without a window manager, say).
    setenv("SDL_VIDEODRIVER", getenv("MORVANE_TEST_VIDEODRIVER") ? getenv("MORVANE_TEST_VIDEODRIVER") : "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    options_.scale = 2;
  }
  std::unique_ptr<Machine> MakeHost() {
    std::string error;
    auto backend =
        CreateSdlBackend(options_, ProgramInfo{.name = "test", .version = "0", .usage = "", .title = "Tellaro"}, error);
    if (!backend) return nullptr;
    auto machine = std::make_unique<Machine>(std::move(backend), options_);
    machine->GetBackend().Pump(*machine);  // the window opens at the first pump
    return machine;
  }
  static void Key(SDL_Scancode scan, SDL_Keycode sym, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = scan;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  static void Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    SDL_PushEvent(&e);
  }
  static void Mouse(Uint32 type, int x, int y, Uint8 button = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y;
    } else {
      e.button.x = x, e.button.y = y, e.button.button = button;
    }
    SDL_PushEvent(&e);
  }
  static std::vector<int> Drain(Machine& host) {
    std::vector<int> codes;
    while (!host.KeyBufferEmpty()) codes.push_back(host.ReadKey());
    return codes;
  }
  // The program's window and what its framebuffer holds at a pixel (0xRRGGBB).
  static SDL_Window* Window() {
    for (Uint32 id = 1; id < 256; ++id)
      if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
  }
  static uint32_t WindowPixel(int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(Window());
    Uint8 r, g, b;
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + size_t(y) * surface->pitch;
    SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], surface->format, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
  }
  static std::pair<int, int> WindowSize() {
    SDL_Surface* surface = SDL_GetWindowSurface(Window());
    return {surface->w, surface->h};
  }
  // A graphics screen with a red top-left and a yellow bottom-right pixel on grey.
  static void DrawCorners(Machine& host) {
    host.SetGraphicsMode(true);
    std::fill_n(host.Pixels(), kScreenWidth * kScreenHeight, uint8_t(7));
    host.Pixels()[0] = 4;
    host.Pixels()[kScreenWidth * kScreenHeight - 1] = 14;
    host.MarkDirty();
  }
  static constexpr uint32_t kRed = 0xAA0000, kYellow = 0xFFFF55, kGrey = 0xAAAAAA;
  HostOptions options_;
};

TEST_F(SdlBackendTest, KeysReachTheProgramOnceAsTheBiosGaveThem) {
  auto host = MakeHost();
  if (!host) GTEST_SKIP() << "SDL cannot start here";
  Key(SDL_SCANCODE_SPACE, SDLK_SPACE);
  Text(" ");  // the text of the same Space press
  Key(SDL_SCANCODE_A, SDLK_a);
  Text("a");
  Key(SDL_SCANCODE_UP, SDLK_UP);
  Key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER);
  Key(SDL_SCANCODE_F11, SDLK_F11);
  Text("řŘ€");                                  // the euro sign is not in the code page
  Key(SDL_SCANCODE_KP_4, SDLK_KP_4);            // Num Lock off: Left
  Key(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM);  // Num Lock on: the digit comes as text
  Key(SDL_SCANCODE_F8, SDLK_F8, KMOD_LCTRL);    // the host's mute key, not the program's
  Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  host->GetBackend().Pump(*host);
  EXPECT_EQ(Drain(*host), (std::vector<int>{32, 'a', 0, 72, 13, 0, 133, 169, 158, 0, 75, 27}));
  EXPECT_TRUE(host->Muted());
}

TEST_F(SdlBackendTest, PointerFollowsThePictureThroughScaleAndBorders) {
  auto host = MakeHost();
  if (!host) GTEST_SKIP() << "SDL cannot start here";
  Mouse(SDL_MOUSEMOTION, 201, 101);  // window 1280 x 960: picture pixel (100, 50)
  host->GetBackend().Pump(*host);
  EXPECT_EQ(host->MouseNow(), (MouseState{0, 100, 50}));
  Mouse(SDL_MOUSEBUTTONDOWN, 5000, -3, SDL_BUTTON_RIGHT);
  host->GetBackend().Pump(*host);
  EXPECT_EQ(host->MouseNow(), (MouseState{kRightButton, 639, 0}));
  Mouse(SDL_MOUSEBUTTONUP, 5000, -3, SDL_BUTTON_RIGHT);
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_MIDDLE);  // no such button on the driver
  host->GetBackend().Pump(*host);
  EXPECT_EQ(host->MouseNow().buttons, 0);
}

// A click shorter than the program's polling counts: a press and its release between
// two mouse-status reads are reported down by the first and up by the next; a button
// held down is reported down by every read, as before.
TEST_F(SdlBackendTest, APressBetweenTwoReadsIsReportedOnce) {
  auto host = MakeHost();
  if (!host) GTEST_SKIP() << "SDL cannot start here";
  Mouse(SDL_MOUSEBUTTONDOWN, 201, 101, SDL_BUTTON_LEFT);
  Mouse(SDL_MOUSEBUTTONUP, 201, 101, SDL_BUTTON_LEFT);
  EXPECT_EQ(host->MouseStatus(), (MouseState{kLeftButton, 100, 50}));
  EXPECT_EQ(host->MouseStatus(), (MouseState{0, 100, 50}));
  EXPECT_EQ(host->MouseStatus().buttons, 0) << "reported once";

  Mouse(SDL_MOUSEBUTTONDOWN, 201, 101, SDL_BUTTON_RIGHT);
  Mouse(SDL_MOUSEBUTTONUP, 201, 101, SDL_BUTTON_RIGHT);
  Mouse(SDL_MOUSEBUTTONDOWN, 201, 101, SDL_BUTTON_LEFT);
  EXPECT_EQ(host->MouseStatus().buttons, kLeftButton | kRightButton);
  for (int read = 0; read < 3; ++read) EXPECT_EQ(host->MouseStatus().buttons, kLeftButton) << "held";
  Mouse(SDL_MOUSEBUTTONUP, 201, 101, SDL_BUTTON_LEFT);
  EXPECT_EQ(host->MouseStatus().buttons, 0);
}

// Alt+Enter, any number of times: full screen shows the whole picture centred at the
// largest whole multiple that fits, and back in the window it fills the window again.
TEST_F(SdlBackendTest, FullScreenAndBackShowTheWholePictureCentred) {
  auto host = MakeHost();
  if (!host) GTEST_SKIP() << "SDL cannot start here";
  EXPECT_STREQ(SDL_GetWindowTitle(Window()), "Tellaro");
  DrawCorners(*host);
  host->Delay(30);
  ASSERT_EQ(WindowSize(), (std::pair{1280, 960}));
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  const PictureFit full = FitPicture(desktop.w, desktop.h);
  for (int toggle = 0; toggle < 3; ++toggle) {
    SCOPED_TRACE("toggle " + std::to_string(toggle));
    EXPECT_EQ(WindowPixel(0, 0), kRed);
    EXPECT_EQ(WindowPixel(1, 1), kRed) << "twice the size";
    EXPECT_EQ(WindowPixel(2, 2), kGrey);
    EXPECT_EQ(WindowPixel(1279, 959), kYellow);
    Key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    host->Delay(30);
    ASSERT_EQ(WindowSize(), (std::pair{desktop.w, desktop.h}));
    EXPECT_EQ(WindowPixel(full.x, full.y), kRed);
    EXPECT_EQ(WindowPixel(full.x + full.w - 1, full.y + full.h - 1), kYellow);
    EXPECT_EQ(WindowPixel(full.x + full.w / 2, full.y + full.h / 2), kGrey);
    if (full.x > 0) {
      EXPECT_EQ(WindowPixel(full.x - 1, full.y), 0u) << "black borders";
    }
    if (full.y > 0) {
      EXPECT_EQ(WindowPixel(full.x, full.y - 1), 0u);
    }
    Key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    host->Delay(30);
    ASSERT_EQ(WindowSize(), (std::pair{1280, 960}));
  }
  EXPECT_TRUE(host->KeyBufferEmpty()) << "Alt+Enter is the window's, not the program's";
}

// A window made smaller than the picture shows all of it shrunk (aspect kept), and the
// pointer still lands on the picture pixel under it.
TEST_F(SdlBackendTest, ASmallWindowShowsThePictureShrunk) {
  auto host = MakeHost();
  if (!host) GTEST_SKIP() << "SDL cannot start here";
  DrawCorners(*host);
  host->Delay(30);
  SDL_SetWindowSize(Window(), 400, 400);
  host->Delay(30);
  ASSERT_EQ(WindowSize(), (std::pair{400, 400}));
  EXPECT_EQ(WindowPixel(0, 50), kRed);
  EXPECT_EQ(WindowPixel(399, 349), kYellow);
  EXPECT_EQ(WindowPixel(200, 200), kGrey);
  EXPECT_EQ(WindowPixel(200, 49), 0u) << "black above";
  EXPECT_EQ(WindowPixel(200, 350), 0u) << "and below";
  Mouse(SDL_MOUSEMOTION, 200, 200);
  host->Delay(10);
  EXPECT_EQ(host->MouseNow(), (MouseState{0, 320, 240}));
}

TEST_F(SdlBackendTest, ClosingTheWindowEndsTheProgramAndKeepsTheRecord) {
  testing_support::TempDir dir;
  options_.record = dir.File("rec.txt");
  {
    auto host = MakeHost();
    if (!host) GTEST_SKIP() << "SDL cannot start here";
    Key(SDL_SCANCODE_RETURN, SDLK_RETURN);
    Mouse(SDL_MOUSEBUTTONDOWN, 400, 300, SDL_BUTTON_LEFT);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    try {
      host->GetBackend().Pump(*host);
      ADD_FAILURE() << "no ProgramEnd";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.code, 0);
    }
  }
  ScriptError error;
  auto commands = ParseScript(dir.Read("rec.txt"), error);
  ASSERT_TRUE(commands) << error.message;
  std::vector<ScriptCommand::Kind> kinds;
  for (const auto& c : *commands)
    if (c.kind != ScriptCommand::Kind::Wait) kinds.push_back(c.kind);
  using K = ScriptCommand::Kind;
  EXPECT_EQ(kinds, (std::vector<K>{K::Keys, K::Move, K::Press}));
}

// PrintScreen takes the first free name of the folder. A link planted under a name, one
// that points nowhere or one to a file, holds that name: nothing is written through it,
// and the screenshot goes to the next name, a whole PNG.
TEST_F(SdlBackendTest, PrintScreenTakesTheNextFreeNameAndNeverWritesThroughALink) {
  auto host = MakeHost();
  if (!host) GTEST_SKIP() << "SDL cannot start here";
  testing_support::TempDir folder, outside;
  outside.Write("precious", "not a screenshot");
  ASSERT_EQ(symlink(outside.File("created").c_str(), folder.File("morvane-0001.png").c_str()), 0);
  ASSERT_EQ(symlink(outside.File("precious").c_str(), folder.File("morvane-0002.png").c_str()), 0);
  folder.Write("morvane-0003.png", "an older screenshot");
  char here[4096];
  ASSERT_TRUE(getcwd(here, sizeof here));
  ASSERT_EQ(chdir(folder.path().c_str()), 0);
  DrawCorners(*host);
  Key(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN);
  host->GetBackend().Pump(*host);
  host->SetGraphicsMode(false);
  host->Text().Write("text");
  Key(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL);
  host->GetBackend().Pump(*host);
  ASSERT_EQ(chdir(here), 0);

  EXPECT_FALSE(std::filesystem::exists(outside.File("created"))) << "the dangling link was followed";
  EXPECT_EQ(outside.Read("precious"), "not a screenshot");
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("morvane-0001.png")));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("morvane-0002.png")));
  EXPECT_EQ(folder.Read("morvane-0003.png"), "an older screenshot");
  const auto graphics = testing_support::ReadShot(folder.File("morvane-0004.png"));
  ASSERT_TRUE(graphics.ok);
  EXPECT_EQ(graphics.Pixel(0, 0), kRed);
  EXPECT_EQ(graphics.Pixel(639, 479), kYellow);
  EXPECT_TRUE(testing_support::ReadShot(folder.File("morvane-0005.png")).ok);
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"morvane-0001.png", "morvane-0002.png", "morvane-0003.png",
                                          "morvane-0004.png", "morvane-0005.png"}));
}

TEST_F(SdlBackendTest, RealClockAndRealInput) {
  auto host = MakeHost();
  if (!host) GTEST_SKIP() << "SDL cannot start here";
  Backend& backend = host->GetBackend();
  EXPECT_FALSE(backend.VirtualClock());
  EXPECT_TRUE(backend.RealInput());
  const uint64_t before = backend.NowUs();
  backend.Idle(3000);
  EXPECT_GE(backend.NowUs() - before, 3000u);
}

}  // namespace
}  // namespace platform
