// Full screen and back for the window, the same with or without a window manager.
#pragma once

#include <SDL.h>

namespace platform {

class FullScreen {
 public:
  explicit FullScreen(SDL_Window* window) : window_(window) {}

  bool On() const { return on_; }
  // Full screen on the window's display, or back to the window's place and size of before.
  void Toggle();

 private:
  SDL_Window* window_;
  bool on_ = false;
  bool own_ = false;     // ours: a borderless window laid over the display
  SDL_Rect windowed_{};  // the window's place and size before
};

// Whether a window manager looks after the window's placement: always on displays other
// than X11; on X11 only when one announces itself on the root window.
bool WindowManagerRuns(SDL_Window* window);

}  // namespace platform
