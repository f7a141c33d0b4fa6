#include "linking/file_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <fcntl.h>
#include <unistd.h>

#include "common/fatal_error.h"

namespace celbind {
namespace {

TEST(FileTable, NameIndexFoldsOnlyAsciiLettersAndKeepsTheEarliestRow) {
  std::vector<FileEntry> entries;
  NameIndex index;
  for (const char* name : {"A.PCX", "Dir/Z_9.pcx", "\xC3\x89t\xE9.pcx", "a.pcx"}) {
    FileEntry entry;
    entry.name = name;
    entries.push_back(entry);
    index.insert(name, static_cast<int64_t>(entries.size()) - 1, entries);
  }
  EXPECT_EQ(index.find("a.pcx", entries), 0);  // row 3 has the same name: 0 stays
  EXPECT_EQ(index.find("dir/z_9.PCX", entries), 1);
  EXPECT_EQ(index.find("\xC3\x89t\xE9.pcx", entries), 2);
  EXPECT_EQ(index.find("\xC3\xA9t\xE9.pcx", entries), -1);  // bytes >= 128 are not folded
  EXPECT_EQ(index.find("a.pcx ", entries), -1);
  EXPECT_EQ(index.find("dir\\z_9.pcx", entries), -1);
  // Growing the index keeps every row findable.
  for (int i = 0; i < 5000; ++i) {
    FileEntry entry;
    entry.name = "f" + std::to_string(i);
    entries.push_back(entry);
    index.insert(entry.name, static_cast<int64_t>(entries.size()) - 1, entries);
  }
  EXPECT_EQ(index.find("F4999", entries), 5003);
  EXPECT_EQ(index.find("A.pcx", entries), 0);
}

TEST(FileTable, DigestsTellBytesApart) {
  std::vector<uint8_t> a(1000, 7);
  std::vector<uint8_t> b = a;
  b[999] = 8;
  EXPECT_EQ(digestBytes(a.data(), a.size()), digestBytes(a.data(), a.size()));
  EXPECT_FALSE(digestBytes(a.data(), a.size()) == digestBytes(b.data(), b.size()));
  EXPECT_FALSE(digestBytes(a.data(), 0) == digestBytes(a.data(), 1));
}

// A scratch folder that the test works in, removed afterwards.
class FileTableFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/celbind-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& bytes) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Stores a file as the sprite loop does for a new file under -f.
  void store(const std::string& path) {
    InputFile file;
    ASSERT_TRUE(file.open(path));
    GraphicData data{file, file.size(), buffer_, false, false, {}};
    addEntry(*table_, path, static_cast<int64_t>(table_->entries.size()), data.size, true,
             data.loadDigest(), file.followedLink());
  }

  DuplicateMatch check(const std::string& path, bool linkByName = true) {
    InputFile file;
    EXPECT_TRUE(file.open(path));
    GraphicData data{file, file.size(), buffer_, false, false, {}};
    std::ostringstream out;
    Console console{out, 0};
    DuplicateMatch match = findDuplicate(*table_, path, data, linkByName, true, console);
    printed_ = out.str();
    return match;
  }

  std::string dir_;
  std::unique_ptr<FileTable> table_ = std::make_unique<FileTable>();
  ByteBuffer buffer_;
  std::string printed_;
};

TEST_F(FileTableFiles, FirstEqualRowOfTheSameSizeWins) {
  store(write("a", "1111"));
  store(write("b", "2222"));
  store(write("c", "2222"));
  DuplicateMatch match = check(write("d", "2222"));
  EXPECT_TRUE(match.linked);
  EXPECT_FALSE(match.byName);
  EXPECT_EQ(match.row, 1);
  EXPECT_EQ(printed_, "File " + dir_ + "/d is same as " + dir_ + "/b (1)\n");
}

TEST_F(FileTableFiles, NameMatchWinsOverContentAndIgnoresBytes) {
  store(write("a", "same"));
  store(write("x", "diff"));
  write("x", "same");  // now equal in bytes to row 0, in name to row 1
  DuplicateMatch byName = check(dir_ + "/x");
  EXPECT_TRUE(byName.byName);
  EXPECT_EQ(byName.row, 1);
  DuplicateMatch byContent = check(dir_ + "/x", /*linkByName=*/false);
  EXPECT_TRUE(byContent.linked);  // the content pass runs without name linking
  EXPECT_FALSE(byContent.byName);
  EXPECT_EQ(byContent.row, 0);
}

