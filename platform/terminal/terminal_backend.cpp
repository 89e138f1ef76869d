// The terminal host of the text-mode programs.
#include "platform/host.h"

namespace platform {

std::unique_ptr<Backend> CreateTerminalBackend(const HostOptions&, std::string& error) {
  error = "drawing in the terminal is not available yet; run with --headless";
  return nullptr;
}

}  // namespace platform
