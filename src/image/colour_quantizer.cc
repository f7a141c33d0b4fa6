#include "image/colour_quantizer.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include <libimagequant.h>

#include "common/format.h"

namespace celbind {
namespace {

// The library's threads for as long as one call runs: one, the caller's
// own. The setting belongs to the calling thread only, so other threads of
// the process (and their own parallel work) are left as they were.
class OneThread {
 public:
  OneThread() : saved_(omp_get_max_threads()) { omp_set_num_threads(1); }
  ~OneThread() { omp_set_num_threads(saved_); }
  OneThread(const OneThread&) = delete;
  OneThread& operator=(const OneThread&) = delete;

 private:
  int saved_;
};

liq_color liqColour(uint32_t colour) {
  return liq_color{static_cast<unsigned char>(colour >> 16), static_cast<unsigned char>(colour >> 8),
                   static_cast<unsigned char>(colour), 255};
}

constexpr liq_color kClear = {0, 0, 0, 0};

std::string libraryFault(const char* what, liq_error code) {
  if (code == LIQ_OUT_OF_MEMORY) throw std::bad_alloc();
  return format("the colour reduction failed (%s: error %d)", what, static_cast<int>(code));
}

template <typename T>
T* created(T* made) {
  if (made == nullptr) throw std::bad_alloc();
  return made;
}

// The quickest setting maps without change: it makes no dither map, which
// would move the palette's colours while a picture is mapped.
constexpr int kMappingSpeed = 10;

// The library counts no colour of a histogram for more than a tenth of its
// size, taken as the number of colours given squared (its guard against one
// colour outweighing all others, for a histogram made of pictures): the
// weights are brought into whole counts below that, the smallest kept.
std::vector<liq_histogram_entry> countsOf(const std::vector<WeightedColour>& colours) {
  double heaviest = 0;
  for (const WeightedColour& colour : colours) heaviest = std::max(heaviest, double{colour.weight});
  const double n = static_cast<double>(colours.size());
  const double ceiling = std::min(12.0 * n * n, 2147483647.0);
  const double scale = heaviest > 0 ? ceiling / heaviest : 0;
  std::vector<liq_histogram_entry> entries;
  entries.reserve(colours.size());
  for (const WeightedColour& colour : colours) {
    if (!(colour.weight > 0)) continue;
    const double count = std::max(1.0, std::floor(double{colour.weight} * scale));
    entries.push_back({liqColour(colour.colour), static_cast<unsigned int>(count)});
  }
  return entries;
}

struct Attributes {
  liq_attr* attr = created(liq_attr_create());
  ~Attributes() { liq_attr_destroy(attr); }
};

struct Histogram {
  liq_histogram* histogram;
  explicit Histogram(liq_attr* attr) : histogram(created(liq_histogram_create(attr))) {}
  ~Histogram() { liq_histogram_destroy(histogram); }
};

}  // namespace

struct ColourQuantizer::Library {
  liq_attr* mapping = nullptr;
  liq_result* mapped = nullptr;  // the palette set, every entry fixed

