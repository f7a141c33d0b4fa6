#include "pictures/anim_canvas.h"

#include <algorithm>

namespace celbind {

void AnimCanvas::Box::add(int32_t x, int32_t y) {
  left = std::min(left, x);
  top = std::min(top, y);
  right = std::max(right, x);
  bottom = std::max(bottom, y);
}

void AnimCanvas::Box::add(const Box& other) {
  if (other.empty()) return;
  add(other.left, other.top);
  add(other.right, other.bottom);
}

AnimCanvas::AnimCanvas(int32_t left, int32_t top, int32_t width, int32_t height)
    : left_(left), top_(top), width_(std::max(width, 0)), height_(std::max(height, 0)),
      shown_(static_cast<size_t>(width_) * static_cast<size_t>(height_), kTransparentKey) {}

ColourKey& AnimCanvas::shown(int32_t x, int32_t y) {
  return shown_[static_cast<size_t>(y - top_) * static_cast<size_t>(width_) + static_cast<size_t>(x - left_)];
}

// Leaving the pixels already shown transparent makes runs of one index
// where many are, and breaks up the sprite's own patterns where few are;
// which codes shorter depends on the picture, so both codings are tried.
// Trying costs a second coding, so it is saved where hardly any pixel is
// kept: the two candidates then differ in a few pixels only.
AnimCanvas::Choice AnimCanvas::choose(size_t kept, size_t pixels) {
  if (kept * 64 < pixels) return Choice::kDrawAll;
  return Choice::kBoth;
}

// One transparent pixel: a frame must have a rectangle.
StoredFrame AnimCanvas::nothingChanged() const {
  StoredFrame stored;
  stored.left = left_;
  stored.top = top_;
  stored.candidates.assign(1, std::vector<uint8_t>(1, 0));
  return stored;
}

// Whether `frame` leaves columns left .. left + width of row y transparent,
// one flag a column, in `clear`.
void AnimCanvas::clearColumns(const CanvasFrame& frame, int32_t y, int32_t left, int32_t width,
                              std::vector<uint8_t>& clear) {
  clear.assign(static_cast<size_t>(width), 1);
  if (frame.image == nullptr || y < frame.top || y >= frame.top + frame.image->height) return;
  const int32_t from = std::max(left, frame.left), to = std::min(left + width, frame.left + frame.image->width);
  const uint8_t* row = frame.image->rows[y - frame.top] - frame.left;
  for (int32_t x = from; x < to; ++x) clear[static_cast<size_t>(x - left)] = row[x] == 0;
}

StoredFrame AnimCanvas::store(const CanvasFrame& frame, const CanvasFrame& next) {
  // What is shown is transparent wherever this frame is (the disposal of
  // the frame before saw to it), so only this frame's image can differ
  // from it; and only there can the next frame need pixels cleared.
  Box changed, toClear;
  size_t kept = 0;  // drawn pixels already shown
  if (frame.image != nullptr) {
    const int32_t width = frame.image->width;
    for (int32_t row = 0; row < frame.image->height; ++row) {
      const int32_t y = frame.top + row;
      clearColumns(next, y, frame.left, width, nextClear_);
      const uint8_t* indices = frame.image->rows[row];
      const ColourKey* seen = &shown(frame.left, y);
      const ColourKey* keys = frame.colours->keys.data();
      // Per row, the first and last column of each kind: a box grows by
      // rows, not by pixels.
      int32_t firstChanged = width, lastChanged = -1, firstClear = width, lastClear = -1;
      for (int32_t column = 0; column < width; ++column) {
        const uint8_t index = indices[column];
        if (index == 0) continue;  // index 0, and only it, is transparent
        if (seen[column] != keys[index]) {
          firstChanged = std::min(firstChanged, column);
          lastChanged = column;
        } else {
          ++kept;
        }
        if (nextClear_[static_cast<size_t>(column)] != 0) {
          firstClear = std::min(firstClear, column);
          lastClear = column;
        }
      }
      if (lastChanged >= 0) {
        changed.add(frame.left + firstChanged, y);
        changed.add(frame.left + lastChanged, y);
      }
      if (lastClear >= 0) {
        toClear.add(frame.left + firstClear, y);
        toClear.add(frame.left + lastClear, y);
      }
    }
  }
  changed.add(toClear);
  if (changed.empty()) return nothingChanged();

  StoredFrame stored;
  stored.left = changed.left;
  stored.top = changed.top;
  stored.width = changed.right - changed.left + 1;
  stored.height = changed.bottom - changed.top + 1;
  stored.clearAfter = !toClear.empty();
  const size_t pixels = static_cast<size_t>(stored.width) * static_cast<size_t>(stored.height);
  const Choice choice = choose(kept, pixels);
  const bool drawAll = true, drawNew = choice == Choice::kBoth;
  std::vector<uint8_t> drawn, onlyNew;
  if (drawAll) drawn.assign(pixels, 0);
  if (drawNew) onlyNew.assign(pixels, 0);
  size_t at = 0;
  for (int32_t y = changed.top; y <= changed.bottom; ++y, at += static_cast<size_t>(stored.width)) {
    const uint8_t* row = frame.image->rows[y - frame.top] + (changed.left - frame.left);
    ColourKey* seen = &shown(changed.left, y);
    for (int32_t column = 0; column < stored.width; ++column) {
      const ColourKey colour = frame.colours->keys[row[column]];
      if (colour == kTransparentKey) continue;
      const uint8_t entry = frame.colours->tableIndex[row[column]];
      if (drawAll) drawn[at + static_cast<size_t>(column)] = entry;
      if (drawNew && seen[column] != colour) onlyNew[at + static_cast<size_t>(column)] = entry;
      seen[column] = stored.clearAfter ? kTransparentKey : colour;
    }
  }
  // Cleared after: the whole rectangle, transparent pixels included.
  if (stored.clearAfter) {
    for (int32_t y = changed.top; y <= changed.bottom; ++y) {
      std::fill_n(&shown(changed.left, y), stored.width, kTransparentKey);
    }
  }
  if (drawAll) stored.candidates.push_back(std::move(drawn));
  if (drawNew) stored.candidates.push_back(std::move(onlyNew));
  return stored;
}

}  // namespace celbind
