#include "inspect/axes_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "archive/archive_fixture.h"
#include "inspect/inspect_command.h"
#include "testing/pcx_codec.h"

namespace celbind {
namespace {

class AxesCommandTest : public ::testing::Test {
 protected:
  // Builds five sprites: two in group 1, a linked one in group 2, and two that share group 3 image
  // 0. Only sprite 1 gets an axis other than zero, with a negative x to show that the sign
  // survives.
  void SetUp() override {
    dir_ = ::testing::TempDir() + "axes-XXXXXX";
    // mkdtemp writes the final name over the X's in place, so dir_ holds the real directory from
    // here on.
    ASSERT_NE(mkdtemp(dir_.data()), nullptr);
    fixture::ArchiveBuilder builder;
    const std::vector<uint8_t> pcx = fixture::encodePcx(fixture::makeImage(4, 3));
    offsets_.push_back(builder.addWhole(1, 0, pcx));
    offsets_.push_back(builder.addWhole(1, 1, pcx));
    offsets_.push_back(builder.addLinked(2, 0, 0));
    offsets_.push_back(builder.addWhole(3, 0, pcx));
    offsets_.push_back(builder.addWhole(3, 0, pcx));  // shares 3,0
    original_ = builder.finished();
    fixture::patch16(original_, offsets_[1] + 8, -7);
    fixture::patch16(original_, offsets_[1] + 10, 300);
    archive_ = dir_ + "/a.kpx";
    ASSERT_TRUE(fixture::writeFile(archive_, original_));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Replaces out_ and err_ on each call, so they describe only the latest run.
  int inspect(const std::vector<std::string>& args) {
    std::ostringstream outStream, errStream;
    const int status = runInspect(args, outStream, errStream);
    out_ = outStream.str();
    err_ = errStream.str();
    return status;
  }
  // Each call overwrites the same file, so an earlier table is gone once the next is written.
  std::string table(const std::string& text) {
    const std::string name = dir_ + "/axes.csv";
    EXPECT_TRUE(fixture::writeFile(name, std::vector<uint8_t>(text.begin(), text.end())));
    return name;
  }

  std::string dir_, archive_, out_, err_;
  std::vector<int64_t> offsets_;
  std::vector<uint8_t> original_;
};

TEST_F(AxesCommandTest, PrintsEverySpriteInChainOrder) {
  ASSERT_EQ(inspect({"axes", archive_}), 0) << err_;
  EXPECT_EQ(out_, "group,image,x,y,width,height\n1,0,0,0,4,3\n1,1,-7,300,4,3\n2,0,0,0,4,3\n3,0,0,0,4,3\n"
                  "3,0,0,0,4,3\n");
}

TEST_F(AxesCommandTest, SetChangesOnlyTheAxisFieldsOfTheRowsSprites) {
  const std::string copy = dir_ + "/b.kpx";
  // The rows are out of chain order, so the patches must be sorted to land correctly. The first
  // row repeats the axis sprite 1 already has, which is why only 2 of the 3 rows count as changed.
  ASSERT_EQ(inspect({"axes", "--set", table("group,image,x,y\r\n1,1,-7,300\r\n2,0,-32768,32767\r\n1,0,258,-2\r\n"),
                     archive_, copy}),
            0)
      << err_;
  EXPECT_EQ(out_, "wrote " + copy + ": 2 of 3 rows changed an axis\n");
  std::vector<uint8_t> expected = original_;
  fixture::patch16(expected, offsets_[0] + 8, 258);
  fixture::patch16(expected, offsets_[0] + 10, -2);
  fixture::patch16(expected, offsets_[2] + 8, -32768);
  fixture::patch16(expected, offsets_[2] + 10, 32767);
  // Comparing the whole file shows that no byte outside the four patched fields moved.
  EXPECT_EQ(fixture::readFile(copy), expected);
  EXPECT_EQ(fixture::readFile(archive_), original_);
}

// The copy is written in pieces of the reading's 256 KiB; a sprite whose
// axis fields begin 2 bytes before a piece's end gets x in one piece and y
// in the next, both in place. A row that changes y alone changes an axis.
TEST_F(AxesCommandTest, SetPutsAnAxisInPlaceAcrossTheCopysPieces) {
  constexpr int64_t kPiece = int64_t{256} << 10;
  fixture::ArchiveBuilder builder;
  const int64_t first = builder.addWhole(1, 0, std::vector<uint8_t>(static_cast<size_t>(kPiece - 2 - 8 - 32 - 512), 7));
  const int64_t second = builder.addWhole(1, 1, std::vector<uint8_t>(40, 9));
  ASSERT_EQ(first, 512);
  ASSERT_EQ(second + 8 + 2, kPiece);
  std::vector<uint8_t> bytes = builder.finished();
  fixture::patch16(bytes, second + 8, 5);
  fixture::patch16(bytes, second + 10, 6);
  const std::string archive = dir_ + "/long.kpx", copy = dir_ + "/long-set.kpx";
  ASSERT_TRUE(fixture::writeFile(archive, bytes));
  const struct {
    const char* text;
    int x, y;
    const char* said;
  } cases[] = {
      {"1,1,-300,1000\n", -300, 1000, "1 of 1 rows"},
      {"1,1,5,7\n", 5, 7, "1 of 1 rows"},
      {"1,1,4,6\n", 4, 6, "1 of 1 rows"},
      {"1,1,5,6\n1,0,0,0\n", 5, 6, "0 of 2 rows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(inspect({"axes", "--set", table(c.text), "--force", archive, copy}), 0) << err_;
    EXPECT_EQ(out_, "wrote " + copy + ": " + c.said + " changed an axis\n");
    std::vector<uint8_t> expected = bytes;
    fixture::patch16(expected, second + 8, static_cast<int16_t>(c.x));
    fixture::patch16(expected, second + 10, static_cast<int16_t>(c.y));
    EXPECT_TRUE(fixture::readFile(copy) == expected);
  }
}

// A chain that breaks: the rows before it, then the break named as list
// names it, status 2; --set writes no copy of such an archive. A file with
// no whole header is refused.
TEST_F(AxesCommandTest, ADamagedArchiveIsNamedSoWithStatusTwo) {
  std::vector<uint8_t> looped = original_;
  // Sprite 2's nextOffset back to sprite 1: the chain loops.
  fixture::patch32(looped, offsets_[2], static_cast<int32_t>(offsets_[1]));
  const std::string damaged = dir_ + "/looped.kpx", empty = dir_ + "/empty.kpx", copy = dir_ + "/d.kpx";
  ASSERT_TRUE(fixture::writeFile(damaged, looped));
  ASSERT_TRUE(fixture::writeFile(empty, {}));
  EXPECT_EQ(inspect({"axes", damaged}), 2);
  EXPECT_EQ(out_, "group,image,x,y,width,height\n1,0,0,0,4,3\n1,1,-7,300,4,3\n");
  EXPECT_EQ(err_, "celbind-inspect: " + damaged + ": chain: breaks at offset " + std::to_string(offsets_[2]) +
                      ", nextOffset does not move forward\n");
  EXPECT_EQ(inspect({"axes", "--set", table("1,0,1,1\n"), damaged, copy}), 2);
  EXPECT_EQ(err_, "celbind-inspect: " + damaged + ": chain: breaks at offset " + std::to_string(offsets_[2]) +
                      ", nextOffset does not move forward\n");
  EXPECT_FALSE(std::filesystem::exists(copy));
  for (const std::vector<std::string>& line :
       std::vector<std::vector<std::string>>{{"axes", empty}, {"axes", "--set", table("1,0,1,1\n"), empty, copy}}) {
    EXPECT_EQ(inspect(line), 2);
    EXPECT_EQ(out_, "");
    EXPECT_EQ(err_, "celbind-inspect: " + empty + ": the file is 0 bytes long, shorter than the 512-byte header\n");
  }
  EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(AxesCommandTest, RefusalsNameTheLineAndWriteNothing) {
  const std::string copy = dir_ + "/c.kpx";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"1,0,1,1\n9,9,1,1\n", ": line 2: group 9 image 9 names no sprite"},
      {"3,0,1,1\n",
       ": line 1: group 3 image 0 is shared by sprites 3 and 4; an axis cannot be given to one of them by its numbers"},
      {"1,0,1,1\n1,0,2,2\n", ": line 2: group 1 image 0 was named already on line 1"},
  };
  for (const auto& c : cases) {
    const std::string name = table(c.text);
    EXPECT_EQ(inspect({"axes", "--set", name, archive_, copy}), 2);
    EXPECT_EQ(err_, "celbind-inspect: " + name + c.error + "\n");
    // Checked after every case, because the same output name is used for all of them.
    EXPECT_FALSE(std::filesystem::exists(copy));
  }
  // This table is valid, so the next two refusals can come only from the output name. Both runs
  // pass --force, which shows that it does not lift them.
  const std::string name = table("1,0,1,1\n");
  EXPECT_EQ(inspect({"axes", "--set", name, "--force", archive_, archive_}), 2);
  EXPECT_EQ(err_, "celbind-inspect: " + archive_ + " is the archive itself\n");
  EXPECT_EQ(inspect({"axes", "--set", name, "--force", archive_, name}), 2);
  EXPECT_EQ(err_, "celbind-inspect: " + name + " is the axes file itself\n");
  EXPECT_EQ(fixture::readFile(archive_), original_);
  // Wrong usage in four ways: no archive, an output without --set, --force without --set, and
  // --set without an output.
  for (const std::vector<std::string>& line : std::vector<std::vector<std::string>>{
           {"axes"}, {"axes", archive_, copy}, {"axes", "--force", archive_}, {"axes", "--set", name, archive_}}) {
    EXPECT_EQ(inspect(line), 2);
    EXPECT_EQ(err_, kAxesUsage);
  }
}

}  // namespace
}  // namespace celbind
