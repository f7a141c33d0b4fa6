// Feeds arbitrary bytes to the PNG path of a graphic file: signature check,
// decoding and conversion to 8-bit indices, and the PCX encode the sprite
// stores. A converted image is held against two references: the library's
// own RGBA decoding of the same bytes (every pixel's palette colour) and the
// project's PCX decoder reading the encoded file back (every index and the
// exact palette). The converted image is then expressed in a palette in
// force derived from the input (its own colours reordered, one entry
// replaced), as a sprite sharing a palette is, and every pixel must keep its
// colour or the refusal must name the first pixel whose colour is missing.
// Nothing may crash, hang or leak on the files refused.
#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "image/crop_bounds.h"
#include "image/pcx_image.h"
#include "image/png_decoder.h"
#include "palette/palette_mapping.h"
#include "testing/pcx_codec.h"

namespace {

using celbind::IndexedPng;

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "png_fuzzer: %s\n", what);
  std::abort();
}

bool knownRefusal(const std::string& reason) {
  return reason == celbind::kPngTooManyColours || reason == celbind::kPngPartlyTransparent ||
         reason == celbind::kPngSixteenBits || reason == celbind::kPngTooLarge ||
         reason.rfind(celbind::kPngDamagedPrefix, 0) == 0;
}

struct Reference {
  spng_ihdr header{};
  std::vector<uint8_t> rgba;
  // The file says what is transparent (alpha, or a tRNS that applies), so
  // index 0 must be exactly its fully transparent pixels; otherwise index 0
  // is the games' transparent colour, shown opaque by the library.
  bool transparencyGiven = false;
};

// The library's RGBA decoding, with tRNS applied.
bool decodeReference(const uint8_t* data, size_t size, Reference& reference) {
  spng_ctx* context = spng_ctx_new(0);
  if (context == nullptr) return false;
  bool decoded = false;
  size_t length = 0;
  if (spng_set_png_buffer(context, data, size) == 0 &&
      spng_get_ihdr(context, &reference.header) == 0 &&
      spng_decoded_image_size(context, SPNG_FMT_RGBA8, &length) == 0) {
    reference.rgba.resize(length);
    decoded = spng_decode_image(context, reference.rgba.data(), length, SPNG_FMT_RGBA8,
                                SPNG_DECODE_TRNS) == 0;
    const uint8_t type = reference.header.color_type;
    spng_trns trns;
    const bool hasTrns = decoded && spng_get_trns(context, &trns) == 0;
    reference.transparencyGiven =
        (type != SPNG_COLOR_TYPE_INDEXED && type != SPNG_COLOR_TYPE_GRAYSCALE) ||
        (hasTrns && (type == SPNG_COLOR_TYPE_INDEXED ||
                     trns.gray < (1u << reference.header.bit_depth)));
  }
  spng_ctx_free(context);
  return decoded;
}

// Every pixel shows the library's colour; what the library shows fully
// transparent is index 0, and where the file says what is transparent,
// nothing else is.
void checkAgainstReference(const IndexedPng& png, const Reference& reference) {
  bool used[256] = {};
  for (int32_t y = 0; y < png.image.height; ++y) {
    for (int32_t x = 0; x < png.image.width; ++x) {
      const uint8_t index = png.image.rows[y][x];
      used[index] = true;
      const uint8_t* pixel =
          reference.rgba.data() + (static_cast<size_t>(y) * png.image.width + x) * 4;
      if (pixel[3] == 0) {
        require(index == 0, "transparent pixel not at index 0");
        continue;
      }
      require(pixel[3] == 255, "partly transparent pixel converted");
      require(!reference.transparencyGiven || index != 0, "opaque pixel at index 0");
      require(std::memcmp(&png.palette[3 * size_t{index}], pixel, 3) == 0,
              "pixel's palette colour differs from the decoded colour");
    }
  }
  require(png.colours == static_cast<int32_t>(std::count(used, used + 256, true)),
          "colour count is not the number of indices used");
}

// A palette in force made from the image's own: entries 1 up rotated by an
// amount taken from the input, then one entry overwritten with input bytes,
// so that the mapping meets both reordered and missing colours.
std::array<uint8_t, 768> paletteInForce(const IndexedPng& png, const uint8_t* data, size_t size) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  std::array<uint8_t, 768> palette{};
  const uint32_t rotation = hash % 255;
  for (uint32_t index = 1; index < 256; ++index) {
    const uint32_t to = 1 + (index - 1 + rotation) % 255;
    std::memcpy(&palette[3 * to], &png.palette[3 * index], 3);
  }
  std::memcpy(&palette[0], &png.palette[0], 3);
  const uint32_t replaced = (hash >> 8) % 256;
  const size_t from = (hash >> 16) % size;
  for (size_t c = 0; c < 3; ++c) palette[3 * replaced + c] = data[(from + c) % size];
  return palette;
}

