// Work that must not be cut off half way (a file being copied): while it runs, Ctrl+C
// (SIGINT), SIGTERM and a hang-up (SIGHUP) only note that the program is to end; the
// program asks between its steps, puts its work right and ends itself with the code a
// shell gives for that signal, through ProgramEnd, so that the host (the terminal) is
// given back on the way out as at any end.
#pragma once

namespace platform {

// One at a time. A signal the program was told to ignore (a background job's Ctrl+C)
// stays ignored.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  // The signals end the program again as before; one that came and was not taken up
  // ends it now, as it would have when it came.
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

  // The exit code for the first signal that came (130, 143, 129), or 0 while none did.
  int EndCode() const;
  // The same, and the signal is dealt with: the caller ends the program with the code.
  int TakeUp();
};

}  // namespace platform
