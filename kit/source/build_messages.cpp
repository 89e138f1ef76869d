// The build of messages.txt: the messages, by number or key.
#include "kit/source/builder.h"

namespace kit::building {

// Reads messages.txt line by line and writes the messages as scrambled lines whose position is
// their number. Lines with a number are stored at once; those with only a key wait in unnumbered
// until all fixed numbers are known, then take the lowest free ones. The maps filled here,
// messages, messageKeys and unreadText, are what Message() and NeedsText() look things up in, so
// this has to run before the rules are built.
void Builder::Messages() {
  const std::string name = "messages.txt";
  auto bytes = ReadFile(FixedPath(name));
  if (!bytes) Fail({Shown(name)}, "missing: a game source needs messages.txt (see the kit's README)");
  StripByteOrderMark(*bytes);
  struct Pending {
    std::string key, text;
    Where where;
    bool textRead = true;
  };
  std::vector<Pending> unnumbered;
  const auto lines = SplitSourceLines(*bytes);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const int ln = int(i) + 1;
    // Only a '#' in the first column starts a comment. Skipped lines still count towards ln, which
    // keeps reported line numbers true to the file.
    if (TrimEnd(line).empty() || line[0] == '#') continue;
    Try([&] {
      size_t p = 0;
      // In "12 door: Hi" this takes 12, the next loops skip the blank and read the key "door", and
      // p stops at the colon. Number and key are each optional, but not both at once.
      const std::optional<int> leading = ReadDecimal(line, p, kMaxMessage);
      const bool hasNumber = leading.has_value();
      const int number = leading.value_or(0);
      while (p < line.size() && line[p] == ' ') ++p;
      const size_t keyStart = p;
      while (p < line.size() && (std::isalnum(uint8_t(line[p])) || line[p] == '_' || line[p] == '-')) ++p;
      const std::string key(line.substr(keyStart, p - keyStart));
      if (p >= line.size() || line[p] != ':' || (!hasNumber && key.empty())) {
        if (!key.empty()) failedKeys["message"].insert(key);
        Fail({Shown(name), ln, int(p) + 1}, "expected a message line: NUMBER KEY: text, KEY: text or NUMBER: text");
      }
      if (hasNumber && (number < 1 || number > kMaxMessage)) {
        if (!key.empty()) failedKeys["message"].insert(key);
        Fail({Shown(name), ln, 1}, "a message number must be 1.." + std::to_string(kMaxMessage));
      }
      ++p;
      // One blank after the colon is a separator; further ones belong to the text.
      if (p < line.size() && line[p] == ' ') ++p;
      const Where w{Shown(name), ln, int(p) + 1};
      // A text in error still gives its message a number and key, so that the rules
      // naming it say nothing more.
      std::string text;
      const bool textRead = Try([&] { text = ToKamenicky(TrimEnd(line.substr(p)), w); });
      // Checked before anything is stored, so a repeated key does not claim a number.
      if (!key.empty() && messageKeys.count(key))
        Fail({Shown(name), ln, int(keyStart) + 1}, "the message key " + Quoted(key) + " is used twice");
      if (hasNumber) {
        if (messages.count(number))
          Fail({Shown(name), ln, 1}, "message " + std::to_string(number) + " is given twice (first at line " +
                                         std::to_string(messageWhere[number].line) + ")");
        messages[number] = text;
        messageWhere[number] = w;
        if (!textRead) unreadText.insert(number);
        if (!key.empty()) messageKeys[key] = number;
      } else {
        // The -1 reserves the key, so that a later line using it again is caught before the real
        // number is known.
        messageKeys[key] = -1;
        unnumbered.push_back({key, text, w, textRead});
      }
    });
  }
  // Automatic numbers start at 22; a message below that has to state its number. With 22 and 24
  // taken, two unnumbered messages get 23 and 25.
  int next = 22;
  for (const auto& u : unnumbered) {
    while (messages.count(next)) ++next;
    if (next > kMaxMessage) Fail(u.where, "no free message number is left");
    messages[next] = u.text;
    if (!u.textRead) unreadText.insert(next);
    messageWhere[next] = u.where;
    messageKeys[u.key] = next;
  }
  std::vector<std::string> lines2;
  // The map is ordered, so its last key is the highest number. Numbers below it that nobody uses
  // become empty lines.
  const int count = messages.empty() ? 0 : messages.rbegin()->first;
  lines2.resize(size_t(count));
  for (const auto& [n, text] : messages) {
    lines2[size_t(n - 1)] = text;
    out.origins.Set(world::kMessagesFile, n, messageWhere[n]);
  }
  PutScrambled(world::kMessagesFile, lines2);
  for (const auto& [key, n] : messageKeys) out.names.messages[n] = key;
}

// Scrambles each line by itself before joining. A line's position is its number for the readers of
// items, messages and places alike, so callers pass gaps as empty strings and do not leave them
// out.
void Builder::PutScrambled(const std::string& file, const std::vector<std::string>& lines) {
  std::vector<std::string> stored;
  for (const auto& l : lines) stored.push_back(world::ScrambleLine(l));
  out.files.Put(file, JoinDataLines({stored, true}));
}

}  // namespace kit::building
