// korvex's identity.
#include "engine/core/program.h"

namespace core {
namespace {

// The adjacent literals join into one string, so each line needs its own \n or it would run into
// the next. The screens open outro.ctx, guys.img and logo.img by these same names, so a rename
// must be made here too.
constexpr const char* kAbout =
    "korvex plays the adventure Torvina in a window: pick a verb and an item on the board\n"
    "(a left click, or the arrow keys and Space), walk with the compass cross or the\n"
    "minimap; Escape or the right button opens the game menu (load, save, restart, info,\n"
    "quit).\n"
    "\n"
    "Start it in the folder of the game's data files, as install leaves them: item.set,\n"
    "verbs.ptx, items.ctx, chats.ctx, places.ctx, get.gdt, lim.gdt, map.gdt, menu.set,\n"
    "act.set, cross.set, fate_001.gdt, fate_003.gdt, fate_004.gdt, the pictures\n"
    "hood_000.lim.., sign.img, title.img, logo.img, guys.img and outro.ctx.\n"
    "Stories are saved in that same folder: story.001 .. story.005, their names in\n"
    "stories.dir.\n";

}  // namespace

// Only the display and the key help vary by caller: main passes the SDL backend and the window
// keys. The version is also written out in the information screen's "Korvex verze 1.10" line, so
// both must change together. Designated initializers must keep the order of ProgramInfo's members.
platform::ProgramInfo KorvexProgram(platform::BackendFactory display, const char* keys) {
  return {.name = "korvex", .version = "1.10", .usage = "", .about = kAbout, .keys = keys, .title = "Torvina",
          .display = display};
}

}  // namespace core
