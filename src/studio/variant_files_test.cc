#include "studio/variant_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace celbind {
namespace {

namespace fs = std::filesystem;

const std::string kPalette = "GIMP Palette\nName: red\n#\n255 0 0\tIndex 0\n";

TEST(VariantFilesTest, TheStudiosMarkGoesOnTheSecondLineOnce) {
  const std::string mark = std::string(kVariantMark);
  const struct {
    const char* what;
    std::string given, marked;
  } cases[] = {
      {"a palette the page made", kPalette, "GIMP Palette\n" + mark + "\nName: red\n#\n255 0 0\tIndex 0\n"},
      {"CR LF line ends", "GIMP Palette\r\n1 2 3\r\n", "GIMP Palette\r\n" + mark + "\r\n1 2 3\r\n"},
      {"marked already", "GIMP Palette\n" + mark + "\n1 2 3\n", "GIMP Palette\n" + mark + "\n1 2 3\n"},
  };
  for (const auto& c : cases) {
    std::string marked;
    EXPECT_EQ(markedVariant("v.gpl", c.given, marked), "") << c.what;
    EXPECT_EQ(marked, c.marked) << c.what;
    EXPECT_TRUE(isStudioVariant(marked)) << c.what;
  }
  std::string marked;
  EXPECT_EQ(markedVariant("v.gpl", "GIMP Palette\n", marked), "v.gpl: not a palette file (no colours)");
  EXPECT_EQ(markedVariant("v.gpl", "JASC-PAL\n", marked), "v.gpl: not a palette file (line 1: GIMP Palette expected)");
  EXPECT_FALSE(isStudioVariant(kPalette));
}

class VariantFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("celbind-variants-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  void put(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  std::string read(const std::string& name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string folder() const { return folder_.u8string(); }
  fs::path folder_;
};

TEST_F(VariantFolderTest, OnlyTheStudiosOwnFilesAreListedMovedAndRemoved) {
  std::string marked;
  ASSERT_EQ(markedVariant("v.gpl", kPalette, marked), "");
  put("red.gpl", marked);
  put("blue.gpl", marked);
  put("mine.gpl", kPalette);  // the artist's own
  put("red.act", std::string(768, '\1'));
  EXPECT_EQ(studioVariants(folder()), (std::vector<std::string>{"blue.gpl", "red.gpl"}));

  EXPECT_EQ(moveVariant(folder(), "red.gpl", "crimson.gpl"), VariantChange::Done);
  EXPECT_EQ(read("crimson.gpl"), marked);
  EXPECT_FALSE(fs::exists(folder_ / "red.gpl"));
  EXPECT_EQ(moveVariant(folder(), "crimson.gpl", "blue.gpl"), VariantChange::TargetTaken);
  EXPECT_EQ(moveVariant(folder(), "crimson.gpl", "mine.gpl"), VariantChange::TargetTaken);
  EXPECT_EQ(moveVariant(folder(), "mine.gpl", "theirs.gpl"), VariantChange::NotTheStudios);
  EXPECT_EQ(moveVariant(folder(), "gone.gpl", "here.gpl"), VariantChange::Missing);
  EXPECT_EQ(removeVariant(folder(), "mine.gpl"), VariantChange::NotTheStudios);
  EXPECT_EQ(removeVariant(folder(), "blue.gpl"), VariantChange::Done);
  EXPECT_EQ(read("mine.gpl"), kPalette);
  EXPECT_EQ(studioVariants(folder()), (std::vector<std::string>{"crimson.gpl"}));

  // A link is never followed, to a file the studio wrote or not.
  std::error_code error;
  fs::create_symlink(folder_ / "crimson.gpl", folder_ / "link.gpl", error);
  if (!error) {
    EXPECT_EQ(moveVariant(folder(), "link.gpl", "moved.gpl"), VariantChange::NotPlain);
    EXPECT_EQ(removeVariant(folder(), "link.gpl"), VariantChange::NotPlain);
    EXPECT_EQ(studioVariants(folder()), (std::vector<std::string>{"crimson.gpl"}));
  }
}

}  // namespace
}  // namespace celbind
