#ifndef CELBIND_ARTIN_UNIFY_COMMAND_H_
#define CELBIND_ARTIN_UNIFY_COMMAND_H_

// Brings frames with palettes of their own onto one palette: every frame
// written again as an 8-bit PCX file in one folder, every pixel in its own
// colour, with the palette beside them as .act and .gpl files.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "artin/unified_palette.h"

namespace celbind {

struct UnifyRequest {
  std::vector<std::string> sources;  // folders and frame files
  std::string outFolder;
  // Each option as given, none when it was not: a value given empty is
  // refused as any other it cannot take.
  std::optional<std::string> paletteFile;     // none: the palette is chosen from the frames
  std::optional<std::string> key;             // "#RRGGBB"
  std::optional<std::string> alphaThreshold;  // a number 1 .. 255
  // A number 2 .. 255: when the frames' colours do not fit, one palette of
  // at most that many is chosen and every frame mapped onto it.
  std::optional<std::string> colours;
  bool dither = false;                 // with colours: error diffusion when mapping
  std::optional<std::string> matte;    // "#RRGGBB": soft edges blended onto it
  bool force = false;
  // Told after each frame is written aside, for a caller that shows
  // progress: how many are written, of how many.
  std::function<void(size_t written, size_t frames)> progress;
  // Told how far the work has got, for a person watching: the stage
  // (kReadingStage, kChoosingStage, kWritingStage), how much of it is done,
  // of how much. It changes nothing in the order the work is done in.
  std::function<void(const char* stage, size_t done, size_t total)> watch;
};

// The stages a run goes through: the frames read for their colours, the
// palettes a reduction weighs, the frames written.
inline constexpr char kReadingStage[] = "reading frames";
inline constexpr char kChoosingStage[] = "choosing the palette";
inline constexpr char kWritingStage[] = "writing frames";

// The alpha from which a pixel is opaque when --colours is given without
// --alpha-threshold or --matte.
inline constexpr int kReducedAlphaThreshold = 128;

// Reads every frame twice (first the colours, then to write it), up to 16
// frames at a time on the machine's cores (the second read one frame after
// the other when `progress` is given). All or nothing: returns the refusals, one line each,
// when OUTDIR was left as it was; otherwise none, with the lines that tell
// what was written in `done` (a reduction's report, then the line that sums
// it up).
std::vector<std::string> unifyFrames(const UnifyRequest& request, std::string& done,
                                     std::vector<std::string>* warnings = nullptr);

// One frame brought onto a palette chosen before (the studio, after one
// frame changed), written as an 8-bit PCX file at `output` (replaced), with
// the transparency rules of unify --colours by default (alpha from
// kReducedAlphaThreshold opaque). NewColours: the frame shows a colour the
// palette lacks, and nothing is written (the palette is to be chosen
// again); Refused: `fault` says why.
enum class FrameMapping { Written, NewColours, Refused };
FrameMapping mapFrameOntoPalette(const std::string& path, const std::string& output, const PaletteBytes& palette,
                                 std::string& fault);

}  // namespace celbind

#endif  // CELBIND_ARTIN_UNIFY_COMMAND_H_
