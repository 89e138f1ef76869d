// Inside the DOS file services: a DOS path as the host path it names, shared by the paths
// (dos_paths.cpp) and the files (dosfile.cpp). Not for use outside them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::dos {

// The host path of a DOS path, each name matched without regard to case; nullopt when its
// drive does not exist or a link would take it off its drive.
std::optional<std::string> ResolveHost(std::string_view dosPath);
// Whether the folder a host path lies in exists (a missing file there is error 2, else 3).
bool ParentIsDirectory(const std::string& host);

}  // namespace platform::dos
