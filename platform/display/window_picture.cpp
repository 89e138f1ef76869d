// Keeping the window's picture up to date with as little work as a present allows.
#include "platform/display/window_picture.h"

#include <algorithm>
#include <cstring>

namespace platform {

const std::vector<ChangedArea>& WindowPicture::Update(const Machine& host, bool all, bool cursorOn) {
  // Made at the first present, inside the program's first pause.
  pixels_.resize(size_t(kScreenWidth) * kScreenHeight);
  fresh_.resize(pixels_.size());
  changed_.clear();
  all = all || !valid_ || graphics_ != host.GraphicsMode();
  if (host.GraphicsMode()) {
    Rebuild(host, all);
  } else {
    TextLook look;
    look.cursorOn = cursorOn;
    const MouseState mouse = host.MouseNow();
    if (host.PointerShown()) TextCellAt(mouse.x, mouse.y, look.pointerColumn, look.pointerRow);
    // Painting the 80 x 25 cells is cheap; sending them is not.
    PaintTextScreen(host.Text(), host.Dac(), ConsoleFont(), look, fresh_.data(), kScreenWidth);
    rebuilt_.fill(true);
    pointerDrawn_ = false;
  }
  CompareRows(all);
  graphics_ = host.GraphicsMode();
  valid_ = true;
  return changed_;
}

void WindowPicture::Rebuild(const Machine& host, bool all) {
  rebuilt_.fill(all);
  auto mark = [&](int first, int last) {
    std::fill(rebuilt_.begin() + std::max(first, 0), rebuilt_.begin() + std::min(last, kScreenHeight - 1) + 1,
              true);
  };
  auto marked = [&](int first, int last) {
    return std::any_of(rebuilt_.begin() + std::max(first, 0),
                       rebuilt_.begin() + std::min(last, kScreenHeight - 1) + 1, [](bool b) { return b; });
  };
  for (int y = std::max(host.DirtyTop(), 0); y <= std::min(host.DirtyBottom(), kScreenHeight - 1); ++y)
    rebuilt_[size_t(y)] = rebuilt_[size_t(y)] || host.RowDirty(y);
  const bool shown = host.PointerShown();
  const MouseState mouse = host.MouseNow();
  const bool moved = shown != pointerDrawn_ || (shown && (mouse.x != pointerX_ || mouse.y != pointerY_));
  // The old pointer comes off where it moved away; rows redrawn under the pointer that
  // stays need all of it drawn again.
  if (pointerDrawn_ && moved) mark(pointerY_, pointerY_ + kPointerHeight - 1);
  const bool drawPointer = shown && (moved || marked(mouse.y, mouse.y + kPointerHeight - 1));
  if (drawPointer) mark(mouse.y, mouse.y + kPointerHeight - 1);
  for (int y = 0; y < kScreenHeight;) {
    if (!rebuilt_[y]) {
      ++y;
      continue;
    }
    int last = y;
    while (last + 1 < kScreenHeight && rebuilt_[last + 1]) ++last;
    ConvertRows(host.Pixels(), host.Dac(), fresh_.data() + size_t(y) * kScreenWidth, kScreenWidth, y, last);
    y = last + 1;
  }
  if (shown) {
    // Drawn over rows not rebuilt too, where it changes nothing that is compared.
    if (drawPointer) DrawPointer(fresh_.data(), kScreenWidth, mouse.x, mouse.y);
  }
  pointerDrawn_ = shown;
  pointerX_ = mouse.x;
  pointerY_ = mouse.y;
}

// Takes the rebuilt rows that differ from what the window shows, and notes where.
void WindowPicture::CompareRows(bool all) {
  for (int y = 0; y < kScreenHeight; ++y) {
    if (!rebuilt_[y]) continue;
    const uint32_t* now = &fresh_[size_t(y) * kScreenWidth];
    uint32_t* shown = &pixels_[size_t(y) * kScreenWidth];
    int left = 0, right = kScreenWidth - 1;
    if (!all) {
      while (left < kScreenWidth && now[left] == shown[left]) ++left;
      if (left == kScreenWidth) continue;
      while (now[right] == shown[right]) --right;
    }
    std::memcpy(shown + left, now + left, size_t(right - left + 1) * sizeof(uint32_t));
    if (!changed_.empty() && changed_.back().last == y - 1) {
      ChangedArea& area = changed_.back();
      area.last = y;
      area.left = std::min(area.left, left);
      area.right = std::max(area.right, right);
    } else {
      changed_.push_back({y, y, left, right});
    }
  }
}

}  // namespace platform
