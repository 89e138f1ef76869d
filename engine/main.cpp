// korvex: the game engine. Started in a folder of the game's data files.
#include "engine/core/flow.h"
#include "engine/core/program.h"
#include "platform/sdl/sdl_backend.h"

int main(int argc, char** argv) {
  return platform::RunProgram(core::KorvexProgram(platform::CreateSdlBackend, platform::kWindowKeysHelp), argc, argv,
                              [](const std::vector<std::string>&) { core::RunKorvex(); });
}
