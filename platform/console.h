// The console's stdout side: the programs' own console lines, each written whole in
// UTF-8 and flushed at once, so that they keep their order with what the host writes to
// stderr and survive a crash.
#pragma once

#include <string_view>

namespace platform {

// One console line (UTF-8, without its line end) on stdout.
void PrintConsoleLine(std::string_view utf8);

}  // namespace platform
