/*
 * Turns a PNG held in memory into the 8-bit PCX data of a sprite: decode to indices and a palette,
 * fit both to the palette in force, then crop or encode whole. Converting in one call and
 * converting a file decoded earlier meet in convertDecodedPng, so both get the same fitting,
 * message and encoding. A refused file leaves as FatalError, not as a false return.
 */
#include "reencode/png_sprite.h"

#include <algorithm>
#include <new>

#include "common/fatal_error.h"
#include "common/format.h"
#include "image/crop_bounds.h"
#include "image/pcx_encoder.h"
#include "image/pcx_image.h"
#include "image/png_decoder.h"
#include "palette/palette_mapping.h"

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
  // Only the length leaves the palette out; data keeps it. With 5000 bytes encoded, 4232 are
  // stored.
  result.storedLength =
      dropPalette ? std::max<int64_t>(result.dataLength - int64_t{kPcxPaletteBytes}, 0)
                  : result.dataLength;
}

[[noreturn]] void refuse(const std::string& name, const std::string& reason) {
  throw FatalError(format("\nCan't convert PNG: %s (%s)\n", name.c_str(), reason.c_str()));
}

int32_t countColours(const DecodedImage& image) {
  const UsedIndices used = usedIndices(image);
  return static_cast<int32_t>(std::count(used.begin(), used.end(), true));
}

// Fits the converted image to the palette in force, when it must or may
// (see convertPngSprite).
void fitToPaletteInForce(const std::string& name, IndexedPng& png, bool dropPalette,
                         const PaletteInForce& inForce) {
  if (!inForce.known || (!dropPalette && png.ownOrder)) return;
  MissingColour missing;
  const bool ownOrder = dropPalette && png.ownOrder;
  if (!expressInPalette(png.image, png.palette.data(), inForce.bytes.data(), ownOrder, missing)) {
    // Without its own palette the sprite cannot show a missing colour, so the file is refused. One
    // that keeps its palette goes on with png as it stands, which relies on a failed
    // expressInPalette leaving the image unchanged.
    if (dropPalette) refuse(name, describeMissingColour(missing));
    return;
  }
  std::copy(inForce.bytes.begin(), inForce.bytes.end(), png.palette.begin());
  setImagePalette(png.image, png.palette.data());
  // Counted again because the indices may have changed, and the conversion message prints this
  // number.
  png.colours = countColours(png.image);
}

}  // namespace

bool convertPngSprite(const std::string& name, const uint8_t* file, size_t length, bool crop,
                      bool dropPalette, const PaletteInForce& inForce, Console& console,
                      CropResult& result) {
  result = CropResult{};
  IndexedPng png;
  try {
    decodePngSprite(name, file, length, png);
  } catch (const std::bad_alloc&) {
    outOfMemory();
  }
  return convertDecodedPng(name, png, crop, dropPalette, inForce, console, result);
}

void decodePngSprite(const std::string& name, const uint8_t* file, size_t length, IndexedPng& png) {
  const std::string refusal = convertPng(file, length, png);
  // An empty string from convertPng means success; any other text is the reason shown.
  if (!refusal.empty()) refuse(name, refusal);
}

bool convertDecodedPng(const std::string& name, IndexedPng& png, bool crop, bool dropPalette,
                       const PaletteInForce& inForce, Console& console, CropResult& result) {
  result = CropResult{};
  // Fitting precedes the message, so a refused file prints no conversion line.
  fitToPaletteInForce(name, png, dropPalette, inForce);
  console.prompt(format("%s converted from PNG (%dx%d, %d colours)\n", name.c_str(),
                        png.image.width, png.image.height, png.colours));
  if (crop) return cropIndexedImage(name, png.image, png.palette.data(), dropPalette, console, result);
  encodeWhole(png, dropPalette, result);
  return true;
}

}  // namespace celbind
