#ifndef CELBIND_SCRIPT_AXIS_RULE_H_
#define CELBIND_SCRIPT_AXIS_RULE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "image/crop_bounds.h"

namespace celbind {

// What the axis rule needs of a frame.
struct FrameShape {
  std::string action;
  int32_t width = 0;
  int32_t height = 0;
  bool drawn = false;  // it has pixels other than the transparent index 0
  CropRect bounds;     // those pixels' rectangle, when drawn
};

struct AxisPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// The axis that keeps an action still: for every frame, the horizontal
// centre and the bottom row of the union of the drawn rectangles of all
// frames of its action with its canvas size, so that all of them put the
// same canvas point on the sprite's position (a centre per frame would make
// a walk jitter as the legs swing). Where none of them is drawn, the centre
// of the canvas's bottom row.
std::vector<AxisPoint> stillAxes(const std::vector<FrameShape>& frames);

}  // namespace celbind

#endif  // CELBIND_SCRIPT_AXIS_RULE_H_
