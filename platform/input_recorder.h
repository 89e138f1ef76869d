// --record: the user's keys and mouse buttons written as an input script that --input
// replays, with the time between them as waits.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/host.h"

namespace platform {

class InputRecorder {
 public:
  InputRecorder() = default;
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // Starts the script at the program clock startUs; false and error when it cannot be written.
  bool Open(const std::string& path, const char* program, uint64_t startUs, std::string& error);
  bool IsOpen() const { return file_ != nullptr; }

  // Where the pointer already is when the record starts (another script put it there).
  void PointerAt(int x, int y) { x_ = x, y_ = y; }

  void Key(KeyPress key, uint64_t atUs);
  // A button change, with the pointer position it happened at.
  void Button(uint16_t button, bool down, int x, int y, uint64_t atUs);
  // A press the program saw only after it was let go (the host kept it for its next read):
  // a `click`, which a replay lets go after that one read, as a press and a release would
  // be seen only by a program that read the mouse between them.
  void Click(uint16_t button, int x, int y, uint64_t atUs);
  // The pointer went to (x, y) (written only when it moved).
  void Pointer(int x, int y, uint64_t atUs) { MoveTo(x, y, atUs); }
  // The pointer's last position, at the end of the run.
  void Finish(int x, int y, uint64_t atUs);

 private:
  void MoveTo(int x, int y, uint64_t atUs);
  void Line(const std::string& text, uint64_t atUs);

  std::FILE* file_ = nullptr;
  uint64_t writtenUs_ = 0;  // the clock time the waits written so far add up to
  int x_ = kScreenWidth / 2, y_ = kScreenHeight / 2;  // the position the script is at
};

}  // namespace platform
