// Error lines and the near-miss suggestions.
#include "kit/source/diagnostics.h"

#include <algorithm>

#include "platform/host_files.h"

namespace kit {

std::string SourceError::Line() const {
  std::string out = where.file;
  out += ':' + std::to_string(std::max(where.line, 1)) + ':' + std::to_string(std::max(where.column, 1));
  out += ": error: ";
  out += what();
  return out;
}

Diagnostic SourceError::Record() const { return {where.file, where.line, where.column, true, id, what(), {}}; }

std::string TextLine(const Diagnostic& d) {
  std::string out = d.file + ':' + std::to_string(std::max(d.line, 1));
  if (d.column > 0) out += ':' + std::to_string(d.column);
  out += d.error ? ": error: " : ": warning: ";
  out += d.message;
  if (!d.id.empty()) out += " [" + d.id + "]";
  if (!d.hint.empty()) out += "\n  " + d.hint;
  return out;
}

void Fail(const Where& where, const std::string& message) { throw SourceError(where, message); }
void Fail(const Where& where, const char* id, const std::string& message) { throw SourceError(where, id, message); }

using platform::EditDistance;

std::string Suggest(std::string_view name, const std::vector<std::string>& known) {
  if (name.size() > 200) return {};
  const std::string* best = nullptr;
  size_t bestDistance = 0;
  for (const auto& k : known) {
    if (k.size() > 200) continue;
    const size_t d = EditDistance(name, k);
    if (!best || d < bestDistance) {
      best = &k;
      bestDistance = d;
    }
  }
  if (!best || bestDistance == 0 || bestDistance > std::max<size_t>(2, name.size() / 3)) return {};
  return " (did you mean " + Quoted(*best) + "?)";
}

std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

}  // namespace kit
