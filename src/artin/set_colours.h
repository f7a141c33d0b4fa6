#ifndef CELBIND_ARTIN_SET_COLOURS_H_
#define CELBIND_ARTIN_SET_COLOURS_H_

// The opaque colours of a set of frames, each once, and how many pixels of
// each colour every frame has: what a reduced palette is chosen from,
// refined on and judged by, frame by frame, without reading the frames
// again. About 8 bytes for each distinct colour of each frame.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "artin/frame_colours.h"

namespace celbind {

class SetColours {
 public:
  // One of a frame's colours: its place in colours() and its pixels.
  struct Count {
    uint32_t colour = 0;
    uint32_t pixels = 0;
  };

  // The frame's opaque pixels counted as the next frame (0, 1, ...).
  void addFrame(const FrameColours& frame);
  // No frame comes after: what only counting needs is let go.
  void finish();

  size_t frames() const { return starts_.size(); }
  // Every colour (0xRRGGBB), in the order the frames first show them.
  const std::vector<uint32_t>& colours() const { return colours_; }
  // The frame's colours, in the order it first shows them.
  const Count* begin(size_t frame) const { return counts_.data() + starts_[frame]; }
  const Count* end(size_t frame) const {
    return counts_.data() + (frame + 1 < starts_.size() ? starts_[frame + 1] : counts_.size());
  }
  int64_t opaquePixels(size_t frame) const { return opaque_[frame]; }

 private:
  std::unordered_map<uint32_t, uint32_t> places_;  // colour to its place in colours_
  std::vector<uint32_t> colours_;
  std::vector<Count> counts_;  // every frame's, one after the other
  std::vector<size_t> starts_;
  std::vector<int64_t> opaque_;
  std::vector<uint32_t> pending_;  // per colour: its pixels in the frame being counted
};

}  // namespace celbind

#endif  // CELBIND_ARTIN_SET_COLOURS_H_
