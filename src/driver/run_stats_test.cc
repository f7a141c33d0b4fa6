/*
 * Checks the estimate, the choice of unit and the summary text separately, with counters set by
 * hand rather than by a run. The estimate cases concentrate on windows that are inverted, cut
 * short or too large for 32 bits. The summary is compared as one string, so a change of wording,
 * spacing or line order in printSummary must be made here too.
 */
#include "driver/run_stats.h"

#include <gtest/gtest.h>

#include <sstream>

namespace celbind {
namespace {

// Builds a header that is zero apart from the four window fields, written low byte first at
// offsets 4, 6, 8 and 10, the places addMemoryEstimate reads.
std::vector<uint8_t> pcxWindow(uint16_t xMin, uint16_t yMin, uint16_t xMax, uint16_t yMax) {
  std::vector<uint8_t> header(128, 0);
  uint16_t fields[4] = {xMin, yMin, xMax, yMax};
  for (int i = 0; i < 4; ++i) {
    header[4 + 2 * i] = static_cast<uint8_t>(fields[i]);
    header[5 + 2 * i] = static_cast<uint8_t>(fields[i] >> 8);
  }
  return header;
}

TEST(RunStats, MemoryEstimateUsesWindowDifferencesAsTheyStand) {
  struct Case {
    std::vector<uint8_t> data;
    int64_t added;
  } cases[] = {
      {pcxWindow(0, 0, 9, 9), 9 * 9 + 52},
      {pcxWindow(10, 20, 10, 20), 52},
      {pcxWindow(0, 0, 65535, 65535), int64_t{65535} * 65535 + 52},  // no 32-bit wrap
      // An inverted window holds no pixels, whichever side is inverted.
      {pcxWindow(5, 0, 0, 4), 52},
      {pcxWindow(0, 7, 4, 6), 52},
      {pcxWindow(65535, 65535, 0, 0), 52},     // both: the product would be positive
      {{0, 0, 0, 0, 0, 0, 2, 0, 5, 0}, 52},    // Ymin 2, Ymax missing
      {{}, 52},                             // short data read as zeros
      {{0, 0, 0, 0, 0, 0, 0, 0, 3}, 52},    // Xmax 3, Ymax missing
      {{0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2}, 3 * 2 + 52},
  };
  for (const Case& c : cases) {
    RunStats stats;
    // A start other than 0 shows that the estimate is added to and not overwritten.
    stats.estimatedMemory = 1;
    addMemoryEstimate(stats, c.data.data(), c.data.size());
    EXPECT_EQ(stats.estimatedMemory, 1 + c.added) << c.data.size();
  }
}

TEST(RunStats, SizeWithUnitSwitchesToKbAbove102400) {
  EXPECT_EQ(sizeWithUnit(0, "%lld kb", "%lld bytes"), "0 bytes");
  EXPECT_EQ(sizeWithUnit(102400, "%lld kb", "%lld bytes"), "102400 bytes");
  EXPECT_EQ(sizeWithUnit(102401, "%lld kb", "%lld bytes"), "100 kb");
  // The value is beyond 32 bits, and 4882812.5 is cut to whole kb, not rounded up.
  EXPECT_EQ(sizeWithUnit(5000000000, "%lld kb", "%lld bytes"), "4882812 kb");
  EXPECT_EQ(sizeWithUnit(-7, "%lld kb", "%lld bytes"), "-7 bytes");
}

TEST(RunStats, SummaryLinesAndQuietLevels) {
  RunStats stats;
  stats.groupCount = 2;
  stats.imageCount = 3;
  stats.uniquePaletteCount = 1;
  stats.bytesTotal = 1000;
  stats.bytesSavedByLinking = 300;
  // A negative saving must lower the sum: 300 - 20 gives the 280 expected below.
  stats.bytesSavedByCropping = -20;
  // One above the limit, so this line turns to kb while the 4250 pixels below stay in bytes: the
  // unit is chosen for each value by itself.
  stats.estimatedMemory = 102401;
  stats.pixelsSavedByCropping = 4250;
  const std::string common =
      "\nSummary:\n"
      "Total number of groups:  2\n"
      "Total number of images:  3\n"
      "Total number of unique images:  2\n"
      "Total number of unique palettes:  1\n"
      "Palette type: shared\n"
      "Bytes total:  1512   (280 saved by optimization)\n"
      "Estimated memory usage:  at least 100 kb\n";
  // Levels 0 and 2 must print the same text; level 1 silences it, the cropping line included.
  for (int level : {0, 1, 2}) {
    for (bool crop : {false, true}) {
      std::ostringstream out;
      Console console{out, level};
      // The 2 is the unique image count, which comes with the input and not from the counters.
      printSummary(console, {stats, 2, PaletteType::Shared, crop});
      std::string expected = level == 1 ? "" : common;
      if (level != 1 && crop) expected += "                         4250 bytes saved by cropping\n";
      EXPECT_EQ(out.str(), expected) << "level " << level << " crop " << crop;
    }
  }
}

}  // namespace
}  // namespace celbind
