// Kamenický (KEYBCS2) code page: the single-byte character set of every text of the game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Unicode code point of a Kamenický byte. Codes 0..31 are the C0 controls, 32..126 ASCII.
char32_t KamenickyToUnicode(uint8_t code);

// Kamenický byte of a Unicode code point, or -1 when the code page has no such character.
int UnicodeToKamenicky(char32_t cp);

// Whole texts: Kamenický bytes to UTF-8, and UTF-8 to Kamenický (characters the code
// page lacks are left out).
std::string KamenickyToUtf8(std::string_view text);
std::string Utf8ToKamenicky(std::string_view utf8);

// Decodes one UTF-8 sequence at text[pos]; advances pos. Returns 0xFFFD on a bad sequence.
char32_t DecodeUtf8(std::string_view text, size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace platform
