#ifndef CELBIND_ARCHIVE_RESTORED_SPRITE_H_
#define CELBIND_ARCHIVE_RESTORED_SPRITE_H_

// A stored sprite's graphic file as it was before the archive left its
// palette out.

#include <cstdint>
#include <functional>
#include <vector>

#include "archive/archive_reader.h"

namespace celbind {

// A sprite's graphic file as it was before the archive left its palette
// out: the stored bytes followed by the palette that applies to it, that of
// `carrier` (the most recent earlier sprite that carries one, see
// paletteSources), cut to dataLength. Stored bytes that kept their palette
// come back unchanged. `paletteMissing` is set when there is no carrier, and
// zero bytes stand in for its palette.
std::vector<uint8_t> restoreGraphicFile(const ArchiveContents& archive, const SpriteEntry& sprite,
                                        const SpriteEntry* carrier, bool* paletteMissing);

// What restoreGraphicFile puts after the stored bytes: nothing for a sprite
// that kept its palette.
std::vector<uint8_t> restoredTail(const ArchiveContents& archive, const SpriteEntry& sprite,
                                  const SpriteEntry* carrier);

// Calls `use` for every sprite stored with data, in chain order, with the
// sprite whose palette restoreGraphicFile gives it (null when there is
// none). Stops when `use` returns false, and returns false then.
bool forEachStoredSprite(const ArchiveContents& archive,
                         const std::function<bool(const SpriteEntry& sprite, const SpriteEntry* carrier)>& use);

}  // namespace celbind

#endif  // CELBIND_ARCHIVE_RESTORED_SPRITE_H_
