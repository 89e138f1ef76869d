// The page's keys as the BIOS gave them: a keydown's key name (the DOM's KeyboardEvent.key,
// which already follows the player's keyboard layout and Num Lock) to the program's key.
#pragma once

#include <optional>
#include <string_view>

#include "platform/host.h"

namespace platform {

struct WebKeyDown {
  std::string_view key;  // "a", "ř", "Enter", "ArrowUp", "F1", "Dead"...
  bool ctrl = false, alt = false, meta = false;
};

// The key a keydown gives the program, or nothing: the browser keeps the keys it needs
// (F5, F11, F12 and shortcuts with Ctrl or the Meta key), and dead keys and characters the
// code page lacks give nothing.
std::optional<KeyPress> KeyOfWebKeyDown(const WebKeyDown& down);

}  // namespace platform
