#ifndef CELBIND_TOOLS_EXAMPLE_EXAMPLE_PALETTE_H_
#define CELBIND_TOOLS_EXAMPLE_EXAMPLE_PALETTE_H_

// The one palette every sprite of the example is drawn in: index 0 is the
// transparent colour, then the character's colours and the spark's; the
// rest of the 256 entries stay black.

#include <array>
#include <cstdint>

namespace celbind::example {

namespace colour {
inline constexpr uint8_t kClear = 0;
inline constexpr uint8_t kOutline = 1;
inline constexpr uint8_t kSkin = 2;
inline constexpr uint8_t kSkinShade = 3;
inline constexpr uint8_t kHair = 4;
inline constexpr uint8_t kHairLight = 5;
inline constexpr uint8_t kEyeWhite = 6;
inline constexpr uint8_t kScarf = 7;
inline constexpr uint8_t kScarfShade = 8;
inline constexpr uint8_t kTunicShade = 9;
inline constexpr uint8_t kTunic = 10;
inline constexpr uint8_t kTunicLight = 11;
inline constexpr uint8_t kBelt = 12;
inline constexpr uint8_t kTrousers = 13;
inline constexpr uint8_t kTrousersShade = 14;
inline constexpr uint8_t kBoot = 15;
inline constexpr uint8_t kBootShade = 16;
inline constexpr uint8_t kFlashWhite = 17;
inline constexpr uint8_t kFlashYellow = 18;
inline constexpr uint8_t kFlashOrange = 19;
inline constexpr uint8_t kFlashRed = 20;
}  // namespace colour

// Entries in use: 0 up to this, less one.
inline constexpr int kExampleColours = 21;

// 256 entries of R, G, B.
std::array<uint8_t, 768> examplePalette();

}  // namespace celbind::example

#endif  // CELBIND_TOOLS_EXAMPLE_EXAMPLE_PALETTE_H_
