/*
 * Pins the byte layout of both records against bytes written out by hand, then decodes them again.
 * The literal bytes matter because a round trip alone would still pass if encoder and decoder
 * shared a wrong offset. The last test feeds the decoder a faulty header to show that it reports
 * values without rejecting them.
 */
#include "archive/archive_records.h"

#include <gtest/gtest.h>

#include <vector>

namespace celbind {
namespace {

// SpriteSubheader has no equality operator, so the tests compare its encoded bytes, which cover
// all its fields at once.
std::vector<uint8_t> bytesOf(const SpriteSubheader& subheader) {
  uint8_t encoded[kSubheaderSize];
  encodeSubheader(subheader, encoded);
  return std::vector<uint8_t>(encoded, encoded + kSubheaderSize);
}

TEST(ArchiveRecords, SubheaderBytesAreLittleEndianWithZeroReserve) {
  SpriteSubheader subheader;
  subheader.nextOffset = 0x01020304;
  // 900 is 0x384, hence 84 03 00 00 in the expected bytes.
  subheader.dataLength = 900;
  subheader.axisX = -1;
  subheader.axisY = 5;
  // Negative 16-bit values are stored in two's complement: -3 is 0xFFFD, low byte first FD FF.
  subheader.group = -3;
  subheader.image = 0x1234;
  subheader.linkIndex = 7;
  subheader.samePalette = 1;
  std::vector<uint8_t> expected = {0x04, 0x03, 0x02, 0x01, 0x84, 0x03, 0x00, 0x00,
                                   0xFF, 0xFF, 0x05, 0x00, 0xFD, 0xFF, 0x34, 0x12,
                                   0x07, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(bytesOf(subheader), expected);
  uint8_t encoded[kSubheaderSize];
  encodeSubheader(subheader, encoded);
  SpriteSubheader decoded = decodeSubheader(encoded);
  EXPECT_EQ(bytesOf(decoded), expected);
}

TEST(ArchiveRecords, HeaderHoldsSignatureVersionCountsAndZeroReserve) {
  ArchiveHeader header;
  header.groupCount = 3;
  // Three different non-zero bytes make a swapped byte order show up: 03 02 01 00 is expected.
  header.imageCount = 0x10203;
  header.paletteType = PaletteType::Shared;
  uint8_t encoded[kArchiveHeaderSize];
  encodeArchiveHeader(header, encoded);
  // The 33 bytes end with the palette type at offset 32; the loop below covers the reserve after
  // it.
  std::vector<uint8_t> start(encoded, encoded + 33);
  std::vector<uint8_t> expected = {'R', 'i', 'r', 'u', 'v', 'u', 'r', 'a', 'D', 'i', 'd', 0,
                                   0x00, 0x01, 0x00, 0x01, 3, 0, 0, 0, 0x03, 0x02, 0x01, 0,
                                   0x00, 0x02, 0, 0, 32, 0, 0, 0, 1};
  EXPECT_EQ(start, expected);
  // ASSERT stops at the first non-zero byte instead of reporting up to 479 failures.
  for (size_t i = 33; i < kArchiveHeaderSize; ++i) ASSERT_EQ(encoded[i], 0) << "byte " << i;
  const DecodedArchiveHeader decoded = decodeArchiveHeader(encoded);
  EXPECT_EQ(decoded.header.groupCount, 3);
  EXPECT_EQ(decoded.header.imageCount, 0x10203);
  EXPECT_EQ(decoded.header.paletteType, PaletteType::Shared);
  EXPECT_TRUE(decoded.signatureFound);
  EXPECT_TRUE(decoded.versionMatches);
  EXPECT_EQ(decoded.firstSubheaderOffset, 512);
  EXPECT_EQ(decoded.subheaderSize, 32);
  EXPECT_EQ(decoded.rawPaletteType, 1);
  EXPECT_TRUE(decoded.reservedZero);
}

// A damaged header decodes field by field as stored, every fault visible.
TEST(ArchiveRecords, ADamagedHeaderDecodesAsStored) {
  // The list gives 33 bytes and the language zeroes the rest, so the reserve is clean until the
  // next statement.
  uint8_t bytes[kArchiveHeaderSize] = {'R', 'i', 'r', 'u', 'v', 'u', 'r', 'a', 'D', 'i', 'x', 0,
                                       2,   0,   0,   1,   5,   0,   0,   0,   0xFF, 0xFF, 0xFF, 0xFF,
                                       0,   1,   0,   0,   16,  0,   0,   0,   7};
  // A fault in the very last byte shows that the decoder's scan reaches the end of the header.
  bytes[kArchiveHeaderSize - 1] = 9;
  const DecodedArchiveHeader decoded = decodeArchiveHeader(bytes);
  EXPECT_FALSE(decoded.signatureFound);
  EXPECT_EQ(std::vector<uint8_t>(decoded.version, decoded.version + 4), (std::vector<uint8_t>{2, 0, 0, 1}));
  EXPECT_FALSE(decoded.versionMatches);
  EXPECT_EQ(decoded.header.groupCount, 5);
  EXPECT_EQ(decoded.header.imageCount, -1);
  EXPECT_EQ(decoded.firstSubheaderOffset, 256);
  EXPECT_EQ(decoded.subheaderSize, 16);
  EXPECT_EQ(decoded.rawPaletteType, 7);
  EXPECT_FALSE(decoded.reservedZero) << "its last byte is 9";
}

}  // namespace
}  // namespace celbind
