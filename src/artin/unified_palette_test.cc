#include "artin/unified_palette.h"

#include <gtest/gtest.h>

#include <vector>

namespace celbind {
namespace {

// An indexed frame showing `colour` at each of `indices` (index 0 transparent).
FrameSummary indexedFrame(const std::vector<std::pair<int, uint32_t>>& shown, ColourCount& all) {
  FrameSummary frame;
  frame.indexed = true;
  frame.indexColours.fill(kUnusedIndex);
  frame.indexColours[0] = kTransparent;
  for (const auto& [index, colour] : shown) {
    frame.indexColours[static_cast<size_t>(index)] = colour;
    if (!all.add(colour)) continue;
    ++frame.newColours;
    frame.colours.push_back(colour);
    frame.firstPlaces.emplace_back(index, 0);
  }
  return frame;
}

FrameSummary colourFrame(uint32_t first, uint32_t count, ColourCount& all) {
  FrameSummary frame;
  frame.indexColours.fill(kUnusedIndex);
  for (uint32_t c = first; c < first + count; ++c) {
    frame.colours.push_back(c);
    frame.firstPlaces.emplace_back(0, 0);
    if (all.add(c)) ++frame.newColours;
  }
  return frame;
}

uint32_t entry(const PaletteChoice& choice, int index) {
  const size_t at = 3 * static_cast<size_t>(index);
  return (uint32_t{choice.palette[at]} << 16) | (uint32_t{choice.palette[at + 1]} << 8) | choice.palette[at + 2];
}

TEST(UnifiedPalette, KeptIndicesGiveWayWhenTheRestNoLongerFit) {
  // The first frame keeps index 255 for its one colour; the second brings
  // 254 other colours, which fit at 1 .. 254 only with that index free...
  ColourCount all;
  std::vector<FrameSummary> frames = {indexedFrame({{255, 0xABCDEF}}, all), colourFrame(1, 254, all)};
  PaletteChoice choice;
  EXPECT_TRUE(choosePalette(frames, all, nullptr, choice).empty());
  EXPECT_TRUE(choice.keepsIndices[0]);
  EXPECT_EQ(entry(choice, 255), 0xABCDEFu);
  // ... but with its colour at two kept indices, 255 colours need every
  // place: every frame takes the plain union.
  ColourCount more;
  frames = {indexedFrame({{200, 0xABCDEF}, {255, 0xABCDEF}}, more), colourFrame(1, 254, more)};
  EXPECT_TRUE(choosePalette(frames, more, nullptr, choice).empty());
  EXPECT_FALSE(choice.keepsIndices[0]);
  EXPECT_EQ(entry(choice, 1), 0xABCDEFu);
  EXPECT_EQ(entry(choice, 2), 1u);
  EXPECT_EQ(entry(choice, 255), 254u);
}

TEST(UnifiedPalette, LookupFindsTheLowestIndexAndNeverIndexZero) {
  PaletteBytes palette{};
  palette[3 * 7] = 0x11;   // #110000 at 7 and 9
  palette[3 * 9] = 0x11;
  const PaletteLookup lookup(palette);
  EXPECT_EQ(lookup.indexOf(0x110000), 7);
  EXPECT_EQ(lookup.indexOf(0x000000), 1);  // black fills the other entries, index 0 aside
  EXPECT_EQ(lookup.indexOf(0x123456), 0);
}

}  // namespace
}  // namespace celbind
