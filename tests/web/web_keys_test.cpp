// The page's key names as the program gets them (built for node by the browser build; the
// node tests run it): each case a keydown and the BIOS key it gives, or none.
#include <cstdio>
#include <optional>

#include "platform/web/web_keys.h"

namespace {

using platform::KeyPress;
namespace keys = platform::keys;

struct Case {
  platform::WebKeyDown down;
  std::optional<KeyPress> expected;
};

const Case kCases[] = {
    {{"a"}, KeyPress{'a', 0}},
    {{"Z"}, KeyPress{'Z', 0}},
    {{"7"}, KeyPress{'7', 0}},
    {{" "}, KeyPress{keys::kSpace, 0}},
    {{"\xC5\x99"}, KeyPress{169, 0}},  // ř in the Kamenický code page
    {{"\xC4\x8D"}, KeyPress{135, 0}},  // č
    {{"\xE2\x82\xAC"}, std::nullopt},  // € is not in the code page
    {{"Enter"}, KeyPress{keys::kEnter, 0}},
    {{"Escape"}, KeyPress{keys::kEscape, 0}},
    {{"Backspace"}, KeyPress{keys::kBackspace, 0}},
    {{"Tab"}, KeyPress{keys::kTab, 0}},
    {{"ArrowUp"}, KeyPress{0, keys::kUp}},
    {{"ArrowLeft"}, KeyPress{0, keys::kLeft}},
    {{"PageDown"}, KeyPress{0, keys::kPgDn}},
    {{"Delete"}, KeyPress{0, keys::kDel}},
    {{"F1"}, KeyPress{0, keys::kF1}},
    {{"F10"}, KeyPress{0, keys::kF10}},
    {{"F5"}, std::nullopt},  // the browser's: reload, full screen, developer tools
    {{"F11"}, std::nullopt},
    {{"F12"}, std::nullopt},
    {{"c", true}, std::nullopt},  // Ctrl+C, a shortcut
    {{"ArrowUp", true}, std::nullopt},
    {{"v", false, false, true}, std::nullopt},  // Meta+V
    {{"\xC5\x99", true, true}, KeyPress{169, 0}},  // AltGr (Ctrl and Alt) types
    {{"Dead"}, std::nullopt},
    {{"Shift"}, std::nullopt},
    {{""}, std::nullopt},
};

}  // namespace

int main() {
  int failed = 0;
  for (const Case& c : kCases) {
    const auto got = platform::KeyOfWebKeyDown(c.down);
    const bool same = got.has_value() == c.expected.has_value() &&
                      (!got || (got->code == c.expected->code && got->scan == c.expected->scan));
    if (same) continue;
    ++failed;
    std::printf("key \"%.*s\" (ctrl %d alt %d meta %d): got %s %d/%d\n", int(c.down.key.size()), c.down.key.data(),
                c.down.ctrl, c.down.alt, c.down.meta, got ? "" : "none", got ? got->code : 0, got ? got->scan : 0);
  }
  std::printf("%d of %zu key cases failed\n", failed, sizeof kCases / sizeof kCases[0]);
  return failed ? 1 : 0;
}
