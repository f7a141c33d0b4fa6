#include "reencode/auto_crop.h"

#include <gtest/gtest.h>

#include <utility>
#include <random>
#include <sstream>

#include "common/coding.h"
#include "image/crop_bounds.h"
#include "image/pcx_image.h"
#include "testing/library_plain_crop.h"
#include "testing/pcx_codec.h"

namespace celbind {
namespace {

using fixture::PcxImage;

struct CropRun {
  bool ok = false;
  CropResult result;
  std::string printed;
};

CropRun crop(const std::vector<uint8_t>& file, int quietLevel = 0, bool dropPalette = false,
             const std::string& name = "sprite.pcx") {
  std::ostringstream out;
  Console console{out, quietLevel};
  CropRun run;
  run.ok = autoCrop(name, file.data(), file.size(), dropPalette, console, run.result);
  run.printed = out.str();
  return run;
}

PcxImage cut(const PcxImage& source, const CropRect& rect) {
  PcxImage piece = fixture::makeImage(rect.width(), rect.height());
  piece.palette = source.palette;
  for (int32_t y = 0; y < rect.height(); ++y) {
    for (int32_t x = 0; x < rect.width(); ++x) {
      piece.pixels[static_cast<size_t>(y) * piece.width + x] =
          source.pixels[static_cast<size_t>(rect.top + y) * source.width + rect.left + x];
    }
  }
  return piece;
}

// The outermost non-zero pixels of `image`, found pixel by pixel; an image
// without any keeps its bottom-right pixel.
CropRect contentBounds(const PcxImage& image) {
  const int w = image.width, h = image.height;
  CropRect bounds{w - 1, h - 1, -1, -1};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (image.pixels[static_cast<size_t>(y) * w + x] == 0) continue;
      bounds = {std::min(bounds.left, x), std::min(bounds.top, y), std::max(bounds.right, x),
                std::max(bounds.bottom, y)};
    }
  }
  if (bounds.right < 0) bounds = {w - 1, h - 1, w - 1, h - 1};
  return bounds;
}

// Reads the stored data back with the project's own decoder, independent of
// the image library, and compares them with the expected piece of the source.
void expectStored(const CropResult& result, const PcxImage& expected) {
  ASSERT_EQ(result.dataLength, static_cast<int64_t>(result.data.size()));
  PcxImage stored;
  ASSERT_TRUE(fixture::decodePcx(result.data, &stored));
  EXPECT_EQ(stored.depth, 8);
  ASSERT_EQ(stored.width, expected.width);
  ASSERT_EQ(stored.height, expected.height);
  EXPECT_EQ(stored.pixels, expected.pixels);
  EXPECT_EQ(stored.palette, expected.palette);
}

TEST(AutoCropTest, HundredByEightyExample) {
  PcxImage source = fixture::makeImage(100, 80);
  fixture::fillRect(source, 10, 5, 50, 75, 1);
  fixture::fillRect(source, 20, 30, 5, 5, 0);     // a hole stays
  fixture::fillRect(source, 30, 40, 7, 3, 0xC7);  // run-coded values
  std::vector<uint8_t> file = fixture::encodePcx(source);

  CropRun run = crop(file);
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(run.printed, "sprite.pcx (100x80) cropped 10,5 -> 59,79\n");
  EXPECT_TRUE(run.result.reencoded);
  EXPECT_EQ(run.result.left, 10);
  EXPECT_EQ(run.result.top, 5);
  EXPECT_EQ(run.result.pixelsSaved, 4250);
  EXPECT_EQ(run.result.storedLength, run.result.dataLength);
  expectStored(run.result, cut(source, {10, 5, 59, 79}));

  CropRun shared = crop(file, 0, true);
  ASSERT_TRUE(shared.ok);
  EXPECT_EQ(shared.result.data, run.result.data);
  EXPECT_EQ(shared.result.dataLength, run.result.dataLength);
  EXPECT_EQ(shared.result.storedLength, run.result.dataLength - 768);
}

struct Shape {
  const char* what;
  int width, height;
  std::vector<std::array<int, 5>> fills;  // x, y, w, h, value
  CropRect expected;
  const char* printed;
  int64_t pixelsSaved;
};

