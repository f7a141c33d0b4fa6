#ifndef CELBIND_PALETTE_PALETTE_IN_FORCE_H_
#define CELBIND_PALETTE_PALETTE_IN_FORCE_H_

#include <array>
#include <cstdint>

#include "archive/archive_records.h"

namespace celbind {

// The palette readers will apply to the next sprite stored without its own:
// that of the most recent sprite that kept its palette. Known whether or not
// -p is on; unknown until a sprite has kept one.
struct PaletteInForce {
  std::array<uint8_t, kPaletteSize> bytes{};
  bool known = false;
};

// Whether a sprite just stored leaves its palette in force for the sprites
// after it, as readers decide: it kept its own palette through the palette
// rule and check, its stored data are longer than one palette, and they end
// with one (`hasPalette`: not a PCX kind without a palette trailer).
bool carriesOwnPalette(bool ownPalette, int64_t storedLength, bool hasPalette);

}  // namespace celbind

#endif  // CELBIND_PALETTE_PALETTE_IN_FORCE_H_
