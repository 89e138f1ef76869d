// Writing the user's input as an input script, one flushed line at a time, so that a
// window closed in the middle keeps everything up to that moment.
#include "platform/input_recorder.h"

#include "platform/script.h"

namespace platform {

InputRecorder::~InputRecorder() {
  if (file_) std::fclose(file_);
}

bool InputRecorder::Open(const std::string& path, const char* program, uint64_t startUs,
                         std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "cannot write the input record " + path;
    return false;
  }
  writtenUs_ = startUs;
  std::fprintf(file_, "# input recorded by %s; replay with: %s --input %s\n", program, program,
               path.c_str());
  std::fflush(file_);
  return true;
}

void InputRecorder::Line(const std::string& text, uint64_t atUs) {
  if (!file_) return;
  if (atUs > writtenUs_) {
    // Whole milliseconds; the remainder carries over to the next wait.
    const uint64_t ms = (atUs - writtenUs_) / 1000;
    if (ms > 0) std::fprintf(file_, "wait %llu\n", static_cast<unsigned long long>(ms));
    writtenUs_ += ms * 1000;
  }
  std::fprintf(file_, "%s\n", text.c_str());
  std::fflush(file_);
}

void InputRecorder::Key(KeyPress key, uint64_t atUs) {
  const std::string name = ScriptKeyName(key);
  if (name.empty()) return;
  // '#' would start a comment after `key`; `type` takes it literally.
  Line(name == "#" ? "type #" : "key " + name, atUs);
}

void InputRecorder::MoveTo(int x, int y, uint64_t atUs) {
  if (x == x_ && y == y_) return;
  Line("move " + std::to_string(x) + " " + std::to_string(y), atUs);
  x_ = x;
  y_ = y;
}

void InputRecorder::Button(uint16_t button, bool down, int x, int y, uint64_t atUs) {
  MoveTo(x, y, atUs);
  Line(std::string(down ? "press " : "release ") + (button == kRightButton ? "right" : "left"),
       atUs);
}

void InputRecorder::Click(uint16_t button, int x, int y, uint64_t atUs) {
  Line("click " + std::to_string(x) + " " + std::to_string(y) + (button == kRightButton ? " right" : ""), atUs);
  x_ = x;
  y_ = y;
}

void InputRecorder::Finish(int x, int y, uint64_t atUs) { MoveTo(x, y, atUs); }

}  // namespace platform
