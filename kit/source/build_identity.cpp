// The build of game.toml, the game's identity (GAME.INI), and what makes every built disk
// complete: the location pictures and the texts the installer's list names, where the
// source gives none.
#include "common/font.h"
#include "engine/world/identity.h"
#include "kit/source/builder.h"

namespace kit::building {

void Builder::Identity() {
  const std::string file = Shown(kIdentitySource);
  auto t = ParseTomlFile(FixedPath(kIdentitySource), file);
  if (!t) return;
  Fields f(*t, file, {"name", "banner", "caption", "farewell"});
  if (!f.Get("name")) Fail(f.WhereTable(), "game.toml needs the game's name: name = \"...\"");
  auto text = [&](const char* key, size_t longest) {
    const toml::node* node = f.Get(key);
    const std::string bytes = Text(*node, file, key);
    if (bytes.size() > longest)
      Fail(f.WhereOf(key), std::string(key) + " has " + std::to_string(bytes.size()) + " characters; at most " +
                               std::to_string(longest) + " fit");
    return bytes;
  };
  world::GameIdentity id;
  id.name = text("name", world::kMaxNameLength);
  if (id.name.empty()) Fail(f.WhereOf("name"), "the game's name is empty");
  id.banner = f.Get("banner") ? text("banner", world::kMaxConsoleLineLength) : id.name;
  id.caption = f.Get("caption") ? text("caption", world::kMaxConsoleLineLength) : id.name;
  id.farewell = f.Get("farewell") ? text("farewell", world::kMaxConsoleLineLength) : "Sbohem!";
  const int width = graph::font::TextWidth(id.caption, world::kCaptionTextSize);
  if (width > world::kCaptionRoom)
    Fail(f.WhereOf("caption"), "the caption is " + std::to_string(width) + " pixels wide at the title's size " +
                                   std::to_string(world::kCaptionTextSize) + "; the screen is " +
                                   std::to_string(world::kCaptionRoom));
  out.files.Put(world::kIdentityFile, world::IdentityFileBytes(id));
  out.origins.Set(world::kIdentityFile, 1, f.WhereTable());
}

void Builder::Complete() {
  // The installer copies hood_000..hood_019: a number the game does not use gets a
  // plain picture (the play screen's dark blue field).
  Picture plain{195, 96, std::vector<uint8_t>(size_t(195) * 96, 1)};
  for (int n = 0; n < kListedLocationPictures; ++n) {
    const std::string name = world::LocationPictureFile(uint8_t(n));
    if (out.files.Has(name)) continue;
    out.files.Put(name, EncodeRecord(plain, world::kLocationPictureSize));
  }
  // The texts the installer copies, in the game's language, where the source has none.
  struct DefaultText {
    const char* file;
    const char* source;
    std::vector<std::string> lines;  // UTF-8
  };
  const std::vector<DefaultText> texts = {
      // The introduction: one page in yellow (tellar2's colour line, then the page's end).
      {kIntroFile, "intro.txt", {"╔", "14", "", "Vítejte ve hře!", "╚"}},
      {kFaqFile, "faq.txt", {"Otázky a odpovědi ke hře zatím nejsou."}},
      {kReadmeFile, "readme.txt", {"Hru spustíte příkazem !TORVINA.BAT."}},
  };
  std::vector<std::string> added;
  for (const auto& t : texts) {
    if (out.files.Has(t.file)) continue;
    std::vector<std::string> lines;
    for (const auto& l : t.lines) lines.push_back(ToKamenicky(l, {Shown(t.source)}));
    out.files.Put(t.file, JoinDataLines({lines, true}));
    added.push_back(t.source);
  }
  if (!added.empty()) {
    std::string note = "no ";
    for (size_t i = 0; i < added.size(); ++i) note += (i ? (i + 1 == added.size() ? " or " : ", ") : "") + added[i];
    out.notes.push_back(note + " in the source: the disk gets a short default text in its place");
  }
}

}  // namespace kit::building
