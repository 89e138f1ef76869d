// korvex and tellar2 as the browser build runs them: their own program runs (options,
// host, body) on whichever display the build gives them.
#pragma once

#include <string>
#include <vector>

#include "platform/program.h"

namespace web {

// argv[0] is the program's name; the rest are host options and the program's own
// arguments, as on its command line. Returns the exit code.
int RunKorvex(const std::vector<std::string>& argv, platform::BackendFactory display);
int RunTellar2(const std::vector<std::string>& argv, platform::BackendFactory display);

}  // namespace web
