#ifndef CELBIND_REENCODE_PNG_SPRITE_H_
#define CELBIND_REENCODE_PNG_SPRITE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/console.h"
#include "reencode/auto_crop.h"

namespace celbind {

// Converts the PNG graphic file held in `file` to the 8-bit PCX the sprite
// stores: the whole image, or under `crop` its crop, encoded once either
// way. Prints "%s converted from PNG (%dx%d, %d colours)\n" at quiet level
// 0, before the crop's line. `dropPalette` applies the 768-byte rule to the
// converted data, as for autoCrop; `result.reencoded` says that the crop
// ran and its rectangle moves the axis.
// Raises FatalError "\nCan't convert PNG: %s (%s)\n" with the name and the
// reason when the file is refused, and "\nOut of memory\n" when memory runs
// out. Returns false when the crop fails (autoCrop's failure).
bool convertPngSprite(const std::string& name, const uint8_t* file, size_t length, bool crop,
                      bool dropPalette, Console& console, CropResult& result);

}  // namespace celbind

#endif  // CELBIND_REENCODE_PNG_SPRITE_H_
