/*
 * Keeps the first sprite number seen for a group and image pair; emplace leaves an existing entry
 * alone, so later repeats report that first sprite.
 */
#include "archive/repeated_numbers.h"

namespace celbind {

int32_t RepeatedNumbers::firstWithSameNumbers(const SpriteEntry& sprite) {
  const uint32_t key = static_cast<uint32_t>(static_cast<uint16_t>(sprite.subheader.group)) << 16 |
                       static_cast<uint16_t>(sprite.subheader.image);
  const auto placed = firstOf_.emplace(key, sprite.number);
  return placed.second ? -1 : placed.first->second;
}

}  // namespace celbind
