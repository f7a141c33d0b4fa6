#ifndef CELBIND_IMAGE_PNG_DECODER_H_
#define CELBIND_IMAGE_PNG_DECODER_H_

// PNG reading through the PNG library, entirely in memory, and conversion to
// the 8-bit palette images the archive stores. The only file that calls the
// library's decoder.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/pcx_check.h"
#include "image/pcx_image.h"

namespace celbind {

inline constexpr size_t kPngSignatureBytes = 8;

// Whether `bytes` begin with the 8-byte PNG signature.
bool hasPngSignature(const uint8_t* bytes, size_t length);

// A PNG converted to 8-bit palette indices.
struct IndexedPng {
  DecodedImage image;                                 // the indices, one byte a pixel
  std::array<uint8_t, kPcxPaletteBytes> palette{};  // exact colours, 8 bits a channel
  int32_t colours = 0;                                // distinct indices the image uses
  // Indexed and grey: the indices keep the file's own order (its samples).
  bool ownOrder = false;
};

// The reasons a PNG is refused, in the words the run prints.
inline constexpr char kPngTooManyColours[] = "more than 255 colours";
inline constexpr char kPngPartlyTransparent[] = "partly transparent pixels";
inline constexpr char kPngSixteenBits[] = "16 bits a channel";
inline constexpr char kPngTooLarge[] = "too large";
inline constexpr char kPngDamagedPrefix[] = "damaged: ";

// Decodes the PNG file held in `file` and converts it:
// - indexed (1, 2, 4, 8 bits): the indices as they are, the PLTE entries as
//   the palette padded with zeros; an index past the PLTE entries makes the
//   file damaged. With tRNS, what it makes fully transparent is index 0 and
//   nothing else is: the lowest fully transparent index k trades places
//   with index 0 (pixels and palette entries), other fully transparent
//   indices become 0 too; with no fully transparent index, an opaque index 0
//   in use trades places with the lowest unused index (none: more than 255
//   colours). A partly transparent index in use is refused. Without tRNS
//   index 0 stays as it is (the games' transparent colour);
// - grey (1, 2, 4, 8 bits): index = sample, palette entry i = the grey of
//   sample i scaled to 8 bits, the rest zeros; a tRNS sample s other than 0
//   trades places with sample 0: s becomes index 0 and black index s;
// - RGB, RGBA, grey with alpha (8 bits): an exact palette of at most 255
//   opaque colours at indices 1 upward in order of first appearance (row by
//   row); pixels of alpha 0 (for RGB: of the tRNS colour) become index 0,
//   whose entry stays black.
// Sides are bounded by kMaxPcxSide and the area by kMaxPcxPixels, as for a
// PCX file; ancillary chunks are bounded too. A damaged file is refused
// after a bounded amount of work. Returns an empty string on success, or the
// reason for refusing: one of the words above, or kPngDamagedPrefix followed
// by the library's text for the fault. Throws std::bad_alloc when memory
// runs out.
std::string convertPng(const uint8_t* file, size_t length, IndexedPng& png);

// A PNG's pixels as the file gives them, for art brought in from
// elsewhere: every kind at 8 bits a channel (grey and low bit depths widened
// as the library does, 16 bits a channel rounded to the nearest 8-bit
// value), tRNS applied as alpha. An indexed file also keeps
// its samples, one byte a pixel, and its PLTE entries.
struct PngColours {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;       // width * height * 4 bytes, row by row
  bool indexed = false;
  std::vector<uint8_t> indices;    // indexed only: width * height samples
  std::array<uint8_t, kPcxPaletteBytes> palette{};  // indexed only: PLTE, zeros past it
  bool hasTransparencyChunk = false;                // indexed only: a tRNS chunk was present
};

// Decodes the PNG file held in `file` as PngColours, with the bounds of
// convertPng. Returns "" or the reason for refusing (kPngTooLarge or
// kPngDamagedPrefix and the library's text).
std::string decodePngColours(const uint8_t* file, size_t length, PngColours& png);

// The most memory convertPng holds at once for this file, as its header
// tells: the image in the library's format, and the indices made from it.
// 0 when the header does not read or the file is refused before decoding.
int64_t pngDecodingBytes(const uint8_t* file, size_t length);

}  // namespace celbind

#endif  // CELBIND_IMAGE_PNG_DECODER_H_
