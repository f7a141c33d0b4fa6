#ifndef CELBIND_TOOLS_EXAMPLE_SPARK_EFFECT_H_
#define CELBIND_TOOLS_EXAMPLE_SPARK_EFFECT_H_

// The hit spark: a burst of rays around a white-hot core, in three stages
// (a small flash, the full burst, the burst breaking up into embers).

#include "indexed_canvas.h"

namespace celbind::example {

inline constexpr int kSparkStages = 3;

// Draws stage 0, 1 or 2 centred on (centreX, centreY).
void drawSpark(IndexedCanvas& canvas, int centreX, int centreY, int stage);

}  // namespace celbind::example

#endif  // CELBIND_TOOLS_EXAMPLE_SPARK_EFFECT_H_
