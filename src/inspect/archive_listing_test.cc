/*
 * Checks the listing and the CSV against archives that ArchiveBuilder puts together in memory and
 * parseArchive reads back. For a small known archive the whole output is compared, so a change in
 * spacing or hashing shows up. The other tests cover repeated group and image numbers, an
 * unfinished header with a broken chain, and a file too short for a header.
 */
#include "inspect/archive_listing.h"

#include <gtest/gtest.h>

#include "archive/archive_fixture.h"

namespace celbind {
namespace {

using fixture::ArchiveBuilder;
using fixture::patternBytes;

// A 1000-byte graphic file that begins with a PCX header whose window is
// (2, 3) to (17, 10): 16 by 8 pixels.
std::vector<uint8_t> pcxLikeFile() {
  std::vector<uint8_t> header(128, 0);
  // Bytes 0 and 2 are the ones the listing tests before it trusts the window; bytes 1 and 3 do not
  // affect its output.
  header[0] = 10;
  header[1] = 5;
  header[2] = 1;
  header[3] = 8;
  header[4] = 2;
  // The window fields are 16 bits with the low byte first, so setting the low byte is enough for
  // these small values.
  header[6] = 3;
  header[8] = 17;
  header[10] = 10;
  std::vector<uint8_t> file = header;
  const std::vector<uint8_t> rest = patternBytes(872);
  file.insert(file.end(), rest.begin(), rest.end());
  return file;
}

ArchiveContents knownArchive() {
  ArchiveBuilder builder(PaletteType::Shared);
  SpriteSubheader first;
  first.group = 3;
  first.image = 1;
  first.axisX = -3;
  first.axisY = 40;
  first.dataLength = 1000;
  builder.add(first, pcxLikeFile());
  builder.addLinked(3, 2, 0, 1);
  // The last 768 of the 900 bytes are left out, so 132 are stored. That is long enough for a PCX
  // header, but the bytes do not begin like one, so no size is shown.
  builder.addWithoutPalette(9, 0, patternBytes(900));
  return parseArchive(builder.finished());
}

TEST(ArchiveListingTest, ListsHeaderSpritesAndTotals) {
  // The offsets follow from the sizes: 512 + 32 + 1000 = 1544, 1544 + 32 = 1576, and 1576 + 32 +
  // 132 = 1740, the file length.
  EXPECT_EQ(renderListing(knownArchive()),
            "file: 1740 bytes\n"
            "header: imageCount 3, groupCount 2, paletteType 1 (shared), version 00 01 00 01, "
            "firstSubheaderOffset 512, subheaderSize 32\n"
            "sprite     offset  group  image  axisX  axisY   link dataLength     stored  palette   width height  xxh3_64\n"
            "     0        512      3      1     -3     40      -       1000       1000  own          16      8  a01977ccd5fa5dd7\n"
            "     1       1544      3      2      0      0      0          0          0  previous      -      -  -\n"
            "     2       1576      9      0      0      0      -        900        132  previous      -      -  d657142dc1f1a099\n"
            "totals: 3 sprites, 2 with data, 1 linked, 1 without palette, 2 groups, 1132 bytes of data\n");
}

TEST(ArchiveListingTest, MarksASpriteWithTheGroupAndImageOfAnEarlierOne) {
  ArchiveBuilder builder;
  builder.addWhole(3, 1, pcxLikeFile());
  builder.addLinked(3, 1, 0);
  builder.addWhole(4, 1, patternBytes(10));
  builder.addWhole(3, 1, patternBytes(10));
  const std::string listing = renderListing(parseArchive(builder.finished()));
  // Sprites 2 and 3 store the same bytes and share this hash; the line break right after it can
  // only come from sprite 2, which has no note.
  EXPECT_NE(listing.find("  ab69a08ef83d8f77\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("  -  same group and image as sprite 0\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("  same group and image as sprite 0\ntotals"), std::string::npos) << listing;
  // Sprite 3 must name the first sprite with its numbers, 0, and not the nearer repeat, 1.
  EXPECT_EQ(listing.find("same group and image as sprite 1"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("sprite 2"), std::string::npos) << listing;
}

TEST(ArchiveListingTest, WritesOneCsvLinePerSprite) {
  EXPECT_EQ(renderCsv(knownArchive()),
            "sprite,offset,nextOffset,dataLength,storedLength,axisX,axisY,group,image,linkIndex,linked,"
            "samePalette,width,height,xxh3_64\n"
            "0,512,1544,1000,1000,-3,40,3,1,0,0,0,16,8,a01977ccd5fa5dd7\n"
            "1,1544,1576,0,0,0,0,3,2,0,1,1,,,2d06800538d394c2\n"
            "2,1576,1740,900,132,0,0,9,0,0,0,1,,,d657142dc1f1a099\n");
}

TEST(ArchiveListingTest, ShowsAnUnfinishedHeaderAndABrokenChain) {
  ArchiveBuilder builder;
  builder.addWhole(0, 0, patternBytes(40));
  std::vector<uint8_t> bytes = builder.unfinished();
  // Without its last byte the file ends at 583, while the only sprite's nextOffset is 584.
  bytes.resize(bytes.size() - 1);
  const std::string listing = renderListing(parseArchive(bytes));
  EXPECT_NE(listing.find("header: unfinished, no signature"), std::string::npos) << listing;
  EXPECT_NE(listing.find("chain: breaks at offset 512, nextOffset lies past the end of the file"),
            std::string::npos)
      << listing;
}

TEST(ArchiveListingTest, ShowsAFileTooShortForAHeader) {
  // The column names and zero totals still appear, but no chain line follows.
  EXPECT_EQ(renderListing(parseArchive(std::vector<uint8_t>(7, 0))),
            "file: 7 bytes\n"
            "header: missing, the file is 7 bytes long\n"
            "sprite     offset  group  image  axisX  axisY   link dataLength     stored  palette   width height  xxh3_64\n"
            "totals: 0 sprites, 0 with data, 0 linked, 0 without palette, 0 groups, 0 bytes of data\n");
}

}  // namespace
}  // namespace celbind
