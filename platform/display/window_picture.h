// The picture the window shows, kept in memory between presents: the graphics screen (or
// the text screen) as ARGB with the mouse pointer on top. Each update rebuilds only the
// rows the program changed, and the pointer's rows when it moved, appeared, went or had
// rows redrawn under it, and compares them with what the window shows, so that only the
// pixels that really differ (a blinking cursor's few dots, say) reach the window.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/machine.h"
#include "platform/display/picture.h"

namespace platform {

// Picture rows first..last and columns left..right (inclusive) that changed.
struct ChangedArea {
  int first, last;
  int left, right;
};

class WindowPicture {
 public:
  // Brings the picture up to date with the host's screen; all redoes every row (a new or
  // resized window). Returns what changed, in row order, no two areas sharing a row.
  // cursorOn: the text cursor's blink phase.
  const std::vector<ChangedArea>& Update(const Machine& host, bool all, bool cursorOn);

  const uint32_t* Pixels() const { return pixels_.data(); }

 private:
  void Rebuild(const Machine& host, bool all);
  void CompareRows(bool all);

  std::vector<uint32_t> pixels_;   // 640 x 480, what the window shows
  std::vector<uint32_t> fresh_;    // the rows rebuilt, before they are compared
  std::array<bool, kScreenHeight> rebuilt_{};  // which rows of fresh_ were rebuilt
  std::vector<ChangedArea> changed_;
  bool graphics_ = false;      // pixels_ hold the graphics screen
  bool valid_ = false;         // pixels_ hold a picture at all
  bool pointerDrawn_ = false;  // the graphics pointer is drawn at pointerX_, pointerY_
  int pointerX_ = 0, pointerY_ = 0;
};

}  // namespace platform
