// Whole runs with PNG graphic files: what the archive stores for them, with
// and without -c, -p and -f, and how a refused file ends the run.
#include <gtest/gtest.h>

#include <array>

#include "archive/archive_reader.h"
#include "driver/run_fixture.h"
#include "testing/pcx_codec.h"
#include "testing/png_fixture.h"

namespace celbind {
namespace {

using fixture::bytesTotalLine;
using fixture::expectStoredImage;
using fixture::kIndividualArchive;
using fixture::kSharedArchive;
using fixture::PcxImage;
using fixture::PngFixture;
using fixture::sprite;

// A 4-bit indexed 20 x 10 image: index 0 around a block of indices 1..5
// in columns 4..15 and rows 2..8.
PngFixture indexedSprite() {
  PngFixture png;
  png.width = 20;
  png.height = 10;
  png.colorType = 3;
  png.bitDepth = 4;
  for (uint32_t y = 0; y < png.height; ++y) {
    for (uint32_t x = 0; x < png.width; ++x) {
      bool inside = x >= 4 && x <= 15 && y >= 2 && y <= 8;
      png.samples.push_back(inside ? static_cast<uint16_t>(1 + (x + y) % 5) : 0);
    }
  }
  for (int i = 0; i < 16; ++i) png.plte.insert(png.plte.end(), {uint8_t(i * 3), 7, uint8_t(255 - i)});
  return png;
}

// An RGB image of `width` x 2 whose colours appear in the order given.
PngFixture rgbSprite(const std::vector<std::array<uint16_t, 3>>& colours, uint32_t width) {
  PngFixture png;
  png.width = width;
  png.height = 2;
  png.colorType = 2;
  for (uint32_t i = 0; i < width * 2; ++i) {
    const auto& c = colours[i % colours.size()];
    png.samples.insert(png.samples.end(), c.begin(), c.end());
  }
  return png;
}

// The PCX the conversion must give for an image of indices and palette.
PcxImage expectedImage(const PngFixture& png, const std::vector<uint8_t>& palette, int left = 0,
                       int top = 0, int width = -1, int height = -1) {
  if (width < 0) width = static_cast<int>(png.width);
  if (height < 0) height = static_cast<int>(png.height);
  PcxImage image = fixture::makeImage(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.pixels[static_cast<size_t>(y) * width + x] =
          static_cast<uint8_t>(png.samples[static_cast<size_t>(top + y) * png.width + left + x]);
    }
  }
  image.palette = {};
  std::copy(palette.begin(), palette.end(), image.palette.begin());
  return image;
}

class PngRunTest : public fixture::ScratchRun {};

TEST_F(PngRunTest, StoredAsTheConvertedPcxAndLinkedByName) {
  PngFixture png = indexedSprite();
  std::vector<uint8_t> file = put("a.png", png);
  run({}, std::string(kIndividualArchive) + sprite("a.png", 3, 4) + sprite("a.png", 5, 6) + "\n");
  ASSERT_EQ(status_, 0) << printed_;
  EXPECT_TRUE(printedLine("Y axis:  \na.png converted from PNG (20x10, 6 colours)\n")) << printed_;

  ArchiveContents contents = archive();
  std::vector<SpriteEntry> sprites = allSprites(contents);
  ASSERT_EQ(sprites.size(), 2u);
  const SpriteEntry& stored = sprites[0];
  EXPECT_EQ(stored.subheader.dataLength, stored.storedLength);
  EXPECT_EQ(stored.subheader.axisX, 3);
  expectStoredImage(contents.storedBytes(stored), expectedImage(png, png.plte));
  EXPECT_EQ(sprites[1].subheader.linkIndex, 0);
  EXPECT_TRUE(sprites[1].isLinked());
  // Linking saves the graphic file's own length, not the converted one.
  EXPECT_TRUE(printedLine(bytesTotalLine(512 + 32 + stored.storedLength,
                                         static_cast<int64_t>(file.size()))))
      << printed_;
  // The estimate reads the converted header: 19 x 9 + 52, once.
  EXPECT_TRUE(printedLine("Estimated memory usage:  at least 223 bytes\n")) << printed_;
}

TEST_F(PngRunTest, CropWorksOnTheConvertedImage) {
  PngFixture png = indexedSprite();
  put("a.png", png);
  run({"-c"}, std::string(kIndividualArchive) + sprite("a.png", 10, 10) + sprite("a.png", 0, 0) +
                  "\n");
  ASSERT_EQ(status_, 0) << printed_;
  EXPECT_TRUE(printedLine("a.png converted from PNG (20x10, 6 colours)\n"
                          "a.png (20x10) cropped 4,2 -> 15,8\n"))
      << printed_;

  ArchiveContents contents = archive();
  std::vector<SpriteEntry> sprites = allSprites(contents);
  const SpriteEntry& cropped = sprites[0];
  EXPECT_EQ(cropped.subheader.axisX, 6);
  EXPECT_EQ(cropped.subheader.axisY, 8);
  expectStoredImage(contents.storedBytes(cropped), expectedImage(png, png.plte, 4, 2, 12, 7));
  EXPECT_EQ(sprites[1].subheader.axisX, -4);
  EXPECT_EQ(sprites[1].subheader.axisY, -2);
  EXPECT_TRUE(printedLine("                         116 bytes saved by cropping\n")) << printed_;

  // Quiet levels hide the conversion line with the crop's.
  for (const char* quiet : {"-q", "-s"}) {
    run({"-c", quiet}, std::string(kIndividualArchive) + sprite("a.png", 0, 0) + "\n");
    ASSERT_EQ(status_, 0) << printed_;
    EXPECT_FALSE(printedLine("converted from PNG")) << quiet;
  }
}

// A PNG sprite's PCX has the very bytes the crop writes for the same image
// given as PCX, so that an archive rebuilt from extracted PNG files matches.
TEST_F(PngRunTest, EncodedAsTheCropEncodesTheSameImage) {
  PngFixture png = indexedSprite();
  put("a.png", png);
  fixture::writeFile("a.pcx", fixture::encodePcx(expectedImage(png, png.plte)));
  run({"-c"}, std::string(kIndividualArchive) + sprite("a.png", 0, 0) + sprite("a.pcx", 0, 0) + "\n");
  ASSERT_EQ(status_, 0) << printed_;
  ArchiveContents contents = archive();
  std::vector<SpriteEntry> sprites = allSprites(contents);
  EXPECT_EQ(contents.storedBytes(sprites[0]), contents.storedBytes(sprites[1]));

  // Without -c, an image whose content reaches every edge.
  for (uint16_t& index : png.samples) index = static_cast<uint16_t>(1 + index % 15);
  put("full.png", png);
  fixture::writeFile("full.pcx", fixture::encodePcx(expectedImage(png, png.plte)));
  run({}, std::string(kIndividualArchive) + sprite("full.png", 0, 0) + "\n");
  ASSERT_EQ(status_, 0) << printed_;
  contents = archive();
  sprites = allSprites(contents);
  std::vector<uint8_t> converted = contents.storedBytes(sprites[0]);
  run({"-c"}, std::string(kIndividualArchive) + sprite("full.pcx", 0, 0) + "\n");
  ASSERT_EQ(status_, 0) << printed_;
  contents = archive();
  sprites = allSprites(contents);
  EXPECT_EQ(converted, contents.storedBytes(sprites[0]));
}

// The converted palettes are what -p and the shared palette type compare
// and leave out.
TEST_F(PngRunTest, PalettesAreTheConvertedOnes) {
  put("a.png", rgbSprite({{9, 9, 9}, {200, 100, 0}}, 6));
  put("b.png", rgbSprite({{9, 9, 9}, {200, 100, 0}}, 3));
  put("c.png", rgbSprite({{200, 100, 0}, {9, 9, 9}}, 3));
  run({"-p"}, std::string(kIndividualArchive) + sprite("a.png", 0, 0) + sprite("b.png", 0, 0) +
                  sprite("c.png", 0, 0) + "\n");
  ASSERT_EQ(status_, 0) << printed_;
  ArchiveContents contents = archive();
  std::vector<SpriteEntry> sprites = allSprites(contents);
  ASSERT_EQ(sprites.size(), 3u);
  EXPECT_FALSE(sprites[0].lacksPalette());
  EXPECT_TRUE(sprites[1].lacksPalette());
  EXPECT_EQ(sprites[1].subheader.samePalette, 1);
  EXPECT_FALSE(sprites[2].lacksPalette());
  EXPECT_TRUE(printedLine("Total number of unique palettes:  2\n")) << printed_;

  run({}, std::string(kSharedArchive) + sprite("a.png", 0, 0) + sprite("c.png", 0, 0) + "\n");
  ASSERT_EQ(status_, 0) << printed_;
  contents = archive();
  sprites = allSprites(contents);
  EXPECT_EQ(sprites[1].subheader.dataLength, sprites[1].storedLength + 768);
}

// -f compares the files' own bytes: a copy of a PNG links, the PCX of the
// same image does not.
TEST_F(PngRunTest, ContentLinkingComparesTheFilesThemselves) {
  PngFixture png = indexedSprite();
  std::vector<uint8_t> file = put("a.png", png);
  put("copy.png", png);
  PcxImage pcx = expectedImage(png, png.plte);
  fixture::writeFile("a.pcx", fixture::encodePcx(pcx));
  run({"-f"}, std::string(kIndividualArchive) + sprite("a.png", 0, 0) + sprite("copy.png", 0, 0) +
                  sprite("a.pcx", 0, 0) + "\n");
  ASSERT_EQ(status_, 0) << printed_;
  ArchiveContents contents = archive();
  std::vector<SpriteEntry> sprites = allSprites(contents);
  ASSERT_EQ(sprites.size(), 3u);
  EXPECT_TRUE(sprites[1].isLinked());
  EXPECT_FALSE(sprites[2].isLinked());
  EXPECT_TRUE(printedLine(" saved by optimization)\n"));
  EXPECT_TRUE(printedLine("(" + std::to_string(file.size()) + " saved by optimization)\n"))
      << printed_;
}

TEST_F(PngRunTest, RefusedFileEndsTheRunAtEveryQuietLevel) {
  put("good.png", indexedSprite());
  PngFixture partly = rgbSprite({{1, 2, 3}}, 2);
  partly.colorType = 6;
  partly.samples = {1, 2, 3, 255, 1, 2, 3, 128, 1, 2, 3, 255, 1, 2, 3, 255};
  put("bad.png", partly);
  for (const char* quiet : {"-c", "-q", "-s"}) {
    run({quiet}, std::string(kIndividualArchive) + sprite("good.png", 0, 0) +
                     sprite("bad.png", 0, 0) + sprite("good.png", 0, 0) + "\n");
    EXPECT_EQ(status_, 1);
    std::string line = "\nCan't convert PNG: bad.png (partly transparent pixels)\n";
    ASSERT_GE(printed_.size(), line.size());
    EXPECT_EQ(printed_.substr(printed_.size() - line.size()), line) << printed_;
    EXPECT_EQ(allSprites(archive()).size(), 1u) << quiet;
  }
}

}  // namespace
}  // namespace celbind
