// install: the text-mode installer. It runs in the terminal (or headless for tests).
#include "installer/installer.h"
#include "platform/program.h"
#include "platform/terminal/terminal_backend.h"

int main(int argc, char** argv) {
  const platform::ProgramInfo info{.name = "install", .version = "1.10", .usage = "",
                                   .display = platform::CreateTerminalBackend};
  return platform::RunProgram(info, argc, argv, [](const std::vector<std::string>&) { installer::RunInstaller(); });
}
