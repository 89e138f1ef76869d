// The browser's machine (the page build): the picture on the page's canvas, the page's
// keyboard and mouse, the speaker through Web Audio, and the page's clock.
#pragma once

#include <memory>
#include <string>

#include "platform/machine.h"

namespace platform {

// The page's canvas is the element with id "screen" (640 x 480 pixels; the page scales it
// with CSS). Never fails: a page that runs the program has everything it needs.
std::unique_ptr<Backend> CreateWebBackend(const HostOptions& options, const ProgramInfo& program,
                                          std::string& error);

}  // namespace platform
