// The picture the window shows, kept in memory between presents: the graphics screen (or
// the text screen) as ARGB with the mouse pointer on top. Each update converts only the
// rows the program changed and the pointer's rows when it moved, appeared or had rows
// changed under it, and says which rows differ, so that only those reach the window.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine.h"
#include "platform/sdl/picture.h"

namespace platform {

struct RowRange {
  int first, last;  // picture rows, inclusive
};

class WindowPicture {
 public:
  // Brings the picture up to date with the host's screen; all redoes every row (a new or
  // resized window). Returns the rows that changed, in order, none overlapping.
  // cursorOn: the text cursor's blink phase.
  const std::vector<RowRange>& Update(const Machine& host, bool all, bool cursorOn);

  const uint32_t* Pixels() const { return pixels_.data(); }

 private:
  void UpdateGraphics(const Machine& host, bool all);
  void UpdateText(const Machine& host, bool all, bool cursorOn);
  void Convert(const Machine& host, int first, int last);
  void Changed(int first, int last);

  std::vector<uint32_t> pixels_;   // 640 x 480, what the window shows
  std::vector<uint32_t> scratch_;  // the text screen painted anew, compared with pixels_
  std::vector<RowRange> changed_;
  bool graphics_ = false;      // pixels_ hold the graphics screen
  bool valid_ = false;         // pixels_ hold a picture at all
  bool pointerDrawn_ = false;  // the graphics pointer is drawn at pointerX_, pointerY_
  int pointerX_ = 0, pointerY_ = 0;
};

}  // namespace platform