TEST_F(FileTableFiles, AStoredFileChangedOnDiskIsNeverLinkedByContent) {
  store(write("a", "AAAA"));
  write("a", "BBBB");  // the stored bytes were AAAA
  EXPECT_FALSE(check(write("n1", "BBBB")).linked);
  EXPECT_FALSE(check(write("n2", "AAAA")).linked);
}

TEST_F(FileTableFiles, AVanishedSameSizeFileIsReported) {
  store(write("gone", "1234"));
  store(write("kept", "5678"));
  std::remove((dir_ + "/gone").c_str());
  EXPECT_FALSE(check(write("other", "12345")).linked);  // another size: not looked at
  try {
    check(write("new", "5678"));
    FAIL() << "expected a fatal error";
  } catch (const FatalError& error) {
    EXPECT_EQ(std::string(error.what()), "Where " + dir_ + "/gone?\n");
  }
}

// A stored file that was opened and found in place must still be reported
// when it goes later, however it goes: the check may not trust an earlier
// open.
TEST_F(FileTableFiles, AStoredFileThatGoesAfterAnEarlierCheckIsReported) {
  struct Case {
    const char* what;
    const char* storedName;  // under the scratch folder
    const char* change;      // shell command run in the scratch folder
  } cases[] = {
      {"deleted", "x", "rm x"},
      {"renamed away", "x", "mv x y"},
      {"replaced by a folder", "x", "rm x && mkdir x"},
      {"its folder renamed", "sub/x", "mv sub sub2"},
      {"its link's target deleted", "link", "rm target"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    std::system(("cd '" + dir_ + "' && mkdir sub && printf 1234 > sub/x && printf 1234 > x"
                 " && printf 1234 > target && ln -s target link").c_str());
    table_ = std::make_unique<FileTable>();
    store(dir_ + "/" + c.storedName);
    EXPECT_FALSE(check(write("probe1", "5678")).linked);  // opens the stored file: fine
    std::system(("cd '" + dir_ + "' && " + c.change).c_str());
    try {
      check(write("probe2", "9999"));
      ADD_FAILURE() << "expected a fatal error";
    } catch (const FatalError& error) {
      EXPECT_EQ(std::string(error.what()), "Where " + dir_ + "/" + c.storedName + "?\n");
    }
  }
}

// Fills the watch's event queue past its limit: later events are lost.
void overflowEvents(const std::string& dir) {
  std::ifstream limitFile("/proc/sys/fs/inotify/max_queued_events");
  long limit = 16384;
  limitFile >> limit;
  std::string flood = dir + "/flood";
  for (long i = 0; i <= limit / 2; ++i) {  // two events each
    ::close(::open(flood.c_str(), O_CREAT | O_WRONLY, 0600));
    ::unlink(flood.c_str());
  }
}

// A folder of stored files that goes and is made again (or whose events
// were lost) is another folder: the old watch says nothing about it, so a
// file deleted from it later must still be reported.
TEST_F(FileTableFiles, AFolderMadeAgainIsWatchedAnew) {
  const std::string remake = "rm -r sub && mkdir sub && printf 1234 > sub/x";
  struct Case {
    const char* what;
    bool overflow;       // the queue overflows before the change
    std::string change;  // shell command run in the scratch folder
  } cases[] = {
      {"deleted and made again", false, remake},
      {"moved away and made again", false, "mv sub sub2 && mkdir sub && printf 1234 > sub/x"},
      {"made again unseen, the queue overflowed", true, remake},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    std::system(("cd '" + dir_ + "' && mkdir sub && printf 1234 > sub/x").c_str());
    table_ = std::make_unique<FileTable>();
    store(dir_ + "/sub/x");
    EXPECT_FALSE(check(write("probe1", "5678")).linked);
    if (c.overflow) overflowEvents(dir_);
    std::system(("cd '" + dir_ + "' && " + c.change).c_str());
    // The file is in place in the new folder; two checks let any watch of
    // it settle before it goes.
    EXPECT_FALSE(check(write("probe2", "5678")).linked);
    EXPECT_FALSE(check(write("probe3", "5678")).linked);
    std::system(("rm '" + dir_ + "/sub/x'").c_str());
    try {
      check(write("probe4", "9999"));
      ADD_FAILURE() << "expected a fatal error";
    } catch (const FatalError& error) {
      EXPECT_EQ(std::string(error.what()), "Where " + dir_ + "/sub/x?\n");
    }
  }
}

}  // namespace
}  // namespace celbind
