// The title, ending and information screens are not built yet: the title opens the
// graphics mode and returns, the ending returns to the menu as a lost story does, and
// the information screen returns at once.
#include "engine/screens/sequences.h"

#include "common/graph.h"

namespace screens {

void ShowTitleSequence() {
  int driver = 0, mode = 0;
  graph::initgraph(driver, mode, "");
}

void ShowEnding() {}
void ShowInfoScreen() {}

}  // namespace screens
