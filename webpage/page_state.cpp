// What the page asks the running game: whether a tap stands for a key (the introduction
// and the title read no mouse) and whether leaving would lose progress.
#include <emscripten.h>

#include "engine/core/flow.h"

// Until korvex first shows its play screen (tellar2's pages, the title) the programs read
// only keys.
extern "C" EMSCRIPTEN_KEEPALIVE int morvane_reads_keys_only() { return core::Flow.FirstShowPending ? 1 : 0; }

extern "C" EMSCRIPTEN_KEEPALIVE int morvane_story_unsaved() { return core::UnsavedProgress() ? 1 : 0; }
