/*
 * Rewrites an image's pixels so that they show the same colours through another palette.
 * expressInPalette collects the indices in use, has mapIndices find each one's colour in the
 * target through ColourLookup, and then either reports the first pixel whose colour is absent or
 * replaces the indices. Index 0 stands apart: it is kept as it is and its colour is not compared,
 * which lets 0 also mean "not found".
 */
#include "palette/palette_mapping.h"

#include <algorithm>
#include <cstring>

#include "common/format.h"

namespace celbind {
namespace {

bool sameColour(const uint8_t* a, int indexA, const uint8_t* b, int indexB) {
  return std::memcmp(a + 3 * indexA, b + 3 * indexB, 3) == 0;
}

bool keepsOwnIndices(const UsedIndices& used, const uint8_t* own, const uint8_t* target) {
  for (int index = 1; index < 256; ++index) {
    if (used[index] && !sameColour(own, index, target, index)) return false;
  }
  return true;
}

uint32_t colourAt(const uint8_t* palette, int index) {
  const uint8_t* rgb = palette + 3 * index;
  return (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
}

// The target's colours from index 1 up, each with its lowest index, for
// lookups that stay cheap when a colour image uses 255 colours.
class ColourLookup {
 public:
  explicit ColourLookup(const uint8_t* target) {
    for (int index = 1; index < 256; ++index) {
      // The colour stands above the index, so sorting puts equal colours in index order: colour
      // 0A0B0C at index 5 gives 0A0B0C05.
      keys_[index - 1] = (colourAt(target, index) << 8) | static_cast<uint32_t>(index);
    }
    std::sort(keys_.begin(), keys_.end());
  }
  // The lowest index from 1 up holding the colour; 0 when there is none.
  uint8_t lowestIndexOf(uint32_t colour) const {
    // Index byte 0 is below every stored key of that colour, so the search lands on its lowest
    // index.
    auto found = std::lower_bound(keys_.begin(), keys_.end(), colour << 8);
    if (found == keys_.end() || (*found >> 8) != colour) return 0;
    return static_cast<uint8_t>(*found & 0xFF);
  }

 private:
  std::array<uint32_t, 255> keys_{};
};

}  // namespace

IndexMapping mapIndices(const UsedIndices& used, const uint8_t* own, const uint8_t* target,
                        bool ownOrder) {
  IndexMapping mapping;
  for (int index = 0; index < 256; ++index) mapping.to[index] = static_cast<uint8_t>(index);
  // Keeps duplicates where they are: with one colour at 3 and 9 in both palettes, 9 stays 9 here
  // but becomes 3 below.
  if (ownOrder && keepsOwnIndices(used, own, target)) return mapping;
  const ColourLookup lookup(target);
  for (int index = 1; index < 256; ++index) {
    // Unused indices keep their number and cannot make the mapping incomplete.
    if (!used[index]) continue;
    mapping.to[index] = lookup.lowestIndexOf(colourAt(own, index));
    if (mapping.to[index] == 0) mapping.complete = false;
    if (mapping.to[index] != index) mapping.identity = false;
  }
  return mapping;
}

UsedIndices usedIndices(const DecodedImage& image) {
  UsedIndices used{};
  for (int32_t y = 0; y < image.height; ++y) {
    const uint8_t* row = image.rows[y];
    for (int32_t x = 0; x < image.width; ++x) used[row[x]] = true;
  }
  return used;
}

bool expressInPalette(DecodedImage& image, const uint8_t* own, const uint8_t* target,
                      bool ownOrder, MissingColour& missing) {
  const IndexMapping mapping = mapIndices(usedIndices(image), own, target, ownOrder);
  // Runs before any pixel is changed, so a refused image is left as it was. Rows are scanned from
  // the top, each from the left.
  for (int32_t y = 0; y < image.height && !mapping.complete; ++y) {
    const uint8_t* row = image.rows[y];
    for (int32_t x = 0; x < image.width; ++x) {
      // Index 0 maps to 0 by rule, so it must not count as missing.
      if (row[x] == 0 || mapping.to[row[x]] != 0) continue;
      const uint8_t* colour = own + 3 * row[x];
      missing = MissingColour{x, y, colour[0], colour[1], colour[2]};
      return false;
    }
  }
  if (mapping.identity) return true;
  for (int32_t y = 0; y < image.height; ++y) {
    uint8_t* row = imageRow(image, y);
    for (int32_t x = 0; x < image.width; ++x) row[x] = mapping.to[row[x]];
  }
  return true;
}

std::string describeMissingColour(const MissingColour& missing) {
  return format("colour #%02X%02X%02X at %d,%d is not in the palette in use", missing.red,
                missing.green, missing.blue, missing.x, missing.y);
}

}  // namespace celbind
