#include "artin/reduction_report.h"

#include <algorithm>

#include "common/format.h"

namespace celbind {

std::string reductionReport(int64_t coloursBefore, int32_t coloursAfter, bool dither, std::vector<FrameError> errors) {
  std::stable_sort(errors.begin(), errors.end(),
                   [](const FrameError& a, const FrameError& b) { return a.psnr < b.psnr; });
  std::string report = format("%lld colours in all, %d on the palette (reduced, %s)\n",
                              static_cast<long long>(coloursBefore), coloursAfter,
                              dither ? "dithered" : "no dithering");
  report += "each frame's error, worst first (PSNR of its opaque pixels):\n";
  for (const FrameError& error : errors) {
    report += error.psnr >= kExactFrame ? "  exact    " : format("  %4.1f dB  ", error.psnr);
    report += error.path + "\n";
  }
  return report;
}

}  // namespace celbind
