#include "image/crop_bounds.h"

#include <algorithm>
#include <cstring>

namespace celbind {
namespace {

constexpr int32_t kNotFound = -1;
constexpr int32_t kWordBytes = 8;

// Sprite borders are mostly long stretches of zero; testing eight pixels at a
// time keeps the scan of those stretches cheap.
bool wordIsZero(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word == 0;
}

// Column of the first non-zero pixel in row[begin, end), or kNotFound.
int32_t firstNonZero(const uint8_t* row, int32_t begin, int32_t end) {
  int32_t x = begin;
  while (end - x >= kWordBytes && wordIsZero(row + x)) x += kWordBytes;
  for (; x < end; ++x) {
    if (row[x] != 0) return x;
  }
  return kNotFound;
}

// Column of the last non-zero pixel in row[begin, end), or kNotFound.
int32_t lastNonZero(const uint8_t* row, int32_t begin, int32_t end) {
  int32_t x = end;
  while (x - begin >= kWordBytes && wordIsZero(row + x - kWordBytes)) x -= kWordBytes;
  for (; x > begin; --x) {
    if (row[x - 1] != 0) return x - 1;
  }
  return kNotFound;
}

}  // namespace

CropRect findContentBounds(const uint8_t* const* rows, int32_t width, int32_t height) {
  int32_t left = width, right = kNotFound, top = kNotFound, bottom = kNotFound;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = rows[y];
    int32_t first = firstNonZero(row, 0, width);
    if (first == kNotFound) continue;
    if (top == kNotFound) top = y;
    bottom = y;
    left = std::min(left, first);
    // Only pixels right of this row's first one and of the right edge found
    // so far can move the right edge; the two scans never meet.
    int32_t last = lastNonZero(row, std::max(first, right) + 1, width);
    right = std::max({right, first, last});
  }
  if (top == kNotFound) return CropRect{width - 1, height - 1, width - 1, height - 1};
  return CropRect{left, top, right, bottom};
}

}  // namespace celbind
