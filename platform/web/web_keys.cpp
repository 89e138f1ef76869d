// The page's key names to BIOS codes.
#include "platform/web/web_keys.h"

#include "platform/codepage.h"

namespace platform {
namespace {

struct NamedKey {
  std::string_view name;
  KeyPress press;
};
// F5 (reload), F11 (full screen) and F12 (developer tools) stay the browser's.
constexpr NamedKey kNamedKeys[] = {
    {"ArrowUp", {0, keys::kUp}},     {"ArrowDown", {0, keys::kDown}}, {"ArrowLeft", {0, keys::kLeft}},
    {"ArrowRight", {0, keys::kRight}}, {"Home", {0, keys::kHome}},      {"End", {0, keys::kEnd}},
    {"PageUp", {0, keys::kPgUp}},    {"PageDown", {0, keys::kPgDn}},  {"Insert", {0, keys::kIns}},
    {"Delete", {0, keys::kDel}},     {"F1", {0, keys::kF1}},          {"F2", {0, keys::kF1 + 1}},
    {"F3", {0, keys::kF1 + 2}},      {"F4", {0, keys::kF1 + 3}},      {"F6", {0, keys::kF1 + 5}},
    {"F7", {0, keys::kF1 + 6}},      {"F8", {0, keys::kF1 + 7}},      {"F9", {0, keys::kF1 + 8}},
    {"F10", {0, keys::kF10}},        {"Enter", {keys::kEnter, 0}},    {"Escape", {keys::kEscape, 0}},
    {"Backspace", {keys::kBackspace, 0}}, {"Tab", {keys::kTab, 0}},
};

}  // namespace

std::optional<KeyPress> KeyOfWebKeyDown(const WebKeyDown& down) {
  // Ctrl with Alt is AltGr on some systems, which types characters; Ctrl or Meta alone
  // make the browser's shortcuts.
  const bool shortcut = down.meta || (down.ctrl && !down.alt);
  for (const auto& named : kNamedKeys)
    if (down.key == named.name) return shortcut ? std::nullopt : std::optional(named.press);
  if (shortcut || down.key.empty()) return std::nullopt;
  size_t pos = 0;
  const char32_t cp = DecodeUtf8(down.key, pos);
  if (pos != down.key.size()) return std::nullopt;  // a name such as "Dead" or "Shift"
  if (cp == U' ') return KeyPress{keys::kSpace, 0};
  const int code = UnicodeToKamenicky(cp);
  if (code <= 32 || code == 127) return std::nullopt;
  return KeyPress{uint8_t(code), 0};
}

}  // namespace platform
