#ifndef CELBIND_ARCHIVE_REPEATED_NUMBERS_H_
#define CELBIND_ARCHIVE_REPEATED_NUMBERS_H_

#include <cstdint>
#include <unordered_map>

#include "archive/archive_reader.h"

namespace celbind {

// Finds sprites that a game cannot tell apart: a game looks a sprite up by
// its group and image number, so a later sprite with the numbers of an
// earlier one is never reached. Told every sprite of a walk in order.
class RepeatedNumbers {
 public:
  // The first earlier sprite with the same group and image as `sprite`, or
  // -1 when it is the first with them.
  int32_t firstWithSameNumbers(const SpriteEntry& sprite);

 private:
  std::unordered_map<uint32_t, int32_t> firstOf_;  // group and image, 16 bits each
};

}  // namespace celbind

#endif  // CELBIND_ARCHIVE_REPEATED_NUMBERS_H_
