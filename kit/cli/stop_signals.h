// Ctrl+C and SIGTERM as a descriptor that poll can wait on, for the commands that run
// until they are told to stop (watch, studio).
#pragma once

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace kit {

// SIGINT and SIGTERM as a descriptor that poll can wait on; the signals are blocked while
// this lives (in every thread started meanwhile), so that they end the command instead of
// the process.
class StopSignals {
 public:
  StopSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &set_, &old_);
    fd_ = ::signalfd(-1, &set_, SFD_CLOEXEC | SFD_NONBLOCK);
  }
  ~StopSignals() {
    // The signal that ended the command is taken here, so that it does not end the process
    // once the mask is restored.
    if (fd_ >= 0) {
      signalfd_siginfo info;
      while (::read(fd_, &info, sizeof info) == ssize_t(sizeof info)) {
      }
      ::close(fd_);
    }
    ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  int Fd() const { return fd_; }

 private:
  sigset_t set_, old_;
  int fd_ = -1;
};

}  // namespace kit
