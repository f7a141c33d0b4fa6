/*
 * Tests the PCX encoder and decoder in three ways: images sent through both must come back
 * unchanged, tiny images must encode to bytes worked out by hand, and damaged files or invalid
 * images must be refused. The exact-byte tests are needed besides the round trips, since a mistake
 * made alike in both directions would cancel out there. Most cases start from makeImage or
 * makeKindImage and change only what they are about.
 */
#include "testing/pcx_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "common/coding.h"

namespace celbind::fixture {
namespace {

// The RLE data starts right after the header.
constexpr size_t kData = kPcxHeaderSize;

// Reads a two-byte header field; the tests use it for bytesPerLine at offset 66.
int decodeFixed(const std::vector<uint8_t>& bytes, size_t at) {
  return celbind::decodeFixed16(bytes.data() + at);
}

TEST(PcxCodec, RoundTrip8BitOddWidth) {
  PcxImage image = makeImage(5, 3);
  // The products pass 255 and wrap in the cast, so the pixels mix low and high values.
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i * 37 + 1);
  // Puts three equal bytes above 0xC0 into rows 1 and 2, so the odd-width image has real runs as
  // well as single values.
  fillRect(image, 1, 1, 3, 2, 0xC5);
  const std::vector<uint8_t> bytes = encodePcx(image);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(decodeFixed(bytes, 66), 6);  // bytesPerLine padded to even
  PcxImage back;
  ASSERT_TRUE(decodePcx(bytes, &back));
  EXPECT_EQ(back.width, 5);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.depth, 8);
  EXPECT_EQ(back.pixels, image.pixels);
  EXPECT_EQ(back.palette, image.palette);
}

TEST(PcxCodec, RoundTrip24Bit) {
  PcxImage image = makeImage(7, 4, 24);
  ASSERT_EQ(image.pixels.size(), 7u * 4 * 3);
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i * 11);
  // 200 is 0xC8, so each plane line gets a run of four, written as C4 C8.
  fillRect(image, 2, 0, 4, 4, 200);
  const std::vector<uint8_t> bytes = encodePcx(image);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes[65], 3);
  // Counts one plane's line, not all three: 7 rounded up to 8.
  EXPECT_EQ(decodeFixed(bytes, 66), 8);
  PcxImage back;
  ASSERT_TRUE(decodePcx(bytes, &back));
  EXPECT_EQ(back.depth, 24);
  EXPECT_EQ(back.width, 7);
  EXPECT_EQ(back.height, 4);
  EXPECT_EQ(back.pixels, image.pixels);
}

// The kinds without palette trailer: packed from the high bit down, lines
// of ceil(width x bits / 8) bytes rounded up to even, no trailer.
TEST(PcxCodec, RoundTripKindsWithoutPalette) {
  struct Kind {
    int bits, planes;
    int bytesPerLine;  // for a width of 11
  };
  // A width of 11 fills no whole number of bytes below 8 bits. For 2 bits, 22 bits take 3 bytes
  // and round up to 4; for 4 bits, 44 bits take 6, already even.
  for (Kind kind : {Kind{1, 1, 2}, Kind{2, 1, 4}, Kind{4, 1, 6}, Kind{1, 4, 2}, Kind{8, 4, 12}}) {
    SCOPED_TRACE(testing::Message() << kind.bits << "x" << kind.planes);
    PcxImage image = makeKindImage(11, 3, kind.bits, kind.planes);
    const int top = (1 << kind.bits) - 1;
    // 7 shares no factor with a power of two, so in the kinds below 8 bits every value from 0 to
    // top occurs.
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i * 7 % (top + 1));
    const std::vector<uint8_t> bytes = encodePcx(image);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[3], kind.bits);
    EXPECT_EQ(bytes[65], kind.planes);
    EXPECT_EQ(decodeFixed(bytes, 66), kind.bytesPerLine);
    PcxImage back;
    ASSERT_TRUE(decodePcx(bytes, &back));
    EXPECT_EQ(back.depth, kind.bits * kind.planes);
    EXPECT_EQ(back.bitsPerPlane, kind.bits);
    EXPECT_EQ(back.planes, kind.planes);
    EXPECT_EQ(back.width, 11);
    EXPECT_EQ(back.pixels, image.pixels);
    // A value too large for its plane is refused.
    image.pixels[0] = static_cast<uint8_t>(top + 1);
    // With 8 bits, top + 1 is 256 and wraps to 0 in the cast, which is a valid value, so there is
    // nothing to refuse.
    if (kind.bits < 8) {
      EXPECT_TRUE(encodePcx(image).empty());
    }
  }
}

