#ifndef CELBIND_REENCODE_PNG_SPRITE_H_
#define CELBIND_REENCODE_PNG_SPRITE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/console.h"
#include "image/png_decoder.h"
#include "palette/palette_in_force.h"
#include "reencode/auto_crop.h"

namespace celbind {

// Converts the PNG graphic file held in `file` to the 8-bit PCX the sprite
// stores: the whole image, or under `crop` its crop, encoded once either
// way. Prints "%s converted from PNG (%dx%d, %d colours)\n" at quiet level
// 0, before the crop's line. `dropPalette` applies the 768-byte rule to the
// converted data, as for autoCrop; `result.reencoded` says that the crop
// ran and its rectangle moves the axis.
// With a palette in force, the image is fitted to it before anything else:
// under `dropPalette` it is expressed in that palette (the rules of
// palette_mapping.h), so readers show it as drawn; a file whose indices are
// not its own (RGB, RGBA, grey + alpha) that keeps its palette takes that
// palette when it holds every colour used, so the frames of one character
// keep one order and -p finds the palette repeated. Either way the encoded
// palette is then the one in force.
// Raises FatalError "\nCan't convert PNG: %s (%s)\n" with the name and the
// reason when the file is refused (under `dropPalette`, a colour missing from
// the palette in force is refused too), and "\nOut of memory\n" when memory runs
// out. Returns false when the crop fails (autoCrop's failure).
bool convertPngSprite(const std::string& name, const uint8_t* file, size_t length, bool crop,
                      bool dropPalette, const PaletteInForce& inForce, Console& console,
                      CropResult& result);

// Its first step alone: decodes the file into `png`. Raises the same
// FatalError for a refused file; lets std::bad_alloc through, so the caller
// may free memory and try again.
void decodePngSprite(const std::string& name, const uint8_t* file, size_t length, IndexedPng& png);

// The same for a file already decoded (convertPng succeeded on it): from
// the fitting to the palette in force on.
bool convertDecodedPng(const std::string& name, IndexedPng& png, bool crop, bool dropPalette,
                       const PaletteInForce& inForce, Console& console, CropResult& result);

}  // namespace celbind

#endif  // CELBIND_REENCODE_PNG_SPRITE_H_
