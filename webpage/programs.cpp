// The two graphics programs, named and versioned as their native builds are.
#include "webpage/programs.h"

#include "engine/core/flow.h"
#include "engine/core/program.h"
#include "platform/machine.h"
#include "presenter/presenter.h"
#include "presenter/program.h"

namespace web {
namespace {

// The host shows a change at the program's next pause or poll, so what a program draws or
// writes last (korvex's closing lines) is shown once more when it ends: the page keeps it.
struct ShowTheLastPicture {
  platform::Machine& machine;
  ~ShowTheLastPicture() { machine.GetBackend().Present(machine); }
};

}  // namespace

int RunKorvex(const std::vector<std::string>& argv, platform::BackendFactory display) {
  const platform::ProgramInfo info = core::KorvexProgram(display);
  return platform::RunOnMachine(info, argv, [](platform::Machine& machine, const std::vector<std::string>&) {
    ShowTheLastPicture last{machine};
    core::RunKorvex();
  });
}

int RunTellar2(const std::vector<std::string>& argv, platform::BackendFactory display) {
  const platform::ProgramInfo info = presenter::TellarProgram(display);
  return platform::RunOnMachine(info, argv, [](platform::Machine& machine, const std::vector<std::string>& args) {
    ShowTheLastPicture last{machine};
    presenter::RunTellaro(args);
  });
}

}  // namespace web