celbind::DecodedImage copyOf(const celbind::DecodedImage& image) {
  celbind::DecodedImage copy;
  if (!celbind::createIndexedImage(image.width, image.height, copy)) throw std::bad_alloc();
  for (int32_t y = 0; y < image.height; ++y) {
    std::memcpy(celbind::imageRow(copy, y), image.rows[y], static_cast<size_t>(image.width));
  }
  return copy;
}

bool inTarget(const uint8_t* colour, const std::array<uint8_t, 768>& target) {
  for (int index = 1; index < 256; ++index) {
    if (std::memcmp(&target[3 * index], colour, 3) == 0) return true;
  }
  return false;
}

// Expresses the image in the palette in force, with and without its own
// index order counting, and checks the outcome pixel by pixel.
void checkMapping(const IndexedPng& png, const std::array<uint8_t, 768>& target) {
  for (bool ownOrder : {png.ownOrder, false}) {
    celbind::DecodedImage mapped = copyOf(png.image);
    celbind::MissingColour missing;
    const bool done = celbind::expressInPalette(mapped, png.palette.data(), target.data(), ownOrder,
                                                missing);
    bool missingSeen = false;
    for (int32_t y = 0; y < png.image.height; ++y) {
      for (int32_t x = 0; x < png.image.width; ++x) {
        const uint8_t before = png.image.rows[y][x];
        const uint8_t after = mapped.rows[y][x];
        const uint8_t* colour = &png.palette[3 * size_t{before}];
        if (!done) {
          require(after == before, "refused mapping changed the image");
          if (missingSeen || before == 0) continue;
          if (x == missing.x && y == missing.y) {
            require(!inTarget(colour, target), "refused a colour the palette holds");
            const uint8_t named[3] = {missing.red, missing.green, missing.blue};
            require(std::memcmp(named, colour, 3) == 0, "refusal names another colour");
            missingSeen = true;
          } else {
            require(inTarget(colour, target), "an earlier pixel's colour is missing too");
          }
          continue;
        }
        require((after == 0) == (before == 0), "mapping moved index 0");
        if (before != 0) {
          require(std::memcmp(&target[3 * size_t{after}], colour, 3) == 0,
                  "mapped pixel shows another colour");
        }
      }
    }
    require(done || missingSeen, "refusal names no pixel of the image");
  }
}

// The PCX encoded for the whole image reads back as the same indices and
// exactly the converted palette.
void checkEncodedPcx(const IndexedPng& png) {
  celbind::CropRect whole{0, 0, png.image.width - 1, png.image.height - 1};
  std::vector<uint8_t> encoded;
  require(celbind::encodePcxWithPalette(png.image, whole, png.palette.data(), encoded) ==
              celbind::EncodeOutcome::kDone,
          "encode failed");
  celbind::fixture::PcxImage stored;
  require(celbind::fixture::decodePcx(encoded, &stored), "encoded PCX unreadable");
  require(stored.depth == 8 && stored.width == png.image.width &&
              stored.height == png.image.height,
          "encoded PCX has the wrong size");
  for (int32_t y = 0; y < stored.height; ++y) {
    require(std::memcmp(stored.pixels.data() + static_cast<size_t>(y) * stored.width,
                        png.image.rows[y], static_cast<size_t>(stored.width)) == 0,
            "encoded PCX has the wrong pixels");
  }
  require(std::equal(stored.palette.begin(), stored.palette.end(), png.palette.begin()),
          "encoded PCX lost the exact palette");
}

uint32_t bigEndian32(const uint8_t* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
         bytes[3];
}

// Puts right the checksum of every whole chunk after the signature.
void fixChunkChecksums(uint8_t* data, size_t size) {
  size_t at = celbind::kPngSignatureBytes;
  while (at + 12 <= size) {
    uint32_t length = bigEndian32(data + at);
    if (length > size - at - 12) return;
    uLong crc = crc32(0, data + at + 4, 4 + length);
    uint8_t* stored = data + at + 8 + length;
    for (int i = 0; i < 4; ++i) stored[i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at += 12 + size_t{length};
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// Nearly every mutation breaks a chunk's checksum, and the library refuses
// such a file before reading further; so after mutating, the checksums are
// put right, except now and then, so that the refusal stays visited too.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
  size = LLVMFuzzerMutate(data, size, maxSize);
  if (seed % 8 != 0) fixChunkChecksums(data, size);
  return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!celbind::hasPngSignature(data, size)) return 0;
  IndexedPng png;
  std::string reason;
  try {
    reason = celbind::convertPng(data, size, png);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (!reason.empty()) {
    require(knownRefusal(reason), "refused for an unknown reason");
    return 0;
  }
  require(png.image.width >= 1 && png.image.height >= 1 &&
              png.image.width <= celbind::kMaxPcxSide && png.image.height <= celbind::kMaxPcxSide &&
              int64_t{png.image.width} * png.image.height <= celbind::kMaxPcxPixels,
          "converted image outside the limits");
  Reference reference;
  require(decodeReference(data, size, reference), "converted a file the library cannot decode");
  checkAgainstReference(png, reference);
  checkEncodedPcx(png);
  try {
    checkMapping(png, paletteInForce(png, data, size));
  } catch (const std::bad_alloc&) {
  }
  return 0;
}
