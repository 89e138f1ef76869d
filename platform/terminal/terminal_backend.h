// The terminal backend of the text-mode programs: the text screen drawn with the
// terminal's colours, keys read in raw mode.
#pragma once

#include <memory>
#include <string>

#include "platform/machine.h"

namespace platform {

// On failure (no terminal, too small) returns null and sets error. A terminal keeps its
// own title.
std::unique_ptr<Backend> CreateTerminalBackend(const HostOptions& options, const ProgramInfo& program,
                                               std::string& error);

}  // namespace platform
