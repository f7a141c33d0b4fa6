/*
 * Two passes over the frames give each its axis. The first joins drawn rectangles under a key of
 * action, width and height; the second looks the finished union up again, so the result holds one
 * point per frame in input order.
 */
#include "script/axis_rule.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace celbind {

namespace {

using CanvasKey = std::tuple<std::string, int32_t, int32_t>;

struct Union {
  bool drawn = false;
  CropRect bounds;

  void add(const CropRect& rect) {
    // The first rectangle replaces the default bounds, which would otherwise be joined in as if
    // drawn.
    if (!drawn) {
      bounds = rect;
      drawn = true;
      return;
    }
    bounds.left = std::min(bounds.left, rect.left);
    bounds.top = std::min(bounds.top, rect.top);
    bounds.right = std::max(bounds.right, rect.right);
    bounds.bottom = std::max(bounds.bottom, rect.bottom);
  }
};

}  // namespace

std::vector<AxisPoint> stillAxes(const std::vector<FrameShape>& frames) {
  std::map<CanvasKey, Union> unions;
  for (const FrameShape& frame : frames) {
    Union& joined = unions[CanvasKey(frame.action, frame.width, frame.height)];
    if (frame.drawn) joined.add(frame.bounds);
  }
  std::vector<AxisPoint> axes;
  for (const FrameShape& frame : frames) {
    const Union& joined = unions[CanvasKey(frame.action, frame.width, frame.height)];
    // Edges are inclusive: an undrawn canvas 4 wide spans 0 to 3, giving x = (0 + 3 + 1) / 2 = 2.
    CropRect box = joined.drawn ? joined.bounds : CropRect{0, 0, frame.width - 1, frame.height - 1};
    // The middle column; of an even width's two, the right one.
    axes.push_back({(box.left + box.right + 1) / 2, box.bottom});
  }
  return axes;
}

}  // namespace celbind
