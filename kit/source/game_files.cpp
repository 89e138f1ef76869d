// The game's files.
#include "kit/source/game_files.h"

#include "engine/world/formats.h"
#include "engine/world/identity.h"
#include "kit/source/text.h"

namespace kit {

// Decides which names belong to a game and how its picture files divide into records, by comparing
// a lower-cased name with fixed tables. The numbered location pictures are matched by pattern
// instead of being listed, and both name lookups fall back on that pattern. Origins finds a built
// record's source in the same case-blind way.
const std::vector<PictureFile>& PictureFiles() {
  static const std::vector<PictureFile> files = {
      {world::kItemIconsFile, world::kIconImageSize, world::kIconCount, Palette::Play},
      {world::kVerbIconsFile, world::kIconImageSize, world::kVerbCount, Palette::Play},
      {world::kMenuIconsFile, world::kIconImageSize, world::kMenuIconCount, Palette::Play},
      {world::kCrossFile, world::kCrossPictureSize, world::kCrossPictureCount, Palette::Play},
      {"logo.img", 6534, 1, Palette::Play},
      {"sign.img", 18630, 1, Palette::WarmFade},
      {"title.img", 46090, 1, Palette::BlueFade},
      {"guys.img", 32006, 1, Palette::EndingRamp},
  };
  return files;
}

// Expects a name already in lower case. The 12 characters are 5 of prefix, 3 of number and 4 of
// ending, so hood_007.lim gives 7 and hood_7.lim is refused. On a refusal number is left
// untouched.
bool IsLocationPictureName(const std::string& lower, int* number) {
  if (lower.size() != 12 || lower.compare(0, 5, "hood_") != 0 || lower.compare(8, 4, ".lim") != 0) return false;
  const auto n = WholeDecimal(std::string_view(lower).substr(5, 3), 255);
  if (!n) return false;
  if (number) *number = *n;
  return true;
}

// The result points to static storage. All location pictures share one entry, whose name is a
// pattern and not a file to open.
const PictureFile* FindPictureFile(const std::string& name) {
  static const PictureFile location{"hood_NNN.lim", world::kLocationPictureSize, 1, Palette::Play};
  const std::string lower = Lower(name);
  for (const auto& f : PictureFiles())
    if (lower == f.name) return &f;
  return IsLocationPictureName(lower) ? &location : nullptr;
}

const std::vector<std::string>& EngineFiles() {
  static const std::vector<std::string> files = {
      world::kItemIconsFile,   world::kVerbNamesFile,     world::kItemNamesFile,  world::kMessagesFile,
      world::kTakeFlagsFile,   world::kPlaceNamesFile,    world::kPictureNumbersFile, world::kMenuIconsFile,
      world::kVerbIconsFile,   world::kPairTableFile,     world::kCrossFile,      world::kMapFile,
      world::kSingleRulesFile, world::kPairRulesFile,     "sign.img",             "title.img",
      "logo.img",              "guys.img",                kOutroFile};
  return files;
}

bool IsGameFileName(const std::string& name) {
  const std::string lower = Lower(name);
  if (IsLocationPictureName(lower)) return true;
  // Names such as INTRO.PTX are constants in upper case, so both sides are lowered here.
  for (const char* text : {kIntroFile, kFaqFile, kReadmeFile, world::kIdentityFile})
    if (lower == Lower(text)) return true;
  for (const auto& f : EngineFiles())
    if (lower == f) return true;
  return false;
}

// Null when nothing was recorded for the file or the index; otherwise a pointer into the map
// itself.
const Where* Origins::Find(const std::string& file, int index) const {
  auto f = at.find(Lower(file));
  if (f == at.end()) return nullptr;
  auto i = f->second.find(index);
  return i == f->second.end() ? nullptr : &i->second;
}

}  // namespace kit
