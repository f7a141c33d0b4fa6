#include "archive/archive_records.h"

#include <gtest/gtest.h>

#include <vector>

namespace celbind {
namespace {

std::vector<uint8_t> bytesOf(const SpriteSubheader& subheader) {
  uint8_t encoded[kSubheaderSize];
  encodeSubheader(subheader, encoded);
  return std::vector<uint8_t>(encoded, encoded + kSubheaderSize);
}

TEST(ArchiveRecords, SubheaderBytesAreLittleEndianWithZeroReserve) {
  SpriteSubheader subheader;
  subheader.nextOffset = 0x01020304;
  subheader.dataLength = 900;
  subheader.axisX = -1;
  subheader.axisY = 5;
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
  header.imageCount = 0x10203;
  header.paletteType = PaletteType::Shared;
  uint8_t encoded[kArchiveHeaderSize];
  encodeArchiveHeader(header, encoded);
  std::vector<uint8_t> start(encoded, encoded + 33);
  std::vector<uint8_t> expected = {'R', 'i', 'r', 'u', 'v', 'u', 'r', 'a', 'D', 'i', 'd', 0,
                                   0x00, 0x01, 0x00, 0x01, 3, 0, 0, 0, 0x03, 0x02, 0x01, 0,
                                   0x00, 0x02, 0, 0, 32, 0, 0, 0, 1};
  EXPECT_EQ(start, expected);
  for (size_t i = 33; i < kArchiveHeaderSize; ++i) ASSERT_EQ(encoded[i], 0) << "byte " << i;
  ArchiveHeader decoded = decodeArchiveHeader(encoded);
  EXPECT_EQ(decoded.groupCount, 3);
  EXPECT_EQ(decoded.imageCount, 0x10203);
  EXPECT_EQ(decoded.paletteType, PaletteType::Shared);
}

}  // namespace
}  // namespace celbind
