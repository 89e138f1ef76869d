// morvane-kit: the authoring kit's commands.
#include <cstdio>
#include <string>
#include <vector>

#include "kit/cli/commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return kit::RunKit(args);
}
