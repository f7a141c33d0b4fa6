/*
 * Tests spriteAsPng from both sides: a sprite it converts and inputs it must refuse. The first
 * test reads the PNG with the project's converter for indices and palette, then with the test
 * decoder for the format details.
 */
#include "pictures/sprite_png.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/png_decoder.h"
#include "testing/pcx_codec.h"
#include "testing/png_probe.h"

namespace celbind {
namespace {

// Converting the extracted PNG gives back the sprite's indices and palette
// bytes exactly; the file itself holds 256 colours and index 0 alone is
// transparent.
TEST(SpritePng, IndexedPngThatConvertsBackExactly) {
  fixture::PcxImage image = fixture::makeImage(7, 5);
  // The values wrap at 256 (pixel 7 gets 259 - 256 = 3), yet all 35 differ, so a swapped pixel or
  // row would show.
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i * 37);
  image.palette[0] = 250;  // index 0 keeps its colour, shown transparent
  const std::vector<uint8_t> pcx = fixture::encodePcx(image);
  std::vector<uint8_t> png;
  ASSERT_TRUE(spriteAsPng(pcx.data(), pcx.size(), png));

  IndexedPng back;
  ASSERT_EQ(convertPng(png.data(), png.size(), back), "");
  ASSERT_EQ(back.image.width, 7);
  ASSERT_EQ(back.image.height, 5);
  for (int32_t y = 0; y < 5; ++y) {
    EXPECT_EQ(std::vector<uint8_t>(back.image.rows[y], back.image.rows[y] + 7),
              std::vector<uint8_t>(image.pixels.begin() + y * 7, image.pixels.begin() + y * 7 + 7));
  }
  EXPECT_EQ(back.palette, image.palette);

  fixture::PngPicture picture;
  std::string error;
  ASSERT_TRUE(fixture::decodePng(png, picture, &error)) << error;
  EXPECT_EQ(picture.colorType, 3);
  EXPECT_EQ(picture.bitDepth, 8);
  EXPECT_EQ(picture.paletteEntries, 256u);
  ASSERT_FALSE(picture.alphaTable.empty());
  EXPECT_EQ(picture.alphaTable[0], 0);
  // A PNG may list fewer alpha values than colours, the rest being opaque, so only the listed ones
  // are checked.
  for (size_t i = 1; i < picture.alphaTable.size(); ++i) EXPECT_EQ(picture.alphaTable[i], 255);
}

TEST(SpritePng, OtherSpritesStayPcx) {
  // These bytes must survive each refusal below.
  std::vector<uint8_t> png = {1, 2, 3};
  const std::vector<uint8_t> colour = fixture::encodePcx(fixture::makeImage(4, 4, 24));
  EXPECT_FALSE(spriteAsPng(colour.data(), colour.size(), png));
  std::vector<uint8_t> cut = fixture::encodePcx(fixture::makeImage(4, 4));
  // One byte less leaves the 768-byte palette at the file's end incomplete.
  cut.resize(cut.size() - 1);
  EXPECT_FALSE(spriteAsPng(cut.data(), cut.size(), png));
  EXPECT_FALSE(spriteAsPng(nullptr, 0, png));
  EXPECT_EQ(png, (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace celbind
