#include "kit/commands.h"
namespace kit {
int CheckCommand(const std::vector<std::string>&, std::FILE*, std::FILE*) { return 2; }
int MapCommand(const std::vector<std::string>&, std::FILE*, std::FILE*) { return 2; }
int DistCommand(const std::vector<std::string>&, std::FILE*, std::FILE*) { return 2; }
}
