// The keys of a terminal: the bytes it sends for key presses (UTF-8 text, control codes,
// escape sequences of xterm, the Linux console and rxvt) as the BIOS key codes.
#pragma once

#include <string_view>
#include <vector>

#include "platform/host.h"

namespace platform::terminal {

// Decodes the key presses at the start of bytes into keys and returns how many bytes they
// took. A tail that may still grow into a longer sequence (an Escape, part of an escape
// sequence, part of a UTF-8 character) is left for later unless final is set, which says
// that no more bytes followed in time: then an Escape that opens it is the Escape key.
// Characters the Kamenický code page lacks and sequences of no key are dropped.
size_t DecodeKeys(std::string_view bytes, bool final, std::vector<KeyPress>& keys);

}  // namespace platform::terminal
