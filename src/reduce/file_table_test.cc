/*
 * Tests name folding, digests and the duplicate search against real files in a scratch folder. The
 * fixture's store() adds a file as a new row and check() searches for one without adding it, so
 * the table holds just what a test stored. Several tests rewrite or delete a file after storing
 * it, to set the recorded digest against what is on disk.
 */
#include "reduce/file_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "common/fatal_error.h"

namespace celbind {
namespace {

TEST(FileTable, NamesFoldOnlyAsciiLetters) {
  EXPECT_EQ(foldName("A.PCX"), "a.pcx");
  EXPECT_EQ(foldName("Dir/Z_9.pcx"), "dir/z_9.pcx");
  EXPECT_EQ(foldName("\xC3\x89t\xE9.pcx"), "\xC3\x89t\xE9.pcx");  // bytes >= 128 untouched
  EXPECT_NE(foldName("a.pcx "), foldName("a.pcx"));
}

TEST(FileTable, DigestsTellBytesApart) {
  std::vector<uint8_t> a(1000, 7);
  std::vector<uint8_t> b = a;
  b[999] = 8;
  EXPECT_EQ(digestBytes(a.data(), a.size()), digestBytes(a.data(), a.size()));
  EXPECT_FALSE(digestBytes(a.data(), a.size()) == digestBytes(b.data(), b.size()));
  // Same buffer, different length: an empty input must not share its digest with a single byte.
  EXPECT_FALSE(digestBytes(a.data(), 0) == digestBytes(a.data(), 1));
}

// A scratch folder that the test works in, removed afterwards.
class FileTableFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/celbind-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::string write(const std::string& name, const std::string& bytes) {
    std::string path = dir_ + "/" + name;
    // An existing file is truncated, which the tests use to change stored files. The temporary
    // stream closes at the end of the statement, so the bytes are written before the path is
    // returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Stores a file as the sprite loop does for a new file under -f.
  void store(const std::string& path) {
    InputFile file;
    ASSERT_TRUE(file.open(path));
    // Both flags start false, so the file is read afresh although the same buffer member serves
    // every call.
    GraphicData data{file, file.size(), buffer_, false, false, {}};
    // The sprite index is set equal to the row, so the number in a printed message is also the row
    // number.
    addEntry(table_, path, static_cast<int64_t>(table_.entries.size()), data.size, true,
             data.loadDigest());
  }

  DuplicateMatch check(const std::string& path, bool linkByName = true) {
    InputFile file;
    EXPECT_TRUE(file.open(path));
    GraphicData data{file, file.size(), buffer_, false, false, {}};
    std::ostringstream out;
    Console console{out, 0};
    DuplicateMatch match = findDuplicate(table_, path, data, linkByName, true, console);
    // Not reached when the search throws, so `printed_` then keeps the text of an earlier call.
    printed_ = out.str();
    return match;
  }

  std::string dir_;
  FileTable table_;
  ByteBuffer buffer_;
  std::string printed_;
};

TEST_F(FileTableFiles, FirstEqualRowOfTheSameSizeWins) {
  store(write("a", "1111"));
  store(write("b", "2222"));
  store(write("c", "2222"));
  // All three rows have size 4. Row 0 fails on its digest, row 1 matches, and row 2 is never
  // opened.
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
  // The disk now agrees with the new file, but the digest recorded for AAAA does not, so the row
  // is passed over before any bytes are compared.
  EXPECT_FALSE(check(write("n1", "BBBB")).linked);
  // Here the digest agrees and the byte comparison refuses the match, since the stored file now
  // holds BBBB.
  EXPECT_FALSE(check(write("n2", "AAAA")).linked);
}

TEST_F(FileTableFiles, AVanishedSameSizeFileIsReported) {
  store(write("gone", "1234"));
  store(write("kept", "5678"));
  std::remove((dir_ + "/gone").c_str());
  EXPECT_FALSE(check(write("other", "12345")).linked);  // another size: not looked at
  try {
    // Row 1 holds the same bytes, but row 0 has the same size and is opened first, so its absence
    // ends the search before the match is reached.
    check(write("new", "5678"));
    FAIL() << "expected a fatal error";
  } catch (const FatalError& error) {
    EXPECT_EQ(std::string(error.what()), "Where " + dir_ + "/gone?\n");
  }
}

}  // namespace
}  // namespace celbind
