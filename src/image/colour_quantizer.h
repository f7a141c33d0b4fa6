#ifndef CELBIND_IMAGE_COLOUR_QUANTIZER_H_
#define CELBIND_IMAGE_COLOUR_QUANTIZER_H_

// Colour reduction through the quantization library: a palette chosen for
// a histogram of weighted colours (the colours of many pictures together),
// then pictures mapped onto a palette. The only file that calls the
// library.
//
// The same colours give the same palette and the same indices on every
// run and every machine: the library works on the calling thread alone
// (its parallel sums would otherwise add up in a different order from run
// to run), whatever the process's thread settings.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace celbind {

struct QuantizerSettings {
  int colours = 255;    // opaque entries at most, 1 .. 255; transparency comes on top
  bool dither = false;  // error diffusion when mapping
  int speed = 1;        // 1 (slowest, best) .. 10
};

// A colour (0xRRGGBB) of the histogram and how much it counts: only the
// weights' ratios matter.
struct WeightedColour {
  uint32_t colour = 0;
  float weight = 0;
};

// Pictures are r, g, b, a bytes, row by row, with alpha 0 or 255 only.
class ColourQuantizer {
 public:
  explicit ColourQuantizer(const QuantizerSettings& settings);
  ~ColourQuantizer();
  ColourQuantizer(const ColourQuantizer&) = delete;
  ColourQuantizer& operator=(const ColourQuantizer&) = delete;

  // Chooses a palette for `colours`: the `fixed` colours (at most
  // settings.colours) as they are, whatever the histogram shows, and up to
  // settings.colours less their number chosen beside them (`chosen`,
  // 0xRRGGBB, in no meaningful order). Returns "" or why the library
  // could not.
  std::string choose(std::vector<WeightedColour> colours, const std::vector<uint32_t>& fixed,
                     std::vector<uint32_t>& chosen) const;

  // Sets the palette the pictures are mapped onto: entry e is
  // `palette[e]`. May be set again; each map() uses the last one set.
  void setPalette(const std::vector<uint32_t>& palette);

  // Each pixel's entry of the palette set, or kTransparentEntry for a
  // pixel of alpha 0. Returns "" or why the library could not.
  static constexpr uint8_t kTransparentEntry = 255;
  std::string map(const uint8_t* rgba, int32_t width, int32_t height, std::vector<uint8_t>& entries);

  // The entry each colour (0xRRGGBB) is mapped onto without dithering: the
  // one map() gives a pixel of that colour. Returns "" or why not.
  std::string nearestEntries(const std::vector<uint32_t>& colours, std::vector<uint8_t>& entries);

 private:
  struct Library;
  uint8_t nearestEntry(const uint8_t* pixel) const;
  std::string mapWith(float dither, const uint8_t* rgba, int32_t width, int32_t height,
                      std::vector<uint8_t>& entries);

  std::unique_ptr<Library> library_;
  QuantizerSettings settings_;
  std::vector<uint32_t> palette_;
};

}  // namespace celbind

#endif  // CELBIND_IMAGE_COLOUR_QUANTIZER_H_
