#ifndef CELBIND_ARTIN_REDUCTION_REPORT_H_
#define CELBIND_ARTIN_REDUCTION_REPORT_H_

// What a colour reduction did, said before the line that sums up unify's
// work: the colours before and after, and how far each frame is from its
// own colours, the worst first, so that a bad frame is seen before a build.

#include <cstdint>
#include <string>
#include <vector>

#include "artin/colour_reduction.h"

namespace celbind {

struct FrameError {
  std::string path;
  double psnr = kExactFrame;  // framePsnr
};

// The report's lines, each ending in a newline: frames of the same error
// in the order given.
std::string reductionReport(int64_t coloursBefore, int32_t coloursAfter, bool dither, std::vector<FrameError> errors);

}  // namespace celbind

#endif  // CELBIND_ARTIN_REDUCTION_REPORT_H_
