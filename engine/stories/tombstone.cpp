// The tombstone code, derived from the story's code flags.
#include "engine/stories/stories.h"
#include "engine/world/world.h"

namespace stories {

std::string TombstoneCode() {
  std::string code;
  char letter = 'A';
  for (uint8_t flag : world::World.CodeFlags) {
    if (flag == 1) ++letter;
    code += letter;
  }
  return code;
}

}  // namespace stories
