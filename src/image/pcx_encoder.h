#ifndef CELBIND_IMAGE_PCX_ENCODER_H_
#define CELBIND_IMAGE_PCX_ENCODER_H_

#include <cstdint>
#include <vector>

namespace celbind {

// Encodes an 8-bit image (height rows of width palette indices) as an
// 8-bit PCX file into `out` (replaced): version 5, RLE runs of at most 63
// within a row, one plane of width bytes a line, then the 768-byte palette
// `palette` as the trailer. The header and data are those the image
// library's encoder writes for the same image and palette, byte for byte
// (its 16 header colours are the palette at 6 bits a channel, widened
// again), so a sprite is stored the same whichever of the two made it; this
// one works a row at a time instead of a pixel and a byte per call.
// May throw std::bad_alloc.
void encodeIndexedPcx(const uint8_t* const* rows, int32_t width, int32_t height,
                      const uint8_t* palette, std::vector<uint8_t>& out);

}  // namespace celbind

#endif  // CELBIND_IMAGE_PCX_ENCODER_H_
