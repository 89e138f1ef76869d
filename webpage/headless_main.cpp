// morvane-headless: korvex or tellar2 on the headless host, built for node, so that the
// tests play a game in the browser build's code exactly as natively:
//   node morvane-headless.js korvex|tellar2 --headless [host options] [arguments]
// Files are the machine's own (the folder node was started in).
#include <cstdio>
#include <string>
#include <vector>

#include "webpage/programs.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "korvex") return web::RunKorvex(args, nullptr);
  if (!args.empty() && args[0] == "tellar2") return web::RunTellar2(args, nullptr);
  std::fprintf(stderr, "usage: morvane-headless korvex|tellar2 --headless [host options] [arguments]\n");
  return platform::kExitBadUsage;
}
