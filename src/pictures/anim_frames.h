#ifndef CELBIND_PICTURES_ANIM_FRAMES_H_
#define CELBIND_PICTURES_ANIM_FRAMES_H_

// Which sprites an animation of a group shows, and where: the group's
// sprites in image order, each placed so that its axis falls on one spot of
// a canvas that holds every frame with a margin of one pixel. Sizes only;
// nothing is decoded here.

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_reader.h"
#include "pictures/sheet_layout.h"

namespace celbind {

inline constexpr int32_t kAnimMargin = 1;

// Image numbers first to last, both included.
struct ImageRange {
  int32_t first = -32768;
  int32_t last = 32767;
};

struct AnimFrame {
  SheetSprite sprite;
  // An 8-bit image to draw; otherwise the frame shows nothing, for `problem`.
  bool drawable = false;
  std::string problem;
  int32_t width = 1;  // the image's own size, also for a frame that shows nothing
  int32_t height = 1;
  int32_t left = 0;  // on the canvas, in sprite pixels
  int32_t top = 0;
};

struct AnimPlan {
  int64_t width = 0;  // the canvas, in sprite pixels
  int64_t height = 0;
  std::vector<AnimFrame> frames;
};

// The sprites of `group` (as described for the contact sheet) whose image
// numbers lie in `range`, in image order (sprites of one image number in
// chain order).
std::vector<SheetSprite> groupMembers(const std::vector<SheetSprite>& sprites, int16_t group, ImageRange range);

// Places `members` on a canvas. A frame that shows nothing keeps the size
// its PCX header gives, when the header is readable and that size is one a
// graphic file may have; otherwise it is one pixel at its axis.
AnimPlan planAnimation(const ArchiveContents& archive, const std::vector<SheetSprite>& members);

}  // namespace celbind

#endif  // CELBIND_PICTURES_ANIM_FRAMES_H_
