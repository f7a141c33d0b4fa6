#include "image/colour_quantizer.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <vector>

namespace celbind {
namespace {

// Threads of this process, where the system lists them; -1 elsewhere.
int threadsNow() {
  std::error_code error;
  const std::filesystem::directory_iterator tasks("/proc/self/task", error);
  if (error) return -1;
  return static_cast<int>(std::distance(tasks, std::filesystem::directory_iterator()));
}

// Some thousand colours, a soft ramp through them all.
std::vector<WeightedColour> ramp(size_t count) {
  std::vector<WeightedColour> colours;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t c = static_cast<uint32_t>(i * 2654435761u);
    colours.push_back({c & 0xFFFFFF, static_cast<float>(1 + i % 7)});
  }
  return colours;
}

std::vector<uint8_t> rgbaOf(const std::vector<uint32_t>& colours) {
  std::vector<uint8_t> rgba;
  for (uint32_t c : colours) rgba.insert(rgba.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255});
  return rgba;
}

// The library's sums are added up in another order on more threads, and
// then its palettes may differ from run to run: however many threads the
// process asks for, choosing and mapping start none of its own.
TEST(ColourQuantizer, TheLibraryStartsNoThreadsOfItsOwn) {
  if (threadsNow() < 0) GTEST_SKIP() << "no list of threads on this system";
  const int asked = omp_get_max_threads();
  omp_set_num_threads(4);
  const int before = threadsNow();
  ColourQuantizer quantizer(QuantizerSettings{64, false, 1});
  std::vector<uint32_t> chosen;
  ASSERT_EQ(quantizer.choose(ramp(30000), {}, chosen), "");
  quantizer.setPalette(chosen);
  std::vector<uint32_t> pixels;
  for (const WeightedColour& colour : ramp(20000)) pixels.push_back(colour.colour);
  std::vector<uint8_t> entries;
  ASSERT_EQ(quantizer.map(rgbaOf(pixels).data(), 200, 100, entries), "");
  EXPECT_EQ(threadsNow(), before);
  EXPECT_EQ(omp_get_max_threads(), 4) << "the caller's own setting given back";
  omp_set_num_threads(asked);
}

// Fixed colours are kept as they are and not chosen again: the rest of
// the palette goes to the colours the histogram shows.
TEST(ColourQuantizer, FixedColoursAreNotChosenAgain) {
  std::vector<WeightedColour> reds;
  for (uint32_t r = 0; r < 256; ++r) reds.push_back({(r << 16) | 0x0000, 1});
  const std::vector<uint32_t> fixed = {0x00FF00, 0x0000FF};
  ColourQuantizer quantizer(QuantizerSettings{8, false, 1});
  std::vector<uint32_t> chosen;
  ASSERT_EQ(quantizer.choose(reds, fixed, chosen), "");
  ASSERT_EQ(chosen.size(), 6u);
  for (uint32_t colour : chosen) EXPECT_EQ(colour & 0xFFFF, 0u) << std::hex << colour << " is a red";
  ASSERT_EQ(quantizer.choose(reds, {0x000001, 0x000002, 0x000003, 0x000004, 0x000005, 0x000006, 0x000007, 0x000008},
                             chosen), "");
  EXPECT_TRUE(chosen.empty()) << "every entry fixed";
}

// The nearest entry of each colour, many pictures' worth of them, is the
// one a picture of those colours is mapped onto.
TEST(ColourQuantizer, NearestEntriesAreWhatMappingGives) {
  ColourQuantizer quantizer(QuantizerSettings{255, true, 10});
  std::vector<uint32_t> palette;
  ASSERT_EQ(quantizer.choose(ramp(5000), {}, palette), "");
  quantizer.setPalette(palette);
  std::vector<uint32_t> colours;
  for (const WeightedColour& colour : ramp(70001)) colours.push_back(colour.colour);
  std::vector<uint8_t> nearest;
  ASSERT_EQ(quantizer.nearestEntries(colours, nearest), "");
  ASSERT_EQ(nearest.size(), colours.size());
  ColourQuantizer plain(QuantizerSettings{255, false, 10});
  plain.setPalette(palette);
  std::vector<uint8_t> mapped;
  ASSERT_EQ(plain.map(rgbaOf(colours).data(), 70001, 1, mapped), "");
  EXPECT_TRUE(nearest == mapped);
  EXPECT_TRUE(quantizer.nearestEntries({}, nearest).empty() && nearest.empty());
}

}  // namespace
}  // namespace celbind
