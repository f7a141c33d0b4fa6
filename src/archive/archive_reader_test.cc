#include "archive/archive_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>

#include "archive/archive_fixture.h"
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
  ASSERT_EQ(archive.sprites.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const SpriteEntry& sprite = archive.sprites[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(sprite.number, static_cast<int32_t>(i));
    EXPECT_EQ(sprite.offset, expected[i].offset);
    EXPECT_EQ(sprite.dataOffset, expected[i].offset + 32);
    EXPECT_EQ(sprite.storedLength, expected[i].storedLength);
    EXPECT_EQ(sprite.isLinked(), expected[i].linked);
    EXPECT_EQ(sprite.lacksPalette(), expected[i].lacksPalette);
  }
  EXPECT_EQ(archive.sprites[2].subheader.dataLength, 900);
  EXPECT_EQ(archive.dataOf(archive.sprites[2])[0], 7);
}

TEST(ArchiveReaderTest, ReadsHeaderAloneAsEmptyArchive) {
  const ArchiveContents archive = parseArchive(ArchiveBuilder(PaletteType::Shared).finished());
  EXPECT_TRUE(archive.sprites.empty());
  EXPECT_EQ(archive.chainEnd, ChainEnd::AtFileEnd);
  EXPECT_EQ(archive.header.paletteType, PaletteType::Shared);
}

TEST(ArchiveReaderTest, SpriteZeroWithoutDataIsAnEmptyFileNotALink) {
  ArchiveBuilder builder;
  builder.addWhole(0, 0, {});
  builder.addLinked(0, 1, 0);
  const ArchiveContents archive = parseArchive(builder.finished());
  ASSERT_EQ(archive.sprites.size(), 2u);
  EXPECT_FALSE(archive.sprites[0].isLinked());
  EXPECT_TRUE(archive.sprites[1].isLinked());
}

// Damage to the chain must end the walk where it happens, never loop,
// never read past the buffer and never trust a length from the file.
TEST(ArchiveReaderTest, StopsAtDamagedChain) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    ChainEnd end;
    int64_t endOffset;
    size_t spritesWalked;
  };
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
    EXPECT_EQ(archive.sprites.size(), c.spritesWalked);
  }
}

TEST(ArchiveReaderTest, KeepsWhatACutFileStillHoldsOfTheLastSprite) {
  std::vector<uint8_t> bytes = threeKindsArchive();
  bytes.resize(1650);
  const ArchiveContents archive = parseArchive(bytes);
  ASSERT_EQ(archive.sprites.size(), 3u);
  EXPECT_EQ(archive.sprites[2].storedLength, 1650 - 1608);
}

TEST(ArchiveReaderTest, ShortFileHasNoHeader) {
  const ArchiveContents archive = parseArchive(std::vector<uint8_t>(511, 0));
  EXPECT_FALSE(archive.headerComplete);
  EXPECT_EQ(archive.chainEnd, ChainEnd::HeaderTooShort);
  EXPECT_TRUE(archive.sprites.empty());
}

TEST(ArchiveReaderTest, ReportsWhatCannotBeRead) {
  for (const std::string path : {"/nonexistent/dir/a.kpx", "/"}) {
    SCOPED_TRACE(path);
    ArchiveContents archive;
    std::string error;
    EXPECT_FALSE(readArchiveFile(path, &archive, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
}

TEST(ArchiveReaderTest, ReadsAFileWhole) {
  std::string folder = ::testing::TempDir() + "reader-XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string path = folder + "/whole.kpx";
  const std::vector<uint8_t> bytes = threeKindsArchive();
  ASSERT_TRUE(fixture::writeFile(path, bytes));
  ArchiveContents archive;
  std::string error;
  EXPECT_TRUE(readArchiveFile(path, &archive, &error)) << error;
  EXPECT_EQ(archive.bytes, bytes);
  EXPECT_EQ(archive.sprites.size(), 4u);
  std::filesystem::remove_all(folder);
}

TEST(ArchiveReaderTest, CountsGroupsAsStoredIn16Bits) {
  ArchiveBuilder builder;
  builder.addWhole(5, 0, {1});
  builder.addLinked(-1, 0, 0);
  builder.addLinked(5, 1, 0);
  builder.addLinked(static_cast<int16_t>(65535), 2, 0);  // the same group as -1
  EXPECT_EQ(distinctGroupCount(parseArchive(builder.finished())), 2);
}

TEST(ArchiveReaderTest, HashesStoredBytesWithFnv1a) {
  ArchiveBuilder builder;
  builder.addWhole(0, 0, {'a'});
  builder.addWhole(0, 1, {});
  const ArchiveContents archive = parseArchive(builder.finished());
  EXPECT_EQ(storedDataHash(archive, archive.sprites[0]), 0xe40c292cu);
  EXPECT_EQ(storedDataHash(archive, archive.sprites[1]), 0x811c9dc5u);
}

}  // namespace
}  // namespace celbind
