// The game as a web page: its files packed as the page program unpacks them.
#pragma once

#include <string>

#include "kit/source/files.h"

namespace kit {

// The disk's files as a plain ustar archive (game.tar), in name order; diskDir names the
// disk in an error (a name longer than ustar holds).
std::string TarOf(const FileSet& disk, const std::string& diskDir);

}  // namespace kit
