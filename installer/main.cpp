// install: the text-mode installer. It runs in the terminal (or headless for tests).
#include "installer/installer.h"
#include "platform/host.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  const platform::ProgramInfo info{"install", "1.10", "", true};
  return platform::RunProgram(info, argc, argv, [](platform::Host& host, const std::vector<std::string>&) {
    installer::RunInstaller(host);
  });
}
