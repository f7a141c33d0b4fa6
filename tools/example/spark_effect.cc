/*
 * Draws the three stages of the spark into a layer of the canvas's size and paints that with a red
 * outline. Rays and embers are strokes placed by angle around the centre. The core is drawn last
 * in each stage, so it covers the inner ends of the rays.
 */
#include "spark_effect.h"

#include <cmath>

#include "example_palette.h"

namespace celbind::example {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A ray from the centre, thinning to its tip, white near the core and
// orange at the end.
void drawRay(IndexedCanvas& layer, int cx, int cy, double angle, double length, double width) {
  const double dx = std::cos(angle), dy = std::sin(angle);
  constexpr int kSteps = 12;
  // With a width of 1.2 the radius falls from 1.5 at the first step to 0.4 at the twelfth. Steps 0
  // to 4 are white, 5 to 8 yellow and 9 to 11 orange.
  for (int step = 0; step < kSteps; ++step) {
    const double t0 = static_cast<double>(step) / kSteps, t1 = static_cast<double>(step + 1) / kSteps;
    const uint8_t index = t0 < 0.35 ? colour::kFlashWhite : t0 < 0.7 ? colour::kFlashYellow : colour::kFlashOrange;
    drawStroke(layer, cx + dx * length * t0, cy + dy * length * t0, cx + dx * length * t1, cy + dy * length * t1,
               width * (1 - t0) + 0.3, index);
  }
}

}  // namespace

void drawSpark(IndexedCanvas& canvas, int centreX, int centreY, int stage) {
  IndexedCanvas layer(canvas.width, canvas.height);
  if (stage == 0) {
    for (int ray = 0; ray < 4; ++ray) drawRay(layer, centreX, centreY, ray * kPi / 2, 5, 1.2);
    drawStroke(layer, centreX, centreY, centreX, centreY, 1.5, colour::kFlashWhite);
  } else if (stage == 1) {
    for (int ray = 0; ray < 8; ++ray) {
      const bool straight = ray % 2 == 0;
      drawRay(layer, centreX, centreY, ray * kPi / 4, straight ? 12 : 8, straight ? 2.0 : 1.4);
    }
    drawStroke(layer, centreX, centreY, centreX, centreY, 2.5, colour::kFlashWhite);
  } else {
    // Any stage other than 0 and 1 ends up here.
    for (int ember = 0; ember < 8; ++ember) {
      // The extra eighth of pi turns the embers by 22.5 degrees, into the gaps between the rays of
      // stage 1.
      const double angle = ember * kPi / 4 + kPi / 8;
      const double reach = ember % 2 == 0 ? 10 : 8;
      const double x = centreX + std::cos(angle) * reach, y = centreY + std::sin(angle) * reach;
      drawStroke(layer, x, y, x - std::cos(angle) * 2, y - std::sin(angle) * 2, 0.8,
                 ember % 2 == 0 ? colour::kFlashOrange : colour::kFlashYellow);
    }
    drawStroke(layer, centreX, centreY, centreX, centreY, 1.0, colour::kFlashYellow);
  }
  paintOutlined(canvas, layer, colour::kFlashRed);
}

}  // namespace celbind::example
