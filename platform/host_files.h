// Small host-side helpers that are not DOS services: writing a dump or a screenshot as a
// whole file, and how near two names are (for "did you mean").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Writes bytes as the whole file at path (created or truncated); false when not all of
// them reached the file or the close failed (a full disk, a folder that cannot be written).
bool WriteWholeFile(const std::string& path, std::string_view bytes);

// How many single-character insertions, deletions and changes turn a into b.
size_t EditDistance(std::string_view a, std::string_view b);

}  // namespace platform
