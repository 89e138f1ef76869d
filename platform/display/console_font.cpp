// PSF console fonts (versions 1 and 2) and the Kamenický glyph table of the text screen.
#include "platform/display/console_font.h"

#include <algorithm>

#include "platform/codepage.h"

namespace platform {

extern const uint8_t console_font_data[];
extern const size_t console_font_size;

namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// The PSF 1 table: per glyph, 16-bit code points, then 0xFFFE sequences, then 0xFFFF.
void ReadTable1(const uint8_t* p, const uint8_t* end, int glyphs, PsfFont& font) {
  bool inSequence = false;
  for (int glyph = 0; glyph < glyphs && p + 2 <= end; p += 2) {
    uint16_t v = uint16_t(p[0] | p[1] << 8);
    if (v == 0xFFFF) {
      ++glyph;
      inSequence = false;
    } else if (v == 0xFFFE) {
      inSequence = true;  // combining sequences: not used for single characters
    } else if (!inSequence) {
      font.map.push_back({char32_t(v), glyph});
    }
  }
}

// The PSF 2 table: per glyph, UTF-8 characters, then 0xFE sequences, then 0xFF.
void ReadTable2(const uint8_t* p, const uint8_t* end, int glyphs, PsfFont& font) {
  bool inSequence = false;
  int glyph = 0;
  while (glyph < glyphs && p < end) {
    if (*p == 0xFF) {
      ++glyph;
      inSequence = false;
      ++p;
    } else if (*p == 0xFE) {
      inSequence = true;
      ++p;
    } else {
      size_t run = 0;
      while (p + run < end && p[run] != 0xFF && p[run] != 0xFE) ++run;
      std::string_view text(reinterpret_cast<const char*>(p), run);
      for (size_t pos = 0; pos < text.size();) {
        char32_t cp = DecodeUtf8(text, pos);
        if (!inSequence && cp != 0xFFFD) font.map.push_back({cp, glyph});
      }
      p += run;
    }
  }
}

// The CP437 pictures the VGA card showed for the control codes, and for 127.
constexpr std::array<char32_t, 32> kControlPictures = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼'};

// The line, shade and block characters 176..223 as the VGA card's own 8 x 16 font drew
// them. The Debian console fonts that have the Czech letters fold the double lines into
// single ones and give the places of some blocks to accented letters, so these are always
// ours. A line glyph is five bands: rows 0..5, rows 6, 7 and 8 (where the horizontal lines
// run: one at row 7, a double pair at rows 6 and 8), and rows 9..15. Vertical lines are two
// pixels wide: a single one in columns 3-4 (0x18), a double pair in 2-3 and 5-6 (0x36).
struct LineGlyph {
  uint8_t top, row6, row7, row8, bottom;
};
constexpr uint8_t S = 0x18, D = 0x36;
constexpr std::array<LineGlyph, 40> kLineGlyphs = {{
    {S, S, S, S, S},           // 179 │
    {S, S, 0xF8, S, S},        // 180 ┤
    {S, 0xF8, S, 0xF8, S},     // 181 ╡
    {D, D, 0xF6, D, D},        // 182 ╢
    {0, 0, 0xFE, D, D},        // 183 ╖
    {0, 0xF8, S, 0xF8, S},     // 184 ╕
    {D, 0xF6, 0x06, 0xF6, D},  // 185 ╣
    {D, D, D, D, D},           // 186 ║
    {0, 0xFE, 0x06, 0xF6, D},  // 187 ╗
    {D, 0xF6, 0x06, 0xFE, 0},  // 188 ╝
    {D, D, 0xFE, 0, 0},        // 189 ╜
    {S, 0xF8, S, 0xF8, 0},     // 190 ╛
    {0, 0, 0xF8, S, S},        // 191 ┐
    {S, S, 0x1F, 0, 0},        // 192 └
    {S, S, 0xFF, 0, 0},        // 193 ┴
    {0, 0, 0xFF, S, S},        // 194 ┬
    {S, S, 0x1F, S, S},        // 195 ├
    {0, 0, 0xFF, 0, 0},        // 196 ─
    {S, S, 0xFF, S, S},        // 197 ┼
    {S, 0x1F, S, 0x1F, S},     // 198 ╞
    {D, D, 0x37, D, D},        // 199 ╟
    {D, 0x37, 0x30, 0x3F, 0},  // 200 ╚
    {0, 0x3F, 0x30, 0x37, D},  // 201 ╔
    {D, 0xF7, 0x00, 0xFF, 0},  // 202 ╩
    {0, 0xFF, 0x00, 0xF7, D},  // 203 ╦
    {D, 0x37, 0x30, 0x37, D},  // 204 ╠
    {0, 0xFF, 0x00, 0xFF, 0},  // 205 ═
    {D, 0xF7, 0x00, 0xF7, D},  // 206 ╬
    {S, 0xFF, 0x00, 0xFF, 0},  // 207 ╧
    {D, D, 0xFF, 0, 0},        // 208 ╨
    {0, 0xFF, 0x00, 0xFF, S},  // 209 ╤
    {0, 0, 0xFF, D, D},        // 210 ╥
    {D, D, 0x3F, 0, 0},        // 211 ╙
    {S, 0x1F, S, 0x1F, 0},     // 212 ╘
    {0, 0x1F, S, 0x1F, S},     // 213 ╒
    {0, 0, 0x3F, D, D},        // 214 ╓
    {D, D, 0xFF, D, D},        // 215 ╫
    {S, 0xFF, S, 0xFF, S},     // 216 ╪
    {S, S, 0xF8, 0, 0},        // 217 ┘
    {0, 0, 0x1F, S, S},        // 218 ┌
}};

Glyph8x16 VgaGraphicGlyph(int code) {
  Glyph8x16 g{};
  auto pattern = [&](uint8_t even, uint8_t odd) {
    for (int y = 0; y < 16; ++y) g[y] = y % 2 ? odd : even;
  };
  switch (code) {
    case 176:
      pattern(0x11, 0x44);
      break;  // ░
    case 177:
      pattern(0x55, 0xAA);
      break;  // ▒
    case 178:
      pattern(0xDD, 0x77);
      break;  // ▓
    case 219:
      g.fill(0xFF);
      break;  // █
    case 220:
      std::fill(g.begin() + 8, g.end(), 0xFF);
      break;  // ▄
    case 221:
      g.fill(0xF0);
      break;  // ▌
    case 222:
      g.fill(0x0F);
      break;  // ▐
    case 223:
      std::fill(g.begin(), g.begin() + 7, 0xFF);
      break;  // ▀, 7 lines as on the VGA
    default: {
      const LineGlyph& line = kLineGlyphs[code - 179];
      std::fill(g.begin(), g.begin() + 6, line.top);
      g[6] = line.row6;
      g[7] = line.row7;
      g[8] = line.row8;
      std::fill(g.begin() + 9, g.end(), line.bottom);
    }
  }
  return g;
}

}  // namespace

