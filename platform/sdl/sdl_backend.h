// The window backend: SDL2 window, keyboard, mouse and sound device.
#pragma once

#include <memory>
#include <string>

#include "platform/machine.h"

namespace platform {

// The window titled title; on failure returns null and sets error.
std::unique_ptr<Backend> CreateSdlBackend(const HostOptions& options, const char* title,
                                          std::string& error);

}  // namespace platform
