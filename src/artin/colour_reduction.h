#ifndef CELBIND_ARTIN_COLOUR_REDUCTION_H_
#define CELBIND_ARTIN_COLOUR_REDUCTION_H_

// Frames of more colours than one palette holds, brought onto one palette
// of at most N colours: every frame's colours go into one histogram as the
// frames are read, one palette is chosen for them all (entries already
// taken stay where they are), and each frame is then mapped onto it, so a
// colour never jumps from frame to frame.
//
// The palette is chosen twice: the frames the first palette serves worst
// (kWorstShare of them) count twice in the second histogram, so that no
// frame's own colours are lost to the many frames that share theirs.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "artin/frame_colours.h"
#include "artin/unified_palette.h"
#include "image/colour_quantizer.h"

namespace celbind {

inline constexpr double kWorstShare = 0.1;
inline constexpr int kFirstChoiceSpeed = 10;

struct ReductionSettings {
  int colours = kMostFrameColours;  // opaque colours at most, 2 .. 255
  bool dither = false;
  int speed = 1;  // the quantizer's: 1 (best) .. 10
};

class ColourReduction {
 public:
  explicit ColourReduction(const ReductionSettings& settings);

  // A frame's colours into the histogram, `times` over.
  void addFrame(const FrameColours& frame, int times = 1);

  // Chooses the palette: the `taken` indices keep the colours `palette`
  // holds there (their number at most settings.colours), the colours
  // chosen beside them go to the free indices from 1 up, darkest first.
  // `colours` is then the number of entries the frames may use. Returns ""
  // or why no palette could be chosen.
  std::string choose(const std::array<bool, 256>& taken, PaletteBytes& palette, int32_t& colours);

  // The frame's indices on the chosen palette: its transparent pixels 0,
  // every other pixel the palette's nearest colour (or, with dithering, a
  // mix of near ones). Returns "" or why it could not be mapped.
  std::string indicesOf(const FrameColours& frame, std::vector<uint8_t>& indices);

 private:
  ColourQuantizer quantizer_;
  std::array<uint8_t, 256> entryIndex_{};  // the quantizer's entries as palette indices
};

// How far a frame written as `indices` on `palette` is from its own
// colours, over its opaque pixels: the peak signal-to-noise ratio in dB
// (higher is closer), or kExactFrame when every pixel keeps its colour.
inline constexpr double kExactFrame = 1e9;
double framePsnr(const FrameColours& frame, const std::vector<uint8_t>& indices, const PaletteBytes& palette);

}  // namespace celbind

#endif  // CELBIND_ARTIN_COLOUR_REDUCTION_H_
