#include "artin/set_colours.h"

namespace celbind {

void SetColours::addFrame(const FrameColours& frame) {
  starts_.push_back(counts_.size());
  int64_t opaque = 0;
  uint32_t previous = kTransparent;
  uint32_t place = 0;
  for (uint32_t colour : frame.pixels) {
    if (colour == kTransparent) continue;
    ++opaque;
    if (colour != previous || opaque == 1) {
      previous = colour;
      const auto [found, added] = places_.emplace(colour, static_cast<uint32_t>(colours_.size()));
      place = found->second;
      if (added) {
        colours_.push_back(colour);
        pending_.push_back(0);
      }
    }
    // The first pixel of a colour gives it its place in the frame's list.
    if (pending_[place]++ == 0) counts_.push_back(Count{place, 0});
  }
  for (size_t c = starts_.back(); c < counts_.size(); ++c) {
    counts_[c].pixels = pending_[counts_[c].colour];
    pending_[counts_[c].colour] = 0;
  }
  opaque_.push_back(opaque);
}

void SetColours::finish() {
  places_ = {};
  pending_ = {};
}

}  // namespace celbind
