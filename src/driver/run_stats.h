#ifndef CELBIND_DRIVER_RUN_STATS_H_
#define CELBIND_DRIVER_RUN_STATS_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "archive/archive_records.h"
#include "common/console.h"

namespace celbind {

// The run's counters. They are 64-bit so that no run can make them wrap;
// the summary prints their true values.
struct RunStats {
  int64_t imageCount = 0;  // also the number of the sprite being handled
  int64_t groupCount = 0;
  int64_t uniquePaletteCount = 0;
  int64_t bytesTotal = 0;
  int64_t bytesSavedByLinking = 0;
  int64_t bytesSavedByCropping = 0;
  int64_t pixelsSavedByCropping = 0;
  int64_t estimatedMemory = 0;
};

// Adds (Xmax - Xmin) * (Ymax - Ymin) + 52 from the PCX window fields at
// offsets 4..11 of the stored data; bytes past the end of short data count
// as 0, and an inverted window (Xmax < Xmin or Ymax < Ymin) as 0 pixels, so
// the estimate never falls.
void addMemoryEstimate(RunStats& stats, const uint8_t* data, size_t length);

// "%d kb" style text for the last summary lines: above 102400 the value is
// given in whole kb, else in bytes.
std::string sizeWithUnit(int64_t value, const char* kbFormat, const char* bytesFormat);

struct SummaryInput {
  const RunStats& stats;
  int64_t uniqueImageCount;
  PaletteType paletteType;
  bool crop;
};

// Prints the summary unless the console is at quiet level 1.
void printSummary(Console& console, const SummaryInput& input);

}  // namespace celbind

#endif  // CELBIND_DRIVER_RUN_STATS_H_
