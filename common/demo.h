// A demonstration screen of the graphics library and the device services, shown by the
// programs whose own screens are not there yet.
#pragma once

#include <string_view>

namespace demo {

// Draws every drawing operation, the stroked font with the Czech letters and a palette
// fade; a key or a click ends it (Escape ends at once).
void RunGraphicsDemo(std::string_view title);

}  // namespace demo
