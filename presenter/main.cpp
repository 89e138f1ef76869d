// tellar2: the text presenter.
#include "common/demo.h"
#include "platform/host.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  const platform::ProgramInfo info{"tellar2", "2.00", "FILE [SIZE]", false};
  return platform::RunProgram(info, argc, argv, [](platform::Host& host, const std::vector<std::string>&) {
    host.WriteLine("Tellaro 2.00");
    demo::RunGraphicsDemo("tellar2");
  });
}
