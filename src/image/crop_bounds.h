#ifndef CELBIND_IMAGE_CROP_BOUNDS_H_
#define CELBIND_IMAGE_CROP_BOUNDS_H_

#include <cstdint>

namespace celbind {

// Inclusive pixel coordinates of the rectangle a crop keeps.
struct CropRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t width() const { return right - left + 1; }
  int32_t height() const { return bottom - top + 1; }
};

// The smallest rectangle holding every non-zero pixel of an 8-bit image whose
// rows are rows[0] .. rows[height-1], each `width` bytes long (width and
// height at least 1). An image with no non-zero pixel gives its bottom-right
// pixel alone, so the crop always keeps at least one pixel. Each pixel is
// read at most once.
CropRect findContentBounds(const uint8_t* const* rows, int32_t width, int32_t height);

}  // namespace celbind

#endif  // CELBIND_IMAGE_CROP_BOUNDS_H_
