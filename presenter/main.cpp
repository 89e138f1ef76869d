// tellar2, the text presenter: tellar2 [host options] FILE [SIZE].
#include "platform/program.h"
#include "platform/sdl/sdl_backend.h"
#include "presenter/presenter.h"

namespace {

// The compiler joins these literals into one string, so each line carries its own \n. Nothing here
// enforces SIZE's range or default; keep them in step with RunTellaro by hand.
constexpr const char* kAbout =
    "tellar2 (Tellaro) shows the presentation file FILE page by page in stroked letters\n"
    "of size SIZE (1..36, default 4), with palette fades between the pages; the game's\n"
    "introduction is INTRO.PTX. Any key turns the page; Escape ends after the page.\n"
    "It needs nothing in its folder but FILE (found without regard to case) and writes\n"
    "nothing but screenshots.\n";

}  // namespace

int main(int argc, char** argv) {
  // Name, version and usage are repeated in the browser build's RunTellar2, so change both
  // together. Designated initializers must keep ProgramInfo's member order.
  const platform::ProgramInfo info{.name = "tellar2", .version = "2.00", .usage = "FILE [SIZE]", .about = kAbout,
                                   .keys = platform::kWindowKeysHelp, .title = "Tellaro",
                                   .display = platform::CreateSdlBackend};
  // The exit code is whatever RunProgram returns; the body passes nothing back from RunTellaro.
  return platform::RunProgram(info, argc, argv,
                              [](const std::vector<std::string>& args) { presenter::RunTellaro(args); });
}
