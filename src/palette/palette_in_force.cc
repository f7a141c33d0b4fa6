/*
 * Requires all three conditions at once; exactly 768 stored bytes fail.
 */
#include "palette/palette_in_force.h"

namespace celbind {

bool carriesOwnPalette(bool ownPalette, int64_t storedLength, bool hasPalette) {
  return ownPalette && hasPalette && storedLength > kPaletteSize;
}

}  // namespace celbind
