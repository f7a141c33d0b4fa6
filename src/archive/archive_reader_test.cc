/*
 * Compares what the reader finds with figures worked out by hand: sprites, end reason and stop
 * offset, for archives that ArchiveBuilder makes and some tests then patch or cut. ArchiveFileTest
 * runs the same reader over real files in a temporary folder, where reading in pieces, the length
 * limit and a file shrinking under the reader come into play. Group counting in 16 bits and fixed
 * XXH3 digests are checked last.
 */
#include "archive/archive_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>

#include "archive/archive_fixture.h"
#include "common/fatal_error.h"
#include "testing/pcx_codec.h"

namespace celbind {
namespace {

using fixture::ArchiveBuilder;
using fixture::patch32;
using fixture::patternBytes;

// Sprite 0 whole (1000 bytes) at 512, sprite 1 linked to it at 1544,
// sprite 2 without its palette (900 -> 132 bytes) at 1576, sprite 3 linked
// at 1740; 1772 bytes in all.
std::vector<uint8_t> threeKindsArchive() {
  // Each offset is the previous one plus 32 plus the stored bytes: 512 + 32 + 1000 = 1544, 1544 +
  // 32 = 1576, 1576 + 32 + 132 = 1740. StopsAtDamagedChain patches and cuts by these offsets, so a
  // change here shifts its table.
  ArchiveBuilder builder;
  builder.addWhole(1, 0, patternBytes(1000));
  builder.addLinked(1, 1, 0);
  builder.addWithoutPalette(2, 0, patternBytes(900, 7));
  builder.addLinked(2, 1, 0);
  return builder.finished();
}

TEST(ArchiveReaderTest, WalksEveryKindOfSprite) {
  const ArchiveContents archive = parseArchive(threeKindsArchive());
  ASSERT_TRUE(archive.headerComplete);
  EXPECT_TRUE(archive.signatureFound);
  EXPECT_TRUE(archive.versionMatches);
  EXPECT_EQ(archive.header.imageCount, 4);
  EXPECT_EQ(archive.header.groupCount, 2);
  EXPECT_EQ(archive.firstSubheaderOffset, 512);
  EXPECT_EQ(archive.subheaderSize, 32);
  EXPECT_EQ(archive.chainEnd, ChainEnd::AtFileEnd);
  EXPECT_EQ(archive.chainEndOffset, 1772);

  struct Expected {
    int64_t offset, storedLength;
    bool linked, lacksPalette;
  };
  const Expected expected[] = {{512, 1000, false, false}, {1544, 0, true, false}, {1576, 132, false, true},
                               {1740, 0, true, false}};
  const std::vector<SpriteEntry> sprites = allSprites(archive);
  ASSERT_EQ(sprites.size(), 4u);
  EXPECT_EQ(archive.spriteCount, 4);
  for (size_t i = 0; i < 4; ++i) {
    const SpriteEntry& sprite = sprites[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(sprite.number, static_cast<int32_t>(i));
    EXPECT_EQ(sprite.offset, expected[i].offset);
    EXPECT_EQ(sprite.dataOffset, expected[i].offset + 32);
    EXPECT_EQ(sprite.storedLength, expected[i].storedLength);
    EXPECT_EQ(sprite.isLinked(), expected[i].linked);
    EXPECT_EQ(sprite.lacksPalette(), expected[i].lacksPalette);
  }
  // dataLength keeps the full 900 although only 132 bytes are stored; that gap is what
  // lacksPalette() detects.
  EXPECT_EQ(sprites[2].subheader.dataLength, 900);
  const std::vector<uint8_t> third = patternBytes(900, 7);
  EXPECT_EQ(archive.storedBytes(sprites[2]), std::vector<uint8_t>(third.begin(), third.begin() + 132));
  EXPECT_TRUE(archive.storedBytes(sprites[1]).empty());
}

TEST(ArchiveReaderTest, ReadsHeaderAloneAsEmptyArchive) {
  // The file is exactly 512 bytes long, so the first step already finds the walk at the file's
  // end: a sound end with no sprites.
  const ArchiveContents archive = parseArchive(ArchiveBuilder(PaletteType::Shared).finished());
  EXPECT_EQ(archive.spriteCount, 0);
  EXPECT_EQ(archive.chainEnd, ChainEnd::AtFileEnd);
  EXPECT_EQ(archive.header.paletteType, PaletteType::Shared);
}

TEST(ArchiveReaderTest, SpriteZeroWithoutDataIsAnEmptyFileNotALink) {
  ArchiveBuilder builder;
  // Both subheaders hold dataLength 0; only the position in the chain tells them apart.
  builder.addWhole(0, 0, {});
  builder.addLinked(0, 1, 0);
  const ArchiveContents archive = parseArchive(builder.finished());
  const std::vector<SpriteEntry> sprites = allSprites(archive);
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_FALSE(sprites[0].isLinked());
  EXPECT_TRUE(sprites[1].isLinked());
}

// Damage to the chain must end the walk where it happens, never loop,
// never read past the buffer and never trust a length from the file.
TEST(ArchiveReaderTest, StopsAtDamagedChain) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    ChainEnd end;
    int64_t endOffset;
    int64_t spritesWalked;
  };
  // nextOffset is a subheader's first field, so a patch at a sprite's offset replaces it. A value
  // short of the subheader's end rejects that sprite: 1576 at 1576 is below 1608, leaving two. A
  // value past the file's end still counts the sprite, hence three, with the stop offset on its
  // subheader. Cut to 1760 bytes, the file has 20 left at 1740, and one trailing byte leaves 1 at
  // 1772; both are fewer than the 32 a subheader needs.
  const Case cases[] = {
      {"points back to itself", [](auto& b) { patch32(b, 1576, 1576); }, ChainEnd::NotAdvancing, 1576, 2},
      {"points back to the start", [](auto& b) { patch32(b, 1544, 512); }, ChainEnd::NotAdvancing, 1544, 1},
      {"stops inside its own subheader", [](auto& b) { patch32(b, 512, 540); }, ChainEnd::NotAdvancing, 512, 0},
      {"negative", [](auto& b) { patch32(b, 512, -1); }, ChainEnd::NotAdvancing, 512, 0},
      {"far past the end",
       [](auto& b) { patch32(b, 1576, std::numeric_limits<int32_t>::max()); }, ChainEnd::PastFileEnd, 1576, 3},
      {"file cut in the data", [](auto& b) { b.resize(1650); }, ChainEnd::PastFileEnd, 1576, 3},
      {"file cut in a subheader", [](auto& b) { b.resize(1760); }, ChainEnd::CutSubheader, 1740, 3},
      {"trailing bytes", [](auto& b) { b.push_back(0); }, ChainEnd::CutSubheader, 1772, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = threeKindsArchive();
    c.damage(bytes);
    const ArchiveContents archive = parseArchive(bytes);
    EXPECT_EQ(archive.chainEnd, c.end);
    EXPECT_EQ(archive.chainEndOffset, c.endOffset);
    EXPECT_EQ(archive.spriteCount, c.spritesWalked);
    // allSprites walks anew, so this also shows that a second walk stops where the one at load
    // did.
    EXPECT_EQ(allSprites(archive).size(), static_cast<size_t>(c.spritesWalked));
  }
}

TEST(ArchiveReaderTest, KeepsWhatACutFileStillHoldsOfTheLastSprite) {
  std::vector<uint8_t> bytes = threeKindsArchive();
  // The cut falls inside sprite 2's data, which start at 1576 + 32 = 1608; 42 of its 132 bytes are
  // left.
  bytes.resize(1650);
  const ArchiveContents archive = parseArchive(bytes);
  const std::vector<SpriteEntry> sprites = allSprites(archive);
  ASSERT_EQ(sprites.size(), 3u);
  EXPECT_EQ(sprites[2].storedLength, 1650 - 1608);
  EXPECT_EQ(archive.storedBytes(sprites[2]).size(), 1650u - 1608u);
}

TEST(ArchiveReaderTest, ShortFileHasNoHeader) {
  // One byte short of a header; the length alone decides, whatever the bytes hold.
  const ArchiveContents archive = parseArchive(std::vector<uint8_t>(511, 0));
  EXPECT_FALSE(archive.headerComplete);
  EXPECT_EQ(archive.chainEnd, ChainEnd::HeaderTooShort);
  EXPECT_EQ(archive.spriteCount, 0);
}

TEST(ArchiveReaderTest, ReportsWhatCannotBeRead) {
  // One path does not exist, the other is a directory; both must come back as false with a message
  // naming the path, not as an exception.
  for (const std::string path : {"/nonexistent/dir/a.kpx", "/"}) {
    SCOPED_TRACE(path);
    ArchiveContents archive;
    std::string error;
    EXPECT_FALSE(readArchiveFile(path, &archive, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
}

// Gives each test its own new folder, removed with its contents afterwards, so file names cannot
// clash between tests.
class ArchiveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "reader-XXXXXX";
    // mkdtemp writes the final name over the XXXXXX in place, so folder_ is taken from `pattern`
    // after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string folder_;
};

// A sprite longer than the pieces data are read in, between small ones.
TEST_F(ArchiveFileTest, ReadsAFileAsTheSameBytesInMemory) {
  ArchiveBuilder builder;
  // 5 * 2^19 + 3 = 2621443 bytes: ten times 256 KiB and three bytes more, so the data cannot end
  // on a block's edge by their length alone.
  builder.addWhole(1, 0, patternBytes((size_t{5} << 19) + 3));
  builder.addLinked(1, 1, 0);
  builder.addWithoutPalette(2, 0, patternBytes(900, 7));
  const std::vector<uint8_t> bytes = builder.finished();
  const std::string path = folder_ + "/whole.kpx";
  ASSERT_TRUE(fixture::writeFile(path, bytes));
  ArchiveContents fromFile;
  std::string error;
  ASSERT_TRUE(readArchiveFile(path, &fromFile, &error)) << error;
  const ArchiveContents inMemory = parseArchive(bytes);
  EXPECT_EQ(fromFile.fileLength, static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(fromFile.spriteCount, 3);
  const std::vector<SpriteEntry> sprites = allSprites(fromFile);
  ASSERT_EQ(sprites.size(), 3u);
  for (const SpriteEntry& sprite : sprites) {
    SCOPED_TRACE(sprite.number);
    EXPECT_EQ(fromFile.storedBytes(sprite), inMemory.storedBytes(sprite));
    EXPECT_EQ(storedDataHash(fromFile, sprite), storedDataHash(inMemory, sprite));
  }
  size_t pieces = 0, largest = 0;
  std::vector<uint8_t> joined;
  fromFile.forEachStoredPiece(sprites[0], [&](const uint8_t* piece, size_t length) {
    ++pieces;
    largest = std::max(largest, length);
    joined.insert(joined.end(), piece, piece + length);
  });
  EXPECT_GT(pieces, 2u);
  EXPECT_LE(largest, size_t{256} << 10);
  EXPECT_EQ(joined, fromFile.storedBytes(sprites[0]));
}

// Sparse files: nothing of them may be read, and nothing allocated for them.
TEST_F(ArchiveFileTest, RefusesAFileLongerThanAnyArchiveBeforeReadingIt) {
  // 2147483648 is one more than the largest int32_t, the type of nextOffset; the second length is
  // 1 TiB.
  for (const off_t length : {off_t{2147483648}, off_t{1} << 40}) {
    SCOPED_TRACE(length);
    const std::string path = folder_ + "/huge.kpx";
    ASSERT_TRUE(fixture::writeFile(path, {}));
    ASSERT_EQ(truncate(path.c_str(), length), 0);
    ArchiveContents archive;
    std::string error;
    EXPECT_FALSE(readArchiveFile(path, &archive, &error));
    EXPECT_EQ(error, path + ": " + std::to_string(length) +
                         " bytes, longer than any archive can be (2147483647 bytes)");
  }
}

// The sprite is larger than what the reader reads ahead, so its bytes are
// asked of the file after the cut.
TEST_F(ArchiveFileTest, AFileCutWhileItIsReadIsAReadError) {
  const std::string path = folder_ + "/cut.kpx";
  ArchiveBuilder builder;
  builder.addWhole(0, 0, patternBytes(size_t{1} << 20));
  ASSERT_TRUE(fixture::writeFile(path, builder.finished()));
  ArchiveContents archive;
  std::string error;
  ASSERT_TRUE(readArchiveFile(path, &archive, &error)) << error;
  const std::vector<SpriteEntry> sprites = allSprites(archive);
  // The sprite entry still holds the length found before the cut, while the file now ends 56 bytes
  // into the sprite's data, which start at 544.
  ASSERT_EQ(truncate(path.c_str(), 600), 0);
  try {
    archive.storedBytes(sprites[0]);
    // Reached only when storedBytes returns normally, which would mean that the lost bytes went
    // unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const FatalError& failure) {
    EXPECT_EQ(std::string(failure.what()), "cannot read " + path + ": the file became shorter while it was read");
  }
}

TEST(ArchiveReaderTest, CountsGroupsAsStoredIn16Bits) {
  ArchiveBuilder builder;
  // The groups are stored as 5, -1, 5 and -1, hence a count of 2 for four sprites.
  builder.addWhole(5, 0, {1});
  builder.addLinked(-1, 0, 0);
  builder.addLinked(5, 1, 0);
  builder.addLinked(static_cast<int16_t>(65535), 2, 0);  // the same group as -1
  EXPECT_EQ(distinctGroupCount(parseArchive(builder.finished())), 2);
}

TEST(ArchiveReaderTest, HashesStoredBytesWithXxh3) {
  ArchiveBuilder builder;
  builder.addWhole(0, 0, {'a'});
  builder.addWhole(0, 1, {});
  const ArchiveContents archive = parseArchive(builder.finished());
  const std::vector<SpriteEntry> sprites = allSprites(archive);
  // The digests are written out, so a change of hash function, seed or input range shows. The
  // second is that of no bytes at all: sprite 1 stores none, counts as linked and is hashed all
  // the same.
  EXPECT_EQ(storedDataHash(archive, sprites[0]), 0xe6c632b61e964e1full);
  EXPECT_EQ(storedDataHash(archive, sprites[1]), 0x2d06800538d394c2ull);
}

}  // namespace
}  // namespace celbind
