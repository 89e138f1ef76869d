// The harness of tellar2's presentation file: the input is the file; tellar2 runs in
// process on the headless host and is shown every page (a key each), at the default font
// size and at a large one.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/graph.h"
#include "fuzzing/harness.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "presenter/presenter.h"
#include "presenter/program.h"

namespace fuzzing {
namespace {

std::string Folder;

void RunTellaro(const std::vector<std::string>& args) {
  static const platform::ProgramInfo info = presenter::TellarProgram();
  std::vector<std::string> argv = {"tellar2", "--headless", "--input", Folder + "/keys.txt"};
  argv.insert(argv.end(), args.begin(), args.end());
  graph::Graph = graph::GraphState{};
  platform::RunOnMachine(info, argv, [](platform::Machine&, const std::vector<std::string>& own) {
    presenter::RunTellaro(own);
  });
  if (presenter::PresentationFile.IsOpen()) {
    try {
      presenter::PresentationFile.Close();
    } catch (const platform::ProgramEnd&) {
    }
  }
}

}  // namespace

void InitPresentation() {
  if (!Folder.empty()) return;
  Folder = MakeWorkFolder("presentation");
  std::string keys;
  for (int i = 0; i < 40; ++i) keys += "key space\n";
  keys += "key right\nkey esc\n";
  WriteBytes(Folder + "/keys.txt", keys);
  if (chdir(Folder.c_str()) != 0) Broken("cannot enter the work folder");
}

void RunPresentation(const uint8_t* data, size_t size) {
  if (chdir(Folder.c_str()) != 0) Broken("cannot enter the work folder");
  WriteBytes(Folder + "/INTRO.PTX", data, size);
  RunTellaro({"intro.ptx"});
  RunTellaro({"INTRO.PTX", "10"});
}

}  // namespace fuzzing