TEST(PcxCodec, ExactBytesOfTinySixteenColourImage) {
  // 3 x 1, values 0x5, 0xA, 0xF in 1 bit x 4 planes: plane p holds bit p.
  PcxImage image = makeKindImage(3, 1, 1, 4);
  image.pixels = {1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1};
  const std::vector<uint8_t> bytes = encodePcx(image);
  // Four planes of 2 bytes each. No count bytes are added, because no byte repeats its neighbour
  // and all are below 0xC0.
  ASSERT_EQ(bytes.size(), kPcxHeaderSize + 8);
  EXPECT_EQ(bytes[3], 1);
  EXPECT_EQ(bytes[65], 4);
  EXPECT_EQ(decodeFixed(bytes, 66), 2);
  EXPECT_EQ(bytes[16 + 3 * 15], 255);  // header palette entry 15 = (255, 0, 255)
  // Plane lines: 101 -> A0 00; 011 -> 60 00; 101 -> A0 00; 011 -> 60 00.
  const std::vector<uint8_t> rle = {0xA0, 0x00, 0x60, 0x00, 0xA0, 0x00, 0x60, 0x00};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 128, bytes.end()), rle);
}

TEST(PcxCodec, ExactHeaderOfTinyImage) {
  PcxImage image = makeImage(3, 2);
  image.pixels = {1, 1, 2, 3, 3, 3};
  const std::vector<uint8_t> bytes = encodePcx(image);
  // Rows: [1 1 2 0] -> C2 01 02 00 ; [3 3 3 0] -> C3 03 00.
  ASSERT_EQ(bytes.size(), kPcxHeaderSize + 7 + kPcxPaletteTrailerSize);
  std::vector<uint8_t> header(128, 0);
  // The 2 and the 1 are xmax and ymax, one less than the 3 x 2 size, each with its low byte first.
  const uint8_t start[] = {10, 5, 1, 8, 0, 0, 0, 0, 2, 0, 1, 0, 72, 0, 72, 0};
  std::copy(std::begin(start), std::end(start), header.begin());
  header[65] = 1;
  // bytesPerLine: 3 pixels rounded up to 4, which is why both rows below end in a padding 0.
  header[66] = 4;
  header[68] = 1;
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 128), header);
  const std::vector<uint8_t> rle = {0xC2, 1, 2, 0, 0xC3, 3, 0};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 128, bytes.begin() + 135), rle);
  // 128 header bytes and 7 of row data put the marker at 135 and the palette at 136.
  EXPECT_EQ(bytes[135], 12);
  EXPECT_TRUE(std::equal(image.palette.begin(), image.palette.end(), bytes.begin() + 136));
  // Entry 2 of the fixed palette is (2, 255 - 2, 2 * 7), checked by value so the comparison above
  // does not rest on the image's own palette alone.
  EXPECT_EQ(image.palette[3 * 2 + 0], 2);
  EXPECT_EQ(image.palette[3 * 2 + 1], 253);
  EXPECT_EQ(image.palette[3 * 2 + 2], 14);
}

TEST(PcxCodec, LongRunSplitsAt63) {
  PcxImage image = makeImage(100, 1);
  fillRect(image, 0, 0, 100, 1, 7);
  const std::vector<uint8_t> bytes = encodePcx(image);
  // The count bytes are 0xC0 | 63 = FF and 0xC0 | 37 = E5.
  const std::vector<uint8_t> rle = {0xFF, 7, 0xE5, 7};  // 63 + 37
  ASSERT_EQ(bytes.size(), kPcxHeaderSize + rle.size() + kPcxPaletteTrailerSize);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + kData, bytes.begin() + kData + 4), rle);
  PcxImage back;
  ASSERT_TRUE(decodePcx(bytes, &back));
  EXPECT_EQ(back.pixels, image.pixels);
}

