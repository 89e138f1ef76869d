// Building a game's data files from its source folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kit/source/files.h"
#include "kit/source/game_files.h"

namespace kit {

struct BuildOptions {
  bool nearest = false;  // a pixel of another colour takes the nearest of the 16
};

struct BuiltGame {
  FileSet files;    // every data file, under the names korvex reads
  Origins origins;  // where each record and line came from
  GameNames names;
  std::vector<std::string> notes;  // what the build added on its own, one line each
};

// Throws SourceError at the first error in the source.
BuiltGame BuildGame(const std::string& srcDir, const BuildOptions& options = {});

// Bytes written as hex digits (blanks between them allowed), as raw fields hold them.
bool HexBytes(std::string_view hex, std::string& out);
std::string Hex(std::string_view bytes);

// A folder is a source when it holds verbs.toml.
bool IsSourceFolder(const std::string& dir);

}  // namespace kit
