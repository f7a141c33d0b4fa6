#include "image/pcx_encoder.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "image/pcx_image.h"
#include "testing/pcx_codec.h"

namespace celbind {
namespace {

struct IndexedCase {
  const char* what;
  int32_t width;
  int32_t height;
  // The index at (x, y).
  uint8_t (*pixel)(int32_t x, int32_t y);
};

std::array<uint8_t, 768> oddPalette() {
  std::array<uint8_t, 768> palette{};
  // Low bits set everywhere: the header colours must go through 6 bits.
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i * 37 + 3);
  return palette;
}

uint8_t noise(int32_t x, int32_t y) {
  static std::vector<uint8_t> values = [] {
    std::mt19937 random(20);
    std::vector<uint8_t> v(97 * 61);
    for (uint8_t& b : v) b = static_cast<uint8_t>(random() % 4 == 0 ? random() : 0xC7);
    return v;
  }();
  return values[static_cast<size_t>(y) * 97 + static_cast<size_t>(x)];
}

// Sizes and contents where an RLE writer goes wrong: runs longer than 63,
// runs that would cross a row's end, single bytes of 0xC0 and above, odd
// widths, a single pixel.
const IndexedCase kCases[] = {
    {"one pixel, a marker value", 1, 1, [](int32_t, int32_t) -> uint8_t { return 0xC0; }},
    {"long rows of one value", 200, 3, [](int32_t, int32_t y) -> uint8_t { return y == 1 ? 0xFF : 5; }},
    {"runs of 63, 64 and 127", 127, 2, [](int32_t x, int32_t) -> uint8_t { return x < 63 ? 1 : 2; }},
    {"alternating high values, odd width", 7, 5,
     [](int32_t x, int32_t y) -> uint8_t { return static_cast<uint8_t>(0xBF + (x + y) % 3); }},
    {"every index", 256, 1, [](int32_t x, int32_t) -> uint8_t { return static_cast<uint8_t>(x); }},
    {"noise between runs", 97, 61, noise},
};

// The image as the library holds it, to encode with the library's encoder.
struct LibraryCopy {
  DecodedImage image;
  std::vector<const uint8_t*> rows;
};

void fill(const IndexedCase& c, const uint8_t* palette, LibraryCopy& copy) {
  ASSERT_TRUE(createIndexedImage(c.width, c.height, copy.image));
  for (int32_t y = 0; y < c.height; ++y) {
    uint8_t* row = imageRow(copy.image, y);
    for (int32_t x = 0; x < c.width; ++x) row[x] = c.pixel(x, y);
    copy.rows.push_back(row);
  }
  setImagePalette(copy.image, palette);
}

// Every case: the bytes the library's encoder writes, and both decoders
// find the image's own pixels and palette in them.
TEST(PcxEncoderTest, WritesTheLibrarysBytesThatBothDecodersRead) {
  const std::array<uint8_t, 768> palette = oddPalette();
  for (const IndexedCase& c : kCases) {
    SCOPED_TRACE(c.what);
    LibraryCopy copy;
    fill(c, palette.data(), copy);
    std::vector<uint8_t> encoded;
    encodeIndexedPcx(copy.rows.data(), c.width, c.height, palette.data(), encoded);

    std::vector<uint8_t> library;
    const CropRect whole{0, 0, c.width - 1, c.height - 1};
    ASSERT_EQ(encodePcxWithPalette(copy.image, whole, palette.data(), library), EncodeOutcome::kDone);
    EXPECT_EQ(encoded, library);

    fixture::PcxImage decoded;
    ASSERT_TRUE(fixture::decodePcx(encoded, &decoded));
    ASSERT_EQ(decoded.width, c.width);
    ASSERT_EQ(decoded.height, c.height);
    EXPECT_EQ(decoded.palette, palette);

    PcxLayout layout;
    ASSERT_EQ(checkPcx(encoded.data(), encoded.size(), layout), PcxFault::kNone);
    DecodedImage again;
    ASSERT_TRUE(decodePcxImage(encoded.data(), encoded.size(), layout, again));
    ASSERT_EQ(again.depth, 8);
    for (int32_t y = 0; y < c.height; ++y) {
      for (int32_t x = 0; x < c.width; ++x) {
        const uint8_t expected = c.pixel(x, y);
        ASSERT_EQ(decoded.pixels[static_cast<size_t>(y) * c.width + x], expected) << x << "," << y;
        ASSERT_EQ(again.rows[y][x], expected) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace celbind
