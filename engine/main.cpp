// korvex: the game engine. Started in a folder of the game's data files.
#include "engine/core/flow.h"
#include "platform/program.h"
#include "platform/sdl/sdl_backend.h"

namespace {

// Starts the engine: main describes the program to the platform layer, with this text as its
// description, and hands over a callback that runs the whole game.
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

int main(int argc, char** argv) {
  // Designated initialisers must follow the order in which ProgramInfo declares its members. The
  // display entry passes the function itself, not a finished display, so the backend is not
  // created on this line.
  const platform::ProgramInfo info{.name = "korvex", .version = "1.10", .usage = "", .about = kAbout,
                                   .keys = platform::kWindowKeysHelp, .title = "Torvina",
                                   .display = platform::CreateSdlBackend};
  // The callback ignores the argument list it is given, so command-line words never reach the
  // game.
  return platform::RunProgram(info, argc, argv, [](const std::vector<std::string>&) { core::RunKorvex(); });
}
