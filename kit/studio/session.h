// A played session kept as a test file: the input script replayed in korvex, and what the
// engine carried out written down as test lines.
#pragma once

#include <cstdint>
#include <string>

#include "kit/source/files.h"

namespace kit::studio {

// Plays script (an input script from korvex's start) headless in process on the disk's
// files with the seed, and writes what the engine carried out as a test file: the seed,
// a do line for each command (as the command line showed it, with the slot where another
// cell showed the same name), a walk for each step by the compass, a go for each travel by
// the minimap, save and load for the stories, and at the end where the hero stands, what
// he carries and how the story ended. Throws SourceError for a script korvex cannot read.
std::string SessionToTest(const FileSet& disk, const std::string& script, uint32_t seed);

}  // namespace kit::studio
