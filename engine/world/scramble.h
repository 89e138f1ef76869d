// The scramble of the ".ctx" text files: each character of a line is stored with a small
// offset added that depends only on its position in the line, repeating every seven
// characters. The engine unscrambles what it reads; the authoring kit scrambles what it
// writes. A line keeps its length; no state carries from one line to the next.
#pragma once

#include <string>
#include <string_view>

namespace world {

// Offset added to the character at position i (from 1 at the line's first character).
int ScrambleOffset(size_t position);

std::string ScrambleLine(std::string_view plain);
std::string UnscrambleLine(std::string_view stored);

}  // namespace world
