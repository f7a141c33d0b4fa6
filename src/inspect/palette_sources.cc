/*
 * Finds, for each sprite of a loaded archive, the latest sprite up to it that carries a palette of
 * its own.
 */
#include "inspect/palette_sources.h"

#include <algorithm>

#include "image/pcx_check.h"

namespace celbind {

bool storedWithoutPaletteTrailer(const ArchiveContents& archive, const SpriteEntry& sprite) {
  if (sprite.isLinked()) return false;
  // Looks at no more than a header's length, and at less when the stored data are shorter.
  const size_t head = static_cast<size_t>(std::min<int64_t>(sprite.storedLength, kPcxHeaderBytes));
  return isPcxWithoutPalette(archive.dataOf(sprite), head);
}

bool carriesPalette(const ArchiveContents& archive, const SpriteEntry& sprite) {
  const SpriteSubheader& sub = sprite.subheader;
  // Sprite 0 has no predecessor, so its flag is ignored.
  const bool declaresOwn = sprite.number == 0 || sub.samePalette == 0;
  return !sprite.isLinked() && declaresOwn && sprite.storedLength == sub.dataLength &&
         sprite.storedLength > static_cast<int64_t>(kPaletteSize) &&
         !storedWithoutPaletteTrailer(archive, sprite);
}

// If only sprite 1 of three carries a palette, the result is -1, 1, 1. A linked sprite gets the
// carrier before it in the chain, not its target's.
std::vector<int32_t> paletteSources(const ArchiveContents& archive) {
  std::vector<int32_t> sources;
  sources.reserve(archive.sprites.size());
  int32_t lastCarrier = -1;
  for (const SpriteEntry& sprite : archive.sprites) {
    if (carriesPalette(archive, sprite)) lastCarrier = sprite.number;
    sources.push_back(lastCarrier);
  }
  return sources;
}

}  // namespace celbind
