// The window system's connection as the host waits on it. On X11 the host sleeps in
// poll() on the connection itself, so input wakes it at once, and it asks SDL to read
// the connection only when something came; elsewhere (Wayland, SDL's memory-only display)
// it has no connection to look at and SDL reads it every few milliseconds.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform {

// The X display that DISPLAY names takes a connection (which is closed again at once).
// A dead one refuses it at once. True where X11 is not built in.
bool X11DisplayAnswers();

class DisplayConnection {
 public:
  // The connection of window's display; none when it is not X11.
  explicit DisplayConnection(SDL_Window* window);

  bool Known() const { return fd_ >= 0; }
  // Something came that SDL has not read yet (on the socket or in Xlib's queue).
  bool HasInput();
  // Sleeps up to us microseconds or until something comes; true when it came.
  bool WaitForInput(uint64_t us);

 private:
  bool Queued() const;

  void* display_ = nullptr;  // the X11 Display
  int fd_ = -1;
  bool quiet_ = false;  // the last wait ended with nothing on the socket
};

}  // namespace platform
