#ifndef CELBIND_INSPECT_PALETTE_COMMAND_H_
#define CELBIND_INSPECT_PALETTE_COMMAND_H_

// celbind-inspect palette [--force] ARCHIVE SPRITE OUT: the palette a sprite
// is shown in, written as a palette file of the kind OUT's extension names.

#include <ostream>

#include "common/command_line.h"

namespace celbind {

inline constexpr char kPaletteUsage[] = "usage: celbind-inspect palette [--force] ARCHIVE SPRITE OUT.act|.pal|.gpl\n";

// Returns the exit status: 0 written, 2 bad usage, a sprite without such a
// palette, or a file that cannot be read or written.
int runPalette(const ParsedCommand& line, std::ostream& out, std::ostream& err);

}  // namespace celbind

#endif  // CELBIND_INSPECT_PALETTE_COMMAND_H_
