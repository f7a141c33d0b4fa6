/*
 * Decides how much of a sprite is stored and whether its last 768 bytes, the palette, are among
 * it. applyPaletteRule makes the first decision from samePalette and the sprite's number;
 * checkPalette takes a storedLength and ownPalette of that kind and may cut 768 bytes more when
 * the trailer equals the palette kept in `last`. That state passes from sprite to sprite, so
 * checkPalette must be called in the order of storing.
 */
#include "palette/palette.h"

#include <algorithm>
#include <cstring>

#include "image/pcx_check.h"

namespace celbind {

uint8_t defaultSamePalette(PaletteType paletteType, int64_t imageCount) {
  return paletteType == PaletteType::Shared && imageCount > 0 ? 1 : 0;
}

namespace {

bool paletteLeftOut(uint8_t samePalette, int64_t imageCount) {
  return samePalette == 1 && imageCount > 0;
}

}  // namespace

StoredLength applyPaletteRule(int64_t fullLength, uint8_t samePalette, int64_t imageCount,
                              bool hasPalette) {
  StoredLength result;
  result.dataLength = fullLength;
  if (!hasPalette) {
    result.storedLength = std::max<int64_t>(fullLength, 0);
    result.ownPalette = !paletteLeftOut(samePalette, imageCount);
  } else if (paletteLeftOut(samePalette, imageCount)) {
    // 1000 bytes become 232, and 500 become 0, not -268.
    result.storedLength = std::max<int64_t>(fullLength - kPaletteSize, 0);
    result.ownPalette = false;
  } else {
    result.storedLength = std::max<int64_t>(fullLength, 0);
    result.ownPalette = true;
  }
  return result;
}

PaletteCheck checkPalette(LastPalette& last, const uint8_t* trailer, int64_t& storedLength,
                          bool& ownPalette, uint8_t& samePalette, bool dedupPalettes,
                          int64_t imageCount, bool hasPalette) {
  PaletteCheck check;
  // A sprite already cut by the rule stops here, so it cannot lose 768 bytes twice, and `last`
  // stays as it was.
  if (!ownPalette) return check;
  if (storedLength <= kPaletteSize) {
    check.counted = true;
    return check;
  }
  if (!hasPalette || trailer == nullptr) {
    // Without a palette its last 768 bytes are image data: a later sprite
    // compared with them would be told to use a palette that is nowhere in
    // the archive. Data not held leave nothing to compare with.
    last.stored = false;
    check.counted = true;
    return check;
  }
  if (dedupPalettes && imageCount > 0 && last.stored &&
      std::memcmp(trailer, last.bytes.data(), kPaletteSize) == 0) {
    storedLength -= kPaletteSize;
    samePalette = 1;
    ownPalette = false;
    check.eliminated = true;
  }
  // After a match this copies equal bytes; otherwise the new palette becomes the one the next
  // sprite is compared with.
  std::memcpy(last.bytes.data(), trailer, kPaletteSize);
  last.stored = true;
  check.counted = ownPalette;
  return check;
}

bool dataHavePalette(const uint8_t* data, size_t length) {
  return !isPcxWithoutPalette(data, length);
}

}  // namespace celbind
