// tellar2, the text presenter: tellar2 [host options] FILE [SIZE].
#include "platform/program.h"
#include "platform/sdl/sdl_backend.h"
#include "presenter/presenter.h"

int main(int argc, char** argv) {
  const platform::ProgramInfo info{.name = "tellar2", .version = "2.00", .usage = "FILE [SIZE]",
                                   .display = platform::CreateSdlBackend};
  return platform::RunProgram(info, argc, argv,
                              [](const std::vector<std::string>& args) { presenter::RunTellaro(args); });
}
