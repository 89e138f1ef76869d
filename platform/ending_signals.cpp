// Ending signals noted instead of acted on: the handler only stores the signal's number
// (all it does is async-signal-safe); the program looks at it between its steps.
#include "platform/ending_signals.h"

#include <signal.h>

#include <csignal>

namespace platform {
namespace {

constexpr int kHeldSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kHeldCount = int(sizeof kHeldSignals / sizeof kHeldSignals[0]);

volatile sig_atomic_t Noted = 0;  // the first signal that came, 0 for none
struct sigaction Previous[kHeldCount];
bool Installed[kHeldCount];

void Note(int signal) {
  if (!Noted) Noted = signal;
}

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
  Noted = 0;
  for (int i = 0; i < kHeldCount; ++i) {
    Installed[i] = false;
    if (sigaction(kHeldSignals[i], nullptr, &Previous[i]) != 0 || Previous[i].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = Note;
    action.sa_flags = SA_RESTART;  // a read or write under way goes on; the copy stops between blocks
    sigemptyset(&action.sa_mask);
    for (int other : kHeldSignals) sigaddset(&action.sa_mask, other);
    Installed[i] = sigaction(kHeldSignals[i], &action, nullptr) == 0;
  }
}

EndingSignalsHeld::~EndingSignalsHeld() {
  for (int i = 0; i < kHeldCount; ++i)
    if (Installed[i]) sigaction(kHeldSignals[i], &Previous[i], nullptr);
  const int signal = Noted;
  Noted = 0;
  if (signal) raise(signal);
}

int EndingSignalsHeld::EndCode() const { return Noted ? 128 + Noted : 0; }

int EndingSignalsHeld::TakeUp() {
  const int code = EndCode();
  Noted = 0;
  return code;
}

}  // namespace platform
