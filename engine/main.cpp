// korvex: the game engine. Started in a folder of the game's data files.
#include "engine/core/flow.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  const platform::ProgramInfo info{"korvex", "1.10", "", false};
  return platform::RunProgram(info, argc, argv,
                              [](platform::Host&, const std::vector<std::string>&) { core::RunKorvex(); });
}
