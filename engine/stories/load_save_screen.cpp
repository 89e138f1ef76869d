// The Load/Save screen. Saving and loading stories is not built yet: the screen returns
// at once, reporting that nothing was loaded or saved.
#include "engine/stories/stories.h"

namespace stories {

bool ShowLoadSaveScreen(int) { return false; }
void ResetExitRowName() {}

}  // namespace stories
