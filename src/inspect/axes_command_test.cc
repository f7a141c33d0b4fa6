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
  void SetUp() override {
    dir_ = ::testing::TempDir() + "axes-XXXXXX";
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

  int inspect(const std::vector<std::string>& args) {
    std::ostringstream outStream, errStream;
    const int status = runInspect(args, outStream, errStream);
    out_ = outStream.str();
    err_ = errStream.str();
    return status;
  }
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
  EXPECT_EQ(fixture::readFile(copy), expected);
  EXPECT_EQ(fixture::readFile(archive_), original_);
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
    EXPECT_FALSE(std::filesystem::exists(copy));
  }
  const std::string name = table("1,0,1,1\n");
  EXPECT_EQ(inspect({"axes", "--set", name, "--force", archive_, archive_}), 2);
  EXPECT_EQ(err_, "celbind-inspect: " + archive_ + " is the archive itself\n");
  EXPECT_EQ(inspect({"axes", "--set", name, "--force", archive_, name}), 2);
  EXPECT_EQ(err_, "celbind-inspect: " + name + " is the axes file itself\n");
  EXPECT_EQ(fixture::readFile(archive_), original_);
  for (const std::vector<std::string>& line : std::vector<std::vector<std::string>>{
           {"axes"}, {"axes", archive_, copy}, {"axes", "--force", archive_}, {"axes", "--set", name, archive_}}) {
    EXPECT_EQ(inspect(line), 2);
    EXPECT_EQ(err_, kAxesUsage);
  }
}

}  // namespace
}  // namespace celbind
