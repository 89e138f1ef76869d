// korvex: the game engine. Started in a folder of the game's data files.
#include "engine/core/flow.h"
#include "platform/program.h"
#include "platform/sdl/sdl_backend.h"

int main(int argc, char** argv) {
  const platform::ProgramInfo info{.name = "korvex", .version = "1.10", .usage = "",
                                   .display = platform::CreateSdlBackend};
  return platform::RunProgram(info, argc, argv, [](const std::vector<std::string>&) { core::RunKorvex(); });
}
