// The harness of input scripts: the input is a script. It is checked as a file and parsed
// as text, and both must agree on every command; then it plays on the headless host
// against a small program that polls the keyboard and the mouse, pauses and reads keys,
// the way the programs do. Its dumps are pointed into the work folder first, so that no
// input writes anywhere else.
#include <unistd.h>

#include <string>

#include "fuzzing/harness.h"
#include "platform/headless/headless_backend.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/script.h"

namespace fuzzing {
namespace {

std::string Folder;

bool SameCommand(const platform::ScriptCommand& a, const platform::ScriptCommand& b) {
  if (a.kind != b.kind || a.x != b.x || a.y != b.y || a.button != b.button || a.ms != b.ms || a.line != b.line ||
      a.keys.size() != b.keys.size())
    return false;
  for (size_t i = 0; i < a.keys.size(); ++i)
    if (a.keys[i].code != b.keys[i].code || a.keys[i].scan != b.keys[i].scan) return false;
  return true;
}

// A program that takes input the ways ours do, for a bounded number of calls.
void PollingProgram(platform::Machine& host) {
  for (int call = 0; call < 3000; ++call) {
    switch (call % 5) {
      case 0:
        if (host.KeyPressed()) host.ReadKey();
        break;
      case 1:
        host.MouseStatus();
        break;
      case 2:
        host.Delay(call % 7 == 0 ? 140 : 15);
        break;
      case 3:
        if (host.KeyPressed() && host.ReadKey() == 0) host.ReadKey();
        break;
      default:
        host.MouseShow();
        host.MouseStatus();
        host.MouseHide();
        break;
    }
  }
}

}  // namespace

void InitInputScript() {
  if (!Folder.empty()) return;
  Folder = MakeWorkFolder("input-script");
  if (chdir(Folder.c_str()) != 0) Broken("cannot enter the work folder");
}

void RunInputScript(const uint8_t* data, size_t size) {
  if (chdir(Folder.c_str()) != 0) Broken("cannot enter the work folder");
  const std::string text = size ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
  const std::string path = Folder + "/script.txt";
  WriteBytes(path, text);
  platform::ScriptError fileError, textError;
  auto source = platform::OpenScriptFile(path, Folder, fileError);
  auto commands = platform::ParseScript(text, textError);
  if (bool(source) != bool(commands)) Broken("the script file and its text disagree on whether it parses");
  if (!commands) {
    if (fileError.line != textError.line || fileError.message != textError.message)
      Broken("the script file and its text give different errors");
    return;
  }
  for (const auto& command : *commands) {
    auto fromFile = source->Next();
    if (!fromFile || !SameCommand(*fromFile, command)) Broken("the script file gives other commands than its text");
  }
  if (source->Next()) Broken("the script file gives more commands than its text");

  for (auto& command : *commands)
    if (!command.path.empty()) command.path = Folder + (command.kind == platform::ScriptCommand::Kind::Shot ? "/shot.png" : "/dump.txt");
  platform::HostOptions options;
  options.headless = true;
  options.seed = 1;
  platform::Machine machine(platform::CreateHeadlessBackend(), options);
  machine.SetScript(std::make_unique<platform::Script>(std::move(*commands), "script.txt"));
  platform::SetTheHost(&machine);
  try {
    PollingProgram(machine);
  } catch (const platform::ProgramEnd&) {
  }
  platform::SetTheHost(nullptr);
}

}  // namespace fuzzing
