#ifndef CELBIND_ARTIN_UNIFIED_PALETTE_H_
#define CELBIND_ARTIN_UNIFIED_PALETTE_H_

// The one palette a set of frames is brought onto, chosen from what each
// frame uses; index 0 is transparent, indices 1 to 255 hold colours.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "artin/frame_colours.h"

namespace celbind {

using PaletteBytes = std::array<uint8_t, 768>;

// Entry `index` of a palette as 0xRRGGBB.
inline uint32_t paletteColour(const PaletteBytes& palette, int index) {
  const size_t at = 3 * static_cast<size_t>(index);
  return (uint32_t{palette[at]} << 16) | (uint32_t{palette[at + 1]} << 8) | palette[at + 2];
}

inline void setPaletteColour(PaletteBytes& palette, int index, uint32_t colour) {
  const size_t at = 3 * static_cast<size_t>(index);
  palette[at] = static_cast<uint8_t>(colour >> 16);
  palette[at + 1] = static_cast<uint8_t>(colour >> 8);
  palette[at + 2] = static_cast<uint8_t>(colour);
}

inline constexpr int32_t kMostFrameColours = 255;

// What the choice needs of one frame, kept while the others are read.
struct FrameSummary {
  std::string path;
  bool indexed = false;
  std::array<uint32_t, 256> indexColours{};  // as FrameColours
  PaletteBytes ownPalette{};
  // The opaque colours in order of first appearance (at most 256 kept) and
  // where each first appears.
  std::vector<uint32_t> colours;
  std::vector<std::pair<int32_t, int32_t>> firstPlaces;
  int32_t newColours = 0;  // colours no frame before it shows
};

// Every opaque colour of the set, counted however many there are.
class ColourCount {
 public:
  ColourCount() : seen_(size_t{1} << 24, false) {}
  // Whether the colour is new; counts it.
  bool add(uint32_t colour);
  int64_t count() const { return count_; }

 private:
  std::vector<bool> seen_;
  int64_t count_ = 0;
};

FrameSummary summariseFrame(const std::string& path, const FrameColours& frame, ColourCount& all);

struct PaletteChoice {
  PaletteBytes palette{};
  std::vector<bool> keepsIndices;  // per frame: its own indices are written as they are
  int32_t colours = 0;             // distinct opaque colours the frames use
};

// A palette file the frames must be put on, and its name for the lines.
struct GivenPalette {
  PaletteBytes colours{};
  std::string name;
  int entries = 256;  // how many the file gives, index 0's among them
};

// Chooses the palette of `frames` (in natural order), or, with `given`,
// maps them onto it. Returns the refusals, one line each: too many colours
// (with `all`), or every colour missing from the given palette.
std::vector<std::string> choosePalette(const std::vector<FrameSummary>& frames, const ColourCount& all,
                                       const GivenPalette* given, PaletteChoice& choice);

// What a reduction to at most `most` colours keeps as it is: with `given`,
// the file's entries from 1 to `most` (those it gives) and the frames
// whose indices show them; otherwise the indexed frames whose indices
// agree, in natural order, while the entries they take number at most
// `most`. Sets the entries `taken`, their colours in `palette` and, per
// frame, whether it keeps its indices.
void keptEntries(const std::vector<FrameSummary>& frames, const GivenPalette* given, int most,
                 PaletteBytes& palette, std::array<bool, 256>& taken, std::vector<bool>& keeps);

// The lowest index from 1 that holds each colour of a palette.
class PaletteLookup {
 public:
  explicit PaletteLookup(const PaletteBytes& palette);
  // 0 when the palette lacks the colour.
  uint8_t indexOf(uint32_t colour) const;

 private:
  static constexpr uint32_t kSlots = 1024;
  std::array<uint32_t, kSlots> keys_{};
  std::array<uint8_t, kSlots> indices_{};
};

}  // namespace celbind

#endif  // CELBIND_ARTIN_UNIFIED_PALETTE_H_
