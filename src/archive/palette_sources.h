#ifndef CELBIND_PALETTE_PALETTE_SOURCES_H_
#define CELBIND_PALETTE_PALETTE_SOURCES_H_

// Which stored palette applies to each sprite of an archive: the one the
// writer compared with and left out, so extract and verify agree with it.

#include <cstdint>
#include <vector>

#include "archive/archive_reader.h"

namespace celbind {

// Whether a sprite's stored bytes begin with a PCX header of a kind without
// a palette trailer (anything but 8-bit). Such data are always stored whole
// and their last 768 bytes are image data, never a palette.
bool storedWithoutPaletteTrailer(const ArchiveContents& archive, const SpriteEntry& sprite);

// Whether a sprite leaves its own palette behind for the ones after it. The
// writer keeps the palette of sprites with data stored whole, longer than
// 768 bytes, that did not declare the previous palette (sprite 0 always
// keeps its own), unless their data have no palette at all.
bool carriesPalette(const ArchiveContents& archive, const SpriteEntry& sprite);

// For every sprite, the number of the sprite whose palette applies to it:
// its own number when it stored its palette, otherwise that of the most
// recent earlier sprite that stored its own, or -1 when there is none.
std::vector<int32_t> paletteSources(const ArchiveContents& archive);

}  // namespace celbind

#endif  // CELBIND_PALETTE_PALETTE_SOURCES_H_
