#ifndef CELBIND_PICTURES_ANIM_CANVAS_H_
#define CELBIND_PICTURES_ANIM_CANVAS_H_

// What each frame of an animation must store so that a viewer shows every
// sprite exactly, on a transparent canvas: only the rectangle that differs
// from what is shown before it, and a disposal that clears the pixels the
// next frame leaves transparent. The canvas remembers what a viewer shows;
// it covers only the region the drawn frames reach, so a frame that shows
// nothing costs a single pixel whatever size its header claims.

#include <cstdint>
#include <vector>

#include "image/pcx_image.h"
#include "pictures/anim_colours.h"

namespace celbind {

// One frame as the canvas sees it.
struct CanvasFrame {
  const DecodedImage* image = nullptr;  // 8-bit; null for a frame that shows nothing
  int32_t left = 0, top = 0;            // on the animation, in sprite pixels
  const FrameColouring* colours = nullptr;
};

// A frame as stored, in sprite pixels. Every candidate shows the same
// picture over the canvas: one draws each pixel of the sprite within the
// rectangle, the other leaves transparent those already shown; one or both
// are given, for the GIF writer to keep the shorter.
struct StoredFrame {
  int32_t left = 0, top = 0, width = 1, height = 1;
  bool clearAfter = false;
  std::vector<std::vector<uint8_t>> candidates;  // table indices, width * height each
};

class AnimCanvas {
 public:
  // The region (on the animation) that the frames showing an image reach.
  AnimCanvas(int32_t left, int32_t top, int32_t width, int32_t height);

  // What `frame` must store, shown after the frames given before it and
  // followed by `next` (for the last frame, the first again: a viewer that
  // does not clear the canvas when it starts the loop again still shows it
  // right).
  StoredFrame store(const CanvasFrame& frame, const CanvasFrame& next);

 private:
  struct Box {
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;  // inclusive
    bool empty() const { return left > right; }
    void add(int32_t x, int32_t y);
    void add(const Box& other);
  };

  enum class Choice { kDrawAll, kBoth };
  static Choice choose(size_t kept, size_t pixels);
  ColourKey& shown(int32_t x, int32_t y);
  static void clearColumns(const CanvasFrame& frame, int32_t y, int32_t left, int32_t width,
                           std::vector<uint8_t>& clear);
  StoredFrame nothingChanged() const;

  int32_t left_, top_, width_, height_;
  std::vector<ColourKey> shown_;  // what a viewer shows, before the next frame
  std::vector<uint8_t> nextClear_;  // a row's columns the next frame leaves transparent
};

}  // namespace celbind

#endif  // CELBIND_PICTURES_ANIM_CANVAS_H_
