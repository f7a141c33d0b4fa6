// Whole runs with PNG graphic files: what the archive stores for them, with
// and without -c, -p and -f, and how a refused file ends the run.
#include <gtest/gtest.h>

#include <array>

#include "archive/archive_reader.h"
#include "archive/restored_sprite.h"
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

class PngRunTest : public fixture::ScratchRun {
 protected:
  bool missing_ = false;
};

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
  // Linking saves the converted data's stored length, not the PNG file's.
  ASSERT_NE(stored.storedLength, static_cast<int64_t>(file.size()));
  EXPECT_TRUE(printedLine(bytesTotalLine(512 + 32 + stored.storedLength, stored.storedLength)))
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
// and leave out. A colour file that keeps its palette takes the last one
// stored when that holds all its colours, so -p finds it repeated.
TEST_F(PngRunTest, PalettesAreTheConvertedOnes) {
  put("a.png", rgbSprite({{9, 9, 9}, {200, 100, 0}}, 6));
  put("b.png", rgbSprite({{9, 9, 9}, {200, 100, 0}}, 3));
  put("c.png", rgbSprite({{200, 100, 0}, {9, 9, 9}}, 3));
  put("d.png", rgbSprite({{200, 100, 0}, {1, 2, 3}}, 3));
  run({"-p"}, std::string(kIndividualArchive) + sprite("a.png", 0, 0) + sprite("b.png", 0, 0) +
                  sprite("c.png", 0, 0) + sprite("d.png", 0, 0) + "\n");
  ASSERT_EQ(status_, 0) << printed_;
  ArchiveContents contents = archive();
  std::vector<SpriteEntry> sprites = allSprites(contents);
  ASSERT_EQ(sprites.size(), 4u);
  EXPECT_FALSE(sprites[0].lacksPalette());
  EXPECT_TRUE(sprites[1].lacksPalette());
  EXPECT_EQ(sprites[1].subheader.samePalette, 1);
  EXPECT_TRUE(sprites[2].lacksPalette());
  EXPECT_FALSE(sprites[3].lacksPalette());  // a colour the last palette lacks
  EXPECT_TRUE(printedLine("Total number of unique palettes:  2\n")) << printed_;
  // c.png in a's order: its first colour at index 2.
  PcxImage c;
  std::vector<uint8_t> restored = restoreGraphicFile(contents, sprites[2], &sprites[0], &missing_);
  ASSERT_TRUE(fixture::decodePcx(restored, &c));
  EXPECT_EQ(c.pixels[0], 2);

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
  put("a.png", png);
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
  EXPECT_TRUE(printedLine("(" + std::to_string(sprites[0].storedLength) +
                          " saved by optimization)\n"))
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


// Pictures given colour by colour, made into PNG files of every kind, and
// read back as every reader shows them: each stored pixel in the colour of
// the palette that applies to its sprite, index 0 as clear.
constexpr int32_t kClear = -1;
constexpr int32_t kRed = 0xC80000, kGreen = 0x00C800, kBlue = 0x0000C8, kGrey = 0x555555,
                  kBlack = 0x000000, kYellow = 0xC8C800;

struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<int32_t> colours;  // row by row, kClear or 0xRRGGBB
};

// 4 x 3 with content on every edge, so the crop keeps it whole.
Picture picture(int32_t a, int32_t b, int32_t c) {
  return {4, 3, {a, b, c, a, b, kClear, kClear, c, c, a, b, b}};
}

void putRgb(std::vector<uint8_t>& bytes, int32_t colour) {
  bytes.insert(bytes.end(), {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)});
}

// Indexed, 8 bits: each pixel the lowest index of its colour other than
// `clearIndex`, a clear pixel `clearIndex`.
PngFixture indexedPng(const Picture& picture, const std::vector<int32_t>& plte, int clearIndex = 0) {
  PngFixture png;
  png.width = picture.width;
  png.height = picture.height;
  for (int32_t colour : plte) putRgb(png.plte, colour);
  for (int32_t colour : picture.colours) {
    int index = clearIndex;
    for (size_t i = 0; colour != kClear && i < plte.size(); ++i) {
      if (plte[i] == colour && static_cast<int>(i) != clearIndex) {
        index = static_cast<int>(i);
        break;
      }
    }
    png.samples.push_back(static_cast<uint16_t>(index));
  }
  return png;
}

