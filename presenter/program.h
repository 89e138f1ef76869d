// tellar2 as a program: its name, version, arguments, what --help says of it and its
// window's title, defined once for its main, the web page and fuzzing, which add their
// display.
#pragma once

#include "platform/program.h"

namespace presenter {

platform::ProgramInfo TellarProgram(platform::BackendFactory display = nullptr, const char* keys = "");

}  // namespace presenter
