#ifndef CELBIND_REENCODE_AUTO_CROP_H_
#define CELBIND_REENCODE_AUTO_CROP_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/console.h"

namespace celbind {

// What auto-crop hands back to the sprite loop for one graphic file.
struct CropResult {
  // The full graphic data to store from (the re-encoded crop, or the whole
  // file when the image is not 8-bit); the sprite stores its first
  // storedLength bytes.
  std::vector<uint8_t> data;
  int64_t dataLength = 0;    // full length of data
  int64_t storedLength = 0;  // after the 768-byte rule, never negative
  bool reencoded = false;    // false: not 8-bit, stored whole, nothing moves
  int32_t left = 0;          // crop rectangle's left edge
  int32_t top = 0;           // crop rectangle's top edge
  int64_t pixelsSaved = 0;   // w*h - wc*hc, 0 when the rectangle is the image
};

// Crops the 8-bit PCX image held in `file` (the whole graphic file, already
// read) to its non-zero pixels and re-encodes it. A sound PCX file of
// another kind (see PcxLayout::isKnownKind) is handed back whole. `dropPalette` says whether
// the 768-byte rule leaves the last 768 bytes out (samePalette 1 on a sprite
// after the first); it applies to the re-encoded data only.
// Prints its own lines through `console`. Returns false on failure; the
// caller then prints "Read and crop error\n\n" and ends the run.
bool autoCrop(const std::string& name, const uint8_t* file, size_t fileLength,
              bool dropPalette, Console& console, CropResult& result);

// The 768-byte rule on a re-encoded result: its stored length with the
// palette left out or kept. A result stored whole keeps its length.
void applyPaletteDrop(CropResult& result, bool dropPalette);

struct DecodedImage;

// The crop of an 8-bit image already decoded, from the bounds scan on: the
// stored file's palette trailer is `palette` (768 bytes) exactly. Prints
// the crop line; the result and failure are as for autoCrop.
bool cropIndexedImage(const std::string& name, const DecodedImage& image, const uint8_t* palette,
                      bool dropPalette, Console& console, CropResult& result);

}  // namespace celbind

#endif  // CELBIND_REENCODE_AUTO_CROP_H_
