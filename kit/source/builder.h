// The builder's inside, shared by its parts: one part a source file (messages.txt,
// verbs.toml, items.toml, places.toml, rules.toml, screens.toml, the texts, raw.toml), each
// filling the data files it makes and the keys the later parts resolve. BuildGame
// (build.cpp) runs them in that order.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/packed_image.h"
#include "engine/world/constants.h"
#include "engine/world/formats.h"
#include "engine/world/scramble.h"
#include "kit/source/build.h"
#include "kit/source/text.h"
#include "kit/source/toml_reader.h"

namespace kit::building {

using world::FateRecord;

constexpr int kMaxMessage = 65535;
constexpr int kMaxPairRecords = 255;

// What a picture is for and the largest size its screen place takes.
struct Shape {
  const char* what;  // "location pictures are", followed by the size
  int width, height;
};
constexpr Shape kLocationShape{"location pictures are", 195, 96};
constexpr Shape kIconShape{"icons are", 41, 41};
constexpr Shape kCrossShape{"the cross's pieces are", 30, 30};

// Every kind of picture a source holds (location, icon, cross, logo, sign, title, guys):
// the size its screen place takes and the palette of the screen that shows it.
struct PictureKind {
  const char* kind;
  Palette palette;
  Shape shape;
};
std::vector<PictureKind> PictureKinds();

// Thrown where an error follows from one already reported (a key whose own entry was in
// error): the part stops there and nothing more is said.
struct Cascade {};

struct Builder {
  std::string src;
  BuildOptions options;
  BuiltGame out;

  // Keys by name.
  std::map<std::string, int> verbKeys, itemKeys, placeKeys, messageKeys, pictureKeys;
  std::array<Where, world::kItemIdCount> itemWhere;
  std::map<int, std::string> messages;  // number -> Kamenický text
  std::map<int, Where> messageWhere;
  std::set<int> unreadText;  // messages whose text was in error
  std::array<std::string, world::kVerbCount + 1> verbNames;
  std::array<std::string, world::kItemIdCount> itemNames;
  std::array<uint8_t, world::kItemCount> take{};
  std::array<std::string, world::kIconCount + 1> iconFiles;  // source-relative paths; [0] the default
  std::array<Where, world::kIconCount + 1> iconWhere;

  // Every problem found; the keys whose entries had an error, by kind ("item", "place",
  // ...), and the kinds whose whole file could not be read.
  Diagnostics found;
  std::map<std::string, std::set<std::string>> failedKeys;
  std::set<std::string> brokenKinds;
  // Runs one independent piece of the build: a source error in it is recorded and the
  // build goes on with the next piece. False when the piece stopped.
  template <class F>
  bool Try(F&& piece) {
    try {
      piece();
      return true;
    } catch (const Cascade&) {
    } catch (const SourceErrors& e) {
      for (const auto& d : e.found.All()) Report(d);
    } catch (const SourceError& e) {
      Report(e.ToDiagnostic());
    }
    return false;
  }
  void Report(Diagnostic d);  // the same problem found twice is said once
  void Warn(const Where& w, const char* id, const std::string& message, const std::string& hint = {}) {
    Report({w.file, w.line, w.column, false, id, message, hint});
  }
  // A key that cannot be resolved because its own entry was in error.
  bool Failed(const std::string& kind, const std::string& key) const {
    auto it = failedKeys.find(kind);
    return brokenKinds.count(kind) || (it != failedKeys.end() && it->second.count(key));
  }

  // ---- the common ground of the parts (build.cpp) ----
  std::string Shown(const std::string& name) const { return JoinPath(src, name); }
  // Every file the build opens, whether the source names it or it is one of the fixed
  // files, is kept inside the source folder.
  std::string PathOf(const std::string& relative, const Where& where) const { return SourcePath(src, relative, where); }
  std::string FixedPath(const std::string& name) const { return PathOf(name, {Shown(name)}); }
  toml::table Toml(const std::string& name, bool required);
  std::vector<std::string> Keys(const std::map<std::string, int>& m) const;
  int Resolve(const toml::node& node, const std::map<std::string, int>& keys, const std::string& file,
              const char* what, int low, int high);
  Picture Png(const std::string& relative, const Where& where, Palette palette);
  std::string Record(const std::string& relative, const Where& where, Palette palette, size_t recordSize,
                     const Shape& shape);
  std::string Text(const toml::node& node, const std::string& file, const char* what);
  void PutScrambled(const std::string& file, const std::vector<std::string>& lines);

  // ---- one part a source file ----
  void Messages();  // build_messages.cpp
  void Verbs();     // build_verbs.cpp
  void Items();     // build_items.cpp
  int Item(const toml::node& node, const std::string& file) { return Resolve(node, itemKeys, file, "item", 1, 255); }
  void Places();    // build_places.cpp
  uint8_t Directions(const toml::array& list, const std::string& file);
  void DeadlyPlace(const Fields& f, const std::string& key, int x, int y);
  void Finish(const std::array<std::string, world::kPlaceCount>& names,
              const std::array<uint8_t, world::kPlaceCount>& pictures,
              const std::array<world::MapCell, world::kPlaceCount>& map);
  int Place(const toml::node& node, const std::string& file, bool hereAllowed);
  int Message(const toml::node& node, const std::string& file);
  void Rules();     // build_rules.cpp
  void Effects(const Fields& f, FateRecord& r);
  void NeedsText(int message, const Where& where, const char* who);
  FateRecord Bytes(const Fields& f);
  void Screens();   // build_screens.cpp
  void Cross(const Fields& top);
  void Pictures(const Fields& top);
  void Outro();     // build_texts.cpp
  void PlainText(const std::string& name, const char* file);
  void Identity();  // build_identity.cpp: game.toml
  void Complete();  // the files the installer's list needs that the source left out
  void Raw();       // build_raw.cpp
  void Padding(const std::string& name, const toml::table& padding, std::string& bytes, const std::string& file);
};

}  // namespace kit::building
