// Problems as text lines or as JSON Lines.
#include "kit/cli/report.h"

namespace kit {

namespace {

// The format of the run in progress. ReadFormat sets it, PrintSourceError reads it, and RunKit
// resets it at both ends of a run, since the place that catches an error has no access to the
// command's options.
Format running = Format::Text;

// The length of the UTF-8 sequence at text[i], or 0 when the bytes there are not one
// (overlong forms, surrogates and values above U+10FFFF included).
size_t Utf8Length(std::string_view text, size_t i) {
  // Goes through uint8_t because char may be signed, and bytes from 0x80 up would then compare as
  // negative.
  const auto b = [&](size_t k) { return uint8_t(text[k]); };
  const uint8_t c = b(i);
  size_t n = 0;
  uint32_t cp = 0;
  if (c < 0x80) return 1;
  // C0 and C1 could only start overlong forms, and F5 and above only values past U+10FFFF, so
  // these leads fall through to 0.
  if (c >= 0xC2 && c <= 0xDF)
    n = 2, cp = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF)
    n = 3, cp = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4)
    n = 4, cp = c & 0x07;
  else
    return 0;
  // A sequence cut off by the end of the text; this must precede the loop, which reads all n
  // bytes.
  if (i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    // Each byte adds six bits: C3 A9 starts with 3 and gives 3 * 64 + 0x29 = 0xE9.
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // E0 80 80 gives 0, an overlong form; ED A0 80 gives D800, a surrogate; F4 90 80 80 gives
  // 110000, past the end.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

bool ReadFormat(const std::vector<std::pair<std::string, std::string>>& options, Format& format, std::string& error) {
  format = Format::Text;
  for (const auto& [name, value] : options) {
    if (name != kFormatOption) continue;
    if (value == "text")
      format = Format::Text;
    else if (value == "json")
      format = Format::Json;
    else {
      error = "--format is text or json, not " + Quoted(value);
      return false;
    }
  }
  // Reached only when every value was good; after an unknown one the earlier format stays in
  // force.
  running = format;
  return true;
}

Format RunningFormat() { return running; }
void ResetRunningFormat() { running = Format::Text; }

std::string JsonString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const auto c = uint8_t(text[i]);
    const size_t n = Utf8Length(text, i);
    // Only one byte is skipped, so that a good character right after a bad byte is still kept.
    if (n == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    if (n > 1) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    ++i;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += char(c);
        }
    }
  }
  return out + "\"";
}

namespace {

// severity goes in without escaping, so it must be a plain literal; the other strings pass through
// JsonString.
std::string Record(const std::string& file, int line, int column, const char* severity, const std::string& id,
                   const std::string& message, const std::string& hint) {
  std::string s = "{\"file\":" + JsonString(file) + ",\"line\":" + std::to_string(std::max(line, 0)) +
                  ",\"column\":" + std::to_string(std::max(column, 0)) + ",\"severity\":\"" + severity +
                  "\",\"id\":" + JsonString(id) + ",\"message\":" + JsonString(message);
  if (!hint.empty()) s += ",\"hint\":" + JsonString(hint);
  return s + "}";
}

}  // namespace

std::string JsonLine(const Diagnostic& d) {
  return Record(d.file, d.line, d.column, d.error ? "error" : "warning", d.id, d.message, d.hint);
}

// Has the same fields as a problem, so a reader can parse every line alike and know the last by
// its id.
std::string SummaryJsonLine(const Summary& summary) {
  return Record(summary.file, 0, 0, "info", "summary", summary.message, summary.hint);
}

void PrintDiagnostics(std::FILE* out, Format format, const std::vector<Diagnostic>& records, const Summary& summary) {
  for (const Diagnostic& d : records)
    std::fprintf(out, "%s\n", (format == Format::Json ? JsonLine(d) : d.Line()).c_str());
  if (!summary.message.empty())
    std::fprintf(out, "%s\n", (format == Format::Json ? SummaryJsonLine(summary) : summary.message).c_str());
  // watch goes on running after a report, so a reader at a pipe would otherwise wait for the
  // buffer to fill.
  std::fflush(out);
}

std::vector<Diagnostic> RecordsOf(const SourceError& e) {
  // The pointer form of the cast gives null for a single error instead of throwing.
  if (const auto* all = dynamic_cast<const SourceErrors*>(&e)) return all->found.All();
  return {e.ToDiagnostic()};
}

void PrintSourceError(std::FILE* out, std::FILE* err, const SourceError& e) {
  if (running == Format::Json) {
    const std::vector<Diagnostic> records = RecordsOf(e);
    int errors = 0;
    // Adds 1 for an error and 0 for a warning: two errors and a warning print three records, but
    // the summary says 2 errors.
    for (const auto& d : records) errors += d.error;
    const std::string stopped =
        errors == 1 ? "stopped at an error: 1 error" : "stopped at errors: " + std::to_string(errors) + " errors";
    PrintDiagnostics(out, Format::Json, records, {e.where.file, stopped, {}});
  } else {
    std::fprintf(err, "%s\n", e.Line().c_str());
  }
}

}  // namespace kit