// RGBA (clear pixels of alpha 0), RGB (no clear pixels) or grey of 8 bits
// (clear pixels 0, a colour its red channel).
PngFixture colourPng(const Picture& picture, uint8_t colorType) {
  PngFixture png;
  png.width = picture.width;
  png.height = picture.height;
  png.colorType = colorType;
  for (int32_t colour : picture.colours) {
    const int32_t rgb = colour == kClear ? 0 : colour;
    if (colorType == 0) {
      png.samples.push_back(static_cast<uint16_t>(rgb >> 16));
      continue;
    }
    for (int shift : {16, 8, 0}) png.samples.push_back(static_cast<uint16_t>((rgb >> shift) & 255));
    if (colorType == 6) png.samples.push_back(colour == kClear ? 0 : 255);
  }
  return png;
}

// Every stored sprite as readers show it, in chain order.
std::vector<std::vector<int32_t>> shownPictures(const ArchiveContents& contents) {
  std::vector<std::vector<int32_t>> shown;
  forEachStoredSprite(contents, [&](const SpriteEntry& stored, const SpriteEntry* carrier) {
    bool paletteMissing = false;
    PcxImage image;
    EXPECT_TRUE(fixture::decodePcx(restoreGraphicFile(contents, stored, carrier, &paletteMissing),
                                   &image));
    EXPECT_FALSE(paletteMissing);
    std::vector<int32_t> colours;
    for (uint8_t index : image.pixels) {
      const uint8_t* rgb = &image.palette[3 * size_t{index}];
      colours.push_back(index == 0 ? kClear : (rgb[0] << 16) | (rgb[1] << 8) | rgb[2]);
    }
    shown.push_back(colours);
    return true;
  });
  return shown;
}

// The frames of one character in a shared archive, each drawn in the
// colours of the first frame's palette but stored in its own way: another
// palette order, colour kinds that meet the colours in other orders, grey,
// and an indexed file whose tRNS makes index 1 the clear one.
TEST_F(PngRunTest, SharedFramesShowTheColoursTheyWereDrawnIn) {
  const std::vector<int32_t> plte = {kBlack, kRed, kGreen, kBlue, kGrey};
  const Picture walk = picture(kRed, kGreen, kBlue);
  const Picture turn = picture(kBlue, kRed, kGreen);
  const Picture solid = {2, 2, {kGreen, kBlue, kGreen, kRed}};
  const Picture shadow = picture(kGrey, kGrey, kGrey);
  PngFixture reordered = indexedPng(walk, plte);
  fixture::rotatePalette(reordered, 2);
  PngFixture clearAtOne = indexedPng(walk, {kRed, kBlack, kGreen, kBlue, kGrey}, 1);
  clearAtOne.trns = {255, 0};
  put("f1.png", indexedPng(walk, plte));
  put("f2.png", reordered);
  put("f3.png", colourPng(turn, 6));
  put("f4.png", colourPng(solid, 2));
  put("f5.png", colourPng(shadow, 0));
  put("f6.png", clearAtOne);
  const std::vector<std::vector<int32_t>> expected = {walk.colours, walk.colours, turn.colours,
                                                      solid.colours, shadow.colours, walk.colours};
  const std::vector<std::vector<std::string>> optionSets = {{}, {"-c"}, {"-p"}, {"-c", "-f", "-p"}};
  for (const auto& options : optionSets) {
    SCOPED_TRACE(::testing::PrintToString(options));
    std::string answers = kSharedArchive;
    for (const char* name : {"f1.png", "f2.png", "f3.png", "f4.png", "f5.png", "f6.png", "f2.png"}) {
      answers += sprite(name, 0, 0);
    }
    run(options, answers + "\n");
    ASSERT_EQ(status_, 0) << printed_;
    EXPECT_TRUE(printedLine("Total number of unique palettes:  1\n")) << printed_;
    EXPECT_TRUE(printedLine("f2.png converted from PNG (4x3, 4 colours)\n")) << printed_;
    ArchiveContents contents = archive();
    EXPECT_EQ(shownPictures(contents), expected);
    EXPECT_TRUE(allSprites(contents).back().isLinked());
  }
}

// A frame whose palette is the first one's reordered, with at index 0 a
// colour the palette in force holds at another index: its clear pixels stay
// clear, as index 0 is never looked up, and the others find their colours.
TEST_F(PngRunTest, AReorderedFrameKeepsItsClearPixelsWhateverColourIndexZeroHas) {
  const Picture walk = picture(kRed, kGreen, kBlue);
  put("f1.png", indexedPng(walk, {kBlack, kRed, kGreen, kBlue, kGrey}));
  PngFixture reordered = indexedPng(walk, {kGrey, kRed, kGreen, kBlue, kBlack});
  fixture::rotatePalette(reordered, 2);
  put("f2.png", reordered);
  for (const auto& options : std::vector<std::vector<std::string>>{{}, {"-p"}, {"-c", "-f", "-p"}}) {
    SCOPED_TRACE(::testing::PrintToString(options));
    run(options, std::string(kSharedArchive) + sprite("f1.png", 0, 0) + sprite("f2.png", 0, 0) + "\n");
    ASSERT_EQ(status_, 0) << printed_;
    EXPECT_EQ(shownPictures(archive()), (std::vector<std::vector<int32_t>>{walk.colours, walk.colours}));
  }
}

