// install: the text-mode installer.
#include "platform/host.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  const platform::ProgramInfo info{"install", "1.10", "", true};
  return platform::RunProgram(info, argc, argv, [](platform::Host& host, const std::vector<std::string>&) {
    host.WriteLine("Morvane install");
  });
}
