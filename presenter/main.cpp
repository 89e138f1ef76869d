// tellar2, the text presenter: tellar2 [host options] FILE [SIZE].
#include "platform/sdl/sdl_backend.h"
#include "presenter/presenter.h"
#include "presenter/program.h"

int main(int argc, char** argv) {
  return platform::RunProgram(presenter::TellarProgram(platform::CreateSdlBackend, platform::kWindowKeysHelp), argc,
                              argv, [](const std::vector<std::string>& args) { presenter::RunTellaro(args); });
}
