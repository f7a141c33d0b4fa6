// Feeds arbitrary bytes to auto-crop as a graphic file and holds the result
// against the project's own PCX decoder: the crop must accept exactly the
// files that decoder reads within the crop's size limits, never crash or
// hang on the others, and store exactly the content rectangle of the source
// in the file's own colours.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "common/coding.h"
#include "reencode/auto_crop.h"
#include "image/crop_bounds.h"
#include "image/pcx_check.h"
#include "testing/pcx_codec.h"

namespace {

using celbind::CropRect;
using celbind::fixture::PcxImage;

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "crop_fuzzer: %s\n", what);
  std::abort();
}

bool withinCropLimits(int64_t width, int64_t height) {
  return width <= celbind::kMaxPcxSide && height <= celbind::kMaxPcxSide &&
         width * height <= celbind::kMaxPcxPixels;
}

// Whether the header's window is beyond the crop's size limits. Such files
// must be refused; the reference decoder, whose limits are wider, is not
// asked, since it would allocate the whole image before reading any data.
bool headerBeyondCropLimits(const uint8_t* data, size_t size) {
  if (size < celbind::kPcxHeaderBytes) return false;
  int64_t width = int64_t{celbind::decodeFixed16(data + 8)} - celbind::decodeFixed16(data + 4) + 1;
  int64_t height = int64_t{celbind::decodeFixed16(data + 10)} - celbind::decodeFixed16(data + 6) + 1;
  return width > 0 && height > 0 && !withinCropLimits(width, height);
}

uint8_t pixelAt(const PcxImage& image, int x, int y) {
  return image.pixels[static_cast<size_t>(y) * image.width + x];
}

CropRect contentOf(const PcxImage& image) {
  CropRect rect{image.width, image.height, -1, -1};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (pixelAt(image, x, y) == 0) continue;
      if (x < rect.left) rect.left = x;
      if (x > rect.right) rect.right = x;
      if (y < rect.top) rect.top = y;
      if (y > rect.bottom) rect.bottom = y;
    }
  }
  if (rect.right < 0) return CropRect{image.width - 1, image.height - 1, image.width - 1, image.height - 1};
  return rect;
}

void checkStoredCrop(const PcxImage& source, const uint8_t* file, size_t size,
                     const celbind::CropResult& result) {
  CropRect expected = contentOf(source);
  require(result.left == expected.left && result.top == expected.top, "wrong crop origin");
  PcxImage stored;
  require(celbind::fixture::decodePcx(result.data, &stored), "stored crop unreadable");
  require(stored.depth == 8 && stored.width == expected.width() &&
              stored.height == expected.height(),
          "stored crop has the wrong size");
  for (int y = 0; y < stored.height; ++y) {
    for (int x = 0; x < stored.width; ++x) {
      require(pixelAt(stored, x, y) == pixelAt(source, expected.left + x, expected.top + y),
              "stored crop has the wrong pixels");
    }
  }
  require(std::equal(stored.palette.begin(), stored.palette.end(), file + size - 768),
          "stored crop lost the file's palette");
  int64_t saved = int64_t{source.width} * source.height -
                  int64_t{expected.width()} * expected.height();
  require(result.pixelsSaved == saved, "wrong pixel saving");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool dropPalette = size % 2 == 1;
  std::ostringstream printed;
  celbind::Console console{printed, 0};
  celbind::CropResult result;
  bool cropped = celbind::autoCrop("f.pcx", data, size, dropPalette, console, result);

  PcxImage source;
  bool readable = !headerBeyondCropLimits(data, size) &&
                  celbind::fixture::decodePcx(data, size, &source);
  require(cropped == readable, cropped ? "cropped a file the reference refuses"
                                       : "refused a file the reference reads");
  if (!cropped) {
    require(printed.str() == "Can't load file: f.pcx\n", "wrong refusal line");
    return 0;
  }
  require(result.dataLength == static_cast<int64_t>(result.data.size()), "wrong data length");
  if (source.depth != 8) {
    require(!result.reencoded && result.storedLength == static_cast<int64_t>(size) &&
                std::equal(result.data.begin(), result.data.end(), data),
            "file of another kind than 8-bit not stored whole");
    return 0;
  }
  require(result.reencoded, "8-bit file not re-encoded");
  int64_t expectedStored = dropPalette ? std::max<int64_t>(result.dataLength - 768, 0)
                                       : result.dataLength;
  require(result.storedLength == expectedStored, "wrong stored length");
  checkStoredCrop(source, data, size, result);
  return 0;
}
