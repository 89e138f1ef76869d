// The files of a game as the kit makes them: names, record sizes and palettes of the
// picture files, the source's file names, and where each built record came from.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/world/formats.h"
#include "kit/source/diagnostics.h"
#include "kit/source/files.h"
#include "kit/source/pictures.h"

namespace kit {

// The four ways out of a place, in the order of the exits byte's bits, and the words the
// source and the kit's outputs name them by.
inline constexpr int kDirections = 4;  // 0 north, 1 east, 2 south, 3 west
inline constexpr const char* kDirectionWords[kDirections] = {"north", "east", "south", "west"};

// A data file of packed pictures: count records of recordSize bytes.
struct PictureFile {
  const char* name;
  size_t recordSize;
  int count;
  Palette palette;
};
// item.set, act.set, menu.set, cross.set, logo.img, sign.img, title.img, guys.img.
const std::vector<PictureFile>& PictureFiles();
const PictureFile* FindPictureFile(const std::string& name);  // also hood_NNN.lim
bool IsLocationPictureName(const std::string& lowerName, int* number = nullptr);

// The players' texts and the presentation file, written in upper case like the disk.
inline constexpr const char* kIntroFile = "INTRO.PTX";
inline constexpr const char* kFaqFile = "MORVANE.FAQ";
inline constexpr const char* kReadmeFile = "README.TXT";
inline constexpr const char* kOutroFile = "outro.ctx";
// The source of the game's identity (the disk's GAME.INI, engine/world/identity.h).
inline constexpr const char* kIdentitySource = "game.toml";
// The location pictures on the installer's list: hood_000.lim..hood_019.lim.
inline constexpr int kListedLocationPictures = 20;

// Every fixed data file korvex reads (the location pictures aside).
const std::vector<std::string>& EngineFiles();
// A name of the game's own files, any case: what build writes (the data files, the location
// pictures hood_000.lim..hood_255.lim, INTRO.PTX, MORVANE.FAQ, README.TXT, GAME.INI).
bool IsGameFileName(const std::string& name);

// Where each part of a built file came from in the source: by data file (lower case) and
// record or line number (from 1).
struct Origins {
  std::map<std::string, std::map<int, Where>> at;
  void Set(const std::string& file, int index, const Where& where) { at[Lower(file)][index] = where; }
  const Where* Find(const std::string& file, int index) const;
};

// The keys of a source, for messages that name things the way the author does.
struct GameNames {
  std::array<std::string, world::kItemIdCount> items;      // by item number
  std::array<std::string, world::kPlaceCount + 1> places;  // by place number 1..100
  std::array<std::string, world::kVerbCount + 1> verbs;    // by verb number
  std::map<int, std::string> messages;  // by message number
};

}  // namespace kit
