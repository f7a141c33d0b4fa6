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
  // The same after each frame is read for its colours, and, when they are
  // reduced, as each palette the reduction weighs is ready.
  std::function<void(size_t read, size_t frames)> reading;
  std::function<void(int ready, int palettes)> choosing;
};

// The alpha from which a pixel is opaque when --colours is given without
// --alpha-threshold or --matte.
inline constexpr int kReducedAlphaThreshold = 128;

// Reads every frame twice (first the colours, then to write it), holding
// one frame at a time. All or nothing: returns the refusals, one line each,
// when OUTDIR was left as it was; otherwise none, with the lines that tell
// what was written in `done` (a reduction's report, then the line that sums
// it up).
std::vector<std::string> unifyFrames(const UnifyRequest& request, std::string& done);

}  // namespace celbind

#endif  // CELBIND_ARTIN_UNIFY_COMMAND_H_
