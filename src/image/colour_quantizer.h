#ifndef CELBIND_IMAGE_COLOUR_QUANTIZER_H_
#define CELBIND_IMAGE_COLOUR_QUANTIZER_H_

// Colour reduction through the quantization library: one palette chosen
// for many pictures together (a histogram of them all), then each picture
// mapped onto it. The only file that calls the library.
//
// The same pictures give the same palette and the same indices on every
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

// Pictures are r, g, b, a bytes, row by row, with alpha 0 or 255 only.
class ColourQuantizer {
 public:
  explicit ColourQuantizer(const QuantizerSettings& settings);
  ~ColourQuantizer();
  ColourQuantizer(const ColourQuantizer&) = delete;
  ColourQuantizer& operator=(const ColourQuantizer&) = delete;

  // A colour (0xRRGGBB) the palette holds as it is, whatever the pictures
  // show; at most settings.colours of them. Before choose().
  void addFixedColour(uint32_t colour);

  // A picture's colours into the histogram, `times` over (a picture
  // counted twice weighs twice). Before choose().
  void addPicture(const uint8_t* rgba, int32_t width, int32_t height, int times = 1);

  // Chooses the palette: the fixed colours, then up to settings.colours
  // less their number chosen for the pictures (`chosen`, 0xRRGGBB, in no
  // meaningful order). Returns "" or why the library could not.
  std::string choose(std::vector<uint32_t>& chosen);

  // Sets the order of the palette the pictures are mapped onto: entry e
  // is `palette[e]`, every fixed and chosen colour among them. After
  // choose(), before the first map().
  void setPalette(const std::vector<uint32_t>& palette);

  // Each pixel's entry of the palette set, or kTransparentEntry for a
  // pixel of alpha 0. Returns "" or why the library could not.
  static constexpr uint8_t kTransparentEntry = 255;
  std::string map(const uint8_t* rgba, int32_t width, int32_t height, std::vector<uint8_t>& entries);

 private:
  struct Library;
  uint8_t nearestEntry(const uint8_t* pixel) const;

  std::unique_ptr<Library> library_;
  QuantizerSettings settings_;
  std::vector<uint32_t> fixed_;
  std::vector<uint32_t> palette_;
};

}  // namespace celbind

#endif  // CELBIND_IMAGE_COLOUR_QUANTIZER_H_
