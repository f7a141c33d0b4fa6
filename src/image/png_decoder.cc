#include "image/png_decoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <spng.h>

namespace celbind {
namespace {

constexpr uint8_t kSignature[kPngSignatureBytes] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Text, profiles and other ancillary chunks are no part of a sprite; these
// bound what the library may hold of them (inflated), so a small file cannot
// make it allocate without limit.
constexpr size_t kChunkSizeLimit = size_t{1} << 20;
constexpr size_t kChunkCacheLimit = size_t{4} << 20;

constexpr int kMostOpaqueColours = 255;

struct ContextRelease {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextRelease>;

std::string reasonFor(int code) {
  switch (code) {
    case SPNG_EUSER_WIDTH:
    case SPNG_EUSER_HEIGHT:
    case SPNG_ECHUNK_LIMITS:
      return kPngTooLarge;
    case SPNG_EMEM:
      throw std::bad_alloc();
    default:
      return std::string(kPngDamagedPrefix) + spng_strerror(code);
  }
}

// Decodes the whole image in the library's format `format` into `out`, then
// reads the chunks after the image data up to IEND, so that a damaged
// checksum on the last IDAT or a file cut short after the image is found.
int decodeAll(spng_ctx* context, int format, int flags, std::vector<uint8_t>& out) {
  size_t size = 0;
  int code = spng_decoded_image_size(context, format, &size);
  if (code != 0) return code;
  out.resize(size);
  code = spng_decode_image(context, out.data(), out.size(), format, flags);
  if (code != 0) return code;
  return spng_decode_chunks(context);
}

// Unpacks one row of `width` samples of `depth` bits (1, 2, 4 or 8, most
// significant first) into one byte each.
void unpackRow(const uint8_t* packed, int32_t width, int depth, uint8_t* out) {
  if (depth == 8) {
    std::memcpy(out, packed, static_cast<size_t>(width));
    return;
  }
  const int perByte = 8 / depth;
  const unsigned mask = (1u << depth) - 1;
  for (int32_t x = 0; x < width; ++x) {
    int shift = 8 - depth * (1 + x % perByte);
    out[x] = static_cast<uint8_t>((packed[x / perByte] >> shift) & mask);
  }
}

int32_t countUsed(const bool (&used)[256]) {
  int32_t count = 0;
  for (bool u : used) count += u ? 1 : 0;
  return count;
}

// Rewrites every pixel through `map` and tells again which indices are used.
void remapPixels(DecodedImage& image, const std::array<uint8_t, 256>& map, bool (&used)[256]) {
  std::fill(used, used + 256, false);
  for (int32_t y = 0; y < image.height; ++y) {
    uint8_t* row = imageRow(image, y);
    for (int32_t x = 0; x < image.width; ++x) {
      row[x] = map[row[x]];
      used[row[x]] = true;
    }
  }
}

// What tRNS makes of each sample of an indexed or grey image: fully
// transparent samples become index 0 and nothing else does, so the sprite
// shows what viewers show.
using SampleMap = std::array<uint8_t, 256>;

SampleMap identityMap() {
  SampleMap map;
  for (int i = 0; i < 256; ++i) map[i] = static_cast<uint8_t>(i);
  return map;
}

void swapPaletteEntries(IndexedPng& png, int a, int b) {
  for (int c = 0; c < 3; ++c) std::swap(png.palette[3 * a + c], png.palette[3 * b + c]);
}

// Indexed: tRNS gives the first entries an alpha, the rest are opaque. The
// lowest fully transparent index trades places with index 0 (pixels and
// palette) and every other fully transparent index joins it there. When
// tRNS makes no index transparent, pixels of an opaque index 0 move to the
// lowest unused index instead, for games draw index 0 as transparent.
std::string indexedTransparency(const spng_trns& trns, const bool (&used)[256], IndexedPng& png,
                                SampleMap& map) {
  int transparent = -1;
  for (int index = 0; index < 256; ++index) {
    const uint8_t alpha =
        static_cast<uint32_t>(index) < trns.n_type3_entries ? trns.type3_alpha[index] : 255;
    if (alpha == 0) {
      if (transparent < 0) transparent = index;
      map[index] = 0;
    } else if (alpha != 255 && used[index]) {
      return kPngPartlyTransparent;
    }
  }
  if (transparent < 0) {
    if (!used[0]) return {};
    const bool* unused = std::find(used + 1, used + 256, false);
    if (unused == used + 256) return kPngTooManyColours;
    transparent = static_cast<int>(unused - used);
  }
  if (transparent != 0) {
    map[transparent] = 0;
    map[0] = static_cast<uint8_t>(transparent);
    swapPaletteEntries(png, 0, transparent);
  }
  return {};
}

// Grey: the tRNS sample becomes index 0 and black (sample 0) takes its
// place; index 0's entry stays black, as for the colour kinds.
void greyTransparency(const spng_trns& trns, int levels, IndexedPng& png, SampleMap& map) {
  const int sample = trns.gray;
  if (sample == 0 || sample >= levels) return;
  map[sample] = 0;
  map[0] = static_cast<uint8_t>(sample);
  png.palette[3 * sample] = png.palette[3 * sample + 1] = png.palette[3 * sample + 2] = 0;
}

// Indexed and grey images: the samples are the indices. `entries` is the
// number of indices the palette defines.
std::string convertSamples(spng_ctx* context, const spng_ihdr& header, int entries,
                           IndexedPng& png) {
  std::vector<uint8_t> packed;
  int code = decodeAll(context, SPNG_FMT_PNG, 0, packed);
  if (code != 0) return reasonFor(code);
  const int32_t width = static_cast<int32_t>(header.width);
  const int32_t height = static_cast<int32_t>(header.height);
  const size_t rowBytes = packed.size() / static_cast<size_t>(height);
  if (!createIndexedImage(width, height, png.image)) throw std::bad_alloc();
  bool used[256] = {};
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = imageRow(png.image, y);
    unpackRow(packed.data() + static_cast<size_t>(y) * rowBytes, width, header.bit_depth, row);
    for (int32_t x = 0; x < width; ++x) used[row[x]] = true;
  }
  for (int index = entries; index < 256; ++index) {
    if (used[index]) return reasonFor(SPNG_EPLTE_IDX);
  }
  spng_trns trns;
  code = spng_get_trns(context, &trns);
  if (code == 0) {
    SampleMap map = identityMap();
    if (header.color_type == SPNG_COLOR_TYPE_INDEXED) {
      std::string refusal = indexedTransparency(trns, used, png, map);
      if (!refusal.empty()) return refusal;
    } else {
      greyTransparency(trns, entries, png, map);
    }
    if (map != identityMap()) remapPixels(png.image, map, used);
  } else if (code != SPNG_ECHUNKAVAIL) {
    return reasonFor(code);
  }
  png.colours = countUsed(used);
  return {};
}

std::string convertIndexed(spng_ctx* context, const spng_ihdr& header, IndexedPng& png) {
  spng_plte plte;
  int code = spng_get_plte(context, &plte);
  if (code != 0) return reasonFor(code);
  for (uint32_t i = 0; i < plte.n_entries && i < 256; ++i) {
    png.palette[3 * i] = plte.entries[i].red;
    png.palette[3 * i + 1] = plte.entries[i].green;
    png.palette[3 * i + 2] = plte.entries[i].blue;
  }
  png.ownOrder = true;
  return convertSamples(context, header, static_cast<int>(plte.n_entries), png);
}

std::string convertGrey(spng_ctx* context, const spng_ihdr& header, IndexedPng& png) {
  const int levels = 1 << header.bit_depth;
  for (int i = 0; i < levels; ++i) {
    uint8_t grey = static_cast<uint8_t>(i * 255 / (levels - 1));
    png.palette[3 * i] = png.palette[3 * i + 1] = png.palette[3 * i + 2] = grey;
  }
  png.ownOrder = true;
  return convertSamples(context, header, levels, png);
}

// The opaque colours met so far and their indices: open addressing over
// twice as many slots as colours can be, keyed by the colour plus a marker
// bit so that an empty slot (0) never matches.
class ColourTable {
 public:
  // The colour's index, entering it (and its palette entry) when new; 0
  // once more than kMostOpaqueColours colours have been met.
  uint8_t indexOf(const uint8_t* rgb, std::array<uint8_t, kPcxPaletteBytes>& palette) {
    uint32_t key = (1u << 24) | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
    uint32_t slot = (key * 2654435761u) >> (32 - kSlotBits);
    while (keys_[slot] != 0) {
      if (keys_[slot] == key) return indices_[slot];
      slot = (slot + 1) & (kSlots - 1);
    }
    if (count_ == kMostOpaqueColours) return 0;
    uint8_t index = static_cast<uint8_t>(++count_);
    keys_[slot] = key;
    indices_[slot] = index;
    std::memcpy(&palette[3 * size_t{index}], rgb, 3);
    return index;
  }
  int32_t count() const { return count_; }

