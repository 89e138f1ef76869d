// Writing the user's input as an input script, one flushed line at a time, so that a
// window closed in the middle keeps everything up to that moment.
#include "platform/input_recorder.h"

#include "platform/script.h"

namespace platform {
namespace {

std::string ButtonName(uint16_t button) { return button == kRightButton ? "right" : "left"; }

}  // namespace

InputRecorder::~InputRecorder() {
  WritePendingPress();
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
  WritePendingPress();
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

void InputRecorder::WritePendingPress() {
  if (!pending_) return;
  const Press press = *pending_;
  pending_.reset();
  MoveTo(press.x, press.y, press.atUs);
  Line("press " + ButtonName(press.button), press.atUs);
}

void InputRecorder::Button(uint16_t button, bool down, int x, int y, uint64_t atUs) {
  if (pending_ && !down && pending_->button == button && pending_->x == x && pending_->y == y &&
      atUs - pending_->atUs <= Host::kPressKeptUs) {
    const Press press = *pending_;
    pending_.reset();
    Line("click " + std::to_string(x) + " " + std::to_string(y) + (button == kRightButton ? " right" : ""), press.atUs);
    x_ = x;
    y_ = y;
    return;
  }
  WritePendingPress();
  if (down) {
    pending_ = Press{button, x, y, atUs};
    return;
  }
  MoveTo(x, y, atUs);
  Line("release " + ButtonName(button), atUs);
}

void InputRecorder::Pointer(int x, int y, uint64_t atUs) {
  WritePendingPress();
  MoveTo(x, y, atUs);
}

void InputRecorder::Finish(int x, int y, uint64_t atUs) { Pointer(x, y, atUs); }

}  // namespace platform
