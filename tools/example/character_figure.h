#ifndef CELBIND_TOOLS_EXAMPLE_CHARACTER_FIGURE_H_
#define CELBIND_TOOLS_EXAMPLE_CHARACTER_FIGURE_H_

// The example's character: a small figure facing right, about 40 pixels
// tall, with a head, a tunic and scarf, two arms and two legs. A pose says
// where the feet and hands are; the knees and elbows follow from the limbs'
// lengths, so every frame keeps the same proportions.

#include "indexed_canvas.h"

namespace celbind::example {

// Pixels from the axis: x to the right, y downwards (up is negative).
struct Point {
  double x = 0;
  double y = 0;
};

struct Pose {
  int bodyDrop = 0;  // how much lower than standing the hips and all above sit
  Point frontAnkle{2, -4};
  Point backAnkle{-2, -4};
  Point frontHand{2, -16};  // hands move with the body
  Point backHand{-2, -16};
  int scarfShape = 0;  // 0 hanging, 1 and 2 blown back
};

// Draws the figure so that the ground point between the feet, the axis of
// its sprites, falls on (axisX, axisY) of the canvas. The soles' outline is
// the axis's row.
void drawCharacter(IndexedCanvas& canvas, int axisX, int axisY, const Pose& pose);

}  // namespace celbind::example

#endif  // CELBIND_TOOLS_EXAMPLE_CHARACTER_FIGURE_H_
