// How the commands report problems: as text for people (the default), or with --format json
// as JSON Lines for editors, one object a line for each problem and a last one of severity
// "info" and id "summary" that ends the report.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/source/diagnostics.h"

namespace kit {

enum class Format { Text, Json };

// The option as commands take it, to add to their valued options.
inline constexpr const char* kFormatOption = "--format";

// Reads --format text|json from a command's options. The format also holds for a source
// error that ends the running command (RunKit reports it in this format). False and error
// for another value.
bool ReadFormat(const std::vector<std::pair<std::string, std::string>>& options, Format& format, std::string& error);
// The format of the running command; Text unless it read --format json.
Format RunningFormat();
void ResetRunningFormat();

// A text as a JSON string, quotes included: quotes, backslashes and control characters
// escaped, UTF-8 kept as it is; a byte that is not part of valid UTF-8 becomes U+FFFD.
std::string JsonString(std::string_view text);

// One record as a JSON object on one line (without the line end): file, line, column,
// severity, id, message, and hint when there is one.
std::string JsonLine(const Diagnostic& d);
// What ends a report: the command's verdict and figures on the game named by file.
struct Summary {
  std::string file, message, hint;
};
// The record that ends a report: severity "info", id "summary".
std::string SummaryJsonLine(const Summary& summary);

// Prints the records, then the summary (when its message is not empty): as text, each
// record's Line() and the summary's message as a plain line; as JSON Lines, each record
// and the summary as the final "info" record.
void PrintDiagnostics(std::FILE* out, Format format, const std::vector<Diagnostic>& records,
                      const Summary& summary = {});

// A source error that ended a command, in the running format: as text its error line on
// err, as JSON its record and a summary on out.
void PrintSourceError(std::FILE* out, std::FILE* err, const SourceError& e);
// A source error's records: every one a SourceErrors holds, else the one.
std::vector<Diagnostic> RecordsOf(const SourceError& e);

}  // namespace kit
