// Keeping the window's picture up to date with as little work as a present allows.
#include "platform/sdl/window_picture.h"

#include <algorithm>
#include <cstring>

namespace platform {

const std::vector<RowRange>& WindowPicture::Update(const Machine& host, bool all, bool cursorOn) {
  // Made at the first present, inside the program's first pause.
  pixels_.resize(size_t(kScreenWidth) * kScreenHeight);
  changed_.clear();
  all = all || !valid_ || graphics_ != host.GraphicsMode();
  if (host.GraphicsMode())
    UpdateGraphics(host, all);
  else
    UpdateText(host, all, cursorOn);
  graphics_ = host.GraphicsMode();
  valid_ = true;
  // In order and merged, so that each window row is scaled and sent once.
  std::sort(changed_.begin(), changed_.end(), [](RowRange a, RowRange b) { return a.first < b.first; });
  size_t kept = 0;
  for (const RowRange& r : changed_) {
    if (kept > 0 && r.first <= changed_[kept - 1].last + 1)
      changed_[kept - 1].last = std::max(changed_[kept - 1].last, r.last);
    else
      changed_[kept++] = r;
  }
  changed_.resize(kept);
  return changed_;
}

void WindowPicture::Changed(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, kScreenHeight - 1);
  if (first <= last) changed_.push_back({first, last});
}

void WindowPicture::Convert(const Machine& host, int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, kScreenHeight - 1);
  if (first > last) return;
  ConvertRows(host.Pixels(), host.Dac(), pixels_.data() + size_t(first) * kScreenWidth, kScreenWidth, first, last);
  Changed(first, last);
}

void WindowPicture::UpdateGraphics(const Machine& host, bool all) {
  const bool shown = host.PointerShown();
  const MouseState mouse = host.MouseNow();
  const bool moved = shown != pointerDrawn_ || (shown && (mouse.x != pointerX_ || mouse.y != pointerY_));
  auto overlapsPointer = [&](int y) {
    for (const RowRange& r : changed_)
      if (r.first <= y + kPointerHeight - 1 && r.last >= y) return true;
    return false;
  };
  if (all) {
    Convert(host, 0, kScreenHeight - 1);
  } else {
    if (host.DirtyTop() <= host.DirtyBottom()) Convert(host, host.DirtyTop(), host.DirtyBottom());
    // The old pointer comes off where it moved away or where rows under it were redrawn
    // (they now hold part of it at most).
    if (pointerDrawn_ && (moved || overlapsPointer(pointerY_))) Convert(host, pointerY_, pointerY_ + kPointerHeight - 1);
  }
  // The pointer goes on again only where it moved or something under it was redrawn.
  if (shown && (all || moved || overlapsPointer(mouse.y))) {
    DrawPointer(pixels_.data(), kScreenWidth, mouse.x, mouse.y);
    Changed(mouse.y, mouse.y + kPointerHeight - 1);
  }
  pointerDrawn_ = shown;
  pointerX_ = mouse.x;
  pointerY_ = mouse.y;
}

void WindowPicture::UpdateText(const Machine& host, bool all, bool cursorOn) {
  TextLook look;
  look.cursorOn = cursorOn;
  const MouseState mouse = host.MouseNow();
  if (host.PointerShown()) TextCellAt(mouse.x, mouse.y, look.pointerColumn, look.pointerRow);
  scratch_.resize(pixels_.size());
  PaintTextScreen(host.Text(), host.Dac(), ConsoleFont(), look, scratch_.data(), kScreenWidth);
  pointerDrawn_ = false;
  // Painting the 80 x 25 cells is cheap; sending them is not: only rows that differ go.
  for (int y = 0; y < kScreenHeight; ++y) {
    const size_t at = size_t(y) * kScreenWidth;
    if (!all && std::memcmp(&pixels_[at], &scratch_[at], kScreenWidth * sizeof(uint32_t)) == 0) continue;
    std::memcpy(&pixels_[at], &scratch_[at], kScreenWidth * sizeof(uint32_t));
    if (!changed_.empty() && changed_.back().last == y - 1)
      changed_.back().last = y;
    else
      changed_.push_back({y, y});
  }
}

}  // namespace platform
