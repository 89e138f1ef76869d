// Console lines on stdout.
#include "platform/console.h"

#include <cstdio>
#include <string>

namespace platform {

void PrintConsoleLine(std::string_view utf8) {
  std::string line(utf8);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace platform
