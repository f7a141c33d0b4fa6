#ifndef CELBIND_PALETTE_PALETTE_MAPPING_H_
#define CELBIND_PALETTE_PALETTE_MAPPING_H_

// Expressing a converted image in a palette it does not own: a sprite stored
// without its own palette is drawn by every reader with the palette in force,
// so its indices must be that palette's for its colours to show as drawn.
// Index 0 is transparent in both palettes and maps to itself; its colour is
// never shown.

#include <array>
#include <cstdint>
#include <string>

#include "image/pcx_image.h"

namespace celbind {

using UsedIndices = std::array<bool, 256>;

// Where each index of an image's own palette goes in the target palette.
struct IndexMapping {
  std::array<uint8_t, 256> to{};
  // Every used index found a place; otherwise `to` is 0 for those that
  // did not.
  bool complete = true;
  bool identity = true;
};

// The rules, for the indices `used` of an image whose colours are `own`
// (768 bytes), into `target` (768 bytes):
// 1. with `ownOrder` (the indices are the file's own, as an indexed PNG's),
//    when every used index from 1 up has the same colour in target as in
//    own, every index stays where it is (colours repeated at several
//    indices, which palette swaps rely on, stay apart);
// 2. otherwise index 0 stays 0 and every other used index goes to the
//    lowest index from 1 up whose target colour is exactly its colour;
// 3. a colour found nowhere but at index 0 of target is not found.
IndexMapping mapIndices(const UsedIndices& used, const uint8_t* own, const uint8_t* target,
                        bool ownOrder);

// The indices an image of 8 bits uses.
UsedIndices usedIndices(const DecodedImage& image);

// The first pixel, in row order, whose colour the target palette lacks.
struct MissingColour {
  int32_t x = 0;
  int32_t y = 0;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};

// Rewrites `image` (indices into `own`) into `target` by the rules above.
// False when a used colour has no index there: `missing` then names its
// first pixel and the image is left as it was.
bool expressInPalette(DecodedImage& image, const uint8_t* own, const uint8_t* target,
                      bool ownOrder, MissingColour& missing);

// "colour #RRGGBB at X,Y is not in the palette in use"
std::string describeMissingColour(const MissingColour& missing);

}  // namespace celbind

#endif  // CELBIND_PALETTE_PALETTE_MAPPING_H_
