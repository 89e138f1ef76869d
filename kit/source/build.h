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
  Diagnostics warnings;            // what the build found worth saying that does not stop it
};

// Builds as much as the source allows, adding every problem it finds to found, in source
// order. When found holds an error, the files are incomplete and must not be written.
BuiltGame BuildGame(const std::string& srcDir, const BuildOptions& options, Diagnostics& found);
// The same, throwing SourceErrors (every error) when the source has one.
BuiltGame BuildGame(const std::string& srcDir, const BuildOptions& options = {});

// Bytes written as hex digits (blanks between them allowed), as raw fields hold them.
bool HexBytes(std::string_view hex, std::string& out);
std::string Hex(std::string_view bytes);

// What the engine does by itself with an item of this number ("the spell book: ..."), or ""
// for a number it gives no meaning. Automatic item numbers skip these.
std::string SpecialItemMeaning(int n);
// Whether the engine ends the story at this place (x, y) (with an item in its first slot).
bool IsDeadlyCell(int x, int y);

// A folder is a source when it holds verbs.toml.
bool IsSourceFolder(const std::string& dir);

}  // namespace kit
