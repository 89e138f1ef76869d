// The window backend: SDL2 window, keyboard, mouse and sound device.
#pragma once

#include <memory>
#include <string>

#include "platform/machine.h"

namespace platform {

// The window, titled with the program's title; on failure returns null and sets error.
std::unique_ptr<Backend> CreateSdlBackend(const HostOptions& options, const ProgramInfo& program,
                                          std::string& error);

// The window's own keys, for --help.
extern const char* const kWindowKeysHelp;

}  // namespace platform
