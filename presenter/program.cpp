// tellar2's identity.
#include "presenter/program.h"

namespace presenter {
namespace {

// Builds the program's description from fixed help texts and the two values a caller passes in.
// The size range and default in this text are typed by hand, so they must change together with
// kSmallestFontSize, kLargestFontSize and kDefaultFontSize, which CheckArguments applies.
constexpr const char* kAbout =
    "tellar2 (Tellaro) shows the presentation file FILE page by page in stroked letters\n"
    "of size SIZE (1..36, default 4), with palette fades between the pages; the game's\n"
    "introduction is INTRO.PTX. Any key turns the page; Escape ends after the page.\n"
    "It needs nothing in its folder but FILE (found without regard to case) and writes\n"
    "nothing but screenshots.\n";

// Not the host's list: a FILE that is not there ends with 0, after "File not found !".
constexpr const char* kExitCodes =
    "Exit codes: 0, also when FILE is not there (\"File not found !\") or an argument is\n"
    "refused (the usage follows); the number of an input/output error when FILE is there but\n"
    "cannot be read (5 access denied, 100 read error); 1 when the host cannot start (no\n"
    "display); 2 for a bad option or input script; 98 when a headless run asks for input\n"
    "after its script is used up.\n";

}  // namespace

// Only the display factory and the key help vary by caller; main passes the SDL ones. Designated
// initializers must keep the order in which ProgramInfo declares its fields, or this does not
// compile.
platform::ProgramInfo TellarProgram(platform::BackendFactory display, const char* keys) {
  return {.name = "tellar2",
          .version = "2.00",
          .usage = "FILE [SIZE]",
          .about = kAbout,
          .keys = keys,
          .title = "Tellaro",
          .exitCodes = kExitCodes,
          .display = display};
}

}  // namespace presenter
