#include "common/folder_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/error_words.h"
#include "common/platform_files.h"

namespace celbind {
namespace {

// Whether this system splits paths at backslashes and drives too.
bool windowsPaths() { return isFolderSeparator('\\'); }

TEST(FolderPaths, ANameGoesOnWithTheSeparatorTheFolderIsSpeltWith) {
  const struct {
    const char* folder;
    const char* posix;    // the joined path where only '/' separates
    const char* windows;  // where '\' and drives do too
  } cases[] = {
      {"frames", "frames/a.pcx", "frames/a.pcx"},
      {"frames/", "frames/a.pcx", "frames/a.pcx"},
      {"/art/frames", "/art/frames/a.pcx", "/art/frames/a.pcx"},
      {"", "a.pcx", "a.pcx"},
      {"frames\\", "frames\\/a.pcx", "frames\\a.pcx"},
      {"Z:\\art\\frames", "Z:\\art\\frames/a.pcx", "Z:\\art\\frames\\a.pcx"},
      {"Z:\\art/frames", "Z:\\art/frames/a.pcx", "Z:\\art/frames/a.pcx"},
      {"art/my frames\\v1", "art/my frames\\v1/a.pcx", "art/my frames\\v1\\a.pcx"},
      {"C:", "C:/a.pcx", "C:a.pcx"},
      {"C:\\", "C:\\/a.pcx", "C:\\a.pcx"},
      {"\\\\server\\share", "\\\\server\\share/a.pcx", "\\\\server\\share\\a.pcx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(joinPath(c.folder, "a.pcx"), windowsPaths() ? c.windows : c.posix) << c.folder;
  }
}

TEST(FolderPaths, RootsAreTheSystemsOwn) {
  const struct {
    const char* path;
    size_t posix;
    size_t windows;
  } cases[] = {
      {"frames/a.pcx", 0, 0},   {"/art/a.pcx", 1, 1},        {"C:a.pcx", 0, 2},
      {"C:\\art\\a.pcx", 0, 3}, {"C:/art", 0, 3},            {"\\art\\a.pcx", 0, 1},
      {"\\\\server\\share\\art", 0, 15}, {"\\\\?\\C:\\art", 0, 7}, {"", 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(pathRootLength(c.path), windowsPaths() ? c.windows : c.posix) << c.path;
}

class FolderPathFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/celbind-paths-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(FolderPathFiles, FoldersAreMadeStepByStepAndAFileInTheWayIsNamed) {
  EXPECT_EQ(makeFolders(dir_ + "/a/b/c"), "");
  EXPECT_EQ(makeFolders(dir_ + "/a/b/c/"), "");  // there already
  FileInfo info;
  ASSERT_TRUE(describeName(dir_ + "/a/b/c", true, info));
  EXPECT_EQ(info.kind, FileKind::Folder);
  std::ofstream(dir_ + "/file") << "x";
  EXPECT_EQ(makeFolders(dir_ + "/file/sub"), "cannot create the folder " + dir_ + "/file/sub: " + errorWords(ENOTDIR));
}

TEST_F(FolderPathFiles, AListingNamesEveryEntryAndAMissingFolderFails) {
  std::filesystem::create_directory(dir_ + "/sub");
  std::ofstream(dir_ + "/caf\xc3\xa9.pcx") << "x";
  std::vector<std::string> names;
  ASSERT_TRUE(listFolder(dir_, names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"caf\xc3\xa9.pcx", "sub"}));
  ASSERT_TRUE(listFolder(dir_ + "/sub", names));
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(listFolder(dir_ + "/missing", names));
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace celbind
