#include "artin/colour_reduction.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace celbind {
namespace {

// A frame of `width` x `height` whose pixel i shows colour(i), or
// kTransparent where that says so.
template <typename Colour>
FrameColours frameOf(int32_t width, int32_t height, Colour colour) {
  FrameColours frame;
  frame.width = width;
  frame.height = height;
  for (int32_t i = 0; i < width * height; ++i) frame.pixels.push_back(colour(i));
  return frame;
}

// A soft blend of every hue across the frame, shifted by `shift`, its
// last column transparent: some thousand colours.
FrameColours blend(int shift) {
  return frameOf(40, 25, [shift](int32_t i) {
    const uint32_t x = static_cast<uint32_t>(i % 40), y = static_cast<uint32_t>(i / 40);
    if (x == 39) return kTransparent;
    return ((x * 6 + static_cast<uint32_t>(shift)) % 256 << 16) | (y * 10 << 8) | ((x + y) * 3);
  });
}

uint32_t entry(const PaletteBytes& palette, int index) {
  const size_t at = 3 * static_cast<size_t>(index);
  return (uint32_t{palette[at]} << 16) | (uint32_t{palette[at + 1]} << 8) | palette[at + 2];
}

int64_t lightness(uint32_t c) { return 299 * (c >> 16 & 0xFF) + 587 * (c >> 8 & 0xFF) + 114 * (c & 0xFF); }

// The entries already taken keep their colours and indices, whatever the
// frames show; the chosen colours fill the free indices from 1 up, darkest
// first, none of them a taken colour again; every pixel lands on an entry
// in use, its transparent pixels (and only those) on index 0.
TEST(ColourReduction, TakenEntriesStayAndTheChosenFillTheFreeIndicesDarkestFirst) {
  struct Case {
    const char* what;
    int colours;
    bool dither;
    std::vector<std::pair<int, uint32_t>> taken;
  };
  const Case cases[] = {
      {"none taken", 16, false, {}},
      {"two taken, one far in", 16, false, {{1, 0xFF0000}, {200, 0x00FF00}}},
      {"a taken colour the frames show, dithered", 8, true, {{3, 0x000000}}},
      {"every entry taken", 3, false, {{1, 0x102030}, {2, 0x808080}, {9, 0xFFFFFF}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ColourReduction reduction(ReductionSettings{c.colours, c.dither});
    const std::vector<FrameColours> frames = {blend(0), blend(90), blend(180)};
    for (const FrameColours& frame : frames) reduction.addFrame(frame);
    std::array<bool, 256> taken{};
    PaletteBytes palette{};
    for (const auto& [index, colour] : c.taken) {
      taken[static_cast<size_t>(index)] = true;
      palette[3 * static_cast<size_t>(index)] = static_cast<uint8_t>(colour >> 16);
      palette[3 * static_cast<size_t>(index) + 1] = static_cast<uint8_t>(colour >> 8);
      palette[3 * static_cast<size_t>(index) + 2] = static_cast<uint8_t>(colour);
    }
    int32_t colours = 0;
    std::vector<int> told;
    ASSERT_EQ(reduction.choose(taken, {}, palette, colours, [&](int ready) { told.push_back(ready); }), "");
    EXPECT_EQ(told, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_LE(colours, c.colours);
    EXPECT_GE(colours, static_cast<int32_t>(c.taken.size()));
    for (const auto& [index, colour] : c.taken) EXPECT_EQ(entry(palette, index), colour) << "index " << index;

    // The chosen: the lowest free indices, darkest first, no taken colour.
    std::vector<int> chosen;
    for (int index = 1; index < 256 && static_cast<int32_t>(chosen.size() + c.taken.size()) < colours; ++index) {
      if (!taken[static_cast<size_t>(index)]) chosen.push_back(index);
    }
    for (size_t k = 0; k < chosen.size(); ++k) {
      const uint32_t colour = entry(palette, chosen[k]);
      for (const auto& kept : c.taken) EXPECT_NE(colour, kept.second) << "index " << chosen[k];
      if (k > 0) {
        EXPECT_LE(lightness(entry(palette, chosen[k - 1])), lightness(colour)) << "index " << chosen[k];
      }
    }
    std::vector<bool> inUse(256, false);
    for (int index : chosen) inUse[static_cast<size_t>(index)] = true;
    for (const auto& kept : c.taken) inUse[static_cast<size_t>(kept.first)] = true;

    for (const FrameColours& frame : frames) {
      std::vector<uint8_t> indices;
      ASSERT_EQ(reduction.indicesOf(frame, indices), "");
      ASSERT_EQ(indices.size(), frame.pixels.size());
      for (size_t i = 0; i < indices.size(); ++i) {
        if (frame.pixels[i] == kTransparent) {
          ASSERT_EQ(indices[i], 0) << "pixel " << i;
        } else {
          ASSERT_TRUE(indices[i] != 0 && inUse[indices[i]]) << "pixel " << i << " on index " << int{indices[i]};
        }
      }
    }
  }
}

// Frames mapped on several threads at once, dithered or not, come out as
// each does alone.
TEST(ColourReduction, FramesMappedAtOnceAreMappedAsAlone) {
  for (const bool dither : {false, true}) {
    SCOPED_TRACE(dither ? "dithered" : "not dithered");
    ColourReduction reduction(ReductionSettings{32, dither});
    std::vector<FrameColours> frames;
    for (int f = 0; f < 8; ++f) frames.push_back(blend(f * 30));
    for (const FrameColours& frame : frames) reduction.addFrame(frame);
    std::array<bool, 256> taken{};
    PaletteBytes palette{};
    int32_t colours = 0;
    ASSERT_EQ(reduction.choose(taken, {}, palette, colours), "");
    std::vector<std::vector<uint8_t>> alone(frames.size()), together(frames.size());
    for (size_t f = 0; f < frames.size(); ++f) ASSERT_EQ(reduction.indicesOf(frames[f], alone[f]), "");
    std::vector<std::thread> threads;
    for (size_t f = 0; f < frames.size(); ++f) {
      threads.emplace_back([&, f] { EXPECT_EQ(reduction.indicesOf(frames[f], together[f]), ""); });
    }
    for (std::thread& thread : threads) thread.join();
    for (size_t f = 0; f < frames.size(); ++f) EXPECT_TRUE(alone[f] == together[f]) << "frame " << f;
  }
}

// Opaque pixels nearer to nothing than to any colour of a small palette
// (black beside far, bright colours) still land on a colour, never on
// index 0; frames that keep their own indices are not counted.
TEST(ColourReduction, NoOpaquePixelIsIndexZero) {
  ColourReduction reduction(ReductionSettings{2, false});
  const FrameColours bright = frameOf(30, 30, [](int32_t i) { return i % 2 ? 0xFFFF00u : 0x00FFFFu; });
  const FrameColours dark = frameOf(3, 1, [](int32_t i) { return i == 1 ? kTransparent : 0x000000u; });
  const FrameColours kept = frameOf(8, 8, [](int32_t i) { return static_cast<uint32_t>(i) * 0x030201u; });
  reduction.addFrame(bright);
  reduction.addFrame(kept);
  reduction.addFrame(dark);
  std::array<bool, 256> taken{};
  PaletteBytes palette{};
  int32_t colours = 0;
  ASSERT_EQ(reduction.choose(taken, {false, true, false}, palette, colours), "");
  EXPECT_EQ(colours, 2);
  EXPECT_EQ(reduction.fitOf(reduction.choice()).psnr.size(), 2u) << "the frame kept is not measured";
  std::vector<uint8_t> indices;
  ASSERT_EQ(reduction.indicesOf(dark, indices), "");
  EXPECT_NE(indices[0], 0);
  EXPECT_EQ(indices[1], 0);
  EXPECT_NE(indices[2], 0);
}

// A frame whose colours no other frame shows is not lost to the many that
// share theirs: the palette kept serves it far better than one that
// counts every pixel once, and its average frame no worse.
TEST(ColourReduction, AFrameOfItsOwnColoursIsNotLostToTheMany) {
  ColourReduction reduction(ReductionSettings{16, false});
  const FrameColours red = frameOf(64, 40, [](int32_t i) { return static_cast<uint32_t>(i % 256) << 16; });
  for (int f = 0; f < 30; ++f) reduction.addFrame(red);
  reduction.addFrame(frameOf(4, 4, [](int32_t i) { return 0x000040u + static_cast<uint32_t>(i) * 12; }));
  std::array<bool, 256> taken{};
  PaletteBytes palette{};
  int32_t colours = 0;
  ASSERT_EQ(reduction.choose(taken, {}, palette, colours), "");
  const PaletteFit& plain = reduction.fitOf(0);
  const PaletteFit& kept = reduction.fitOf(reduction.choice());
  ASSERT_EQ(kept.psnr.size(), 31u);
  EXPECT_NE(reduction.choice(), 0);
  EXPECT_GT(kept.psnr.back(), plain.psnr.back() + 6) << "the blue frame";
  EXPECT_EQ(kept.worst, std::min(kept.psnr.back(), kept.psnr.front()));
  EXPECT_GE(kept.mean, plain.mean - 1);
}

// Each frame's colours once, in the order it first shows them, with their
// pixels; transparent pixels not counted.
TEST(SetColours, CountsEachFramesColoursInTheOrderTheyAppear) {
  SetColours set;
  const uint32_t a = 0x112233, b = 0x445566, c = 0x778899;
  set.addFrame(frameOf(5, 1, [&](int32_t i) { return std::vector<uint32_t>{a, a, kTransparent, b, a}[i]; }));
  set.addFrame(frameOf(1, 1, [](int32_t) { return kTransparent; }));
  set.addFrame(frameOf(3, 1, [&](int32_t i) { return std::vector<uint32_t>{b, c, b}[i]; }));
  set.finish();
  ASSERT_EQ(set.frames(), 3u);
  EXPECT_EQ(set.colours(), (std::vector<uint32_t>{a, b, c}));
  const auto listed = [&](size_t frame) {
    std::vector<std::pair<uint32_t, uint32_t>> counts;
    for (const SetColours::Count* count = set.begin(frame); count != set.end(frame); ++count) {
      counts.emplace_back(set.colours()[count->colour], count->pixels);
    }
    return counts;
  };
  EXPECT_EQ(listed(0), (std::vector<std::pair<uint32_t, uint32_t>>{{a, 3}, {b, 1}}));
  EXPECT_TRUE(listed(1).empty());
  EXPECT_EQ(listed(2), (std::vector<std::pair<uint32_t, uint32_t>>{{b, 2}, {c, 1}}));
  EXPECT_EQ(set.opaquePixels(0), 4);
  EXPECT_EQ(set.opaquePixels(1), 0);
  EXPECT_EQ(set.opaquePixels(2), 3);
}

}  // namespace
}  // namespace celbind
