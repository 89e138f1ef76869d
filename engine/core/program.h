// korvex as a program: its name, version, what --help says of it and its window's title,
// defined once for its main, the web page, fuzzing and the kit, which add their display.
#pragma once

#include "platform/program.h"

namespace core {

platform::ProgramInfo KorvexProgram(platform::BackendFactory display = nullptr, const char* keys = "");

}  // namespace core
