#include "example_palette.h"

#include <cstddef>

namespace celbind::example {

std::array<uint8_t, 768> examplePalette() {
  static constexpr uint8_t kColours[kExampleColours][3] = {
      {0, 0, 0},        // clear
      {34, 28, 46},     // outline
      {245, 196, 160},  // skin
      {212, 146, 118},  // skin, shade
      {96, 52, 34},     // hair
      {150, 88, 48},    // hair, light
      {250, 250, 245},  // eye white
      {214, 56, 52},    // scarf
      {150, 34, 44},    // scarf, shade
      {36, 84, 150},    // tunic, shade
      {56, 124, 206},   // tunic
      {118, 176, 236},  // tunic, light
      {238, 192, 72},   // belt
      {84, 76, 104},    // trousers
      {58, 52, 74},     // trousers, shade
      {128, 82, 46},    // boot
      {88, 54, 32},     // boot, shade
      {255, 255, 230},  // flash, white
      {255, 226, 96},   // flash, yellow
      {250, 150, 40},   // flash, orange
      {220, 64, 30},    // flash, red
  };
  std::array<uint8_t, 768> palette{};
  for (int i = 0; i < kExampleColours; ++i) {
    for (int channel = 0; channel < 3; ++channel) palette[static_cast<size_t>(i * 3 + channel)] = kColours[i][channel];
  }
  return palette;
}

}  // namespace celbind::example
