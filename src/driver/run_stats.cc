/*
 * Keeps the memory estimate up to date and turns the finished counters into the closing text.
 * addMemoryEstimate works on the stored bytes of one sprite at a time, while printSummary only
 * reads the totals and so belongs after the last sprite. The text is built whole and handed over
 * in one call, which leaves the quiet level to the console.
 */
#include "driver/run_stats.h"

#include "common/format.h"

namespace celbind {

namespace {

// Reads 16 bits, low byte first. Each byte is checked against the length on its own, so a field
// cut in half keeps its low byte: length 9 with data[8] = 3 gives 3 at offset 8.
int64_t windowField(const uint8_t* data, size_t length, size_t offset) {
  uint8_t low = offset < length ? data[offset] : 0;
  uint8_t high = offset + 1 < length ? data[offset + 1] : 0;
  return static_cast<int64_t>(low | (high << 8));
}

}  // namespace

void addMemoryEstimate(RunStats& stats, const uint8_t* data, size_t length) {
  int64_t xMin = windowField(data, length, 4);
  int64_t yMin = windowField(data, length, 6);
  int64_t xMax = windowField(data, length, 8);
  int64_t yMax = windowField(data, length, 10);
  // An inverted window (many non-PCX or damaged files give one) holds no
  // pixels; taken as it stands it would pull the estimate below zero.
  const bool inverted = xMax < xMin || yMax < yMin;
  const int64_t pixels = inverted ? 0 : (xMax - xMin) * (yMax - yMin);
  stats.estimatedMemory += pixels + 52;
}

std::string sizeWithUnit(int64_t value, const char* kbFormat, const char* bytesFormat) {
  // The bound is strict and the division drops the remainder: 102400 stays in bytes, 102401
  // becomes 100 kb.
  if (value > 102400) return format(kbFormat, static_cast<long long>(value / 1024));
  return format(bytesFormat, static_cast<long long>(value));
}

void printSummary(Console& console, const SummaryInput& input) {
  const RunStats& stats = input.stats;
  std::string text = "\nSummary:\n";
  text += format("Total number of groups:  %lld\n", static_cast<long long>(stats.groupCount));
  text += format("Total number of images:  %lld\n", static_cast<long long>(stats.imageCount));
  text += format("Total number of unique images:  %lld\n",
                 static_cast<long long>(input.uniqueImageCount));
  text += format("Total number of unique palettes:  %lld\n",
                 static_cast<long long>(stats.uniquePaletteCount));
  text += format("Palette type: %s\n",
                 input.paletteType != PaletteType::Individual ? "shared" : "individual");
  // Sprites alone raise bytesTotal, so the 512 bytes ahead of them in the archive are added here.
  // The cropping part is negative when crops stored more than they replaced: 300 and -20 print as
  // 280.
  text += format("Bytes total:  %lld   (%lld saved by optimization)\n",
                 static_cast<long long>(stats.bytesTotal + 512),
                 static_cast<long long>(stats.bytesSavedByLinking + stats.bytesSavedByCropping));
  text += sizeWithUnit(stats.estimatedMemory, "Estimated memory usage:  at least %lld kb\n",
                       "Estimated memory usage:  at least %lld bytes\n");
  if (input.crop) {
    text += sizeWithUnit(stats.pixelsSavedByCropping,
                         "                         %lld kb saved by cropping\n",
                         "                         %lld bytes saved by cropping\n");
  }
  console.summary(text);
}

}  // namespace celbind