TEST(PcxCodec, HighSingleByteIsARunOfOne) {
  PcxImage image = makeImage(2, 1);
  image.pixels = {0xC0, 0x05};
  const std::vector<uint8_t> bytes = encodePcx(image);
  // 0xC0 needs a count of 1 before it; 0x05 is written bare.
  const std::vector<uint8_t> rle = {0xC1, 0xC0, 0x05};
  ASSERT_EQ(bytes.size(), kPcxHeaderSize + rle.size() + kPcxPaletteTrailerSize);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + kData, bytes.begin() + kData + 3), rle);
}

TEST(PcxCodec, RejectsRunCrossingRowEnd) {
  PcxImage image = makeImage(2, 2);
  std::vector<uint8_t> bytes = encodePcx(image);
  // Both rows are C2 00; make one run of 4 cover both rows, then pad.
  ASSERT_EQ(bytes[kData], 0xC2);
  // A scanline here is 2 bytes, so a run of 4 is refused at the first row.
  bytes[kData] = 0xC4;
  PcxImage back;
  EXPECT_FALSE(decodePcx(bytes, &back));
}

TEST(PcxCodec, RejectsTruncatedAndBadHeaders) {
  // 24-bit on purpose: with no trailer at the end, the row data runs to the last byte.
  PcxImage image = makeImage(4, 4, 24);
  fillRect(image, 1, 1, 2, 2, 9);
  const std::vector<uint8_t> bytes = encodePcx(image);
  PcxImage back;
  // Shows that the uncut file is accepted, so the failures below come from the cut alone.
  ASSERT_TRUE(decodePcx(bytes, &back));
  // Cuts below 128 fail on the header size, and later ones run out of row data, down to the last
  // missing byte.
  for (size_t cut = 0; cut < bytes.size(); ++cut)
    EXPECT_FALSE(decodePcx(bytes.data(), cut, &back)) << "cut at " << cut;

  const std::vector<uint8_t> eight = encodePcx(makeImage(4, 4));
  std::vector<uint8_t> noMarker = eight;
  noMarker[noMarker.size() - kPcxPaletteTrailerSize] = 0;
  EXPECT_FALSE(decodePcx(noMarker, &back));
  // Each row of zeros is C4 00, so this keeps the first row only and puts a valid trailer straight
  // after it.
  std::vector<uint8_t> shortData(eight.begin(), eight.begin() + kPcxHeaderSize + 2);
  shortData.insert(shortData.end(), eight.end() - kPcxPaletteTrailerSize, eight.end());
  EXPECT_FALSE(decodePcx(shortData, &back));  // RLE runs into the palette trailer
  std::vector<uint8_t> badMaker = eight;
  badMaker[0] = 11;
  EXPECT_FALSE(decodePcx(badMaker, &back));
  std::vector<uint8_t> huge = eight;
  huge[8] = huge[9] = 0xFF;  // xmax 65535 -> width 65536
  EXPECT_FALSE(decodePcx(huge, &back));
}

TEST(PcxCodec, EncoderRejectsInvalidImages) {
  // makeImage gives no pixels for a zero width, so the pixel count matches and it is the size
  // check that refuses.
  EXPECT_TRUE(encodePcx(makeImage(0, 4)).empty());
  EXPECT_TRUE(encodePcx(makeImage(kPcxMaxEncodeWidth + 1, 1)).empty());  // bytesPerLine overflows
  // The widest allowed image is tried too, so the limit is pinned from both sides.
  EXPECT_FALSE(encodePcx(makeImage(kPcxMaxEncodeWidth, 1)).empty());
  PcxImage wrongSize = makeImage(3, 3);
  // Leaves 8 pixels where 3 x 3 needs 9.
  wrongSize.pixels.pop_back();
  EXPECT_TRUE(encodePcx(wrongSize).empty());
  PcxImage wrongDepth = makeImage(3, 3);
  // 16 is neither 8 nor 24 and does not equal the default 8 bits times 1 plane, so no kind
  // matches.
  wrongDepth.depth = 16;
  EXPECT_TRUE(encodePcx(wrongDepth).empty());
}

}  // namespace
}  // namespace celbind::fixture
