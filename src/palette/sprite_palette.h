#ifndef CELBIND_PALETTE_SPRITE_PALETTE_H_
#define CELBIND_PALETTE_SPRITE_PALETTE_H_

// The 256 colours a sprite of an archive is shown in, as every reader
// applies them: its own palette, or for a sprite stored without one that of
// the most recent earlier sprite that stored its own; a linked sprite shows
// its target's.

#include <cstdint>
#include <string>

#include "archive/archive_reader.h"
#include "palette/palette_file.h"

namespace celbind {

struct SpritePalette {
  PaletteColours colours{};
  int32_t storedWith = -1;  // the sprite whose stored data hold these colours
};

// False, with `problem` saying why in a few words ("sprite 4 is not an
// 8-bit image: it has no palette"), when sprite `number` has no such
// palette: no such sprite, a link to no earlier sprite with data, data cut
// short or damaged, not an 8-bit image, or no earlier sprite that stored a
// palette.
bool spritePalette(const ArchiveContents& archive, int64_t number, SpritePalette& palette, std::string& problem);

}  // namespace celbind

#endif  // CELBIND_PALETTE_SPRITE_PALETTE_H_