int PsfFont::GlyphOf(char32_t cp) const {
  auto it = std::lower_bound(map.begin(), map.end(), std::pair<char32_t, int>{cp, -1});
  return it != map.end() && it->first == cp ? it->second : -1;
}

std::optional<PsfFont> ParsePsf(const uint8_t* data, size_t size, std::string& error) {
  PsfFont font;
  const uint8_t* end = data + size;
  const uint8_t* glyphs = nullptr;
  bool hasTable = false, version2 = false;
  if (size >= 4 && data[0] == 0x36 && data[1] == 0x04) {
    font.glyphCount = data[2] & 1 ? 512 : 256;
    hasTable = data[2] & 2;
    font.width = 8;
    font.height = data[3];
    font.bytesPerRow = 1;
    glyphs = data + 4;
  } else if (size >= 32 && Le32(data) == 0x864AB572) {
    uint32_t header = Le32(data + 8), flags = Le32(data + 12);
    font.glyphCount = int(Le32(data + 16));
    uint32_t charSize = Le32(data + 20);
    font.height = int(Le32(data + 24));
    font.width = int(Le32(data + 28));
    font.bytesPerRow = (font.width + 7) / 8;
    if (header > size || charSize != uint32_t(font.bytesPerRow * font.height) ||
        font.glyphCount <= 0 || font.glyphCount > 65536) {
      error = "bad PSF 2 header";
      return std::nullopt;
    }
    hasTable = flags & 1;
    version2 = true;
    glyphs = data + header;
  } else {
    error = "not a PSF font";
    return std::nullopt;
  }
  size_t bitmapBytes = size_t(font.glyphCount) * font.height * font.bytesPerRow;
  if (font.height <= 0 || size_t(end - glyphs) < bitmapBytes) {
    error = "PSF font shorter than its glyphs";
    return std::nullopt;
  }
  font.bitmaps.assign(glyphs, glyphs + bitmapBytes);
  const uint8_t* table = glyphs + bitmapBytes;
  if (!hasTable) {
    for (int i = 0; i < font.glyphCount; ++i) font.map.push_back({char32_t(i), i});
  } else if (version2) {
    ReadTable2(table, end, font.glyphCount, font);
  } else {
    ReadTable1(table, end, font.glyphCount, font);
  }
  // The first glyph listed for a code point wins.
  std::stable_sort(font.map.begin(), font.map.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  font.map.erase(std::unique(font.map.begin(), font.map.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 font.map.end());
  return font;
}

KamenickyFont BuildKamenickyFont(const PsfFont& font) {
  KamenickyFont out;
  for (int code = 0; code < 256; ++code) {
    char32_t cp = code < 32     ? kControlPictures[code]
                  : code == 127 ? U'⌂'
                                : KamenickyToUnicode(uint8_t(code));
    if (code >= 176 && code <= 223) {
      out.glyphs[code] = VgaGraphicGlyph(code);
      continue;
    }
    int glyph = font.GlyphOf(cp);
    if (glyph < 0 && cp == U'\u00A0') glyph = font.GlyphOf(U' ');
    if (glyph >= 0 && font.width == 8 && font.height == 16) {
      std::copy_n(&font.bitmaps[size_t(glyph) * 16], 16, out.glyphs[code].begin());
      out.fromFont[code] = true;
    }
  }
  return out;
}

const KamenickyFont& ConsoleFont() {
  static const KamenickyFont font = [] {
    std::string error;
    auto psf = ParsePsf(console_font_data, console_font_size, error);
    return psf ? BuildKamenickyFont(*psf) : KamenickyFont{};
  }();
  return font;
}

}  // namespace platform
