// The build of outro.txt and the plain texts: the ending text, the introduction and the players' texts.
#include "kit/source/builder.h"

namespace kit::building {

void Builder::Outro() {
  const std::string name = "outro.txt";
  auto bytes = ReadFile(FixedPath(name));
  if (!bytes) Fail({Shown(name)}, "missing: a game source needs outro.txt, the ending's 147 lines");
  StripByteOrderMark(*bytes);
  std::vector<std::string> lines;
  const auto source = SplitSourceLines(*bytes);
  for (size_t i = 0; i < source.size(); ++i) {
    std::string_view line = TrimEnd(source[i]);
    // Comment lines are skipped before index is worked out, so index counts the lines of the
    // ending while w keeps the line in the author's file for messages.
    if (!line.empty() && line[0] == '#') continue;
    const Where w{Shown(name), int(i) + 1, 1};
    const int index = int(lines.size()) + 1;
    const bool itemLine = index >= 13 && index <= 77 && (index - 13) % 5 == 0;
    // A line of text that starts with '#' is written "\#". Only the backslash is dropped here,
    // after the comment test above has let the line through.
    if (line.size() >= 2 && line[0] == '\\' && line[1] == '#') line.remove_prefix(1);
    std::string text;
    Try([&] {
      if (itemLine && !line.empty() && line[0] == '@') {
        const std::string key(line.substr(1));
        auto it = itemKeys.find(key);
        if (it == itemKeys.end()) {
          // The key's own entry was already reported, so Cascade ends this line without a second
          // message.
          if (Failed("item", key)) throw Cascade{};
          Fail({w.file, w.line, 2}, "no item has the key " + Quoted(key) + Suggest(key, Keys(itemKeys)));
        }
        text = std::to_string(it->second);
      } else {
        text = ToKamenicky(line, w);
      }
    });
    // Pushed even when the Try stopped and text is empty, so that later lines keep their index and
    // the item lines stay at their places.
    lines.push_back(text);
    out.origins.Set(kOutroFile, index, w);
  }
  PutScrambled(kOutroFile, lines);
}

void Builder::PlainText(const std::string& name, const char* file) {
  auto bytes = ReadFile(FixedPath(name));
  // A plain text is optional: without it no data file is put, whereas Outro fails.
  if (!bytes) return;
  StripByteOrderMark(*bytes);
  std::vector<std::string> lines;
  const auto source = SplitSourceLines(*bytes);
  for (size_t i = 0; i < source.size(); ++i) {
    std::string text;
    Try([&] { text = ToKamenicky(TrimEnd(source[i]), {Shown(name), int(i) + 1, 1}); });
    lines.push_back(text);
  }
  out.files.Put(file, JoinDataLines({lines, true}));
}

}  // namespace kit::building
