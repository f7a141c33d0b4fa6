#include "reencode/auto_crop.h"

#include <algorithm>
#include <new>

#include "common/format.h"
#include "image/crop_bounds.h"
#include "image/pcx_check.h"
#include "image/pcx_image.h"

namespace celbind {
namespace {

constexpr int32_t kCroppableDepth = 8;

// The 768-byte rule on a length: a sprite that uses the previous sprite's
// palette leaves out the last 768 bytes.
int64_t storedLengthFor(int64_t dataLength, bool dropPalette) {
  return std::max<int64_t>(dropPalette ? dataLength - int64_t{kPcxPaletteBytes} : dataLength, 0);
}

bool reportUnloadable(const std::string& name, Console& console) {
  console.always(format("Can't load file: %s\n", name.c_str()));
  return false;
}

bool reportOutOfMemory(Console& console) {
  console.always("Out of memory\n");
  return false;
}

// An image the crop cannot handle is stored exactly as its file, whole:
// the 768-byte rule is not applied, since a file of any kind but 8-bit has
// no palette at its end.
bool storeWhole(const std::string& name, const uint8_t* file, size_t fileLength,
                Console& console, CropResult& result) {
  console.always(format("Can't crop non 8-bit image: %s\n", name.c_str()));
  try {
    result.data.assign(file, file + fileLength);
  } catch (const std::bad_alloc&) {
    return reportOutOfMemory(console);
  }
  result.dataLength = static_cast<int64_t>(fileLength);
  result.storedLength = result.dataLength;
  return true;
}

void reportCrop(const std::string& name, const DecodedImage& image, const CropRect& rect,
                Console& console) {
  console.prompt(format("%s (%ix%i) cropped %i,%i -> %i,%i\n", name.c_str(), image.width,
                        image.height, rect.left, rect.top, rect.right, rect.bottom));
}

bool encodeCrop(const DecodedImage& image, const CropRect& rect, const uint8_t* palette,
                Console& console, std::vector<uint8_t>& encoded) {
  switch (encodePcxWithPalette(image, rect, palette, encoded)) {
    case EncodeOutcome::kFailed:
      return false;
    case EncodeOutcome::kOutOfMemory:
      return reportOutOfMemory(console);
    case EncodeOutcome::kDone:
      break;
  }
  return true;
}

}  // namespace

void applyPaletteDrop(CropResult& result, bool dropPalette) {
  if (result.reencoded) result.storedLength = storedLengthFor(result.dataLength, dropPalette);
}

bool autoCrop(const std::string& name, const uint8_t* file, size_t fileLength, bool dropPalette,
              Console& console, CropResult& result) {
  result = CropResult{};
  PcxLayout layout;
  if (checkPcx(file, fileLength, layout) != PcxFault::kNone) return reportUnloadable(name, console);
  // A sound file of any other kind than 8-bit is stored as it is; only
  // 8-bit images are decoded.
  if (!layout.isEightBit()) return storeWhole(name, file, fileLength, console, result);
  DecodedImage image;
  if (!decodePcxImage(file, fileLength, layout, image)) return reportUnloadable(name, console);
  if (image.depth != kCroppableDepth) return storeWhole(name, file, fileLength, console, result);
  return cropIndexedImage(name, image, file + fileLength - kPcxPaletteBytes, dropPalette, console,
                          result);
}

bool cropIndexedImage(const std::string& name, const DecodedImage& image, const uint8_t* palette,
                      bool dropPalette, Console& console, CropResult& result) {
  CropRect rect = findContentBounds(image.rows, image.width, image.height);
  if (rect.width() != image.width || rect.height() != image.height) {
    result.pixelsSaved = int64_t{image.width} * image.height - int64_t{rect.width()} * rect.height();
    reportCrop(name, image, rect, console);
  }
  if (!encodeCrop(image, rect, palette, console, result.data)) return false;
  result.dataLength = static_cast<int64_t>(result.data.size());
  result.reencoded = true;
  applyPaletteDrop(result, dropPalette);
  result.left = rect.left;
  result.top = rect.top;
  return true;
}

}  // namespace celbind
