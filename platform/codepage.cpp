// Kamenický (KEYBCS2) <-> Unicode. The upper half holds the Czech and Slovak letters in
// 128..175 and the IBM PC box, block and mathematical characters in 176..255.
#include "platform/codepage.h"

#include <array>

namespace platform {
namespace {

// Converts between single-byte Kamenický text and UTF-8, with Unicode code points as the middle
// step. Codes below 128 map to themselves; the rest are looked up here by code - 128, and the
// reverse direction searches the same table, so both directions agree by construction. The
// whole-text functions chain these lookups with the UTF-8 encoder and decoder.
constexpr std::array<char32_t, 128> kUpperHalf = {
    // 0x80
    U'Č', U'ü', U'é', U'ď', U'ä', U'Ď', U'Ť', U'č', U'ě', U'Ě', U'Ĺ', U'Í', U'ľ', U'ĺ', U'Ä', U'Á',
    // 0x90
    U'É', U'ž', U'Ž', U'ô', U'ö', U'Ó', U'ů', U'Ú', U'ý', U'Ö', U'Ü', U'Š', U'Ľ', U'Ý', U'Ř', U'ť',
    // 0xA0
    U'á', U'í', U'ó', U'ú', U'ň', U'Ň', U'Ů', U'Ô', U'š', U'ř', U'ŕ', U'Ŕ', U'¼', U'§', U'«', U'»',
    // 0xB0
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    // 0xC0
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    // 0xD0
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    // 0xE0
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    // 0xF0
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

}  // namespace

char32_t KamenickyToUnicode(uint8_t code) {
  return code < 128 ? char32_t(code) : kUpperHalf[code - 128];
}

int UnicodeToKamenicky(char32_t cp) {
  if (cp < 128) return int(cp);
  for (int i = 0; i < 128; ++i)
    if (kUpperHalf[i] == cp) return 128 + i;
  return -1;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    // U+010C (Č) gives 0xC0 | 4 = 0xC4 here, then 0x80 | 0x0C = 0x8C.
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// Needs pos < text.size() on entry. It moves pos on by at least one byte even on bad input, so a
// caller's loop ends.
char32_t DecodeUtf8(std::string_view text, size_t& pos) {
  auto byte = [&](size_t i) { return uint8_t(text[i]); };
  uint8_t b0 = byte(pos);
  // The lead byte's high bits give the number of bytes that follow; -1 marks a byte that cannot
  // start a sequence.
  int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 6 ? 1 : (b0 >> 4) == 14 ? 2 : (b0 >> 3) == 30 ? 3 : -1;
  if (extra < 0 || pos + extra >= text.size() + (extra == 0 ? 1 : 0)) {
    ++pos;
    return 0xFFFD;
  }
  if (extra == 0) return char32_t(text[pos++]);
  // The mask narrows with the length: 0x1F, 0x0F or 0x07 for one, two or three following bytes.
  // For 0xC4 0x8C this leaves 4, and the loop makes (4 << 6) | 0x0C = 0x10C.
  char32_t cp = b0 & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    uint8_t b = byte(pos + i);
    if ((b & 0xC0) != 0x80) {
      // Skips only the lead byte, so the byte that broke the sequence is decoded afresh and a
      // valid character there is kept.
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  pos += extra + 1;
  return cp;
}

std::string KamenickyToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (char c : text) AppendUtf8(out, KamenickyToUnicode(uint8_t(c)));
  return out;
}

std::string Utf8ToKamenicky(std::string_view utf8) {
  std::string out;
  size_t pos = 0;
  while (pos < utf8.size()) {
    // Bad sequences arrive as 0xFFFD, which the table lacks, so they are dropped like other
    // unknown characters.
    int code = UnicodeToKamenicky(DecodeUtf8(utf8, pos));
    if (code >= 0) out += char(code);
  }
  return out;
}

}  // namespace platform
