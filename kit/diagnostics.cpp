// Error lines and the near-miss suggestions.
#include "kit/diagnostics.h"

#include <algorithm>

namespace kit {

// Formats source errors as file:line:column lines, throws them, and finds the known name nearest
// to a mistyped one. A position below 1 is shown as 1.
std::string SourceError::Line() const {
  std::string out = where.file;
  out += ':' + std::to_string(std::max(where.line, 1)) + ':' + std::to_string(std::max(where.column, 1));
  out += ": error: ";
  out += what();
  return out;
}

void Fail(const Where& where, const std::string& message) { throw SourceError(where, message); }

namespace {

size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    // One row is enough: row[j] still holds the value for the previous i until it is overwritten,
    // and diagonal keeps the one before it.
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string Suggest(std::string_view name, const std::vector<std::string>& known) {
  // The work grows with the product of both lengths, so overlong names are left out.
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
  // Distance 0 means the name is known as it is. Names of up to 8 characters may differ by 2
  // edits, one of 12 by 4.
  if (!best || bestDistance == 0 || bestDistance > std::max<size_t>(2, name.size() / 3)) return {};
  return " (did you mean " + Quoted(*best) + "?)";
}

std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

}  // namespace kit
