// The two graphics programs, named and versioned as their native builds are.
#include "platform/web/page/programs.h"

#include "engine/core/flow.h"
#include "platform/machine.h"
#include "presenter/presenter.h"

namespace web {

// The caller chooses the backend through display, and the exit value is whatever RunOnMachine
// returns.
int RunKorvex(const std::vector<std::string>& argv, platform::BackendFactory display) {
  const platform::ProgramInfo info{.name = "korvex", .version = "1.10", .usage = "", .display = display};
  return platform::RunOnMachine(info, argv, [](platform::Machine&, const std::vector<std::string>&) {
    // The core:: prefix is needed: the bare name would find this two-argument wrapper instead.
    core::RunKorvex();
  });
}

int RunTellar2(const std::vector<std::string>& argv, platform::BackendFactory display) {
  const platform::ProgramInfo info{.name = "tellar2", .version = "2.00", .usage = "FILE [SIZE]", .display = display};
  // The callback reads the args that RunOnMachine hands it, not the argv above; the usage text
  // describes them as a FILE and an optional SIZE.
  return platform::RunOnMachine(info, argv, [](platform::Machine&, const std::vector<std::string>& args) {
    presenter::RunTellaro(args);
  });
}

}  // namespace web
