// The build of screens.toml: the menu icons, the cross, the logo, title, sign and ending pictures.
#include "kit/source/builder.h"

namespace kit::building {

namespace {

// The full-screen and panel pictures of [pictures], each the size its screen draws.
const std::map<std::string, Shape>& ScreenShapes() {
  static const std::map<std::string, Shape> shapes = {{"logo", {"the logo is", 192, 68}},
                                                      {"sign", {"the sign is", 192, 194}},
                                                      {"title", {"the title picture is", 328, 281}},
                                                      {"guys", {"the ending's picture is", 320, 200}}};
  return shapes;
}

}  // namespace

std::vector<PictureKind> PictureKinds() {
  std::vector<PictureKind> kinds = {{"location", Palette::Play, kLocationShape},
                                    {"icon", Palette::Play, kIconShape},
                                    {"cross", Palette::Play, kCrossShape}};
  // Both lookups are used without a check, so a key added to this list also needs an entry in
  // ScreenShapes and a ".img" name that FindPictureFile knows. ScreenShapes().at throws for a key
  // it lacks.
  for (const char* key : {"logo", "sign", "title", "guys"})
    kinds.push_back({key, FindPictureFile(std::string(key) + ".img")->palette, ScreenShapes().at(key)});
  return kinds;
}

void Builder::Screens() {
  const std::string file = Shown("screens.toml");
  toml::table t = Toml("screens.toml", true);
  Fields top(t, file, {"menu", "cross", "pictures"});
  Try([&] {
    const toml::array* menu = top.Array("menu");
    // The count is checked before the loop because the loop dereferences menu->get(i) for 0 to 5.
    // A wrong count ends only this piece: the cross and the pictures are still built and their
    // errors still reported.
    if (!menu || menu->size() != 6) Fail(top.WhereOf("menu"), "menu lists the six menu icons");
    std::string set;
    for (size_t i = 0; i < 6; ++i) {
      const toml::node& n = *menu->get(i);
      // One Try per icon, so a bad picture does not hide errors in the icons after it. A stopped
      // icon adds nothing to set, which therefore holds six records only when all of them passed.
      Try([&] {
        set += Record(StringOf(n, file, "a menu icon"), At(file, n), Palette::Play, world::kIconImageSize, kIconShape);
      });
      // Origins count records from 1, so menu entry 0 is record 1. The call stands outside the
      // Try, so an icon that failed has its position noted too.
      out.origins.Set(world::kMenuIconsFile, int(i) + 1, At(file, n));
    }
    out.files.Put(world::kMenuIconsFile, set);
  });
  // Cross and Pictures throw when their table is missing. With a Try each, a source lacking both
  // tables gets both errors.
  Try([&] { Cross(top); });
  Try([&] { Pictures(top); });
}

void Builder::Cross(const Fields& top) {
  const std::string& file = top.File();
  // The order here is the order of the records in the file: centre is record 1, north_open 2 and
  // west_closed 9. Moving a name changes which piece a record holds.
  const char* cross[] = {"centre",      "north_open",   "east_open",    "south_open",  "west_open",
                         "north_closed", "east_closed", "south_closed", "west_closed"};
  const toml::table* ct = top.Table("cross");
  if (!ct) Fail(top.WhereTable(), "[cross] names the nine pieces of the compass cross");
  Fields c(*ct, file, std::vector<std::string>(std::begin(cross), std::end(cross)));
  std::string pieces;
  for (int i = 0; i < 9; ++i) {
    Try([&] {
      auto path = c.String(cross[i]);
      if (!path) Fail(c.WhereTable(), std::string("[cross] needs ") + cross[i]);
      pieces += Record(*path, c.WhereOf(cross[i]), Palette::Play, world::kCrossPictureSize, kCrossShape);
      // Reached only once Record has returned, so a piece that failed has no origin, unlike a menu
      // icon.
      out.origins.Set(world::kCrossFile, i + 1, c.WhereOf(cross[i]));
    });
  }
  out.files.Put(world::kCrossFile, pieces);
}

// The full-screen and panel pictures, each the size its screen draws.
void Builder::Pictures(const Fields& top) {
  const std::string& file = top.File();
  const auto& shapes = ScreenShapes();
  const toml::table* pt = top.Table("pictures");
  if (!pt) Fail(top.WhereTable(), "[pictures] names the logo, sign, title and guys pictures");
  Fields p(*pt, file, {"logo", "sign", "title", "guys"});
  for (const char* key : {"logo", "sign", "title", "guys"}) {
    Try([&] {
      auto path = p.String(key);
      if (!path) Fail(p.WhereTable(), std::string("[pictures] needs ") + key);
      const std::string name = std::string(key) + ".img";
      const PictureFile* pf = FindPictureFile(name);
      // Each picture is a file of its own with a single record. Record runs before Put is entered,
      // so when it throws, neither the file nor its origin is set.
      out.files.Put(name, Record(*path, p.WhereOf(key), pf->palette, pf->recordSize, shapes.at(key)));
      out.origins.Set(name, 1, p.WhereOf(key));
    });
  }
}

}  // namespace kit::building
