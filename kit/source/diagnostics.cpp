// Error lines and the near-miss suggestions.
#include "kit/source/diagnostics.h"

#include <algorithm>

#include "platform/host_files.h"

namespace kit {

std::string Diagnostic::Line() const {
  const bool source = id == kSourceErrorId;
  std::string out = file;
  // An unknown line or column is 0 and is written as 1. A source error in a.toml with no position
  // thus starts "a.toml:1:1: error: ", while a check's problem with no column starts "a.toml:1: ".
  out += ':' + std::to_string(std::max(line, 1));
  if (source || inSource || column > 0) out += ':' + std::to_string(std::max(column, 1));
  out += error ? ": error: " : ": warning: ";
  out += message;
  if (!hint.empty()) out += " (" + hint + ")";
  if (!source && !id.empty()) out += " [" + id + "]";
  return out;
}

void Diagnostics::Error(const Where& w, std::string id, std::string message, std::string hint) {
  all_.push_back({w.file, w.line, w.column, true, std::move(id), std::move(message), std::move(hint)});
}

void Diagnostics::Warn(const Where& w, std::string id, std::string message, std::string hint) {
  all_.push_back({w.file, w.line, w.column, false, std::move(id), std::move(message), std::move(hint)});
}

void Diagnostics::Append(const Diagnostics& other) { all_.insert(all_.end(), other.all_.begin(), other.all_.end()); }

int Diagnostics::Errors() const {
  return int(std::count_if(all_.begin(), all_.end(), [](const Diagnostic& d) { return d.error; }));
}

void Diagnostics::Sort() {
  // The order of the files is fixed before sorting, because sorting moves the entries it is taken
  // from. The stable sort then keeps problems at the same position in the order they were found.
  std::vector<std::string> files;
  auto rank = [&](const std::string& f) {
    auto it = std::find(files.begin(), files.end(), f);
    return size_t(it - files.begin());
  };
  for (const auto& d : all_)
    if (std::find(files.begin(), files.end(), d.file) == files.end()) files.push_back(d.file);
  std::stable_sort(all_.begin(), all_.end(), [&](const Diagnostic& a, const Diagnostic& b) {
    const size_t ra = rank(a.file), rb = rank(b.file);
    if (ra != rb) return ra < rb;
    if (a.line != b.line) return a.line < b.line;
    return a.column < b.column;
  });
}

Diagnostic SourceError::ToDiagnostic() const {
  // The last true sets inSource, so Line() writes a column even when the error has an id of its
  // own.
  Diagnostic d{where.file, where.line, where.column, true, id, what(), hint, true};
  if (d.hint.empty() && !d.message.empty() && d.message.back() == ')') {
    for (const char* opening : {" (did you mean ", " (known keys here: ", " (one past the last"}) {
      const size_t at = d.message.rfind(opening);
      if (at == std::string::npos) continue;
      // Skips the " (" and drops the closing ")". For "no item has the key 'lantrn' (did you mean
      // 'lantern'?)" the hint becomes "did you mean 'lantern'?" and the message ends at 'lantrn'.
      // Line() puts the brackets back.
      d.hint = d.message.substr(at + 2, d.message.size() - at - 3);
      d.message.resize(at);
      break;
    }
  }
  return d;
}

namespace {
Diagnostic FirstError(const Diagnostics& d) {
  for (const auto& x : d.All())
    if (x.error) return x;
  return {};
}
}  // namespace

// The base class is initialised before found, so d is still whole while FirstError reads it and is
// moved only at the end. With no error in d the base gets empty fields.
SourceErrors::SourceErrors(Diagnostics d)
    : SourceError({FirstError(d).file, FirstError(d).line, FirstError(d).column},
                  FirstError(d).message + (FirstError(d).hint.empty() ? "" : " (" + FirstError(d).hint + ")"),
                  FirstError(d).id),
      found(std::move(d)) {}

std::string SourceErrors::Line() const {
  std::string out;
  // Warnings in found are left out, and the lines are joined without a newline at the end.
  for (const auto& d : found.All())
    if (d.error) out += (out.empty() ? "" : "\n") + d.Line();
  return out;
}

void Fail(const Where& where, const std::string& message) { throw SourceError(where, message); }
void Fail(const Where& where, const std::string& message, std::string id, std::string hint) {
  throw SourceError(where, message, std::move(id), std::move(hint));
}

void FailAs(const Where& where, const char* id, const std::string& message) { throw SourceError(where, message, id); }

using platform::EditDistance;

std::string Suggest(std::string_view name, const std::vector<std::string>& known) {
  // Names over 200 bytes are not compared, which bounds the cost of EditDistance.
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
  // The allowed distance is 2 or a third of the name's length, whichever is more: 2 for a name of
  // 7 bytes, 4 for one of 12. A distance of 0 is the name itself and no correction. Among equals
  // the first known name wins.
  if (!best || bestDistance == 0 || bestDistance > std::max<size_t>(2, name.size() / 3)) return {};
  return " (did you mean " + Quoted(*best) + "?)";
}

std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

}  // namespace kit
