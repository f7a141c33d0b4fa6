#ifndef CELBIND_TESTING_LIBRARY_PLAIN_CROP_H_
#define CELBIND_TESTING_LIBRARY_PLAIN_CROP_H_

// The crop as the image library alone makes it, for the tests and the crop
// benchmark: the whole PCX file loaded by the library (its palette, in the
// library's 6-bit form, included), the rectangle taken as a sub-bitmap and
// saved with the library's own pixel reader. It shares nothing with the
// tool's crop but the library itself, so the tool's bytes can be held to it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace celbind::fixture {

// Inclusive pixel coordinates, as the crop line prints them.
struct PlainRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The encoded crop of `file` (an 8-bit PCX file) to `rect`, which must lie
// inside the image; empty when the library cannot load or save it.
std::vector<uint8_t> libraryPlainCrop(const uint8_t* file, size_t length, const PlainRect& rect);

}  // namespace celbind::fixture

#endif  // CELBIND_TESTING_LIBRARY_PLAIN_CROP_H_