// Under -p in an archive of individual palettes, an indexed frame keeps its
// own indices and palette, index 0's colour included, even when the palette
// in force holds every colour it uses: its palette is no repeat, so it is
// stored whole.
TEST_F(PngRunTest, UnderPAnIndexedFrameKeepsItsOwnPaletteAndIndexZero) {
  const Picture walk = picture(kRed, kGreen, kBlue);
  put("f1.png", indexedPng(walk, {kBlack, kRed, kGreen, kBlue, kGrey}));
  PngFixture reordered = indexedPng(walk, {kGrey, kRed, kGreen, kBlue, kBlack});
  fixture::rotatePalette(reordered, 2);
  put("f2.png", reordered);
  for (const auto& options : std::vector<std::vector<std::string>>{{"-p"}, {"-f", "-p"}}) {
    SCOPED_TRACE(::testing::PrintToString(options));
    run(options, std::string(kIndividualArchive) + sprite("f1.png", 0, 0) + sprite("f2.png", 0, 0) + "\n");
    ASSERT_EQ(status_, 0) << printed_;
    EXPECT_FALSE(printedLine("Duplicate pal eliminated\n")) << printed_;
    ArchiveContents contents = archive();
    const std::vector<SpriteEntry> sprites = allSprites(contents);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_FALSE(sprites[1].lacksPalette());
    PcxImage image;
    ASSERT_TRUE(fixture::decodePcx(restoreGraphicFile(contents, sprites[1], &sprites[0], &missing_), &image));
    EXPECT_EQ(std::vector<uint8_t>(image.pixels.begin(), image.pixels.end()),
              std::vector<uint8_t>(reordered.samples.begin(), reordered.samples.end()));
    EXPECT_EQ(std::vector<uint8_t>(image.palette.begin(), image.palette.begin() + 15), reordered.plte);
    EXPECT_EQ(shownPictures(contents), (std::vector<std::vector<int32_t>>{walk.colours, walk.colours}));
  }
}

// A frame of 255 colours, every index of the palette in force, met in the
// reverse order.
TEST_F(PngRunTest, AllTwoHundredFiftyFiveColoursFindTheirIndices) {
  std::vector<int32_t> plte = {kBlack};
  Picture first = {255, 1, {}};
  Picture reversed = {255, 1, {}};
  for (int32_t i = 1; i < 256; ++i) plte.push_back((i << 16) | ((255 - i) << 8) | (i * 7 & 255));
  for (int32_t i = 1; i < 256; ++i) first.colours.push_back(plte[i]);
  for (int32_t i = 255; i >= 1; --i) reversed.colours.push_back(plte[i]);
  put("first.png", indexedPng(first, plte));
  put("reversed.png", colourPng(reversed, 2));
  run({}, std::string(kSharedArchive) + sprite("first.png", 0, 0) + sprite("reversed.png", 0, 0) +
              "\n");
  ASSERT_EQ(status_, 0) << printed_;
  EXPECT_TRUE(printedLine("reversed.png converted from PNG (255x1, 255 colours)\n")) << printed_;
  EXPECT_EQ(shownPictures(archive()),
            (std::vector<std::vector<int32_t>>{first.colours, reversed.colours}));
}

// An indexed frame that repeats a colour at two indices on purpose (for a
// palette swap) keeps both when its colours sit where the palette in force
// has them; otherwise each colour takes its lowest index.
TEST_F(PngRunTest, RepeatedColoursKeepTheirIndices) {
  const Picture picture = {3, 1, {kRed, kGreen, kRed}};
  PngFixture first = indexedPng(picture, {kBlack, kRed, kGreen, kRed});
  put("first.png", first);
  PngFixture swap = first;
  swap.samples = {1, 2, 3};
  put("swap.png", swap);
  PngFixture other = swap;
  other.plte = {0, 0, 0, 200, 0, 0, 0, 200, 0, 200, 0, 0, 1, 2, 3};  // differs at index 4 only
  put("other.png", other);
  PngFixture moved = swap;
  moved.plte = {0, 0, 0, 0, 200, 0, 200, 0, 0, 200, 0, 0};  // green moved to index 1
  moved.samples = {2, 1, 3};
  put("moved.png", moved);
  run({}, std::string(kSharedArchive) + sprite("first.png", 0, 0) + sprite("swap.png", 0, 0) +
              sprite("other.png", 0, 0) + sprite("moved.png", 0, 0) + "\n");
  ASSERT_EQ(status_, 0) << printed_;
  ArchiveContents contents = archive();
  std::vector<SpriteEntry> sprites = allSprites(contents);
  const std::vector<std::vector<uint8_t>> indices = {{1, 2, 1}, {1, 2, 3}, {1, 2, 3}, {1, 2, 1}};
  for (size_t i = 0; i < sprites.size(); ++i) {
    PcxImage image;
    ASSERT_TRUE(fixture::decodePcx(
        restoreGraphicFile(contents, sprites[i], &sprites[0], &missing_), &image));
    EXPECT_EQ(image.pixels, indices[i]) << "sprite " << i;
  }
}

