// The build of verbs.toml: the ten verbs, their names and icons.
#include "kit/source/builder.h"

namespace kit::building {

void Builder::Verbs() {
  const std::string file = Shown("verbs.toml");
  toml::table t = Toml("verbs.toml", true);
  Fields top(t, file, {"verbs"});
  const toml::table* verbs = top.Table("verbs");
  if (!verbs) Fail({file, 1, 1}, "expected [verbs.KEY] tables for the ten verbs");
  std::array<Where, world::kVerbCount + 1> seen{};
  std::array<std::string, world::kVerbCount + 1> icons;
  // Set when an entry stops early, in its number or its icon. It holds back the "is missing"
  // errors below, since the absent verb may be the very one whose entry failed.
  bool entryFailed = false;
  for (const auto& [key, node] : *verbs) {
    const std::string k(key.str());
    entryFailed |= !Try([&] {
      // The inner try only notes the key as failed and throws on, so that later parts naming this
      // verb can stay quiet. The outer Try does the reporting.
      try {
        if (!node.is_table()) Fail(At(file, node), "verb " + Quoted(k) + " must be a table [verbs." + k + "]");
        Fields f(*node.as_table(), file, {"number", "name", "icon"});
        auto number = f.Integer("number", 1, 10);
        if (!number) Fail(f.WhereTable(), "verb " + Quoted(k) + " needs its number (1..10)");
        const int v = int(*number);
        // Lines count from 1, so a line of 0 in seen means the number has not been given yet.
        if (seen[v].line)
          Fail(f.WhereOf("number"),
               "verb " + std::to_string(v) + " is given twice (first at line " + std::to_string(seen[v].line) + ")");
        seen[v] = f.WhereOf("number");
        verbKeys[k] = v;
        out.names.verbs[v] = k;
      } catch (const SourceError&) {
        failedKeys["verb"].insert(k);
        throw;
      }
      // From here the key is registered and resolves. Errors in the name or the icon are reported
      // but do not put the key in failedKeys.
      const Fields f(*node.as_table(), file, {"number", "name", "icon"});
      const int v = verbKeys[k];
      // The name has its own Try so that a bad name does not keep the icon from being checked.
      Try([&] {
        if (const auto* n = f.Get("name")) {
          if (v == 1)
            Fail(At(file, *n), "verb 1 is the walk verb: its label is the engine's \"Jít\" and takes no name");
          verbNames[v] = Text(*n, file, "the name");
          out.origins.Set(world::kVerbNamesFile, v - 1, At(file, *n));
        } else if (v != 1) {
          Fail(f.WhereTable(), "verb " + Quoted(k) + " needs its name");
        }
      });
      auto icon = f.String("icon");
      if (!icon) Fail(f.WhereTable(), "verb " + Quoted(k) + " needs its icon");
      icons[v] = *icon;
      out.origins.Set(world::kVerbIconsFile, v, f.WhereOf("icon"));
    });
  }
  if (!entryFailed)
    for (int v = 1; v <= 10; ++v)
      if (!seen[v].line)
        Try([&] {
          Fail({file, 1, 1}, "verb " + std::to_string(v) + " is missing: all ten verbs 1..10 must be given");
        });
  std::vector<std::string> lines;
  for (int v = 2; v <= 10; ++v) lines.push_back(verbNames[v]);
  out.files.Put(world::kVerbNamesFile, JoinDataLines({lines, true}));
  std::string set;
  for (int v = 1; v <= 10; ++v)
    Try([&] {
      // Without a path there is nothing to read, and Cascade adds no further error. It also
      // protects the Find below, whose result is dereferenced: the origin was set together with
      // the path.
      if (icons[v].empty()) throw Cascade{};
      set += Record(icons[v], *out.origins.Find(world::kVerbIconsFile, v), Palette::Play, world::kIconImageSize,
                    kIconShape);
    });
  out.files.Put(world::kVerbIconsFile, set);
}

}  // namespace kit::building
