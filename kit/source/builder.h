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
#include "engine/world/formats.h"
#include "engine/world/scramble.h"
#include "kit/source/build.h"
#include "kit/source/text.h"
#include "kit/source/toml_reader.h"

namespace kit::building {

using world::FateRecord;

constexpr int kMaxMessage = 65535;
constexpr int kMaxPairRecords = 255;

struct Builder {
  std::string src;
  BuildOptions options;
  BuiltGame out;

  // Keys by name.
  std::map<std::string, int> verbKeys, itemKeys, placeKeys, messageKeys, pictureKeys;
  std::array<Where, world::kItemIdCount> itemWhere;
  std::map<int, std::string> messages;  // number -> Kamenický text
  std::map<int, Where> messageWhere;
  std::array<std::string, world::kVerbCount + 1> verbNames;
  std::array<std::string, world::kItemIdCount> itemNames;
  std::array<uint8_t, world::kItemCount> take{};
  std::array<std::string, world::kIconCount + 1> iconFiles;  // source-relative paths; [0] the default
  std::array<Where, world::kIconCount + 1> iconWhere;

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
  std::string Record(const std::string& relative, const Where& where, Palette palette, size_t recordSize);
  std::string Text(const toml::node& node, const std::string& file, const char* what);
  void PutScrambled(const std::string& file, const std::vector<std::string>& lines);

  // ---- one part a source file ----
  void Messages();  // build_messages.cpp
  void Verbs();     // build_verbs.cpp
  void Items();     // build_items.cpp
  int Item(const toml::node& node, const std::string& file) { return Resolve(node, itemKeys, file, "item", 1, 255); }
  void Places();    // build_places.cpp
  uint8_t Directions(const toml::array& list, const std::string& file);
  void Finish(const std::array<std::string, world::kPlaceCount>& names,
              const std::array<uint8_t, world::kPlaceCount>& pictures,
              const std::array<world::MapCell, world::kPlaceCount>& map);
  int Place(const toml::node& node, const std::string& file, bool hereAllowed);
  int Message(const toml::node& node, const std::string& file);
  void Rules();     // build_rules.cpp
  void Effects(const Fields& f, FateRecord& r);
  FateRecord Bytes(const Fields& f);
  void Screens();   // build_screens.cpp
  void Outro();     // build_texts.cpp
  void PlainText(const std::string& name, const char* file);
  void Identity();  // build_identity.cpp: game.toml
  void Complete();  // the files the installer's list needs that the source left out
  void Raw();       // build_raw.cpp
  void Padding(const std::string& name, const toml::table& padding, std::string& bytes, const std::string& file);
};

}  // namespace kit::building
