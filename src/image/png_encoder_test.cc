/*
 * Encodes small pictures into memory or a temporary file, decodes them again with
 * fixture::decodePng and compares the result pixel by pixel, so the checks rest on the picture a
 * reader gets and not on the exact bytes. The indexed tests call encodeIndexedPng once for each
 * picture. The writer tests go through start, writeRow and finish in order, then break that order
 * or the row count to see writeRow and finish refuse.
 */
#include "image/png_encoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "testing/png_probe.h"

namespace celbind {
namespace {

using fixture::PngPicture;

// Red equals the index, so no two entries are alike and a wrong index shows in the decoded colour.
// Blue wraps at 256: entry 255 is (255, 0, 249), as 255 * 7 = 1785 = 6 * 256 + 249.
std::array<uint8_t, kPngPaletteBytes> rampPalette() {
  std::array<uint8_t, kPngPaletteBytes> palette{};
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = static_cast<uint8_t>(i);
    palette[3 * i + 1] = static_cast<uint8_t>(255 - i);
    palette[3 * i + 2] = static_cast<uint8_t>(i * 7);
  }
  return palette;
}

TEST(IndexedPngTest, PixelsPaletteAndTransparencyOfIndexZero) {
  const std::array<uint8_t, kPngPaletteBytes> palette = rampPalette();
  const uint8_t pixels[] = {0, 1, 255, 7, 0, 128};  // 3 x 2
  for (bool transparent : {true, false}) {
    SCOPED_TRACE(transparent ? "index 0 transparent" : "all opaque");
    std::vector<uint8_t> png;
    std::string error;
    ASSERT_TRUE(encodeIndexedPng(3, 2, pixels, palette.data(), transparent, png, &error)) << error;
    PngPicture picture;
    ASSERT_TRUE(fixture::decodePng(png, picture, &error)) << error;
    EXPECT_EQ(picture.width, 3u);
    EXPECT_EQ(picture.height, 2u);
    EXPECT_EQ(picture.colorType, 3);
    EXPECT_EQ(picture.bitDepth, 8);
    EXPECT_EQ(picture.paletteEntries, 256u);
    // A tRNS chunk may be shorter than the palette, and entries past its end are opaque, so a
    // single zero byte is enough for index 0.
    EXPECT_EQ(picture.alphaTable, transparent ? std::vector<uint8_t>{0} : std::vector<uint8_t>{});
    for (uint32_t i = 0; i < 6; ++i) {
      const uint8_t index = pixels[i];
      const PngPicture::Rgba expected{palette[3 * index], palette[3 * index + 1], palette[3 * index + 2],
                                      static_cast<uint8_t>(transparent && index == 0 ? 0 : 255)};
      EXPECT_EQ(picture.at(i % 3, i / 3), expected) << "pixel " << i;
    }
  }
}

TEST(IndexedPngTest, RefusesAnImageWithoutPixels) {
  const std::array<uint8_t, kPngPaletteBytes> palette = rampPalette();
  const uint8_t pixel = 0;
  for (auto [width, height] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{-3, 2}}) {
    std::vector<uint8_t> png;
    std::string error;
    EXPECT_FALSE(encodeIndexedPng(width, height, &pixel, palette.data(), false, png, &error));
    EXPECT_FALSE(error.empty());
  }
}

// Declare it before the PngRowWriter that uses it: locals are destroyed in reverse order, so the
// writer goes first, while the file is still open.
struct TempFile {
  std::FILE* file = std::tmpfile();
  ~TempFile() {
    if (file != nullptr) std::fclose(file);
  }
  std::vector<uint8_t> contents() {
    std::fflush(file);
    std::rewind(file);
    std::vector<uint8_t> bytes;
    // An int, so that a byte of 255 stays distinct from EOF.
    int c;
    while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    return bytes;
  }
};

// Neighbouring columns, rows and channels differ by 3, 11 and 50 modulo 256, so shifted or swapped
// data shows: channel(300, 6, 2) sums to 1066 and is returned as 42.
uint8_t channel(uint32_t x, uint32_t y, int c) { return static_cast<uint8_t>(x * 3 + y * 11 + c * 50); }

TEST(PngRowWriterTest, WritesEveryRowAsGiven) {
  const int32_t width = 301, height = 7;
  TempFile temp;
  ASSERT_NE(temp.file, nullptr);
  PngRowWriter writer;
  std::string error;
  ASSERT_TRUE(writer.start(temp.file, width, height, &error)) << error;
  std::vector<uint8_t> row(width * 3);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) row[x * 3 + c] = channel(x, y, c);
    }
    ASSERT_TRUE(writer.writeRow(row.data(), &error)) << "row " << y << ": " << error;
  }
  ASSERT_TRUE(writer.finish(&error)) << error;

  PngPicture picture;
  ASSERT_TRUE(fixture::decodePng(temp.contents(), picture, &error)) << error;
  ASSERT_EQ(picture.width, static_cast<uint32_t>(width));
  ASSERT_EQ(picture.height, static_cast<uint32_t>(height));
  EXPECT_EQ(picture.colorType, 2);
  for (uint32_t y = 0; y < picture.height; ++y) {
    for (uint32_t x = 0; x < picture.width; ++x) {
      const PngPicture::Rgba expected{channel(x, y, 0), channel(x, y, 1), channel(x, y, 2), 255};
      ASSERT_EQ(picture.at(x, y), expected) << x << "," << y;
    }
  }
}

TEST(PngRowWriterTest, RowCountMustMatchTheHeader) {
  const uint8_t row[6] = {};
  std::string error;
  {
    TempFile temp;
    PngRowWriter writer;
    ASSERT_TRUE(writer.start(temp.file, 2, 2, &error)) << error;
    ASSERT_TRUE(writer.writeRow(row, &error)) << error;
    EXPECT_FALSE(writer.finish(&error)) << "finished with a row missing";
  }
  {
    TempFile temp;
    PngRowWriter writer;
    ASSERT_TRUE(writer.start(temp.file, 2, 1, &error)) << error;
    ASSERT_TRUE(writer.writeRow(row, &error)) << error;
    // The header promised one row, so the second is refused at once and not left for finish to
    // notice.
    EXPECT_FALSE(writer.writeRow(row, &error)) << "took a row past the last";
  }
  PngRowWriter unstarted;
  EXPECT_FALSE(unstarted.writeRow(row, &error));
  EXPECT_FALSE(unstarted.finish(&error));
}

}  // namespace
}  // namespace celbind
