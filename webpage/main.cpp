// The page program: the game as its command file runs it, the introduction in tellar2 (when
// the disk has one) and then korvex, both on the web backend. The page hands over the host
// options of its address (?seed=1&mute=1...) as the arguments, and hears of the end. The
// studio's play pane plays korvex alone (its script is the play of korvex since its start,
// as the kit's tests and the headless runs play it), again and again: each new build ends
// the run, and the next one starts on the new disk without the page loading anew.
#include <emscripten.h>

#include <string>
#include <vector>

#include "platform/dosfile.h"
#include "platform/web/web_backend.h"
#include "webpage/programs.h"

EM_JS(void, morvane_page_ended, (int code), {
  if (Module['onGameEnd']) Module['onGameEnd'](code);
});

EM_JS(int, morvane_page_studio, (), { return Module['morvaneStudio'] ? 1 : 0; });

// The studio's next play: waits until the pane asks for it (at once when it already has),
// then puts its disk and script in place (files.js).
EM_ASYNC_JS(void, morvane_studio_next, (), { await Module['morvaneStudioNext'](); });
EM_JS(int, morvane_page_restart_asked, (), { return Module['morvaneRestartAsked'] ? 1 : 0; });

namespace {

constexpr const char* kIntroduction = "INTRO.PTX";

std::vector<std::string> CommandLine(const char* program, const std::vector<std::string>& hostOptions,
                                     const std::vector<std::string>& own) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), hostOptions.begin(), hostOptions.end());
  argv.push_back("--");
  argv.insert(argv.end(), own.begin(), own.end());
  return argv;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> hostOptions(argv + 1, argv + argc);
  if (morvane_page_studio()) {
    for (;;) {
      const int code = web::RunKorvex(CommandLine("korvex", hostOptions, {}), platform::CreateWebBackend);
      if (!morvane_page_restart_asked()) morvane_page_ended(code);
      morvane_studio_next();
    }
  }
  // As in the command file, korvex starts whatever way the introduction ended.
  if (platform::dos::IsOrdinaryFile(kIntroduction))
    web::RunTellar2(CommandLine("tellar2", hostOptions, {kIntroduction}), platform::CreateWebBackend);
  const int code = web::RunKorvex(CommandLine("korvex", hostOptions, {}), platform::CreateWebBackend);
  morvane_page_ended(code);
  return code;
}
