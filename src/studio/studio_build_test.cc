#include "studio/studio_build.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/folder_paths.h"
#include "image/png_encoder.h"

namespace celbind {
namespace {

namespace fs = std::filesystem;

// A 12 x 20 RGBA frame: a block of one colour whose top left is at `left`, 4.
std::vector<uint8_t> block(int left) {
  constexpr int kWidth = 12, kHeight = 20;
  std::vector<uint8_t> rgba(kWidth * kHeight * 4, 0);
  for (int y = 4; y < 16; ++y) {
    for (int x = left; x < left + 4; ++x) {
      uint8_t* pixel = &rgba[static_cast<size_t>((y * kWidth + x) * 4)];
      pixel[0] = 200, pixel[1] = 60, pixel[2] = 30, pixel[3] = 255;
    }
  }
  std::vector<uint8_t> png;
  std::string error;
  EXPECT_TRUE(encodeRgbaPng(kWidth, kHeight, rgba.data(), png, &error)) << error;
  return png;
}

class StudioBuildTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("celbind-studio-build-" + std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "hero");
    fs::create_directories(root_ / "work");
  }
  void TearDown() override { fs::remove_all(root_); }
  void put(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(root_ / "hero" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void put(const std::string& name, const std::string& text) { put(name, std::vector<uint8_t>(text.begin(), text.end())); }
  std::string read(const std::string& name) {
    std::ifstream in(root_ / "hero" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void rename(const std::string& from, const std::string& to) { fs::rename(root_ / "hero" / from, root_ / "hero" / to); }
  std::string folder() const { return (root_ / "hero").u8string(); }
  std::string work() const { return (root_ / "work").u8string(); }
  std::string archive() const { return (root_ / "hero.kpx").u8string(); }
  fs::path root_;
};

BuildReport rebuilt(StudioBuild& build) {
  return build.rebuild([](const BuildStep&) {});
}

// The axis the last build gave the frame, in its own coordinates.
std::pair<int, int> axisOf(const BuildReport& report, const std::string& frame) {
  for (const BuiltSprite& sprite : report.sprites) {
    if (sprite.frame == frame) return {sprite.answerX, sprite.answerY};
  }
  ADD_FAILURE() << "no sprite of " << frame;
  return {0, 0};
}

std::string messagesOf(const BuildReport& report) {
  std::string text;
  for (const BuildMessage& message : report.messages) text += message.text + "\n";
  return text;
}

// A frame whose axis the folder keeps is renamed or removed, as a file
// manager does: the build goes on, saying which line waits, and the line
// stays, so the frame back under its name gets its axis back.
TEST_F(StudioBuildTest, AFrameOfAKeptAxisRenamedOrRemovedLeavesTheBuildGoingAndTheLineKept) {
  put("walk1.png", block(3));
  put("walk2.png", block(5));
  const std::string axes = "name,x,y\nwalk2.png,2,9\nwalk9.png,1,1\n";
  StudioBuild build(folder(), work(), archive());
  put("axes.csv", "name,x,y\nwalk2.png,2,9\n");
  BuildReport report = rebuilt(build);
  ASSERT_TRUE(report.ok) << messagesOf(report);
  EXPECT_EQ(axisOf(report, "walk2.png"), std::make_pair(2, 9));

  put("axes.csv", axes);
  rename("walk2.png", "walk3.png");
  report = rebuilt(build);
  ASSERT_TRUE(report.ok) << messagesOf(report);
  const std::string file = joinPath(folder(), "axes.csv");
  EXPECT_EQ(messagesOf(report), "warning: " + file + ":2: no frame walk2.png in " + folder() +
                                    ": the line waits for it\n"
                                    "warning: " + file + ":3: no frame walk9.png in " + folder() +
                                    ": the line waits for it\n");
  EXPECT_EQ(report.sprites.size(), 2u);
  EXPECT_EQ(read("axes.csv"), axes);

  fs::remove(root_ / "hero" / "walk3.png");
  report = rebuilt(build);
  ASSERT_TRUE(report.ok) << messagesOf(report);
  EXPECT_EQ(report.sprites.size(), 1u);

  put("walk2.png", block(5));
  report = rebuilt(build);
  ASSERT_TRUE(report.ok) << messagesOf(report);
  EXPECT_EQ(axisOf(report, "walk2.png"), std::make_pair(2, 9));
}

// A frame of an action the folder's groups file does not name (the page
// made the file; the artist then drew a new action) is built too, its
// group after the file's, said as a warning; the file is left as it was.
TEST_F(StudioBuildTest, AFrameOfAnActionTheGroupsFileDoesNotNameIsBuiltAfterItsGroups) {
  put("walk1.png", block(3));
  put("groups.txt", "walk 7\nstand 2\n");
  put("taunt1.png", block(4));
  put("kick1.png", block(5));
  StudioBuild build(folder(), work(), archive());
  const BuildReport report = rebuilt(build);
  ASSERT_TRUE(report.ok) << messagesOf(report);
  std::map<std::string, int> groups;
  for (const BuiltSprite& sprite : report.sprites) groups[sprite.frame] = sprite.group;
  EXPECT_EQ(groups, (std::map<std::string, int>{{"kick1.png", 8}, {"taunt1.png", 9}, {"walk1.png", 7}}));
  const std::string file = joinPath(folder(), "groups.txt");
  EXPECT_EQ(messagesOf(report),
            "warning: " + file + " gives no group for the action \"kick\" of " + joinPath(folder(), "kick1.png") +
                ": group 8 until the file names it\n"
                "warning: " + file + " gives no group for the action \"taunt\" of " + joinPath(folder(), "taunt1.png") +
                ": group 9 until the file names it\n"
                "warning: " + file + ":2: no frame is of the action \"stand\" or in its group 2\n");
  EXPECT_EQ(read("groups.txt"), "walk 7\nstand 2\n");
}

// A drawing program saving over a frame keeps its earlier bytes beside it
// ("walk1.png~"): the build goes on with the frame alone.
TEST_F(StudioBuildTest, TheBackupCopyADrawingProgramKeepsIsNoFrame) {
  put("walk1.png", block(3));
  put("walk1.png~", block(5));
  StudioBuild build(folder(), work(), archive());
  const BuildReport report = rebuilt(build);
  ASSERT_TRUE(report.ok) << messagesOf(report);
  ASSERT_EQ(report.sprites.size(), 1u);
  EXPECT_EQ(report.sprites[0].frame, "walk1.png");
}

}  // namespace
}  // namespace celbind
