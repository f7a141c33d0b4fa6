#include "reencode/png_sprite.h"

#include <algorithm>
#include <new>

#include "common/fatal_error.h"
#include "common/format.h"
#include "image/crop_bounds.h"
#include "image/pcx_encoder.h"
#include "image/pcx_image.h"
#include "image/png_decoder.h"

namespace celbind {
namespace {

[[noreturn]] void outOfMemory() { throw FatalError("\nOut of memory\n"); }

void encodeWhole(const IndexedPng& png, bool dropPalette, CropResult& result) {
  try {
    encodeIndexedPcx(png.image.rows, png.image.width, png.image.height, png.palette.data(),
                     result.data);
  } catch (const std::bad_alloc&) {
    outOfMemory();
  }
  result.dataLength = static_cast<int64_t>(result.data.size());
  result.storedLength =
      dropPalette ? std::max<int64_t>(result.dataLength - int64_t{kPcxPaletteBytes}, 0)
                  : result.dataLength;
}

}  // namespace

bool convertPngSprite(const std::string& name, const uint8_t* file, size_t length, bool crop,
                      bool dropPalette, Console& console, CropResult& result) {
  result = CropResult{};
  IndexedPng png;
  std::string refusal;
  try {
    refusal = convertPng(file, length, png);
  } catch (const std::bad_alloc&) {
    outOfMemory();
  }
  if (!refusal.empty()) {
    throw FatalError(format("\nCan't convert PNG: %s (%s)\n", name.c_str(), refusal.c_str()));
  }
  console.prompt(format("%s converted from PNG (%dx%d, %d colours)\n", name.c_str(),
                        png.image.width, png.image.height, png.colours));
  if (crop) return cropIndexedImage(name, png.image, png.palette.data(), dropPalette, console, result);
  encodeWhole(png, dropPalette, result);
  return true;
}

}  // namespace celbind
