// The window's text-screen font: a PSF console font (built into the program) turned into
// one 8 x 16 glyph for each Kamenický code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A parsed PSF font (version 1 or 2): glyph bitmaps and the Unicode table.
struct PsfFont {
  int width = 0, height = 0;
  int bytesPerRow = 0;
  std::vector<uint8_t> bitmaps;               // glyphCount * height * bytesPerRow
  std::vector<std::pair<char32_t, int>> map;  // code point -> glyph, sorted by code point
  int glyphCount = 0;

  // The glyph of a code point, or -1 when the font has none.
  int GlyphOf(char32_t cp) const;
};

// Parses a raw (uncompressed) PSF file; nullopt and error on a malformed one.
std::optional<PsfFont> ParsePsf(const uint8_t* data, size_t size, std::string& error);

// One row byte per scan line, bit 7 the leftmost pixel.
using Glyph8x16 = std::array<uint8_t, 16>;

struct KamenickyFont {
  std::array<Glyph8x16, 256> glyphs{};
  std::array<bool, 256> fromFont{};  // false: drawn by us (176..223) or missing (blank)
};

// The glyph of each Kamenický code through its Unicode character; the control codes and
// 127 show the pictures the VGA card showed for them. The line, shade and block characters
// 176..223 are always drawn as on the VGA card. A character the font lacks stays blank.
KamenickyFont BuildKamenickyFont(const PsfFont& font);

// The font built into the program (parsed once).
const KamenickyFont& ConsoleFont();

}  // namespace platform