 private:
  static constexpr int kSlotBits = 9;
  static constexpr uint32_t kSlots = 1u << kSlotBits;
  uint32_t keys_[kSlots] = {};
  uint8_t indices_[kSlots] = {};
  int32_t count_ = 0;
};

std::string convertColours(spng_ctx* context, const spng_ihdr& header, IndexedPng& png) {
  std::vector<uint8_t> rgba;
  int flags = header.color_type == SPNG_COLOR_TYPE_TRUECOLOR ? SPNG_DECODE_TRNS : 0;
  int code = decodeAll(context, SPNG_FMT_RGBA8, flags, rgba);
  if (code != 0) return reasonFor(code);
  const int32_t width = static_cast<int32_t>(header.width);
  const int32_t height = static_cast<int32_t>(header.height);
  if (!createIndexedImage(width, height, png.image)) throw std::bad_alloc();
  ColourTable table;
  bool transparent = false;
  const uint8_t* pixel = rgba.data();
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = imageRow(png.image, y);
    for (int32_t x = 0; x < width; ++x, pixel += 4) {
      if (pixel[3] == 0) {
        row[x] = 0;
        transparent = true;
        continue;
      }
      if (pixel[3] != 255) return kPngPartlyTransparent;
      // Sprites are drawn in runs of one colour: the pixel before is the
      // likeliest match.
      if (x > 0 && std::memcmp(pixel, pixel - 4, 4) == 0) {
        row[x] = row[x - 1];
        continue;
      }
      row[x] = table.indexOf(pixel, png.palette);
      if (row[x] == 0) return kPngTooManyColours;
    }
  }
  png.colours = table.count() + (transparent ? 1 : 0);
  return {};
}

// Opens the file for decoding with the bounds every PNG reading shares;
// 16 bits a channel is refused unless `sixteenBits`.
Context openPng(const uint8_t* file, size_t length, spng_ihdr& header, std::string& refusal,
                bool sixteenBits = false) {
  Context context(spng_ctx_new(0));
  if (!context) throw std::bad_alloc();
  spng_ctx* ctx = context.get();
  spng_set_image_limits(ctx, kMaxPcxSide, kMaxPcxSide);
  spng_set_chunk_limits(ctx, kChunkSizeLimit, kChunkCacheLimit);
  int code = spng_set_png_buffer(ctx, file, length);
  if (code == 0) code = spng_get_ihdr(ctx, &header);
  if (code != 0) {
    refusal = reasonFor(code);
  } else if (int64_t{header.width} * header.height > kMaxPcxPixels) {
    refusal = kPngTooLarge;
  } else if (header.bit_depth == 16 && !sixteenBits) {
    refusal = kPngSixteenBits;
  }
  return context;
}

// Indexed: the samples once, then the colours looked up from PLTE and tRNS,
// so the file is decoded a single time.
std::string indexedColours(spng_ctx* context, const spng_ihdr& header, PngColours& png) {
  spng_plte plte;
  int code = spng_get_plte(context, &plte);
  if (code != 0) return reasonFor(code);
  uint8_t alpha[256];
  std::fill(alpha, alpha + 256, uint8_t{255});
  spng_trns trns;
  code = spng_get_trns(context, &trns);
  if (code == 0) {
    png.hasTransparencyChunk = true;
    for (uint32_t i = 0; i < trns.n_type3_entries && i < 256; ++i) alpha[i] = trns.type3_alpha[i];
  } else if (code != SPNG_ECHUNKAVAIL) {
    return reasonFor(code);
  }
  for (uint32_t i = 0; i < plte.n_entries && i < 256; ++i) {
    png.palette[3 * i] = plte.entries[i].red;
    png.palette[3 * i + 1] = plte.entries[i].green;
    png.palette[3 * i + 2] = plte.entries[i].blue;
  }
  std::vector<uint8_t> packed;
  code = decodeAll(context, SPNG_FMT_PNG, 0, packed);
  if (code != 0) return reasonFor(code);
  const size_t pixels = static_cast<size_t>(png.width) * static_cast<size_t>(png.height);
  const size_t rowBytes = packed.size() / static_cast<size_t>(png.height);
  png.indices.resize(pixels);
  png.rgba.resize(pixels * 4);
  for (int32_t y = 0; y < png.height; ++y) {
    uint8_t* row = png.indices.data() + static_cast<size_t>(y) * static_cast<size_t>(png.width);
    unpackRow(packed.data() + static_cast<size_t>(y) * rowBytes, png.width, header.bit_depth, row);
  }
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t index = png.indices[i];
    if (index >= plte.n_entries) return reasonFor(SPNG_EPLTE_IDX);
    std::memcpy(&png.rgba[4 * i], &png.palette[3 * size_t{index}], 3);
    png.rgba[4 * i + 3] = alpha[index];
  }
  png.indexed = true;
  return {};
}

