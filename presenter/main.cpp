// tellar2, the text presenter: tellar2 [host options] FILE [SIZE].
#include "platform/program.h"
#include "presenter/presenter.h"

int main(int argc, char** argv) {
  const platform::ProgramInfo info{"tellar2", "2.00", "FILE [SIZE]", false};
  return platform::RunProgram(info, argc, argv, [](platform::Host&, const std::vector<std::string>& args) {
    presenter::RunTellaro(args);
  });
}
