/*
 * Works out which earlier sprite's palette applies to each sprite, in one forward walk that
 * remembers the last carrier. Stored bytes are read only for sprites whose subheader and lengths
 * already qualify.
 */
#include "archive/palette_sources.h"

#include <algorithm>

#include "image/pcx_check.h"

namespace celbind {

bool storedWithoutPaletteTrailer(const ArchiveContents& archive, const SpriteEntry& sprite) {
  if (sprite.isLinked()) return false;
  uint8_t head[kPcxHeaderBytes];
  // Data shorter than a PCX header are read only as far as they go.
  const size_t length = static_cast<size_t>(std::min<int64_t>(sprite.storedLength, kPcxHeaderBytes));
  archive.readStored(sprite, 0, head, length);
  return isPcxWithoutPalette(head, length);
}

bool carriesPalette(const ArchiveContents& archive, const SpriteEntry& sprite) {
  const SpriteSubheader& sub = sprite.subheader;
  const bool declaresOwn = sprite.number == 0 || sub.samePalette == 0;
  return !sprite.isLinked() && declaresOwn && sprite.storedLength == sub.dataLength &&
         sprite.storedLength > static_cast<int64_t>(kPaletteSize) &&
         !storedWithoutPaletteTrailer(archive, sprite);
}

std::vector<int32_t> paletteSources(const ArchiveContents& archive) {
  std::vector<int32_t> sources;
  int32_t lastCarrier = -1;
  SpriteWalk walk(archive);
  SpriteEntry sprite;
  while (walk.next(sprite)) {
    // Updating before the push makes a carrier its own source.
    if (carriesPalette(archive, sprite)) lastCarrier = sprite.number;
    sources.push_back(lastCarrier);
  }
  return sources;
}

}  // namespace celbind