// A colour the palette in force lacks ends the run with the colour and its
// first pixel, in a shared archive and under the sprite menu's "use
// previous sprite's palette"; a colour found only at index 0 is lacking.
TEST_F(PngRunTest, ColourMissingFromThePaletteInForceIsRefused) {
  put("first.png", indexedPng(picture(kRed, kGreen, kBlue), {kBlack, kRed, kGreen, kBlue}));
  put("new.png", colourPng(picture(kRed, kGreen, kYellow), 6));
  // Every entry given, so that no black padding holds the colour either.
  std::vector<int32_t> yellowAtZero(256, kGreen);
  yellowAtZero[0] = kYellow;
  put("zero.png", indexedPng(picture(kGreen, kGreen, kGreen), yellowAtZero));
  put("yellow.png", colourPng({1, 1, {kYellow}}, 2));
  const std::string usePrevious = "#\n1\n2\n";
  struct Case {
    std::string answers;
    std::string line;
  };
  const Case cases[] = {
      {kSharedArchive + sprite("first.png", 0, 0) + sprite("new.png", 0, 0),
       "\nCan't convert PNG: new.png (colour #C8C800 at 2,0 is not in the palette in use)\n"},
      {kIndividualArchive + sprite("first.png", 0, 0) + usePrevious + sprite("new.png", 0, 0),
       "\nCan't convert PNG: new.png (colour #C8C800 at 2,0 is not in the palette in use)\n"},
      {kSharedArchive + sprite("zero.png", 0, 0) + sprite("yellow.png", 0, 0),
       "\nCan't convert PNG: yellow.png (colour #C8C800 at 0,0 is not in the palette in use)\n"},
  };
  for (const Case& c : cases) {
    for (const char* option : {"-c", "-s"}) {
      run({option}, c.answers + sprite("first.png", 0, 0) + "\n");
      EXPECT_EQ(status_, 1);
      ASSERT_GE(printed_.size(), c.line.size());
      EXPECT_EQ(printed_.substr(printed_.size() - c.line.size()), c.line) << printed_;
      EXPECT_EQ(allSprites(archive()).size(), 1u);
    }
  }
}

// The palette in force without -p, after a file too large to be held
// whole and a 24-bit PCX file, which has no palette to hand on.
TEST_F(PngRunTest, PaletteInForceAfterLargeAndPaletteLessFiles) {
  PcxImage large = fixture::makeImage(300, 300);
  for (size_t i = 0; i < large.pixels.size(); ++i) large.pixels[i] = static_cast<uint8_t>(1 + i % 3);
  const uint8_t colours[] = {0, 0, 200, 200, 0, 0, 0, 200, 0};  // blue, red, green at 1..3
  std::copy(std::begin(colours), std::end(colours), large.palette.begin() + 3);
  std::vector<uint8_t> largeFile = fixture::encodePcx(large);
  ASSERT_GT(largeFile.size(), 64u * 1024);
  putFile("large.pcx", largeFile);
  // Longer than a palette, so that only its kind keeps its last 768 bytes
  // from being taken for one.
  PcxImage rgb = fixture::makeImage(30, 30, 24);
  for (size_t i = 0; i < rgb.pixels.size(); ++i) rgb.pixels[i] = static_cast<uint8_t>(i * 37 % 251);
  const std::vector<uint8_t> rgbFile = fixture::encodePcx(rgb);
  ASSERT_GT(rgbFile.size(), 768u + 128u);
  putFile("rgb.pcx", rgbFile);
  const Picture walk = picture(kRed, kGreen, kBlue);
  put("walk.png", indexedPng(walk, {kBlack, kRed, kGreen, kBlue}));
  for (const char* option : {"-q", "-p"}) {
    run({option}, std::string(kIndividualArchive) + sprite("large.pcx", 0, 0) +
                      sprite("rgb.pcx", 0, 0) + "#\n1\n2\n" + sprite("walk.png", 0, 0) + "\n");
    ASSERT_EQ(status_, 0) << printed_;
    std::vector<std::vector<int32_t>> shown = shownPictures(archive());
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2], walk.colours) << option;
  }
}

}  // namespace
}  // namespace celbind
