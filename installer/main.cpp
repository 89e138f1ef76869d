// install: the text-mode installer. It runs in the terminal (or headless for tests).
#include "installer/installer.h"
#include "platform/program.h"
#include "platform/terminal/terminal_backend.h"

namespace {

// Hands the installer's run to the platform's program wrapper: main fills in a name, a version,
// the about text and the terminal back end's factory, and RunProgram gets these with the command
// line and a callback that starts the dialogue.
constexpr const char* kAbout =
    "install copies the game from the folder it is started in (the distribution disk:\n"
    "KORVEX.EXE, TELLAR2.EXE, INTRO.PTX, !TORVINA.BAT and the game's data files, 45 files;\n"
    "also the game's name, GAME.INI, when the disk has it) into a new directory on a drive\n"
    "you choose, after checking the drive's free space (740 KB needed). It draws in the\n"
    "terminal, which must be at least 80 x 25.\n"
    "\n"
    "Drives are folders: MORVANE_DRIVE_C=/some/dir maps drive C, and so on for any letter;\n"
    "with none, drive C is your home folder. MORVANE_DRIVE_X_FREE_KB=N makes drive X report\n"
    "at most N KB free. Capacity and free space are shown as they are while the dialogue's\n"
    "line holds them; on a larger drive they stop at the largest figure that fits (at\n"
    "worst 999999 KB each), and the remainder is still the true one.\n";

}  // namespace

int main(int argc, char** argv) {
  const platform::ProgramInfo info{.name = "install", .version = "1.10", .usage = "", .about = kAbout,
                                   .display = platform::CreateTerminalBackend};
  // The callback leaves its argument list unnamed and unused, since the dialogue asks for the
  // drive and directory itself; main's exit code is whatever RunProgram returns.
  return platform::RunProgram(info, argc, argv, [](const std::vector<std::string>&) { installer::RunInstaller(); });
}
