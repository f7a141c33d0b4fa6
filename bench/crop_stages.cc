// celbind-crop-stages: where the crop's time goes, in one process.
//
// Reads the PCX file names given on standard input (one a line, relative to
// the current folder), holds every file in memory, then times each stage of
// the crop over all of them, best of ROUNDS rounds (default 3):
//
//   check   the file's soundness check before the library sees it
//   load    the library's decoder, with the memory file it reads through
//   bounds  the scan for the non-zero rectangle
//   save    the library's encoder over the rectangle, with the memory file
//           it writes through and the pixel reader it calls, the file's
//           palette put back
//   crop    the whole crop as celbind runs it (all of the above and the
//           glue between them)
//   floor   the library alone: the whole file loaded, the rectangle taken
//           as a sub-bitmap and saved with the library's own pixel reader,
//           nothing of the tool's
//
// and prints nanoseconds a pixel of the source images for each, and the
// share of the crop spent outside the library's load and save.
//
//   celbind-crop-stages [ROUNDS] < list.txt

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "common/process_memory.h"
#include "image/crop_bounds.h"
#include "image/pcx_check.h"
#include "image/pcx_image.h"
#include "reencode/auto_crop.h"
#include "testing/library_plain_crop.h"
#include "testing/pcx_codec.h"

namespace {

using Clock = std::chrono::steady_clock;

enum Stage { kCheck, kLoad, kBounds, kSave, kCrop, kFloor, kStageCount };
const char* const kStageNames[kStageCount] = {"check", "load", "bounds", "save", "crop", "floor"};

struct Totals {
  double ns[kStageCount] = {};
};

double since(Clock::time_point start) {
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "celbind-crop-stages: %s\n", message.c_str());
  std::exit(2);
}

// One round over every file; the stages of one file run one after another
// so each sees the file as the crop does, warm in the cache.
Totals runRound(const std::vector<std::vector<uint8_t>>& files) {
  Totals totals;
  std::ostringstream discarded;
  celbind::Console console{discarded, 2};
  std::vector<uint8_t> encoded;
  for (const std::vector<uint8_t>& file : files) {
    Clock::time_point start = Clock::now();
    celbind::PcxLayout layout;
    if (celbind::checkPcx(file.data(), file.size(), layout) != celbind::PcxFault::kNone ||
        !layout.isEightBit()) {
      fail("every file must be a sound 8-bit PCX file");
    }
    totals.ns[kCheck] += since(start);

    start = Clock::now();
    celbind::DecodedImage image;
    if (!celbind::decodePcxImage(file.data(), file.size(), layout, image)) fail("cannot load");
    totals.ns[kLoad] += since(start);

    start = Clock::now();
    celbind::CropRect rect = celbind::findContentBounds(image.rows, image.width, image.height);
    totals.ns[kBounds] += since(start);

    start = Clock::now();
    const uint8_t* palette = file.data() + file.size() - celbind::kPcxPaletteBytes;
    if (celbind::encodePcxWithPalette(image, rect, palette, encoded) !=
        celbind::EncodeOutcome::kDone) {
      fail("cannot save");
    }
    totals.ns[kSave] += since(start);

    start = Clock::now();
    celbind::CropResult result;
    if (!celbind::autoCrop("s.pcx", file.data(), file.size(), false, console, result)) {
      fail("crop failed");
    }
    totals.ns[kCrop] += since(start);

    start = Clock::now();
    if (celbind::fixture::libraryPlainCrop(file.data(), file.size(),
                                           {rect.left, rect.top, rect.right, rect.bottom})
            .empty()) {
      fail("the library's plain path failed");
    }
    totals.ns[kFloor] += since(start);
    discarded.str("");
  }
  return totals;
}

}  // namespace

int main(int argc, char** argv) {
  // As celbind does, so the stages see memory as they do there.
  celbind::keepFreedMemoryForReuse();
  int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  if (rounds < 1) fail("ROUNDS must be at least 1");
  std::vector<std::vector<uint8_t>> files;
  double pixels = 0;
  std::string name;
  while (std::cin >> name) {
    files.push_back(celbind::fixture::readFile(name));
    celbind::PcxLayout layout;
    if (celbind::checkPcx(files.back().data(), files.back().size(), layout) !=
        celbind::PcxFault::kNone) {
      fail("not a sound PCX file: " + name);
    }
    pixels += double(layout.width) * layout.height;
  }
  if (files.empty()) fail("no file names on standard input");

  Totals best;
  std::fill(std::begin(best.ns), std::end(best.ns), std::numeric_limits<double>::max());
  for (int round = 0; round < rounds; ++round) {
    Totals totals = runRound(files);
    for (int s = 0; s < kStageCount; ++s) best.ns[s] = std::min(best.ns[s], totals.ns[s]);
  }

  std::printf("%zu images, %.0f pixels an image, best of %d rounds\n", files.size(),
              pixels / files.size(), rounds);
  std::printf("ns/pixel:");
  for (int s = 0; s < kStageCount; ++s) std::printf("  %s %.3f", kStageNames[s], best.ns[s] / pixels);
  std::printf("\n");
  // Outside the library: the check, the bounds scan, and the glue between
  // the stages, which is what the whole crop takes beyond the stages timed
  // one by one (nothing when the timings of the stages, each with its own
  // clock reads, add up to more).
  const double stages =
      best.ns[kCheck] + best.ns[kLoad] + best.ns[kBounds] + best.ns[kSave];
  const double outside =
      best.ns[kCheck] + best.ns[kBounds] + std::max(0.0, best.ns[kCrop] - stages);
  std::printf("outside the library's load and save: %.1f%% of the crop\n",
              100.0 * outside / best.ns[kCrop]);
  std::printf("crop / floor: %.2f\n", best.ns[kCrop] / best.ns[kFloor]);
  return 0;
}
