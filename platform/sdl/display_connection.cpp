// Waiting on the X11 connection.
#include "platform/sdl/display_connection.h"

#include <poll.h>

#include <ctime>

#include <SDL_syswm.h>

#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xlib.h>
#endif

namespace platform {

bool X11DisplayAnswers() {
#ifdef SDL_VIDEO_DRIVER_X11
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XCloseDisplay(display);
#endif
  return true;
}

DisplayConnection::DisplayConnection(SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    display_ = info.info.x11.display;
    fd_ = ConnectionNumber(info.info.x11.display);
  }
#else
  (void)window;
#endif
}

bool DisplayConnection::Queued() const {
#ifdef SDL_VIDEO_DRIVER_X11
  // Events Xlib has already read (while waiting for a reply, say) lie in its queue.
  return XEventsQueued(static_cast<Display*>(display_), QueuedAlready) > 0;
#else
  return false;
#endif
}

bool DisplayConnection::HasInput() {
  if (fd_ < 0) return true;
  if (Queued()) return true;
  if (quiet_) {
    quiet_ = false;  // a wait has just found nothing on the socket
    return false;
  }
  pollfd p{fd_, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

bool DisplayConnection::WaitForInput(uint64_t us) {
  if (Queued()) return true;
  pollfd p{fd_, POLLIN, 0};
  const timespec timeout{time_t(us / 1000000), long(us % 1000000) * 1000};
  const bool came = ppoll(&p, 1, &timeout, nullptr) > 0;
  quiet_ = !came;
  return came;
}

}  // namespace platform