// The library's format the kind of image is decoded in.
int decodingFormat(const spng_ihdr& header) {
  const bool samples = header.color_type == SPNG_COLOR_TYPE_INDEXED || header.color_type == SPNG_COLOR_TYPE_GRAYSCALE;
  return samples ? SPNG_FMT_PNG : SPNG_FMT_RGBA8;
}

// 16 bits a channel: decoded as they are (tRNS matched at full depth),
// then each sample rounded to the nearest of 8 bits.
int decodeSixteenBits(spng_ctx* context, std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> wide;
  const int code = decodeAll(context, SPNG_FMT_RGBA16, SPNG_DECODE_TRNS, wide);
  if (code != 0) return code;
  rgba.resize(wide.size() / 2);
  for (size_t i = 0; i < rgba.size(); ++i) {
    uint16_t sample;
    std::memcpy(&sample, &wide[2 * i], 2);  // the library gives the host's byte order
    rgba[i] = static_cast<uint8_t>((uint32_t{sample} * 255 + 32767) / 65535);
  }
  return 0;
}

}  // namespace

std::string decodePngColours(const uint8_t* file, size_t length, PngColours& png) {
  png = PngColours{};
  spng_ihdr header;
  std::string refusal;
  Context context = openPng(file, length, header, refusal, true);
  if (!refusal.empty()) return refusal;
  png.width = static_cast<int32_t>(header.width);
  png.height = static_cast<int32_t>(header.height);
  if (header.color_type == SPNG_COLOR_TYPE_INDEXED) return indexedColours(context.get(), header, png);
  const int code = header.bit_depth == 16 ? decodeSixteenBits(context.get(), png.rgba)
                                          : decodeAll(context.get(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS, png.rgba);
  return code == 0 ? std::string() : reasonFor(code);
}

bool hasPngSignature(const uint8_t* bytes, size_t length) {
  return length >= kPngSignatureBytes && std::memcmp(bytes, kSignature, kPngSignatureBytes) == 0;
}

int64_t pngDecodingBytes(const uint8_t* file, size_t length) {
  spng_ihdr header;
  std::string refusal;
  Context context = openPng(file, length, header, refusal);
  if (!refusal.empty()) return 0;
  const int64_t pixels = int64_t{header.width} * header.height;
  size_t decoded = 0;
  if (spng_decoded_image_size(context.get(), decodingFormat(header), &decoded) != 0) return 0;
  return static_cast<int64_t>(decoded) + pixels;
}

std::string convertPng(const uint8_t* file, size_t length, IndexedPng& png) {
  png = IndexedPng{};
  spng_ihdr header;
  std::string refusal;
  Context context = openPng(file, length, header, refusal);
  if (!refusal.empty()) return refusal;
  spng_ctx* ctx = context.get();
  switch (header.color_type) {
    case SPNG_COLOR_TYPE_INDEXED:
      refusal = convertIndexed(ctx, header, png);
      break;
    case SPNG_COLOR_TYPE_GRAYSCALE:
      refusal = convertGrey(ctx, header, png);
      break;
    default:
      refusal = convertColours(ctx, header, png);
      break;
  }
  if (refusal.empty()) setImagePalette(png.image, png.palette.data());
  return refusal;
}

}  // namespace celbind