TEST(AutoCropTest, Shapes) {
  const Shape shapes[] = {
      {"all zero", 7, 5, {}, {6, 4, 6, 4}, "s.pcx (7x5) cropped 6,4 -> 6,4\n", 34},
      {"1x1 zero", 1, 1, {}, {0, 0, 0, 0}, "", 0},
      {"1x1 content", 1, 1, {{0, 0, 1, 1, 200}}, {0, 0, 0, 0}, "", 0},
      {"single pixel", 30, 20, {{17, 3, 1, 1, 5}}, {17, 3, 17, 3},
       "s.pcx (30x20) cropped 17,3 -> 17,3\n", 599},
      {"touches all edges", 9, 6, {{0, 0, 1, 1, 1}, {8, 2, 1, 1, 2}, {3, 5, 1, 1, 3}},
       {0, 0, 8, 5}, "", 0},
      {"hollow frame", 20, 12,
       {{3, 2, 10, 1, 4}, {3, 9, 10, 1, 4}, {3, 2, 1, 8, 4}, {12, 2, 1, 8, 4}},
       {3, 2, 12, 9}, "s.pcx (20x12) cropped 3,2 -> 12,9\n", 160},
      {"only width shrinks", 11, 4, {{2, 0, 3, 4, 9}}, {2, 0, 4, 3},
       "s.pcx (11x4) cropped 2,0 -> 4,3\n", 32},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    PcxImage source = fixture::makeImage(shape.width, shape.height);
    for (const auto& f : shape.fills) fixture::fillRect(source, f[0], f[1], f[2], f[3], f[4]);
    CropRun run = crop(fixture::encodePcx(source), 0, false, "s.pcx");
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.printed, shape.printed);
    EXPECT_TRUE(run.result.reencoded);
    EXPECT_EQ(run.result.left, shape.expected.left);
    EXPECT_EQ(run.result.top, shape.expected.top);
    EXPECT_EQ(run.result.pixelsSaved, shape.pixelsSaved);
    expectStored(run.result, cut(source, shape.expected));
  }
}

// The crop's edges count from the image's first pixel, whatever window
// origin the file's header gives; the stored file's window starts at 0,0.
TEST(AutoCropTest, WindowOriginDoesNotMoveTheEdges) {
  PcxImage source = fixture::makeImage(20, 10);
  fixture::fillRect(source, 4, 3, 5, 2, 7);
  std::vector<uint8_t> file = fixture::encodePcx(source);
  encodeFixed16(&file[4], 300);
  encodeFixed16(&file[6], 40);
  encodeFixed16(&file[8], 319);
  encodeFixed16(&file[10], 49);
  CropRun run = crop(file);
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(run.printed, "sprite.pcx (20x10) cropped 4,3 -> 8,4\n");
  EXPECT_EQ(decodeFixed16(&run.result.data[4]), 0);
  EXPECT_EQ(decodeFixed16(&run.result.data[8]), 4);
  expectStored(run.result, cut(source, {4, 3, 8, 4}));
}

TEST(AutoCropTest, CropMessageOnlyAtQuietLevelZero) {
  PcxImage source = fixture::makeImage(8, 8);
  fixture::fillRect(source, 2, 2, 2, 2, 1);
  std::vector<uint8_t> file = fixture::encodePcx(source);
  for (int level : {1, 2}) {
    CropRun run = crop(file, level);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.printed, "");
    EXPECT_EQ(run.result.pixelsSaved, 60);
  }
}

// A sound file of any kind but 8-bit: 24-bit colour, 1, 2 or 4 bits in
// 1 plane, 16 colours in 4 planes, 8 bits in 4 planes.
std::vector<PcxImage> imagesOfOtherKinds() {
  std::vector<PcxImage> images{fixture::makeImage(6, 4, 24)};
  for (auto [bits, planes] : {std::pair{1, 1}, {2, 1}, {4, 1}, {1, 4}, {8, 4}}) {
    images.push_back(fixture::makeKindImage(13, 4, bits, planes));
  }
  for (PcxImage& image : images) fixture::fillRect(image, 2, 1, 2, 2, 1);
  return images;
}

TEST(AutoCropTest, ImagesOfOtherKindsAreStoredWholeAtEveryLevel) {
  for (const PcxImage& source : imagesOfOtherKinds()) {
    std::vector<uint8_t> file = fixture::encodePcx(source);
    ASSERT_FALSE(file.empty());
    for (int level : {0, 1, 2}) {
      for (bool dropPalette : {false, true}) {
        SCOPED_TRACE(testing::Message() << source.depth << "-bit in " << source.planes << " planes, level "
                                        << level << " drop " << dropPalette);
        CropRun run = crop(file, level, dropPalette, "rgb.pcx");
        ASSERT_TRUE(run.ok);
        EXPECT_EQ(run.printed, "Can't crop non 8-bit image: rgb.pcx\n");
        EXPECT_FALSE(run.result.reencoded);
        EXPECT_EQ(run.result.data, file);
        EXPECT_EQ(run.result.dataLength, static_cast<int64_t>(file.size()));
        EXPECT_EQ(run.result.storedLength, static_cast<int64_t>(file.size()));
        EXPECT_EQ(run.result.left, 0);
        EXPECT_EQ(run.result.top, 0);
        EXPECT_EQ(run.result.pixelsSaved, 0);
      }
    }
  }
}

