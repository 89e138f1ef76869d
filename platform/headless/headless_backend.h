// The test host's machine (--headless): a virtual clock, no window, no sound device.
#pragma once

#include <memory>

#include "platform/machine.h"

namespace platform {

std::unique_ptr<Backend> CreateHeadlessBackend();

}  // namespace platform
