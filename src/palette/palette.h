#ifndef CELBIND_PALETTE_PALETTE_H_
#define CELBIND_PALETTE_PALETTE_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "archive/archive_records.h"

namespace celbind {

// The palette stored last in the archive, for -p. Nothing is compared
// before a palette has been stored: a sprite must never be told to use a
// palette that is not in the archive.
struct LastPalette {
  std::array<uint8_t, kPaletteSize> bytes{};
  bool stored = false;
};

// samePalette at the start of a sprite's answer block: a shared archive
// declares every sprite after the first to use the previous palette.
uint8_t defaultSamePalette(PaletteType paletteType, int64_t imageCount);

struct StoredLength {
  int64_t dataLength = 0;    // the full length of the graphic data
  int64_t storedLength = 0;  // what is written after the subheader
  bool ownPalette = true;    // the stored data keep their last 768 bytes
};

// The 768-byte rule: a sprite after the first that uses the previous
// sprite's palette is stored without its last 768 bytes, never below 0.
// Data without a palette trailer (`hasPalette` false: a PCX file of another
// kind than 8-bit) are always stored whole; ownPalette still says whether
// the sprite declared a palette of its own.
StoredLength applyPaletteRule(int64_t fullLength, uint8_t samePalette, int64_t imageCount,
                              bool hasPalette = true);

// Whether graphic data end with a palette that may be left out: anything
// but a PCX file of another kind than 8-bit. Reads at most the first
// kPaletteKindBytes bytes.
inline constexpr size_t kPaletteKindBytes = 128;
bool dataHavePalette(const uint8_t* data, size_t length);

struct PaletteCheck {
  bool eliminated = false;  // -p found the palette equal to the last one
  bool counted = false;     // the sprite stores a palette of its own
};

// The palette check on the data to be stored (storedLength bytes), given
// by their last 768 bytes (`trailer`, read only when storedLength exceeds
// 768). May shorten storedLength by 768 and raise samePalette to 1. Data
// without a palette (`hasPalette` false) are never cut, and what they end
// with is not a palette a later sprite may be declared to share. Without
// -p the trailer need not be read (`trailer` null, the bytes go from the
// file to the archive unread): then no palette is kept, and `last` tells
// none.
PaletteCheck checkPalette(LastPalette& last, const uint8_t* trailer, int64_t& storedLength,
                          bool& ownPalette, uint8_t& samePalette, bool dedupPalettes,
                          int64_t imageCount, bool hasPalette = true);

}  // namespace celbind

#endif  // CELBIND_PALETTE_PALETTE_H_
