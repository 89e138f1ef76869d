// Text conversions and line splitting.
#include "kit/source/text.h"

#include <algorithm>
#include <cstdio>

#include "platform/codepage.h"

namespace kit {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string CharName(char32_t cp) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "U+%04X", unsigned(cp));
  std::string out;
  // Code 127 and codes below 32 show by number only: U+2026 gives '… U+2026', but U+0007 gives
  // 'U+0007'.
  if (cp >= 32 && cp != 127) platform::AppendUtf8(out, cp), out += ' ';
  return "'" + out + buf + "'";
}

// What to write instead of a character the code page lacks, where one is obvious.
std::string Instead(char32_t cp) {
  switch (cp) {
    case 0x2013:
    case 0x2014:
    case 0x2212: return "write - instead";
    case 0x2026: return "write ... instead";
    case 0x201E:
    case 0x201C:
    case 0x201D:
    case 0x201F: return "write \" or » « instead";
    case 0x201A:
    case 0x2018:
    case 0x2019: return "write ' instead";
    case 0x00A0: return "write a blank instead";
    default: return {};
  }
}

[[noreturn]] void NotInCodePage(const Where& w, char32_t cp) {
  Fail(w, "the character " + CharName(cp) + " is not in the Kamenický code page", "code-page", Instead(cp));
}

bool NeedsEscape(uint8_t b) { return b < 32 || b == 127 || b == 255 || b == '\\'; }

}  // namespace

std::string ToKamenicky(std::string_view utf8, const Where& where) {
  std::string out;
  size_t pos = 0;
  int column = where.column > 0 ? where.column : 1;
  while (pos < utf8.size()) {
    // Kept before the character or escape is consumed, so that an error points at its first
    // column.
    const int here = column;
    if (utf8[pos] == '\\') {
      if (pos + 1 < utf8.size() && utf8[pos + 1] == '\\') {
        out += '\\';
        pos += 2;
        column += 2;
        continue;
      }
      if (pos + 3 < utf8.size() + 0 && utf8[pos + 1] == 'x' && HexDigit(utf8[pos + 2]) >= 0 &&
          HexDigit(utf8[pos + 3]) >= 0) {
        // \x41 gives 4 * 16 + 1 = 65. The byte skips the code page lookup, so an escape can write
        // any value from 0 to 255.
        out += char(HexDigit(utf8[pos + 2]) * 16 + HexDigit(utf8[pos + 3]));
        pos += 4;
        column += 4;
        continue;
      }
      FailAs({where.file, where.line, here}, "text-escape",
             "a backslash starts an escape: \\\\ for a backslash or \\xNN for a byte");
    }
    // DecodeUtf8 moves pos past the whole character while column grows by one, so columns count
    // characters, not bytes. A U+FFFD written in the text itself is refused like malformed bytes.
    const char32_t cp = platform::DecodeUtf8(utf8, pos);
    ++column;
    if (cp == 0xFFFD) Fail({where.file, where.line, here}, "text-utf8", "the text is not valid UTF-8");
    const int code = platform::UnicodeToKamenicky(cp);
    if (code < 0) NotInCodePage({where.file, where.line, here}, cp);
    out += char(code);
  }
  return out;
}

// *escapes is added to, not reset, so the caller sets it to zero first; a null pointer turns the
// counting off.
std::string FromKamenicky(std::string_view bytes, size_t* escapes) {
  std::string out;
  size_t end = bytes.size();
  // Trailing blanks are escaped so that editors cannot lose them.
  size_t keepPlain = end;
  while (keepPlain > 0 && bytes[keepPlain - 1] == ' ') --keepPlain;
  // For "ab" and two blanks keepPlain is 2, so the bytes at 2 and 3 become \x20 each, while a
  // blank between words stays plain. A text of blanks only is escaped whole.
  for (size_t i = 0; i < end; ++i) {
    const uint8_t b = uint8_t(bytes[i]);
    // Tested before NeedsEscape, which is also true for a backslash and would write it as \x5C.
    if (b == '\\') {
      out += "\\\\";
      if (escapes) ++*escapes;
    } else if (NeedsEscape(b) || (i >= keepPlain)) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", unsigned(b));
      out += buf;
      if (escapes) ++*escapes;
    } else {
      platform::AppendUtf8(out, platform::KamenickyToUnicode(b));
    }
  }
  return out;
}

// Only the pair CR LF ends a line; a lone CR or LF stays in its line. "a", CR LF, "b" gives two
// lines and finalLineEnd false; empty input gives no lines and finalLineEnd true, which
// JoinDataLines turns back into nothing.
DataLines SplitDataLines(std::string_view bytes) {
  DataLines d;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find("\r\n", start);
    if (end == std::string_view::npos) {
      d.lines.emplace_back(bytes.substr(start));
      d.finalLineEnd = false;
      return d;
    }
    d.lines.emplace_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  d.finalLineEnd = true;
  return d;
}

std::string JoinDataLines(const DataLines& d) {
  std::string out;
  for (size_t i = 0; i < d.lines.size(); ++i) {
    out += d.lines[i];
    if (i + 1 < d.lines.size() || d.finalLineEnd) out += "\r\n";
  }
  return out;
}

std::vector<std::string> SplitSourceLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

void StripByteOrderMark(std::string& text) {
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
}

std::string TextFileToKamenicky(std::string_view utf8, const std::string& file) {
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  std::string out;
  int line = 1, column = 1;
  size_t pos = 0;
  while (pos < utf8.size()) {
    // Skips the CR of a CR LF, as the LF branch writes both bytes; LF and CR LF input thus give
    // the same output. A lone CR is looked up like any character.
    if (utf8[pos] == '\r' && pos + 1 < utf8.size() && utf8[pos + 1] == '\n') {
      ++pos;
      continue;
    }
    if (utf8[pos] == '\n') {
      out += "\r\n";
      ++pos;
      ++line;
      column = 1;
      continue;
    }
    const char32_t cp = platform::DecodeUtf8(utf8, pos);
    if (cp == 0xFFFD) Fail({file, line, column}, "text-utf8", "the text is not valid UTF-8");
    const int code = platform::UnicodeToKamenicky(cp);
    if (code < 0) NotInCodePage({file, line, column}, cp);
    out += char(code);
    ++column;
  }
  return out;
}

std::string TextFileToUtf8(std::string_view kamenicky) {
  std::string out;
  for (size_t i = 0; i < kamenicky.size(); ++i) {
    const uint8_t b = uint8_t(kamenicky[i]);
    if (b == '\r' && i + 1 < kamenicky.size() && kamenicky[i + 1] == '\n') continue;
    platform::AppendUtf8(out, platform::KamenickyToUnicode(b));
  }
  return out;
}

std::optional<int> ReadDecimal(std::string_view text, size_t& pos, int limit) {
  if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') return std::nullopt;
  int value = 0;
  // The clamp keeps too large a value too large: with limit 255, "99999" runs 9, 99, 256, 256,
  // 256. value * 10 + 9 must fit an int, so limit has to stay under about 214 million.
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
    value = std::min(value * 10 + (text[pos] - '0'), limit + 1);
  return value;
}

std::optional<int> WholeDecimal(std::string_view text, int limit) {
  size_t pos = 0;
  const auto value = ReadDecimal(text, pos, limit);
  // pos short of the end means that something follows the digits: "12a" stops at 2 of 3. Leading
  // zeros pass, so "007" is 7.
  if (!value || pos != text.size() || *value > limit) return std::nullopt;
  return value;
}

}  // namespace kit
