#ifndef CELBIND_IMAGE_PCX_PLANES_H_
#define CELBIND_IMAGE_PCX_PLANES_H_

// The PCX kinds the image library does not decode, read into colours: 8 bits
// in 4 planes (red, green, blue, alpha), 1, 2 or 4 bits in 1 plane and 1 bit
// in 4 planes (16 colours), whose colours are the header's 16-entry palette
// (1 bit in 1 plane: black and white).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/pcx_check.h"

namespace celbind {

// Whether decodePcxPlanes reads this kind (every known kind except 8 bits
// in 1 or 3 planes).
bool isPlanarPcxKind(const PcxLayout& layout);

// Decodes a file that passed checkPcx with `layout` (a planar kind) into
// `rgba`: width * height * 4 bytes, row by row; alpha is 255 except in the
// fourth plane of 8 bits in 4 planes.
void decodePcxPlanes(const uint8_t* file, const PcxLayout& layout, std::vector<uint8_t>& rgba);

}  // namespace celbind

#endif  // CELBIND_IMAGE_PCX_PLANES_H_
