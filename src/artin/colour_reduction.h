#ifndef CELBIND_ARTIN_COLOUR_REDUCTION_H_
#define CELBIND_ARTIN_COLOUR_REDUCTION_H_

// Frames of more colours than one palette holds, brought onto one palette
// of at most N colours: every frame's colours are counted as the frames
// are read, one palette is chosen for them all (entries already taken stay
// where they are), and each frame is then mapped onto it, so a colour
// never jumps from frame to frame.
//
// The quantizer chooses three palettes, each from the set's colours
// weighted another way: every pixel once; every pixel by how badly a quick
// first palette serves its frame; every frame the same, by the same error.
// Each is then refined on the whole set's mapping (its chosen colours moved
// to the mean of the colours mapped onto them, every frame counted the
// same, kRefineSteps times at most) and judged by each frame's error. The
// first is kept unless another does better by the worst frame and loses
// the average frame no more than a tenth of a dB for each dB it gains
// there (of two such, the better by the worst frame). The three are chosen
// at once, on threads of their own; each gives the same palette whatever
// runs beside it.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "artin/frame_colours.h"
#include "artin/set_colours.h"
#include "artin/unified_palette.h"
#include "image/colour_quantizer.h"

namespace celbind {

inline constexpr int kPaletteChoices = 3;
inline constexpr int kRefineSteps = 4;

struct ReductionSettings {
  int colours = kMostFrameColours;  // opaque colours at most, 2 .. 255
  bool dither = false;
};

// How a palette serves the frames mapped onto it: each frame's PSNR
// (psnrOf) and their mean (an exact frame counted as kPsnrCap) and worst.
struct PaletteFit {
  std::vector<double> psnr;  // per frame mapped, in their order
  double mean = 0;
  double worst = 0;
};
inline constexpr double kPsnrCap = 99.0;

class ColourReduction {
 public:
  explicit ColourReduction(const ReductionSettings& settings);

  // A frame's colours counted, as the next frame (0, 1, ...).
  void addFrame(const FrameColours& frame);

  // Chooses the palette for the frames counted, leaving out those that
  // `keep` their own indices: the `taken` indices keep the colours
  // `palette` holds there (their number at most settings.colours), the
  // colours chosen beside them go to the free indices from 1 up, darkest
  // first. `colours` is then the number of entries the frames may use.
  // `ready` is told how many of the kPaletteChoices palettes are ready:
  // 0 as it starts, then 1, 2, ... Returns "" or why no palette could be chosen.
  std::string choose(const std::array<bool, 256>& taken, const std::vector<bool>& keep, PaletteBytes& palette,
                     int32_t& colours, const std::function<void(int)>& ready = {});

  // After choose(): which of the palettes it kept (0 .. kPaletteChoices -
  // 1), and how each one serves the frames mapped.
  int choice() const { return choice_; }
  const PaletteFit& fitOf(int choice) const { return choices_[static_cast<size_t>(choice)].fit; }

  // The frame's indices on the chosen palette: its transparent pixels 0,
  // every other pixel the palette's nearest colour (or, with dithering, a
  // mix of near ones). Returns "" or why it could not be mapped. Frames may
  // be mapped on several threads at once, each the same as alone.
  std::string indicesOf(const FrameColours& frame, std::vector<uint8_t>& indices);

 private:
  struct Palette {
    std::vector<uint32_t> entries;  // the fixed colours, then the chosen
    PaletteFit fit;
    std::vector<double> meanSquares;  // per frame mapped, over its channels
    std::string fault;
  };
  void choosePalette(int speed, const std::vector<double>& frameWeights, int refineSteps, Palette& palette) const;
  std::string measure(ColourQuantizer& quantizer, Palette& palette, std::vector<uint8_t>& nearest) const;
  bool refine(const std::vector<uint8_t>& nearest, Palette& palette) const;
  void placeChosen(std::vector<uint32_t> chosen, const std::array<bool, 256>& taken, PaletteBytes& palette);

  ReductionSettings settings_;
  SetColours set_;
  std::vector<size_t> mapped_;   // the frames counted that are mapped
  std::vector<uint32_t> fixed_;  // the taken entries' colours
  std::array<Palette, kPaletteChoices> choices_;
  int choice_ = 0;
  std::array<bool, 256> placed_{};          // the indices the chosen colours went to
  std::array<uint8_t, 256> entryIndex_{};  // the quantizer's entries as palette indices
  std::vector<uint32_t> entries_;          // the palette chosen, in the quantizer's order
  std::mutex mappersLock_;
  std::vector<std::unique_ptr<ColourQuantizer>> idleMappers_;  // the palette set, each free to map
};

// How far a frame written as `indices` on `palette` is from its own
// colours, over its opaque pixels: the peak signal-to-noise ratio in dB
// (higher is closer), or kExactFrame when every pixel keeps its colour.
inline constexpr double kExactFrame = 1e9;
double framePsnr(const FrameColours& frame, const std::vector<uint8_t>& indices, const PaletteBytes& palette);

// The same of a squared error summed over `samples` colour channels (three
// a pixel).
double psnrOf(int64_t squares, int64_t samples);

}  // namespace celbind

#endif  // CELBIND_ARTIN_COLOUR_REDUCTION_H_
