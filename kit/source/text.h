// Texts between the author's UTF-8 and the game's Kamenický bytes. In the source a
// backslash starts an escape: "\\" is a backslash, "\xNN" one byte of the code page by
// its hex code. Unpack writes an escape for every byte that has no readable place:
// control codes, code 127, code 255 (a no-break space, invisible), a trailing blank.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/source/diagnostics.h"

namespace kit {

// UTF-8 source text (one line, escapes allowed) to Kamenický bytes. where names the
// text's first character; an error names the column of the bad character.
std::string ToKamenicky(std::string_view utf8, const Where& where);
// Kamenický bytes to UTF-8 source text with escapes; counts the escapes written.
std::string FromKamenicky(std::string_view bytes, size_t* escapes = nullptr);

// A line file's bytes: lines ended by CR LF; whether the last line had its CR LF.
struct DataLines {
  std::vector<std::string> lines;
  bool finalLineEnd = true;
};
DataLines SplitDataLines(std::string_view bytes);
std::string JoinDataLines(const DataLines& lines);

// A source file's lines (LF or CR LF), without their ends; the final line end is optional.
std::vector<std::string> SplitSourceLines(std::string_view text);
// Removes blanks and tabs at the end (editors do the same; a kept blank is "\x20").
std::string_view TrimEnd(std::string_view s);

// The decimal digits at text[pos...], pos moved past all of them: their value, but at most
// limit + 1 however many digits follow (so that too large a number reads as too large and
// never wraps); nullopt, pos unmoved, when no digit stands at pos.
std::optional<int> ReadDecimal(std::string_view text, size_t& pos, int limit);
// The whole of text as a decimal number 0..limit; nullopt for anything else (empty, a sign,
// a blank, any other character, a larger number).
std::optional<int> WholeDecimal(std::string_view text, int limit);

// Removes a UTF-8 byte-order mark at the start, which some editors write.
void StripByteOrderMark(std::string& text);

// The text command: a whole UTF-8 file to Kamenický with CR LF line ends, and back with LF
// line ends. No escapes: every character must be in the code page.
std::string TextFileToKamenicky(std::string_view utf8, const std::string& file);
std::string TextFileToUtf8(std::string_view kamenicky);

}  // namespace kit