  void release() {
    if (mapped != nullptr) liq_result_destroy(mapped);
    if (mapping != nullptr) liq_attr_destroy(mapping);
    mapped = nullptr;
    mapping = nullptr;
  }
  ~Library() {
    OneThread one;
    release();
  }
};

ColourQuantizer::ColourQuantizer(const QuantizerSettings& settings)
    : library_(std::make_unique<Library>()), settings_(settings) {}

ColourQuantizer::~ColourQuantizer() = default;

std::string ColourQuantizer::choose(std::vector<WeightedColour> colours, const std::vector<uint32_t>& fixed,
                                    std::vector<uint32_t>& chosen) const {
  OneThread one;
  chosen.clear();
  const int most = std::clamp(settings_.colours, 1, 255);
  const std::vector<liq_histogram_entry> entries = countsOf(colours);
  colours = {};  // the library holds them again
  // Nothing to choose: every colour is fixed, or no colour needs one.
  if (entries.empty() || static_cast<int>(fixed.size()) >= most) return "";
  Attributes choosing;
  liq_set_max_colors(choosing.attr, most);
  liq_set_speed(choosing.attr, std::clamp(settings_.speed, 1, 10));
  Histogram histogram(choosing.attr);
  for (uint32_t colour : fixed) liq_histogram_add_fixed_color(histogram.histogram, liqColour(colour), 0);
  liq_error code = liq_histogram_add_colors(histogram.histogram, choosing.attr, entries.data(),
                                            static_cast<int>(entries.size()), 0);
  if (code != LIQ_OK) return libraryFault("counting the colours", code);
  liq_result* result = nullptr;
  code = liq_histogram_quantize(histogram.histogram, choosing.attr, &result);
  if (code != LIQ_OK) return libraryFault("choosing the palette", code);
  const liq_palette* palette = liq_get_palette(result);
  // The fixed entries come after the chosen.
  const unsigned fixedEntries = static_cast<unsigned>(fixed.size());
  for (unsigned e = 0; palette->count >= fixedEntries && e < palette->count - fixedEntries; ++e) {
    const liq_color& c = palette->entries[e];
    chosen.push_back((uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b);
  }
  liq_result_destroy(result);
  return "";
}

void ColourQuantizer::setPalette(const std::vector<uint32_t>& palette) {
  OneThread one;
  palette_ = palette;
  library_->release();
  if (palette.empty()) return;
  library_->mapping = created(liq_attr_create());
  liq_set_speed(library_->mapping, kMappingSpeed);
  liq_set_max_colors(library_->mapping, static_cast<int>(palette.size()) + 1);
  Histogram fixed(library_->mapping);
  // Every entry fixed, in this order after the transparent one: the
  // result's palette is exactly this one.
  std::vector<liq_histogram_entry> entries{{kClear, 1}};
  liq_histogram_add_fixed_color(fixed.histogram, kClear, 0);
  for (uint32_t colour : palette) {
    entries.push_back({liqColour(colour), 1});
    liq_histogram_add_fixed_color(fixed.histogram, liqColour(colour), 0);
  }
  liq_histogram_add_colors(fixed.histogram, library_->mapping, entries.data(), static_cast<int>(entries.size()), 0);
  const liq_error code = liq_histogram_quantize(fixed.histogram, library_->mapping, &library_->mapped);
  if (code == LIQ_OUT_OF_MEMORY) throw std::bad_alloc();
}

std::string ColourQuantizer::map(const uint8_t* rgba, int32_t width, int32_t height, std::vector<uint8_t>& entries) {
  return mapWith(settings_.dither ? 1.0f : 0.0f, rgba, width, height, entries);
}

std::string ColourQuantizer::nearestEntries(const std::vector<uint32_t>& colours, std::vector<uint8_t>& entries) {
  // The colours as pictures of rows of kRow pixels, kRows rows at a time
  // (the library holds each picture again in its own form), the last
  // row's rest transparent.
  constexpr size_t kRow = 1024;
  constexpr size_t kRows = 64;
  entries.resize(colours.size());
  std::vector<uint8_t> rgba;
  std::vector<uint8_t> mapped;
  for (size_t first = 0; first < colours.size(); first += kRow * kRows) {
    const size_t count = std::min(colours.size() - first, kRow * kRows);
    const size_t width = std::min(count, kRow);
    const size_t rows = (count + kRow - 1) / kRow;
    rgba.assign(rows * width * 4, 0);
    for (size_t i = 0; i < count; ++i) {
      const uint32_t colour = colours[first + i];
      rgba[4 * i] = static_cast<uint8_t>(colour >> 16);
      rgba[4 * i + 1] = static_cast<uint8_t>(colour >> 8);
      rgba[4 * i + 2] = static_cast<uint8_t>(colour);
      rgba[4 * i + 3] = 255;
    }
    const std::string fault =
        mapWith(0.0f, rgba.data(), static_cast<int32_t>(width), static_cast<int32_t>(rows), mapped);
    if (!fault.empty()) return fault;
    std::copy(mapped.begin(), mapped.begin() + static_cast<ptrdiff_t>(count),
              entries.begin() + static_cast<ptrdiff_t>(first));
  }
  return "";
}

std::string ColourQuantizer::mapWith(float dither, const uint8_t* rgba, int32_t width, int32_t height,
                                     std::vector<uint8_t>& entries) {
  OneThread one;
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  entries.resize(pixels);
  if (palette_.empty()) {
    // No colour to map onto: only a picture with none drawn can be mapped.
    std::fill(entries.begin(), entries.end(), kTransparentEntry);
    for (size_t i = 0; i < pixels; ++i) {
      if (rgba[4 * i + 3] != 0) return libraryFault("mapping onto no colour", LIQ_VALUE_OUT_OF_RANGE);
    }
    return "";
  }
  if (library_->mapped == nullptr) return libraryFault("setting the palette", LIQ_VALUE_OUT_OF_RANGE);
  liq_set_dithering_level(library_->mapped, dither);
  liq_image* image = created(liq_image_create_rgba(library_->mapping, rgba, width, height, 0));
  const liq_error code = liq_write_remapped_image(library_->mapped, image, entries.data(), entries.size());
  liq_image_destroy(image);
  if (code != LIQ_OK) return libraryFault("mapping a picture", code);
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* pixel = rgba + 4 * i;
    if (pixel[3] == 0) {
      entries[i] = kTransparentEntry;
    } else if (entries[i] == 0) {
      // An opaque pixel nearer to transparency than to any colour (a
      // palette of few, far colours): the nearest colour instead.
      entries[i] = nearestEntry(pixel);
    } else {
      entries[i] = static_cast<uint8_t>(entries[i] - 1);
    }
  }
  return "";
}

uint8_t ColourQuantizer::nearestEntry(const uint8_t* pixel) const {
  int64_t best = INT64_MAX;
  size_t nearest = 0;
  for (size_t e = 0; e < palette_.size(); ++e) {
    int64_t distance = 0;
    for (int c = 0; c < 3; ++c) {
      const int64_t d = int64_t{pixel[c]} - ((palette_[e] >> (16 - 8 * c)) & 0xFF);
      distance += d * d;
    }
    if (distance < best) best = distance, nearest = e;
  }
  return static_cast<uint8_t>(nearest);
}

}  // namespace celbind
