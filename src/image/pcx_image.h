#ifndef CELBIND_IMAGE_PCX_IMAGE_H_
#define CELBIND_IMAGE_PCX_IMAGE_H_

// PCX decoding and encoding through the image library, entirely in memory:
// no graphic file is opened by name and no scratch file is written.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "image/crop_bounds.h"
#include "image/pcx_check.h"

namespace celbind {

// The library's bitmap together with the palette it was decoded with.
struct LibraryImage;
struct LibraryImageRelease {
  void operator()(LibraryImage* image) const;
};

struct DecodedImage {
  std::unique_ptr<LibraryImage, LibraryImageRelease> library;
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;                     // colour depth the library reports
  const uint8_t* const* rows = nullptr;  // pixel rows, meaningful for depth 8
};

// Decodes a PCX file held in memory, with colour conversion off so an
// 8-bit file stays 8-bit. The file must have passed checkPcx, which gave
// `layout`: the decoder trusts its header. An 8-bit image gets the file's
// last 768 bytes as its palette, in the library's 6-bit form. Returns false
// when the library yields no image.
bool decodePcxImage(const uint8_t* file, size_t length, const PcxLayout& layout,
                    DecodedImage& image);

// Row `y` of a decoded image deeper than 8 bits, as width r, g, b byte
// triples in `rgb`.
void copyRgbRow(const DecodedImage& image, int32_t y, uint8_t* rgb);

// Makes an 8-bit image of width x height (each 1 .. kMaxPcxSide) for the
// caller to fill through imageRow and give its palette with setImagePalette.
// False when the library cannot make it.
bool createIndexedImage(int32_t width, int32_t height, DecodedImage& image);

// Row y of an 8-bit image made by createIndexedImage, width bytes to write.
uint8_t* imageRow(DecodedImage& image, int32_t y);

// Gives an image made by createIndexedImage its palette (768 bytes), in the
// library's 6-bit form, as decodePcxImage gives a file's: the encoder writes
// the first 16 colours of that form into the PCX header, so an image
// encoded from either source has the same bytes.
void setImagePalette(DecodedImage& image, const uint8_t* palette);

enum class EncodeOutcome {
  kDone,
  kFailed,       // the library could not make or encode the region
  kOutOfMemory,  // no room for the encoded file
};

// Encodes the region `rect` (inside the image) of a decoded 8-bit image as a
// PCX file with the palette it was decoded with, into `out` (replaced).
EncodeOutcome encodePcxRegion(const DecodedImage& image, const CropRect& rect,
                              std::vector<uint8_t>& out);

// As encodePcxRegion, then the file's palette trailer becomes `palette`
// (768 bytes) exactly. The library keeps palettes at 6 bits a channel, so
// the palette its encoder writes is not the one the image came with; putting
// the exact bytes back keeps the sprite's colours, and palettes compare as
// they really are.
EncodeOutcome encodePcxWithPalette(const DecodedImage& image, const CropRect& rect,
                                   const uint8_t* palette, std::vector<uint8_t>& out);

}  // namespace celbind

#endif  // CELBIND_IMAGE_PCX_IMAGE_H_
