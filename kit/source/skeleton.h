// A new game's source: a small playable game that builds, checks clean and can be won as
// it is, with every picture the disk needs drawn as a placeholder in the right size and
// colours, and commented files that show the format. The author replaces it piece by piece.
#pragma once

#include <string>
#include <vector>

#include "kit/source/files.h"

namespace kit {

// The files of the skeleton of a game named name (UTF-8, in the Kamenický code page's
// characters; SourceError when it is not, or is empty or too long for the window's title).
std::vector<OutFile> SkeletonSource(const std::string& name);

}  // namespace kit
