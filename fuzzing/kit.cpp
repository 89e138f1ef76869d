// The harnesses of the kit: its source (the TOML files and the texts, built whole), its
// PNG pictures (read in each palette, then packed into a record and read back), and its
// unpack of a disk (the source it gives must build back to the same bytes).
#include <filesystem>
#include <string>

#include "fuzzing/harness.h"
#include "kit/source/build.h"
#include "kit/source/diagnostics.h"
#include "kit/source/files.h"
#include "kit/source/pictures.h"
#include "kit/source/unpack.h"
#include "tests/support/fixture_game.h"

namespace fuzzing {
namespace {

std::string Work;           // this process's folder
std::string SourceFolder;   // the test game unpacked: a source that builds
kit::FileSet Disk;          // the test game's data files
std::map<std::string, std::string> SourceTexts;  // the source's texts as unpacked

void WriteSource(const std::string& dir, const std::vector<kit::OutFile>& files) {
  std::filesystem::remove_all(dir);
  for (const auto& f : files) {
    const std::string path = dir + "/" + f.name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteBytes(path, f.bytes);
  }
}

const kit::Palette kPalettes[] = {kit::Palette::Play, kit::Palette::WarmFade, kit::Palette::BlueFade,
                                  kit::Palette::EndingRamp};

}  // namespace

const std::vector<std::string>& KitSourceTexts() {
  static const std::vector<std::string> names = {"verbs.toml", "items.toml",   "places.toml", "rules.toml",
                                                 "screens.toml", "raw.toml",   "messages.txt", "outro.txt",
                                                 "intro.txt"};
  return names;
}

const std::vector<std::string>& KitDiskFiles() {
  static const std::vector<std::string> names = [] {
    InitKit();
    std::vector<std::string> all;
    for (const auto& [name, bytes] : Disk.Files()) all.push_back(name);
    return all;
  }();
  return names;
}

void InitKit() {
  if (!Work.empty()) return;
  Work = MakeWorkFolder("kit");
  const std::string game = Work + "/game";
  std::filesystem::create_directories(game);
  testing_support::WriteFixtureGame(game);
  Disk = kit::ReadFolder(game);
  SourceFolder = Work + "/source";
  WriteSource(SourceFolder, kit::UnpackDisk(Disk).files);
  for (const auto& name : KitSourceTexts()) SourceTexts[name] = ReadBytes(SourceFolder + "/" + name);
}

void RunKitSource(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const std::string& name = KitSourceTexts()[data[0] % KitSourceTexts().size()];
  const std::string path = SourceFolder + "/" + name;
  WriteBytes(path, data + 1, size - 1);
  try {
    kit::BuildGame(SourceFolder);
  } catch (const kit::SourceError&) {
  }
  const std::string& original = SourceTexts[name];
  if (original == "<missing>") {
    std::filesystem::remove(path);
  } else {
    WriteBytes(path, original);
  }
}

void RunKitPng(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const kit::Palette palette = kPalettes[data[0] % 4];
  const bool nearest = data[0] & 4;
  const std::string path = Work + "/picture.png";
  WriteBytes(path, data + 1, size - 1);
  kit::Picture picture;
  try {
    picture = kit::ReadPicturePng(path, "picture.png", palette, nearest);
  } catch (const kit::SourceError&) {
    return;
  }
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
    Broken("a picture read with a size that does not match its pixels");
  for (uint8_t p : picture.pixels)
    if (p > 15) Broken("a pixel outside the 16 colours");
  // A picture that fits a record comes back from it unchanged.
  const size_t recordSize = kit::PictureBytesUsed(picture.width, picture.height) + 2;
  const std::string record = kit::EncodeRecord(picture, recordSize);
  if (record.empty()) return;
  const auto decoded = kit::DecodeRecord(reinterpret_cast<const uint8_t*>(record.data()), record.size());
  if (!decoded.readable || decoded.picture.width != picture.width || decoded.picture.height != picture.height ||
      decoded.picture.pixels != picture.pixels)
    Broken("a packed picture does not read back as the picture");
}

void RunKitUnpack(const uint8_t* data, size_t size) {
  if (size == 0) return;
  kit::FileSet disk = Disk;
  const auto& names = KitDiskFiles();
  const size_t pick = data[0] % (names.size() + 1);
  if (pick < names.size()) disk.Put(names[pick], std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  const kit::UnpackResult unpacked = kit::UnpackDisk(disk);
  // The source unpack gives builds back to the very same bytes.
  const std::string source = Work + "/unpacked";
  WriteSource(source, unpacked.files);
  kit::BuiltGame built;
  try {
    built = kit::BuildGame(source);
  } catch (const kit::SourceError& e) {
    Broken("the unpacked source does not build: " + e.Line());
  }
  for (const auto& [name, bytes] : disk.Files()) {
    const std::string* back = built.files.Find(name);
    if (!back || *back != *bytes) Broken("the unpacked source builds " + name + " back differently");
  }
}

}  // namespace fuzzing
