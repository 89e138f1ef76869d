// The keys of a terminal as BIOS key codes: control codes and UTF-8 text as ordinary keys,
// the escape sequences of the cursor, editing and function keys as extended keys.
#include "platform/terminal/terminal_keys.h"

#include <optional>

#include "platform/codepage.h"

namespace platform::terminal {
namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kShiftTabScan = 15;

KeyPress Extended(uint8_t scan) { return {0, scan}; }

// The key of a CSI or SS3 sequence that ends in a letter (the parameters only carry the
// Shift, Ctrl and Alt state, which the programs do not use).
std::optional<KeyPress> LetterKey(char final) {
  switch (final) {
    case 'A': return Extended(keys::kUp);
    case 'B': return Extended(keys::kDown);
    case 'C': return Extended(keys::kRight);
    case 'D': return Extended(keys::kLeft);
    case 'H': return Extended(keys::kHome);
    case 'F': return Extended(keys::kEnd);
    case 'P': return Extended(keys::kF1);
    case 'Q': return Extended(keys::kF1 + 1);
    case 'R': return Extended(keys::kF1 + 2);
    case 'S': return Extended(keys::kF1 + 3);
    case 'Z': return Extended(kShiftTabScan);
    default: return std::nullopt;
  }
}

// The key of "ESC [ number ~" (the VT220 editing and function keys).
std::optional<KeyPress> TildeKey(std::string_view params) {
  int number = 0;
  for (char c : params) {
    if (c == ';') break;
    if (c < '0' || c > '9') return std::nullopt;  // a private sequence, no key
    number = number * 10 + (c - '0');
    if (number > 999) return std::nullopt;
  }
  switch (number) {
    case 1: case 7: return Extended(keys::kHome);
    case 2: return Extended(keys::kIns);
    case 3: return Extended(keys::kDel);
    case 4: case 8: return Extended(keys::kEnd);
    case 5: return Extended(keys::kPgUp);
    case 6: return Extended(keys::kPgDn);
    case 11: case 12: case 13: case 14: case 15: return Extended(uint8_t(keys::kF1 + number - 11));
    case 17: case 18: case 19: case 20: case 21: return Extended(uint8_t(keys::kF1 + 5 + number - 17));
    case 23: return Extended(keys::kF11);
    case 24: return Extended(keys::kF12);
    default: return std::nullopt;
  }
}

std::optional<KeyPress> SS3Key(char final) {
  if (final == 'M') return KeyPress{keys::kEnter, 0};  // Enter of the keypad
  return LetterKey(final);
}

// What a sequence that opens with Escape decodes to; 0 when it may still grow.
size_t DecodeEscape(std::string_view s, bool final, std::vector<KeyPress>& out) {
  auto loneEscape = [&]() -> size_t {
    if (!final) return 0;
    out.push_back({keys::kEscape, 0});
    return 1;
  };
  if (s.size() < 2) return loneEscape();
  if (s[1] == 'O') {
    if (s.size() < 3) return loneEscape();
    if (auto key = SS3Key(s[2])) out.push_back(*key);
    return 3;
  }
  if (s[1] != '[') {
    // Escape and then another key, as Alt+key arrives: the Escape key, and the rest on
    // its own.
    out.push_back({keys::kEscape, 0});
    return 1;
  }
  if (s.size() < 3) return loneEscape();
  if (s[2] == '[') {  // the Linux console's F1..F5: ESC [ [ A..E
    if (s.size() < 4) return loneEscape();
    if (s[3] >= 'A' && s[3] <= 'E') out.push_back(Extended(uint8_t(keys::kF1 + s[3] - 'A')));
    return 4;
  }
  size_t i = 2;
  while (i < s.size() && uint8_t(s[i]) >= 0x20 && uint8_t(s[i]) <= 0x3F) ++i;
  if (i == s.size()) return loneEscape();
  uint8_t finalByte = uint8_t(s[i]);
  if (finalByte < 0x40 || finalByte > 0x7E) return i;  // broken off: the rest stands alone
  std::string_view params = s.substr(2, i - 2);
  auto key = finalByte == '~' ? TildeKey(params) : LetterKey(char(finalByte));
  if (key) out.push_back(*key);
  return i + 1;
}

int Utf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;  // not a lead byte
}

size_t DecodeUtf8Key(std::string_view s, bool final, std::vector<KeyPress>& out) {
  int length = Utf8Length(uint8_t(s[0]));
  if (length == 0) return 1;
  for (size_t i = 1; i < size_t(length) && i < s.size(); ++i)
    if ((uint8_t(s[i]) & 0xC0) != 0x80) return 1;  // a broken character is dropped
  if (s.size() < size_t(length)) return final ? s.size() : 0;
  size_t pos = 0;
  int code = UnicodeToKamenicky(DecodeUtf8(s.substr(0, size_t(length)), pos));
  if (code >= 128) out.push_back({uint8_t(code), 0});
  return size_t(length);
}

size_t DecodeOne(std::string_view s, bool final, std::vector<KeyPress>& out) {
  uint8_t c = uint8_t(s[0]);
  if (c == kEsc) return DecodeEscape(s, final, out);
  if (c >= 0x80) return DecodeUtf8Key(s, final, out);
  // Most terminals send DEL for Backspace. A NUL (Ctrl+Space) would read as the first
  // half of an extended key, so it is no key.
  if (c == 127) c = keys::kBackspace;
  if (c != 0) out.push_back({c, 0});
  return 1;
}

}  // namespace

size_t DecodeKeys(std::string_view bytes, bool final, std::vector<KeyPress>& keys) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t used = DecodeOne(bytes.substr(pos), final, keys);
    if (used == 0) break;
    pos += used;
  }
  return pos;
}

}  // namespace platform::terminal
