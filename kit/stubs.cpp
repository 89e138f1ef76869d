/*
 * Defines a map command that ignores its arguments and returns 2.
 */
#include "kit/commands.h"
namespace kit {
int MapCommand(const std::vector<std::string>&, std::FILE*, std::FILE*) { return 2; }
}
