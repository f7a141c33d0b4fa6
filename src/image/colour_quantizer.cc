#include "image/colour_quantizer.h"

#include <omp.h>

#include <algorithm>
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

// The slowest setting maps without change: it makes no dither map, which
// would move the palette's colours while a picture is mapped.
constexpr int kMappingSpeed = 10;

}  // namespace

struct ColourQuantizer::Library {
  liq_attr* choosing = nullptr;
  liq_histogram* histogram = nullptr;
  bool pictures = false;
  liq_attr* mapping = nullptr;
  liq_result* mapped = nullptr;  // the palette set, every entry fixed

  ~Library() {
    OneThread one;
    if (mapped != nullptr) liq_result_destroy(mapped);
    if (mapping != nullptr) liq_attr_destroy(mapping);
    if (histogram != nullptr) liq_histogram_destroy(histogram);
    if (choosing != nullptr) liq_attr_destroy(choosing);
  }
};

ColourQuantizer::ColourQuantizer(const QuantizerSettings& settings)
    : library_(std::make_unique<Library>()), settings_(settings) {
  OneThread one;
  library_->choosing = created(liq_attr_create());
  // The transparent entry comes on top of the colours asked for: fully
  // transparent pixels are one colour of the histogram (all their values
  // counted as one), which takes an entry of its own.
  liq_set_max_colors(library_->choosing, std::clamp(settings.colours, 1, 255) + 1);
  liq_set_speed(library_->choosing, std::clamp(settings.speed, 1, 10));
  library_->histogram = created(liq_histogram_create(library_->choosing));
}

ColourQuantizer::~ColourQuantizer() = default;

void ColourQuantizer::addFixedColour(uint32_t colour) {
  OneThread one;
  fixed_.push_back(colour);
  liq_histogram_add_fixed_color(library_->histogram, liqColour(colour), 0);
}

void ColourQuantizer::addPicture(const uint8_t* rgba, int32_t width, int32_t height, int times) {
  OneThread one;
  for (int time = 0; time < times; ++time) {
    liq_image* image = created(liq_image_create_rgba(library_->choosing, rgba, width, height, 0));
    const liq_error code = liq_histogram_add_image(library_->histogram, library_->choosing, image);
    liq_image_destroy(image);
    if (code == LIQ_OUT_OF_MEMORY) throw std::bad_alloc();
    library_->pictures = library_->pictures || code == LIQ_OK;
  }
}

std::string ColourQuantizer::choose(std::vector<uint32_t>& chosen) {
  OneThread one;
  chosen.clear();
  // Nothing to choose: every colour is fixed, or no picture needs one.
  if (!library_->pictures || static_cast<int>(fixed_.size()) >= settings_.colours) return "";
  liq_result* result = nullptr;
  const liq_error code = liq_histogram_quantize(library_->histogram, library_->choosing, &result);
  if (code != LIQ_OK) return libraryFault("choosing the palette", code);
  const liq_palette* palette = liq_get_palette(result);
  // The fixed entries come after the chosen; the transparent one is left
  // out, and so is an entry more than asked for (pictures with no
  // transparent pixel leave the entry kept for it to a colour).
  const unsigned fixedEntries = static_cast<unsigned>(fixed_.size());
  for (unsigned e = 0; palette->count >= fixedEntries && e < palette->count - fixedEntries; ++e) {
    const liq_color& c = palette->entries[e];
    if (c.a == 0 || static_cast<int>(chosen.size() + fixed_.size()) == settings_.colours) continue;
    chosen.push_back((uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b);
  }
  liq_result_destroy(result);
  return "";
}

void ColourQuantizer::setPalette(const std::vector<uint32_t>& palette) {
  OneThread one;
  palette_ = palette;
  if (palette.empty()) return;
  library_->mapping = created(liq_attr_create());
  liq_set_speed(library_->mapping, kMappingSpeed);
  liq_set_max_colors(library_->mapping, static_cast<int>(palette.size()) + 1);
  liq_histogram* fixed = created(liq_histogram_create(library_->mapping));
  // Every entry fixed, in this order after the transparent one: the
  // result's palette is exactly this one.
  std::vector<liq_histogram_entry> entries{{kClear, 1}};
  liq_histogram_add_fixed_color(fixed, kClear, 0);
  for (uint32_t colour : palette) {
    entries.push_back({liqColour(colour), 1});
    liq_histogram_add_fixed_color(fixed, liqColour(colour), 0);
  }
  liq_histogram_add_colors(fixed, library_->mapping, entries.data(), static_cast<int>(entries.size()), 0);
  const liq_error code = liq_histogram_quantize(fixed, library_->mapping, &library_->mapped);
  liq_histogram_destroy(fixed);
  if (code == LIQ_OUT_OF_MEMORY) throw std::bad_alloc();
  if (code == LIQ_OK) liq_set_dithering_level(library_->mapped, settings_.dither ? 1.0f : 0.0f);
}

std::string ColourQuantizer::map(const uint8_t* rgba, int32_t width, int32_t height, std::vector<uint8_t>& entries) {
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
