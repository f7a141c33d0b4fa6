#include "artin/reduction_report.h"

#include <gtest/gtest.h>

namespace celbind {
namespace {

// The worst frame first, frames of the same error in their own order, an
// exact frame (one that kept its indices, or lost nothing) last.
TEST(ReductionReport, NamesEachFrameWorstFirst) {
  const std::vector<FrameError> errors = {
      {"walk/2.png", 41.26}, {"walk/10.png", kExactFrame}, {"walk/1.png", 29.04}, {"run/1.png", 41.26},
      {"run/2.png", 9.5},
  };
  EXPECT_EQ(reductionReport(4583, 64, false, errors),
            "4583 colours in all, 64 on the palette (reduced, no dithering)\n"
            "each frame's error, worst first (PSNR of its opaque pixels):\n"
            "   9.5 dB  run/2.png\n"
            "  29.0 dB  walk/1.png\n"
            "  41.3 dB  walk/2.png\n"
            "  41.3 dB  run/1.png\n"
            "  exact    walk/10.png\n");
  EXPECT_EQ(reductionReport(300, 2, true, {}),
            "300 colours in all, 2 on the palette (reduced, dithered)\n"
            "each frame's error, worst first (PSNR of its opaque pixels):\n");
}

}  // namespace
}  // namespace celbind
