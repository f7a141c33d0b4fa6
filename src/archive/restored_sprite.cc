/*
 * Follows the archive's sprite walk, remembering the latest sprite that carries a palette, and
 * rebuilds a graphic file from its stored bytes plus a tail read from the end of that carrier. The
 * carrier that forEachStoredSprite hands to `use` is the one restoreGraphicFile and restoredTail
 * expect.
 */
#include "archive/restored_sprite.h"

#include <algorithm>

#include "archive/archive_records.h"
#include "archive/palette_sources.h"

namespace celbind {

namespace {

std::vector<uint8_t> paletteOf(const ArchiveContents& archive, const SpriteEntry* carrier) {
  std::vector<uint8_t> palette(kPaletteSize, 0);
  if (carrier != nullptr) {
    archive.readStored(*carrier, carrier->storedLength - kPaletteSize, palette.data(), palette.size());
  }
  return palette;
}

}  // namespace

bool forEachStoredSprite(const ArchiveContents& archive,
                         const std::function<bool(const SpriteEntry&, const SpriteEntry*)>& use) {
  // `use` gets a pointer to this local, which the next carrier overwrites and which is gone on
  // return, so a callback must copy what it wants to keep.
  SpriteEntry carrier;
  bool carrierSeen = false;
  SpriteWalk walk(archive);
  SpriteEntry sprite;
  while (walk.next(sprite)) {
    // Runs before `use`, so a sprite with a palette of its own is handed itself as carrier.
    if (carriesPalette(archive, sprite)) {
      carrier = sprite;
      carrierSeen = true;
    }
    if (!sprite.isLinked() && !use(sprite, carrierSeen ? &carrier : nullptr)) return false;
  }
  return true;
}

std::vector<uint8_t> restoredTail(const ArchiveContents& archive, const SpriteEntry& sprite,
                                  const SpriteEntry* carrier) {
  if (!sprite.lacksPalette()) return {};
  std::vector<uint8_t> tail = paletteOf(archive, carrier);
  // With dataLength 1000 and storedLength 900 the tail becomes 100 bytes; a tail longer than the
  // palette is filled up with zeros.
  tail.resize(static_cast<size_t>(std::max<int64_t>(sprite.subheader.dataLength, 0) - sprite.storedLength));
  return tail;
}

std::vector<uint8_t> restoreGraphicFile(const ArchiveContents& archive, const SpriteEntry& sprite,
                                        const SpriteEntry* carrier, bool* paletteMissing) {
  std::vector<uint8_t> file = archive.storedBytes(sprite);
  *paletteMissing = sprite.lacksPalette() && carrier == nullptr;
  const std::vector<uint8_t> tail = restoredTail(archive, sprite, carrier);
  file.insert(file.end(), tail.begin(), tail.end());
  return file;
}

}  // namespace celbind