TEST(AutoCropTest, UnreadableFilesAreRefusedAtEveryLevel) {
  PcxImage source = fixture::makeImage(5, 5);
  fixture::fillRect(source, 1, 1, 3, 3, 1);
  std::vector<uint8_t> valid = fixture::encodePcx(source);
  std::vector<uint8_t> truncated(valid.begin(), valid.end() - 1);
  std::vector<uint8_t> huge(valid.begin(), valid.begin() + 128);
  huge[8] = huge[9] = huge[10] = huge[11] = 0xFF;  // a 65536 x 65536 window
  std::vector<uint8_t> notPcx(valid);
  notPcx[0] = 'P';
  // Other kinds are held to the same checks, and kinds beyond them refused.
  PcxImage nibbles = fixture::makeKindImage(13, 4, 4, 1);
  fixture::fillRect(nibbles, 1, 1, 9, 2, 5);
  const std::vector<uint8_t> nibbleFile = fixture::encodePcx(nibbles);
  std::vector<uint8_t> nibblesCut(nibbleFile.begin(), nibbleFile.end() - 1);
  std::vector<uint8_t> shortLines(nibbleFile);
  shortLines[66] = 6;  // 13 pixels of 4 bits need 7 bytes
  std::vector<uint8_t> twoPlanes = fixture::encodePcx(fixture::makeImage(6, 4, 24));
  twoPlanes[65] = 2;  // 8 bits in 2 planes
  for (const auto* file : {&truncated, &huge, &notPcx, &nibblesCut, &shortLines, &twoPlanes}) {
    for (int level : {0, 1, 2}) {
      CropRun run = crop(*file, level, false, "bad.pcx");
      EXPECT_FALSE(run.ok);
      EXPECT_EQ(run.printed, "Can't load file: bad.pcx\n");
    }
  }
}

// Random sizes (odd widths included), content anywhere, every pixel value
// and arbitrary palette bytes: the stored crop always equals the piece of
// the source between its outermost non-zero pixels, in the file's colours.
TEST(AutoCropTest, RandomImagesCropToTheirContent) {
  std::mt19937 random(515);
  for (int round = 0; round < 60; ++round) {
    int w = 1 + static_cast<int>(random() % 70), h = 1 + static_cast<int>(random() % 50);
    PcxImage source = fixture::makeImage(w, h);
    for (uint8_t& b : source.palette) b = static_cast<uint8_t>(random());
    int blocks = static_cast<int>(random() % 4);
    for (int i = 0; i < blocks; ++i) {
      fixture::fillRect(source, static_cast<int>(random() % w), static_cast<int>(random() % h),
                        1 + static_cast<int>(random() % 9), 1 + static_cast<int>(random() % 9),
                        static_cast<uint8_t>(random()));
    }
    const CropRect expected = contentBounds(source);

    SCOPED_TRACE(testing::Message() << "round " << round << ": " << w << "x" << h);
    CropRun run = crop(fixture::encodePcx(source), 1);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.result.left, expected.left);
    EXPECT_EQ(run.result.top, expected.top);
    expectStored(run.result, cut(source, expected));
  }
}


// No shortcut of the crop may change an archive: for images of various
// sizes and contents, the stored bytes are exactly what the image library
// writes through its own plain path (load, sub-bitmap, save) for the
// rectangle of the source's content, found by the project's own decoder,
// the file's own palette bytes put back as its trailer.
TEST(AutoCropTest, BytesEqualTheLibraryPlainPath) {
  struct Case {
    const char* what;
    int width, height;
    int border;        // rows and columns of zeros round the content
    int longestRun;    // 1: noise, every pixel drawn anew
    bool topValues;    // only values of 0xC0 and up: two bytes a lone pixel
  };
  const Case cases[] = {
      {"one pixel", 1, 1, 0, 1, false},
      {"all zero", 9, 4, 9, 1, false},
      {"small noise, odd width", 33, 31, 2, 1, false},
      {"encoded larger than its pixels", 101, 50, 0, 1, true},
      {"runs past 63 pixels", 300, 40, 5, 200, false},
      {"sprite with border", 256, 256, 30, 12, false},
      {"frame", 640, 480, 0, 40, false},
  };
  std::mt19937 random(1024);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PcxImage source = fixture::makeImage(c.width, c.height);
    for (uint8_t& b : source.palette) b = static_cast<uint8_t>(random());
    for (int y = c.border; y < c.height - c.border; ++y) {
      for (int x = c.border; x < c.width - c.border;) {
        int run = 1 + static_cast<int>(random() % static_cast<unsigned>(c.longestRun));
        uint8_t value = static_cast<uint8_t>(random());  // top values need escapes
        if (c.topValues) value |= 0xC0;
        for (; run > 0 && x < c.width - c.border; --run, ++x) {
          source.pixels[static_cast<size_t>(y) * c.width + x] = value;
        }
      }
    }
    std::vector<uint8_t> file = fixture::encodePcx(source);
    PcxImage decoded;
    ASSERT_TRUE(fixture::decodePcx(file, &decoded));
    const CropRect rect = contentBounds(decoded);
    std::vector<uint8_t> plain = fixture::libraryPlainCrop(
        file.data(), file.size(), {rect.left, rect.top, rect.right, rect.bottom});
    ASSERT_GT(plain.size(), size_t{128 + 769});
    std::copy(file.end() - 768, file.end(), plain.end() - 768);

    CropRun run = crop(file, 1);
    ASSERT_TRUE(run.ok);
    EXPECT_TRUE(plain == run.result.data);
  }
}

}  // namespace
}  // namespace celbind
